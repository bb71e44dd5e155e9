#pragma once
#include "platform/linux/KeyStateTracker.h"

namespace dorvali {

// Turns XInput2 raw key events (X keycode, press or release, the server's
// repeat mark) into key events. X keycodes are evdev codes + 8.
class Xi2KeyDecoder {
public:
    std::optional<KeyEvent> rawKey(int x11Keycode, bool press, bool repeatMark);
    KeyStateTracker &tracker() { return tracker_; }

private:
    KeyStateTracker tracker_;
};

} // namespace dorvali
