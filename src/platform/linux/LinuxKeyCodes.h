#pragma once

namespace dorvali {

// Translation between Linux input key codes (evdev; X keycode = evdev code + 8)
// and the program's key codes, which name positions on an ANSI keyboard
// (0 = A, 36 = Return, 49 = Space, 56 = left Shift ...). Keys with no such
// position get a code above 127 that no table names.
int keyCodeFromEvdev(int evdevCode);
// The reverse: the evdev code of a key code, or -1 when there is none.
int evdevFromKeyCode(int keyCode);
// Buttons (mouse, joystick, pen ...) share the key event type on Linux; they
// are not key presses.
bool isEvdevButton(int evdevCode);

inline constexpr int x11KeycodeOffset = 8;
// Codes of keys with no position on the ANSI layout start here.
inline constexpr int unmappedKeyCodeBase = 256;

} // namespace dorvali
