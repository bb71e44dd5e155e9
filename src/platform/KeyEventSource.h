#pragma once
#include <QtGlobal>
#include <functional>

namespace dorvali {

// Bits of a key event's flag word, built by the platform layer from the keys
// it knows to be down (and the Caps Lock state).
namespace KeyFlags {
inline constexpr quint64 capsLock = 0x10000;
inline constexpr quint64 shift = 0x20000;
inline constexpr quint64 control = 0x40000;
inline constexpr quint64 option = 0x80000;   // Alt
inline constexpr quint64 command = 0x100000; // Super
inline constexpr quint64 function = 0x800000; // Fn
} // namespace KeyFlags

// One event from the system's keyboard stream, already in the program's own
// vocabulary: `code` is a position code on an ANSI keyboard (0 = A, 49 = Space,
// 56 = left Shift ...; keys with no such position get a code above 127).
struct KeyEvent {
    enum class Type {
        keyDown = 10,      // a non-modifier key went down (or repeats)
        flagsChanged = 12, // a modifier or Caps Lock changed; `flags` holds the new state
    };
    Type type = Type::keyDown;
    int code = 0;
    bool autoRepeat = false; // key-down only: the key was already down
    quint64 flags = 0;

    friend bool operator==(const KeyEvent &, const KeyEvent &) = default;
};

// A listen-only source of every key press in the session. Events arrive on the
// main thread through `onEvent`; nothing is ever grabbed or altered.
class KeyEventSource {
public:
    virtual ~KeyEventSource() = default;
    // Begins listening. False when the source could not be created (no
    // display, no readable keyboard ...); nothing runs then.
    virtual bool start() = 0;
    // Stops listening; harmless when not running.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Delivers at once every event the system sent so far and the source has
    // not read yet (on the way out, before the statistics are saved).
    virtual void drain() {}

    std::function<void(const KeyEvent &)> onEvent;
};

} // namespace dorvali
