#include "core/model/QuietHours.h"
#include "core/model/JsonRead.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

namespace dorvali {

QString QuietHours::modeRawValue(Mode mode)
{
    return mode == Mode::mute ? QStringLiteral("mute") : QStringLiteral("softer");
}

std::optional<QuietHours::Mode> QuietHours::modeFromRaw(const QString &raw)
{
    if (raw == QLatin1String("mute"))
        return Mode::mute;
    if (raw == QLatin1String("softer"))
        return Mode::softer;
    return std::nullopt;
}

QByteArray QuietHours::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("enabled"), enabled);
    o.insert(QStringLiteral("start"), start);
    o.insert(QStringLiteral("end"), end);
    o.insert(QStringLiteral("mode"), modeRawValue(mode));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<QuietHours> QuietHours::fromJson(const QByteArray &json)
{
    const auto parsed = json::parseObject(json);
    if (!parsed)
        return std::nullopt;
    const QJsonObject &o = *parsed;
    QuietHours q;
    qint64 start = 0, end = 0;
    QString mode;
    if (!json::readBool(o.value(QLatin1String("enabled")), &q.enabled)
        || !json::readInt(o.value(QLatin1String("start")), &start)
        || !json::readInt(o.value(QLatin1String("end")), &end)
        || !json::readString(o.value(QLatin1String("mode")), &mode))
        return std::nullopt;
    const auto m = modeFromRaw(mode);
    constexpr qint64 lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (!m || start < lo || start > hi || end < lo || end > hi)
        return std::nullopt;
    q.start = int(start);
    q.end = int(end);
    q.mode = *m;
    return q;
}

} // namespace dorvali
