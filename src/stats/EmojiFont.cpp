/*
 * Names the colour emoji face and looks it up among the font families Qt lists.
 */
#include "stats/EmojiFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace dorvali {

QString colorEmojiFamily()
{
    return QStringLiteral("Noto Color Emoji");
}

bool colorEmojiAvailable()
{
    return QFontDatabase::families().contains(colorEmojiFamily());
}

} // namespace dorvali
