#include "platform/PreferencesStore.h"
#include <cmath>

namespace dorvali {

namespace {
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
bool isDouble(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}
// 2^63 as a double: the first value outside the signed 64-bit range.
constexpr double twoTo63 = 9223372036854775808.0;
} // namespace

bool PreferencesStore::isUsable(const QVariant &v)
{
    if (isDouble(v))
        return std::isfinite(v.toDouble());
    return true;
}

bool PreferencesStore::isStorable(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::LongLong:
    case QMetaType::UInt: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::QString: case QMetaType::QByteArray:
        return true;
    case QMetaType::ULongLong:
        return v.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        for (const QVariant &e : v.toList())
            if (!isStorable(e))
                return false;
        return true;
    case QMetaType::QVariantMap: {
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (!isStorable(it.value()))
                return false;
        return true;
    }
    default:
        return false;
    }
}

bool PreferencesStore::asInteger(const QVariant &v, qint64 *out)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
        *out = v.toLongLong();
        return true;
    case QMetaType::ULongLong:
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return false;
        *out = v.toLongLong();
        return true;
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || d >= twoTo63 || d < -twoTo63)
            return false;
        *out = qint64(d);
        return true;
    }
    default:
        return false;
    }
}

void PreferencesStore::registerDefaults(const QVariantMap &defaults)
{
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        defaults_.insert(it.key(), it.value());
}

std::optional<QVariant> PreferencesStore::registeredDefault(const QString &key) const
{
    auto it = defaults_.constFind(key);
    if (it == defaults_.cend())
        return std::nullopt;
    return it.value();
}

bool PreferencesStore::readsAsInteger(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return true;
    qint64 i = 0;
    if (asInteger(v, &i))
        return true;
    return isDouble(v) && std::isfinite(v.toDouble()) && v.toDouble() < twoTo63
        && v.toDouble() > -twoTo63;
}

std::optional<QVariant> PreferencesStore::value(const QString &key) const
{
    if (auto v = storedValue(key); v && isUsable(*v))
        return v;
    if (auto d = registeredDefault(key); d && isUsable(*d))
        return d;
    return std::nullopt;
}

bool PreferencesStore::boolValue(const QString &key) const
{
    const auto v = value(key);
    if (!v)
        return false;
    if (v->typeId() == QMetaType::Bool)
        return v->toBool();
    if (isNumber(*v))
        return v->toDouble() != 0.0;
    return false;
}

qint64 PreferencesStore::intValue(const QString &key) const
{
    const auto v = value(key);
    if (!v)
        return 0;
    if (v->typeId() == QMetaType::Bool)
        return v->toBool() ? 1 : 0;
    qint64 i = 0;
    if (asInteger(*v, &i))
        return i;
    if (isDouble(*v)) {
        const double d = v->toDouble();
        if (d < twoTo63 && d > -twoTo63)
            return qint64(std::trunc(d));
    }
    return 0;
}

double PreferencesStore::doubleValue(const QString &key) const
{
    const auto v = value(key);
    if (!v)
        return 0.0;
    if (v->typeId() == QMetaType::Bool)
        return v->toBool() ? 1.0 : 0.0;
    if (isNumber(*v))
        return v->toDouble();
    return 0.0;
}

std::optional<QString> PreferencesStore::stringValue(const QString &key) const
{
    const auto v = value(key);
    if (v && v->typeId() == QMetaType::QString)
        return v->toString();
    return std::nullopt;
}

std::optional<QVariantList> PreferencesStore::arrayValue(const QString &key) const
{
    const auto v = value(key);
    if (v && (v->typeId() == QMetaType::QVariantList || v->typeId() == QMetaType::QStringList))
        return v->toList();
    return std::nullopt;
}

std::optional<QVariantMap> PreferencesStore::objectValue(const QString &key) const
{
    const auto v = value(key);
    if (v && v->typeId() == QMetaType::QVariantMap)
        return v->toMap();
    return std::nullopt;
}

std::optional<QByteArray> PreferencesStore::dataValue(const QString &key) const
{
    const auto v = value(key);
    if (v && v->typeId() == QMetaType::QByteArray)
        return v->toByteArray();
    return std::nullopt;
}

} // namespace dorvali
