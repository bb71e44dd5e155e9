#pragma once
#include <QFont>

namespace dorvali {

// The rounded brand typeface (Quicksand, from fonts-quicksand) at a pixel
// size and weight. Titles and the big numbers of the settings use it; body
// text stays in the interface font. Kept in a namespace of its own so the
// program's one brand-typeface function can take its place by a using
// declaration, with no second definition of the same name.
namespace settingsfont {
QFont roundedFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
} // namespace settingsfont
using settingsfont::roundedFont;

} // namespace dorvali

namespace dorvali {

// font with digits of one width (for counters and times that change while
// shown).
QFont monospacedDigits(QFont font);

} // namespace dorvali
