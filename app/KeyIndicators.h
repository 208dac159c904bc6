#pragma once
#include <optional>

// The three lock keys the status bar reports.
struct KeyLockState {
    bool bCapsLock = false;
    bool bNumLock = false;
    bool bScrollLock = false;
};

// Reads the lock keys' state from the window system. Only X11 tells it to
// an application; elsewhere (Wayland, the offscreen platform) the state is
// unknown and the status bar leaves its key panes empty.
class KeyIndicators {
public:
    static std::optional<KeyLockState> ReadLockState();
};
