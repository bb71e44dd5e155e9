/*
 * Builds rounded fonts from one family name and looks up the colour emoji family by its exact
 * name.
 */
#include "stats/RoundedFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace dorvali {

QString roundedFamily()
{
    return QStringLiteral("Quicksand");
}

QFont roundedFont(qreal pixelSize, QFont::Weight weight)
{
    QFont f(roundedFamily());
    // setPixelSize() takes an int, so the size is rounded to the nearest pixel: 14.5 becomes 15.
    f.setPixelSize(int(pixelSize + 0.5));
    f.setWeight(weight > QFont::Bold ? QFont::Bold : weight);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString colorEmojiFamily()
{
    return QStringLiteral("Noto Color Emoji");
}

bool colorEmojiAvailable()
{
    return QFontDatabase::families().contains(colorEmojiFamily());
}

} // namespace dorvali
