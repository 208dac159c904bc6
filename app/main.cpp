/*
 * Exits with failure when no graphical session is found, printing a message; otherwise runs the
 * event loop once initialization succeeds.
 */
#include <cstdlib>

#include "ConsoleMessage.h"
#include "CvivarixApp.h"
#include "GraphicalSession.h"

int main(int argc, char** argv)
{
    if (!GraphicalSession::IsAvailable(GraphicalSession::FromProcess(argc, argv))) {
        ConsoleMessage::Print(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString(), GraphicalSession::MISSING);
        return EXIT_FAILURE;
    }
    CvivarixApp app(argc, argv);
    if (!app.InitInstance()) {
        return EXIT_FAILURE;
    }
    return app.exec();
}
