#include "core/model/Records.h"
#include "core/model/DayKey.h"
#include "core/model/JsonRead.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace dorvali {

void Records::addHourlyTap(const QString &day, int hour)
{
    QList<qint64> list = hourly.value(day);
    if (list.size() != 24)
        list = QList<qint64>(24, 0);
    list[std::clamp(hour, 0, 23)] += 1;
    hourly.insert(day, list);
}

bool Records::recordWPM(qint64 speed, const QString &day)
{
    auto it = dayBestWPM.find(day);
    if ((it == dayBestWPM.end() && speed > 0) || (it != dayBestWPM.end() && it.value() < speed))
        dayBestWPM.insert(day, speed);
    if (speed > bestWPM) {
        bestWPM = speed;
        bestWPMDay = day;
        return true;
    }
    return false;
}

std::array<std::array<qint64, 24>, 7> Records::weekHeatmap() const
{
    std::array<std::array<qint64, 24>, 7> rows{};
    for (auto it = hourly.cbegin(); it != hourly.cend(); ++it) {
        const auto date = dateFromDayKey(it.key());
        if (!date || it.value().size() != 24)
            continue;
        // dayOfWeek: 1 Monday … 7 Sunday.
        auto &row = rows[size_t(date->dayOfWeek() - 1)];
        for (int h = 0; h < 24; ++h)
            row[size_t(h)] += it.value()[h];
    }
    return rows;
}

namespace {
QJsonArray sortedArray(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return QJsonArray::fromStringList(list);
}

bool readStringSet(const QJsonValue &v, QSet<QString> *out)
{
    if (!v.isArray())
        return false;
    QSet<QString> set;
    for (const QJsonValue &e : v.toArray()) {
        QString s;
        if (!json::readString(e, &s))
            return false;
        set.insert(s);
    }
    *out = set;
    return true;
}
} // namespace

QByteArray Records::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("bestWPM"), bestWPM);
    o.insert(QStringLiteral("bestWPMDay"), bestWPMDay);
    o.insert(QStringLiteral("bestDayTaps"), bestDayTaps);
    o.insert(QStringLiteral("bestDay"), bestDay);
    o.insert(QStringLiteral("longestStreak"), longestStreak);
    QJsonObject h;
    for (auto it = hourly.cbegin(); it != hourly.cend(); ++it) {
        QJsonArray a;
        for (qint64 n : it.value())
            a.append(n);
        h.insert(it.key(), a);
    }
    o.insert(QStringLiteral("hourly"), h);
    QJsonObject d;
    for (auto it = dayBestWPM.cbegin(); it != dayBestWPM.cend(); ++it)
        d.insert(it.key(), it.value());
    o.insert(QStringLiteral("dayBestWPM"), d);
    QJsonObject e;
    for (auto it = earned.cbegin(); it != earned.cend(); ++it)
        e.insert(it.key(), it.value());
    o.insert(QStringLiteral("earned"), e);
    o.insert(QStringLiteral("keyboardsTried"), sortedArray(keyboardsTried));
    o.insert(QStringLiteral("noisesTried"), sortedArray(noisesTried));
    o.insert(QStringLiteral("focusSessions"), focusSessions);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<Records> Records::fromJson(const QByteArray &json)
{
    const auto parsed = json::parseObject(json);
    if (!parsed)
        return std::nullopt;
    const QJsonObject &o = *parsed;
    Records r;
    if (!json::readInt(o.value(QLatin1String("bestWPM")), &r.bestWPM)
        || !json::readString(o.value(QLatin1String("bestWPMDay")), &r.bestWPMDay)
        || !json::readInt(o.value(QLatin1String("bestDayTaps")), &r.bestDayTaps)
        || !json::readString(o.value(QLatin1String("bestDay")), &r.bestDay)
        || !json::readInt(o.value(QLatin1String("longestStreak")), &r.longestStreak)
        || !json::readInt(o.value(QLatin1String("focusSessions")), &r.focusSessions)
        || !readStringSet(o.value(QLatin1String("keyboardsTried")), &r.keyboardsTried)
        || !readStringSet(o.value(QLatin1String("noisesTried")), &r.noisesTried))
        return std::nullopt;

    const QJsonValue hourly = o.value(QLatin1String("hourly"));
    const QJsonValue dayBest = o.value(QLatin1String("dayBestWPM"));
    const QJsonValue earned = o.value(QLatin1String("earned"));
    if (!hourly.isObject() || !dayBest.isObject() || !earned.isObject())
        return std::nullopt;

    const QJsonObject h = hourly.toObject();
    for (auto it = h.begin(); it != h.end(); ++it) {
        if (!it.value().isArray())
            return std::nullopt;
        QList<qint64> list;
        for (const QJsonValue &e : it.value().toArray()) {
            qint64 n = 0;
            if (!json::readInt(e, &n))
                return std::nullopt;
            list.append(n);
        }
        // The form names 24 hours; a list of another length is kept as read
        // and treated as empty by the operations that use it.
        r.hourly.insert(it.key(), list);
    }
    const QJsonObject d = dayBest.toObject();
    for (auto it = d.begin(); it != d.end(); ++it) {
        qint64 n = 0;
        if (!json::readInt(it.value(), &n))
            return std::nullopt;
        r.dayBestWPM.insert(it.key(), n);
    }
    const QJsonObject e = earned.toObject();
    for (auto it = e.begin(); it != e.end(); ++it) {
        double t = 0;
        if (!json::readDouble(it.value(), &t))
            return std::nullopt;
        r.earned.insert(it.key(), t);
    }
    return r;
}

} // namespace dorvali
