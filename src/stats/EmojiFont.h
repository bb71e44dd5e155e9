#pragma once
#include <QString>

namespace dorvali {

// Sizes of the text styles the statistics pages use beyond the shared ones.
inline constexpr qreal kTitle2Size = 17;
inline constexpr qreal kTitle3Size = 15;

// The colour emoji face that draws the flame of the streak text.
QString colorEmojiFamily();
// Whether fontconfig offers that face to Qt.
bool colorEmojiAvailable();

} // namespace dorvali
