#pragma once
#include "platform/HotkeyRegistry.h"

#include <QString>
#include <optional>

namespace dorvali {

// What the shortcut recorder makes of one key press while it listens.
struct RecorderVerdict {
    enum class Kind {
        Wait,     // a modifier alone: go on listening
        Cancel,   // Escape: stop, keep the old combination
        Reject,   // no Ctrl, Alt or Super held: not a shortcut, go on listening
        Accept,   // store `combo`
    };
    Kind kind = Kind::Wait;
    HotkeyCombo combo;
};

// keyCode: the program's key code of the pressed key (a position on the ANSI
// layout); modifiers: HotkeyCombo's modifier bits held with it. Shift may be
// part of a shortcut but never makes one alone, or typing capitals would
// fire it.
RecorderVerdict judgeRecordedKey(int keyCode, int modifiers);

// The key code of a Qt key, for keys whose position is fixed (letters,
// digits, function keys, navigation); none for others.
std::optional<int> keyCodeForQtKey(int qtKey);
// The key code of an X keycode (evdev code + 8).
int keyCodeForX11Keycode(int x11Keycode);
// "Ctrl+Alt+K"-style text: modifiers in the order Ctrl, Alt, Shift, Super.
QString shortcutText(const HotkeyCombo &combo);
// A key's name on its cap ("K", "F5", "Space", "←" ...).
QString keyName(int keyCode);

} // namespace dorvali
