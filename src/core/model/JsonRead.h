#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>

namespace dorvali::json {

// Strict readers for the stored JSON forms: false when the value is not of
// the asked type. An integer is a JSON number with no fraction inside the
// 64-bit range.
bool readInt(const QJsonValue &v, qint64 *out);
bool readDouble(const QJsonValue &v, double *out);
bool readBool(const QJsonValue &v, bool *out);
bool readString(const QJsonValue &v, QString *out);

// The object of a stored JSON form; nothing for broken JSON or another
// top-level value.
std::optional<QJsonObject> parseObject(const QByteArray &json);

} // namespace dorvali::json
