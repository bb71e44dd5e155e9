#include "platform/linux/Xi2KeyDecoder.h"
#include "platform/linux/LinuxKeyCodes.h"

namespace dorvali {

std::optional<KeyEvent> Xi2KeyDecoder::rawKey(int x11Keycode, bool press, bool repeatMark)
{
    if (x11Keycode < x11KeycodeOffset)
        return std::nullopt;
    const int evdev = x11Keycode - x11KeycodeOffset;
    if (!press)
        return tracker_.feed(evdev, KeyStateTracker::release);
    return tracker_.feed(evdev, repeatMark ? KeyStateTracker::repeat : KeyStateTracker::press);
}

} // namespace dorvali
