#pragma once
#include <QString>

namespace dorvali {

// The Awards page's own texts (badge titles and details come from the badges).
struct AwardsStrings {
    static inline const QString of = QStringLiteral(" of ");
    static inline const QString badges = QStringLiteral(" badges");
    // A card's state, read to screen readers with its texts.
    static inline const QString earned = QStringLiteral("Earned");
    static inline const QString locked = QStringLiteral("Locked");
};

} // namespace dorvali
