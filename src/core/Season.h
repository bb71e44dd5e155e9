#pragma once
#include <QDate>
#include <QString>
#include <optional>

namespace dorvali {

enum class Season { winter, halloween, valentine };

QString seasonRawValue(Season season);
// The season of a calendar date, or none outside the three windows.
std::optional<Season> currentSeason(const QDate &date);

} // namespace dorvali
