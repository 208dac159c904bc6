#pragma once
#include <QByteArray>

// Whether the desktop program can open its window. Qt ends the program with
// an abort when no platform can start, so main() asks first and explains.
namespace GraphicalSession {

// What decides it: the display servers named in the environment, and the
// platform chosen with -platform or QT_QPA_PLATFORM (empty: Qt's own choice).
struct Hints {
    QByteArray display;        // DISPLAY, an X server
    QByteArray waylandDisplay; // WAYLAND_DISPLAY, a Wayland compositor
    QByteArray platform;       // "offscreen", "xcb", a list "wayland;xcb", ...
};

// From the environment and the command line (-platform wins, as in Qt).
Hints FromProcess(int argc, char** argv);

// Without a chosen platform Qt needs an X server or a Wayland compositor;
// a chosen platform that needs neither (offscreen, minimal, a framebuffer)
// always starts.
bool IsAvailable(const Hints& hints);

// The line the program prints, after its name, when there is no session.
inline constexpr char MISSING[] =
    "needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set); zolvane-sim runs without one";

} // namespace GraphicalSession
