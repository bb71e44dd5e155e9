/*
 * Chooses the caption and the card colour for Zub's preview from the arguments alone, keeping no
 * state.
 */
#include "settings/ZubPreviewLook.h"

namespace dorvali {

QString zubLookCaption(ZubSkin skin, const QString &keyboardName, const ZubSettingsStrings &text)
{
    if (skin == ZubSkin::keyboard)
        return text.wearsBefore + keyboardName + text.wearsAfter;
    return text.classicCream;
}

QColor zubPreviewBacking(bool glowOn)
{
    return glowOn ? QColor(0x23, 0x20, 0x2B) : QColor::fromRgbF(1, 1, 1, 0.6f);
}

} // namespace dorvali
