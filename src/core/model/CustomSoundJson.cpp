#include "core/model/CustomSoundJson.h"
#include "core/model/JsonRead.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

namespace dorvali {

QByteArray customSoundToJson(const CustomSound &s)
{
    QJsonObject o;
    o.insert(QStringLiteral("pitch"), s.pitch);
    o.insert(QStringLiteral("body"), s.body);
    o.insert(QStringLiteral("brightness"), s.brightness);
    o.insert(QStringLiteral("clack"), s.clack);
    o.insert(QStringLiteral("length"), s.length);
    o.insert(QStringLiteral("wave"), s.wave);
    o.insert(QStringLiteral("color"), qint64(s.color));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<CustomSound> customSoundFromJson(const QByteArray &json)
{
    const auto parsed = json::parseObject(json);
    if (!parsed)
        return std::nullopt;
    const QJsonObject &o = *parsed;
    CustomSound s;
    qint64 wave = 0, color = 0;
    if (!json::readDouble(o.value(QLatin1String("pitch")), &s.pitch)
        || !json::readDouble(o.value(QLatin1String("body")), &s.body)
        || !json::readDouble(o.value(QLatin1String("brightness")), &s.brightness)
        || !json::readDouble(o.value(QLatin1String("clack")), &s.clack)
        || !json::readDouble(o.value(QLatin1String("length")), &s.length)
        || !json::readInt(o.value(QLatin1String("wave")), &wave)
        || !json::readInt(o.value(QLatin1String("color")), &color))
        return std::nullopt;
    if (wave < std::numeric_limits<int>::min() || wave > std::numeric_limits<int>::max()
        || color < 0 || color > 4294967295LL)
        return std::nullopt;
    s.wave = int(wave);
    s.color = uint32_t(color);
    return s;
}

} // namespace dorvali
