#include "formkit/RoundedFont.h"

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
