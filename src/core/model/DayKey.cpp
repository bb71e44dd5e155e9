#include "core/model/DayKey.h"
#include <QRegularExpression>
#include <QStringList>
#include <limits>

namespace dorvali {

QString dayKey(const QDate &date)
{
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

std::optional<QDate> dateFromDayKey(const QString &key)
{
    // A piece reads as a number only when it is nothing but decimal digits
    // (after an optional plus sign) that fit in 64 bits: " 03" or a piece too
    // long for any integer is dropped, not read as a number.
    static const QRegularExpression decimal(QStringLiteral("^\\+?[0-9]+$"));
    QList<qint64> numbers;
    for (const QString &piece : key.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = piece.toLongLong(&ok, 10);
        if (ok && decimal.match(piece).hasMatch())
            numbers.append(n);
    }
    if (numbers.size() != 3)
        return std::nullopt;
    for (const qint64 n : numbers)
        if (n > std::numeric_limits<int>::max())
            return std::nullopt;
    const QDate date{int(numbers[0]), int(numbers[1]), int(numbers[2])};
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace dorvali
