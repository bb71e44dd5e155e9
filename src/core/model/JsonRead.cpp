#include "core/model/JsonRead.h"
#include <QJsonDocument>
#include <QString>
#include <cmath>

namespace dorvali::json {

bool readInt(const QJsonValue &v, qint64 *out)
{
    if (!v.isDouble())
        return false;
    // Integral JSON literals keep their exact 64-bit value.
    const QVariant var = v.toVariant();
    if (var.typeId() == QMetaType::LongLong) {
        *out = var.toLongLong();
        return true;
    }
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d >= 9223372036854775808.0
        || d < -9223372036854775808.0)
        return false;
    *out = qint64(d);
    return true;
}

bool readDouble(const QJsonValue &v, double *out)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return false;
    *out = v.toDouble();
    return true;
}

bool readBool(const QJsonValue &v, bool *out)
{
    if (!v.isBool())
        return false;
    *out = v.toBool();
    return true;
}

bool readString(const QJsonValue &v, QString *out)
{
    if (!v.isString())
        return false;
    *out = v.toString();
    return true;
}

std::optional<QJsonObject> parseObject(const QByteArray &json)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace dorvali::json
