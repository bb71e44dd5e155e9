#pragma once
#include "core/model/ZubLook.h"
#include "settings/ZubSettingsStrings.h"
#include <QColor>
#include <QString>

namespace dorvali {

// The caption under the Zub tab's colour pickers: the keyboard's colours
// when Zub matches the keyboard, the classic cream otherwise.
QString zubLookCaption(ZubSkin skin, const QString &keyboardName, const ZubSettingsStrings &text);
// The card behind the Zub tab's preview: dark (0x23202B) while the glow is
// on, white at 60 % otherwise.
QColor zubPreviewBacking(bool glowOn);

} // namespace dorvali
