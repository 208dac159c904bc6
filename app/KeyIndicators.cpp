#include "KeyIndicators.h"

#include <QGuiApplication>

#if defined(ZOLVANE_HAVE_X11) && QT_CONFIG(xcb)
#include <X11/XKBlib.h>

namespace {
// The keyboard's own LEDs by name: which modifier a lock key sets differs
// between keymaps, and Scroll Lock sets none, but the names are standard.
bool IsIndicatorOn(Display* pDisplay, const char* pszName)
{
    const Atom name = XInternAtom(pDisplay, pszName, True);
    Bool bOn = False;
    return name != None && XkbGetNamedIndicator(pDisplay, name, nullptr, &bOn, nullptr, nullptr) && bOn;
}
} // namespace

std::optional<KeyLockState> KeyIndicators::ReadLockState()
{
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* pDisplay = pX11 ? pX11->display() : nullptr;
    if (!pDisplay) {
        return std::nullopt;
    }
    return KeyLockState{IsIndicatorOn(pDisplay, "Caps Lock"), IsIndicatorOn(pDisplay, "Num Lock"),
                        IsIndicatorOn(pDisplay, "Scroll Lock")};
}

#else

std::optional<KeyLockState> KeyIndicators::ReadLockState() { return std::nullopt; }

#endif
