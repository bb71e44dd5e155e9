#include "core/model/DayKey.h"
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
    // Checked by hand, with no static of its own: the statistics are also
    // saved from an exit handler, after the statics made later than it have
    // been destroyed.
    auto decimal = [](const QString &piece) {
        const qsizetype start = piece.startsWith(QLatin1Char('+')) ? 1 : 0;
        if (piece.size() <= start)
            return false;
        for (qsizetype i = start; i < piece.size(); ++i)
            if (piece[i] < QLatin1Char('0') || piece[i] > QLatin1Char('9'))
                return false;
        return true;
    };
    QList<qint64> numbers;
    for (const QString &piece : key.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = piece.toLongLong(&ok, 10);
        if (ok && decimal(piece))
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
