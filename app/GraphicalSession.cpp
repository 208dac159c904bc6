#include "GraphicalSession.h"

#include <QList>
#include <cstring>

namespace {

// One entry of a platform list, without its options ("xcb:option" is xcb).
bool CanStart(const QByteArray& entry, const GraphicalSession::Hints& hints)
{
    const QByteArray name = entry.split(':').constFirst().trimmed();
    if (name == "xcb")
        return !hints.display.isEmpty();
    if (name.startsWith("wayland"))
        return !hints.waylandDisplay.isEmpty();
    return !name.isEmpty();
}

} // namespace

GraphicalSession::Hints GraphicalSession::FromProcess(int argc, char** argv)
{
    Hints hints{qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("QT_QPA_PLATFORM")};
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            hints.platform = argv[i + 1];
    }
    return hints;
}

bool GraphicalSession::IsAvailable(const Hints& hints)
{
    if (hints.platform.trimmed().isEmpty())
        return !hints.display.isEmpty() || !hints.waylandDisplay.isEmpty();
    // Qt tries a list's entries in turn and takes the first that starts.
    for (const QByteArray& entry : hints.platform.split(';')) {
        if (CanStart(entry, hints))
            return true;
    }
    return false;
}
