#pragma once
#include <QDate>
#include <QString>
#include <optional>

namespace dorvali {

// A calendar day named "%04d-%02d-%02d" (year, month, day), e.g. "2024-03-07".
// Daily and hourly statistics are keyed by it.
QString dayKey(const QDate &date);
// Parses a day key back into a date: the pieces between "-" that read as
// decimal integers, empty and other pieces dropped; exactly three numbers form
// a date (when the calendar can), anything else gives none.
std::optional<QDate> dateFromDayKey(const QString &key);

} // namespace dorvali
