/*
 * Translates between Qt keys, the program's key codes and the names shown to the user, and decides
 * whether a recorded key press makes a shortcut. One table serves both directions: by Qt key to
 * find a code, by code to find a name. The verdict depends only on the code and the modifier bits
 * passed in, so it needs no widget and no registry.
 */
#include "settings/ShortcutKeys.h"

#include "platform/HotkeyRegistry.h"

#include <QStringList>
#include <Qt>
#include <utility>

namespace dorvali {

namespace {

// Qt key, key code, name on the cap.
struct KeyRow {
    int qtKey;
    int code;
    const char *name;
};

// Qt keys and codes are both unique here, so the first match of a search is the only one. Code 0
// is a real key (A) and must not be used to mean "none". Return and the keypad's Enter are
// separate keys, 36 and 76.
constexpr KeyRow keys[] = {
    {Qt::Key_A, 0, "A"},   {Qt::Key_S, 1, "S"},   {Qt::Key_D, 2, "D"},   {Qt::Key_F, 3, "F"},
    {Qt::Key_H, 4, "H"},   {Qt::Key_G, 5, "G"},   {Qt::Key_Z, 6, "Z"},   {Qt::Key_X, 7, "X"},
    {Qt::Key_C, 8, "C"},   {Qt::Key_V, 9, "V"},   {Qt::Key_B, 11, "B"},  {Qt::Key_Q, 12, "Q"},
    {Qt::Key_W, 13, "W"},  {Qt::Key_E, 14, "E"},  {Qt::Key_R, 15, "R"},  {Qt::Key_Y, 16, "Y"},
    {Qt::Key_T, 17, "T"},  {Qt::Key_1, 18, "1"},  {Qt::Key_2, 19, "2"},  {Qt::Key_3, 20, "3"},
    {Qt::Key_4, 21, "4"},  {Qt::Key_6, 22, "6"},  {Qt::Key_5, 23, "5"},  {Qt::Key_Equal, 24, "="},
    {Qt::Key_9, 25, "9"},  {Qt::Key_7, 26, "7"},  {Qt::Key_Minus, 27, "-"}, {Qt::Key_8, 28, "8"},
    {Qt::Key_0, 29, "0"},  {Qt::Key_BracketRight, 30, "]"}, {Qt::Key_O, 31, "O"},
    {Qt::Key_U, 32, "U"},  {Qt::Key_BracketLeft, 33, "["}, {Qt::Key_I, 34, "I"},
    {Qt::Key_P, 35, "P"},  {Qt::Key_Return, 36, "Return"}, {Qt::Key_L, 37, "L"},
    {Qt::Key_J, 38, "J"},  {Qt::Key_Apostrophe, 39, "'"}, {Qt::Key_K, 40, "K"},
    {Qt::Key_Semicolon, 41, ";"}, {Qt::Key_Backslash, 42, "\\"}, {Qt::Key_Comma, 43, ","},
    {Qt::Key_Slash, 44, "/"}, {Qt::Key_N, 45, "N"}, {Qt::Key_M, 46, "M"},
    {Qt::Key_Period, 47, "."}, {Qt::Key_Tab, 48, "Tab"}, {Qt::Key_Space, 49, "Space"},
    {Qt::Key_QuoteLeft, 50, "`"}, {Qt::Key_Backspace, 51, "Backspace"},
    {Qt::Key_Escape, 53, "Esc"}, {Qt::Key_Enter, 76, "Enter"},
    {Qt::Key_F1, 122, "F1"}, {Qt::Key_F2, 120, "F2"}, {Qt::Key_F3, 99, "F3"},
    {Qt::Key_F4, 118, "F4"}, {Qt::Key_F5, 96, "F5"}, {Qt::Key_F6, 97, "F6"},
    {Qt::Key_F7, 98, "F7"}, {Qt::Key_F8, 100, "F8"}, {Qt::Key_F9, 101, "F9"},
    {Qt::Key_F10, 109, "F10"}, {Qt::Key_F11, 103, "F11"}, {Qt::Key_F12, 111, "F12"},
    {Qt::Key_Insert, 114, "Insert"}, {Qt::Key_Home, 115, "Home"}, {Qt::Key_PageUp, 116, "Page Up"},
    {Qt::Key_Delete, 117, "Delete"}, {Qt::Key_End, 119, "End"},
    {Qt::Key_PageDown, 121, "Page Down"}, {Qt::Key_Left, 123, "\u2190"},
    {Qt::Key_Right, 124, "\u2192"}, {Qt::Key_Down, 125, "\u2193"}, {Qt::Key_Up, 126, "\u2191"},
};

// Key codes of the modifier keys themselves (Super, Shift, Caps Lock, Alt, Ctrl, Fn).
bool isModifierKey(int code) { return code >= 54 && code <= 63; }

} // namespace

// The order of the tests matters. Modifier keys come first, since pressing Ctrl alone would
// otherwise pass as a shortcut. Escape cancels only when bare: with Ctrl it is accepted like
// another key, with Shift alone it is rejected. K (40) with Shift is rejected too, while K with
// Ctrl and Shift is accepted with both bits stored.
RecorderVerdict judgeRecordedKey(int keyCode, int modifiers)
{
    using Kind = RecorderVerdict::Kind;
    // Bits that a combination cannot hold are dropped, so they neither stop Escape from cancelling
    // nor end up in the stored value.
    modifiers &= HotkeyCombo::allModifierBits;
    if (isModifierKey(keyCode))
        return {Kind::Wait, {}};
    if (keyCode == 53 && modifiers == 0)
        return {Kind::Cancel, {}};
    const int needed = HotkeyCombo::controlBit | HotkeyCombo::optionBit | HotkeyCombo::commandBit;
    if (!(modifiers & needed))
        return {Kind::Reject, {}};
    return {Kind::Accept, HotkeyCombo{keyCode, modifiers}};
}

// Symbols typed with Shift, such as an exclamation mark, are Qt keys of their own without a row
// here, so they give no code.
std::optional<int> keyCodeForQtKey(int qtKey)
{
    for (const KeyRow &k : keys)
        if (k.qtKey == qtKey)
            return k.code;
    return std::nullopt;
}

int keyCodeForX11Keycode(int x11Keycode)
{
    return HotkeyCombo::keyCodeOfNativeScanCode(quint32(x11Keycode));
}

QString keyName(int keyCode)
{
    // The names are read as UTF-8 because of the arrows. A code outside the table still gets a
    // readable name: 10 becomes "Key 10".
    for (const KeyRow &k : keys)
        if (k.code == keyCode)
            return QString::fromUtf8(k.name);
    return QStringLiteral("Key %1").arg(keyCode);
}

// Control and shift bits with code 40 give "Ctrl+Shift+K". The key's name comes last, and without
// modifiers it stands alone.
QString shortcutText(const HotkeyCombo &combo)
{
    QStringList parts;
    if (combo.modifiers & HotkeyCombo::controlBit)
        parts << QStringLiteral("Ctrl");
    if (combo.modifiers & HotkeyCombo::optionBit)
        parts << QStringLiteral("Alt");
    if (combo.modifiers & HotkeyCombo::shiftBit)
        parts << QStringLiteral("Shift");
    if (combo.modifiers & HotkeyCombo::commandBit)
        parts << QStringLiteral("Super");
    parts << keyName(combo.keyCode);
    return parts.join(QLatin1Char('+'));
}

} // namespace dorvali
