#pragma once
#include <QJsonValue>

namespace dorvali::json {

// Strict readers for the stored JSON forms: false when the value is not of
// the asked type. An integer is a JSON number with no fraction inside the
// 64-bit range.
bool readInt(const QJsonValue &v, qint64 *out);
bool readDouble(const QJsonValue &v, double *out);
bool readBool(const QJsonValue &v, bool *out);
bool readString(const QJsonValue &v, QString *out);

} // namespace dorvali::json
