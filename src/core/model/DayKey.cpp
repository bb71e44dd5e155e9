#include "core/model/DayKey.h"
#include <QStringList>

namespace dorvali {

QString dayKey(const QDate &date)
{
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

std::optional<QDate> dateFromDayKey(const QString &key)
{
    QList<int> numbers;
    for (const QString &piece : key.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = piece.toInt(&ok, 10);
        if (ok)
            numbers.append(n);
    }
    if (numbers.size() != 3)
        return std::nullopt;
    const QDate date(numbers[0], numbers[1], numbers[2]);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace dorvali
