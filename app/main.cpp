#include <cstdlib>

#include "CvivarixApp.h"

int main(int argc, char** argv)
{
    CvivarixApp app(argc, argv);
    if (!app.InitInstance()) {
        return EXIT_FAILURE;
    }
    return app.exec();
}
