#include "platform/linux/KeyStateTracker.h"
#include "platform/linux/LinuxKeyCodes.h"
#include <linux/input-event-codes.h>

namespace dorvali {

namespace {

// The flag a held modifier key sets; 0 for other keys.
quint64 modifierFlag(int evdevCode)
{
    switch (evdevCode) {
    case KEY_LEFTSHIFT: case KEY_RIGHTSHIFT: return KeyFlags::shift;
    case KEY_LEFTCTRL: case KEY_RIGHTCTRL: return KeyFlags::control;
    case KEY_LEFTALT: case KEY_RIGHTALT: return KeyFlags::option;
    case KEY_LEFTMETA: case KEY_RIGHTMETA: return KeyFlags::command;
    case KEY_FN: return KeyFlags::function;
    default: return 0;
    }
}

} // namespace

quint64 KeyStateTracker::flags() const
{
    quint64 f = capsLock_ ? KeyFlags::capsLock : 0;
    for (int code : down_)
        f |= modifierFlag(code);
    return f;
}

void KeyStateTracker::forget(const QSet<int> &evdevCodes)
{
    for (int code : evdevCodes)
        down_.remove(code);
}

std::optional<KeyEvent> KeyStateTracker::capsLockChanged(bool on)
{
    if (on == capsLock_)
        return std::nullopt;
    capsLock_ = on;
    return KeyEvent{KeyEvent::Type::flagsChanged, keyCodeFromEvdev(KEY_CAPSLOCK), false, flags()};
}

std::optional<KeyEvent> KeyStateTracker::feed(int evdevCode, int transition)
{
    const bool isCaps = evdevCode == KEY_CAPSLOCK;
    const bool isModifier = isCaps || modifierFlag(evdevCode) != 0;
    const int code = keyCodeFromEvdev(evdevCode);
    const bool wasDown = down_.contains(evdevCode);

    switch (transition) {
    case press:
        if (wasDown) {
            // A second press of a held key is a repeat; modifiers do not repeat.
            if (isModifier)
                return std::nullopt;
            return KeyEvent{KeyEvent::Type::keyDown, code, true, flags()};
        }
        down_.insert(evdevCode);
        if (isCaps) {
            if (capsFollowsLock_)
                return std::nullopt;
            capsLock_ = !capsLock_;
            return KeyEvent{KeyEvent::Type::flagsChanged, code, false, flags()};
        }
        if (isModifier)
            return KeyEvent{KeyEvent::Type::flagsChanged, code, false, flags()};
        return KeyEvent{KeyEvent::Type::keyDown, code, false, flags()};
    case repeat:
        // A repeat of a key we never saw go down (held before we listened)
        // marks it down but is still only a repeat.
        down_.insert(evdevCode);
        if (isModifier)
            return std::nullopt;
        return KeyEvent{KeyEvent::Type::keyDown, code, true, flags()};
    case release:
        if (!wasDown)
            return std::nullopt; // a repeated release
        down_.remove(evdevCode);
        if (isModifier && !isCaps)
            return KeyEvent{KeyEvent::Type::flagsChanged, code, false, flags()};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace dorvali
