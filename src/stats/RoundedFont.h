#pragma once
#include <QFont>
#include <QString>

namespace dorvali {

// The rounded typeface of the statistics pages and the recap card. Every
// rounded text goes through here, so the family is chosen in one place.
QString roundedFamily();
// The rounded face at a size in device-independent pixels (one point on the
// card is one pixel at scale 1). Weights above bold draw as bold: the family
// has no heavier cut.
QFont roundedFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

// Sizes of the text styles the statistics pages use beyond the shared ones.
inline constexpr qreal kTitle2Size = 17;
inline constexpr qreal kTitle3Size = 15;

// The colour emoji face for the flame in the streak text.
QString colorEmojiFamily();
// Whether fontconfig offers that face to Qt.
bool colorEmojiAvailable();

} // namespace dorvali
