#pragma once
#include <QFont>

namespace dorvali {

// The rounded brand typeface (Quicksand, from fonts-quicksand) at a pixel
// size and weight. Titles and the big numbers of the settings use it; body
// text stays in the interface font.
QFont roundedFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace dorvali

namespace dorvali {

// font with digits of one width (for counters and times that change while
// shown).
QFont monospacedDigits(QFont font);

} // namespace dorvali
