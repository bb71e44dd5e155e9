// What Qt's X11 (xcb) platform reports as a key event's native codes, read
// with the Linux key tables.
#include "platform/HotkeyRegistry.h"
#include "platform/linux/LinuxKeyCodes.h"

namespace dorvali {

std::optional<HotkeyCombo> HotkeyCombo::fromNativeKeyEvent(quint32 nativeScanCode,
                                                           quint32 nativeModifiers)
{
    if (nativeScanCode < quint32(x11KeycodeOffset))
        return std::nullopt;
    // The X core modifier bits: Shift, Control, Mod1 (Alt) and Mod4 (Super).
    constexpr quint32 shiftMask = 1u << 0, controlMask = 1u << 2, mod1Mask = 1u << 3,
                      mod4Mask = 1u << 6;
    HotkeyCombo c;
    c.keyCode = keyCodeFromEvdev(int(nativeScanCode) - x11KeycodeOffset);
    if (nativeModifiers & mod4Mask)
        c.modifiers |= commandBit;
    if (nativeModifiers & shiftMask)
        c.modifiers |= shiftBit;
    if (nativeModifiers & mod1Mask)
        c.modifiers |= optionBit;
    if (nativeModifiers & controlMask)
        c.modifiers |= controlBit;
    return c;
}

int HotkeyCombo::keyCodeOfNativeScanCode(quint32 nativeScanCode)
{
    return keyCodeFromEvdev(int(nativeScanCode) - x11KeycodeOffset);
}

} // namespace dorvali
