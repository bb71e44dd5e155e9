#pragma once
#include "platform/KeyEventSource.h"
#include <QSet>
#include <optional>

namespace dorvali {

// Turns raw Linux key transitions (evdev codes; press, release, repeat) into
// key events with the program's codes and flag word. It keeps the set of keys
// that are down, so a repeated release or a second press of a held key is
// recognised, and the Caps Lock state, which toggles on each press.
class KeyStateTracker {
public:
    enum Transition { release = 0, press = 1, repeat = 2 };

    // One transition; the event to report, or none.
    std::optional<KeyEvent> feed(int evdevCode, int transition);

    // Sets the Caps Lock state without reporting it (the state the system knows).
    void setCapsLock(bool on) { capsLock_ = on; }
    // When on, a press of the Caps Lock key changes nothing by itself: the
    // state follows the system's lock state, told through capsLockChanged().
    // A Caps Lock key remapped to another key (Ctrl, Escape) then never
    // flips the state, and a lock changed by another key is still seen.
    void setCapsFollowsLockState(bool on) { capsFollowsLock_ = on; }
    // The system's Caps Lock state is now `on`: the event to report when
    // that is a change, else none.
    std::optional<KeyEvent> capsLockChanged(bool on);
    bool capsLock() const { return capsLock_; }
    // The flag word for the keys down now.
    quint64 flags() const;
    bool isDown(int evdevCode) const { return down_.contains(evdevCode); }
    // Forgets keys without reporting anything (their keyboard went away).
    void forget(const QSet<int> &evdevCodes);
    void clear() { down_.clear(); }

private:
    QSet<int> down_;
    bool capsLock_ = false;
    bool capsFollowsLock_ = false;
};

} // namespace dorvali
