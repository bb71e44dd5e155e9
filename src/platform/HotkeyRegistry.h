#pragma once
#include "platform/StoredState.h"
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace dorvali {

class LogSink;
class PreferencesStore;

// One recorded key combination: the program's key code (a position on the
// ANSI layout) and a modifier mask in the bits below.
struct HotkeyCombo {
    int keyCode = 0;
    int modifiers = 0;

    static constexpr int commandBit = 0x100; // Super
    static constexpr int shiftBit = 0x200;
    static constexpr int optionBit = 0x800;  // Alt
    static constexpr int controlBit = 0x1000;
    static constexpr int allModifierBits = commandBit | shiftBit | optionBit | controlBit;

    bool operator==(const HotkeyCombo &) const = default;

    // Stored form: {"carbonKeyCode":<int>,"carbonModifiers":<int>}.
    QByteArray toJson() const;
    // Reads the stored form; nothing when it is not an object with both
    // members as integers.
    static std::optional<HotkeyCombo> fromJson(const QByteArray &json);
    // "Ctrl+Shift+K" style text for people.
    QString displayText() const;
    // The combination of a key event of one of our own windows, from what
    // Qt's X11 (xcb) platform reports as native: the X keycode and the X
    // modifier state. Nothing for a key with no code (scan code 0).
    static std::optional<HotkeyCombo> fromNativeKeyEvent(quint32 nativeScanCode,
                                                         quint32 nativeModifiers);
    // The key code of a native scan code (an X keycode), whatever the modifiers.
    static int keyCodeOfNativeScanCode(quint32 nativeScanCode);
};

// System-wide shortcuts by name. Each name's combination is kept in the
// preferences under storagePrefix() + name as JSON text; a name without one
// never fires. Handlers run on the main thread when the combination is
// released, once per release. The backend grabs combinations in the system.
class HotkeyRegistry {
public:
    explicit HotkeyRegistry(PreferencesStore &store, LogSink *log = nullptr);
    virtual ~HotkeyRegistry();
    HotkeyRegistry(const HotkeyRegistry &) = delete;
    HotkeyRegistry &operator=(const HotkeyRegistry &) = delete;

    static QString storagePrefix() { return storedKey::globalShortcutPrefix; }
    static QString storageKey(const QString &name) { return storagePrefix() + name; }

    // Adds a handler for name (several may be added) and grabs the stored
    // combination when it is the first handler of that name.
    void onKeyUp(const QString &name, std::function<void()> handler);

    std::optional<HotkeyCombo> combination(const QString &name) const;
    // Stores (or, with nothing, removes) name's combination and grabs it
    // in place of the old one.
    void setCombination(const QString &name, const std::optional<HotkeyCombo> &combo);
    void clear(const QString &name) { setCombination(name, std::nullopt); }

    // Whether the backend holds name's combination now.
    bool isActive(const QString &name) const;

    // Pause and resume every grab (while a recorder listens for a new combination).
    void setPaused(bool paused);

    // Our own popup holds the keyboard while it is open, and system grabs
    // cannot fire under such a grab: it hands its key events here instead.
    // A press of a grabbed combination is remembered by its native key; the
    // release of that key runs the combination's handlers, as a grab would.
    // Each returns true when the event belonged to a shortcut.
    bool keyPressedInApp(quint32 nativeKey, const HotkeyCombo &combo);
    bool keyReleasedInApp(quint32 nativeKey);

protected:
    // Backend: take or give back a combination system-wide. grab returns
    // false when it could not be taken (for example another program holds it).
    virtual bool grab(const HotkeyCombo &combo) = 0;
    virtual void ungrab(const HotkeyCombo &combo) = 0;
    // Backend calls this on the main thread when a grabbed combination is released.
    void comboReleased(const HotkeyCombo &combo);
    void log(const QString &line) const;

private:
    void refresh(const QString &name);

    struct Entry {
        std::vector<std::function<void()>> handlers;
        std::optional<HotkeyCombo> grabbed;
    };
    PreferencesStore &store_;
    LogSink *log_;
    QHash<QString, Entry> entries_;
    QStringList order_;
    bool paused_ = false;
    QHash<quint32, HotkeyCombo> appPending_;
};

} // namespace dorvali
