#include "core/Season.h"

namespace dorvali {

QString seasonRawValue(Season season)
{
    switch (season) {
    case Season::winter: return QStringLiteral("winter");
    case Season::halloween: return QStringLiteral("halloween");
    case Season::valentine: return QStringLiteral("valentine");
    }
    return {};
}

std::optional<Season> currentSeason(const QDate &date)
{
    if (!date.isValid())
        return std::nullopt;
    const int month = date.month();
    const int day = date.day();
    if (month == 12)
        return Season::winter;
    if (month == 1 && day <= 6)
        return Season::winter;
    if (month == 2 && day >= 7 && day <= 14)
        return Season::valentine;
    if (month == 10 && day >= 20)
        return Season::halloween;
    return std::nullopt;
}

} // namespace dorvali
