#include "settings/RoundedFont.h"

#include "shell/TextStyle.h"

namespace dorvali {

QFont settingsfont::roundedFont(qreal pixelSize, QFont::Weight weight)
{
    QFont f = systemFont(pixelSize, weight);
    // Falls back to the interface font when the family is not installed.
    f.setFamilies({QStringLiteral("Quicksand"), f.family()});
    return f;
}

} // namespace dorvali

namespace dorvali {

QFont monospacedDigits(QFont font)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    font.setFeature(QFont::Tag("tnum"), 1);
#endif
    // Older Qt cannot ask for the feature; the interface fonts' digits
    // are tabular by default.
    return font;
}

} // namespace dorvali
