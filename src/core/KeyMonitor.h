#pragma once
#include "core/KeyStroke.h"
#include <functional>

namespace dorvali {

class KeyEventSource;
class InputPermission;
class LogSink;
struct KeyEvent;

// The program's only source of key presses. Listens to the session's key
// stream, turns each key-down and modifier change into a KeyStroke (kind, side
// of the keyboard, Caps Lock) and hands it on through the callbacks. Only the
// key's position code, the repeat mark and the modifier flags are looked at;
// characters are never read, and codes are never logged.
class KeyMonitor {
public:
    KeyMonitor(KeyEventSource &source, InputPermission &permission, LogSink &log);
    ~KeyMonitor();
    KeyMonitor(const KeyMonitor &) = delete;
    KeyMonitor &operator=(const KeyMonitor &) = delete;

    // Called for every key-down that is not an auto-repeat.
    std::function<void(const KeyStroke &)> onKey;
    // Called when a modifier key is pressed (not when released).
    std::function<void(const KeyStroke &)> onModifier;
    // Called when Caps Lock changes, with the new state.
    std::function<void(bool)> onCapsLock;

    // Starts listening; nothing when already running or without permission.
    void start();
    // Stops listening; harmless when not running. The callbacks stay in place.
    void stop();
    bool isRunning() const { return running_; }

    // The permission probe: a listener could be created now.
    bool canCreateTap() const;
    // The permission test of start-up and the heartbeat: the preflight, else the probe.
    bool hasPermission() const;

    // Stereo position of a key code from its place in the five keyboard rows.
    static float pan(int code);
    // Kind of a key-down code (Return, keypad Enter, Space, Delete, Forward Delete, other).
    static KeyKind kindForCode(int code);

    // One event from the source; public so the event path can be driven directly.
    void handleEvent(const KeyEvent &event);

private:
    KeyEventSource &source_;
    InputPermission &permission_;
    LogSink &log_;
    bool running_ = false;
};

} // namespace dorvali
