#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace dorvali {

// Typed key-value store for the user's preferences and statistics.
//
// Values keep their type: bool, qint64 (integers), double, QString, QVariantList
// (arrays), QVariantMap (objects) and QByteArray ("data", used for JSON-encoded
// records). Registered defaults live in memory only and answer for keys that
// hold nothing. Typed reads never fail: a missing key or a value of another
// type reads as false, 0 or absent, as each reader says. A stored number that
// is not finite (NaN, ±infinity) counts as missing.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    // Registered defaults: answer reads of keys that hold no (usable) value.
    // Never written anywhere.
    void registerDefaults(const QVariantMap &defaults);
    // The registered default of a key, or nothing.
    std::optional<QVariant> registeredDefault(const QString &key) const;
    const QVariantMap &registeredDefaults() const { return defaults_; }

    // The format version the stored values were written with; 0 when they
    // carry none (written before versions were kept, or nothing stored).
    int storedVersion() const { return storedVersion_; }
    // The format version this program writes. Values of a newer version are
    // read as well as possible; a file store keeps the newer original aside
    // before it first overwrites it.
    void setVersion(int version) { version_ = version; }
    int version() const { return version_; }

    // The raw stored value, or nothing; registered defaults are not consulted.
    virtual std::optional<QVariant> storedValue(const QString &key) const = 0;
    // For a key that holds nothing because its stored number could not be
    // read (beyond the double range, a NaN or Infinity word in a file), that
    // number's literal; nothing otherwise.
    virtual std::optional<QString> unreadableNumber(const QString &) const { return std::nullopt; }

    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;
    // Writes pending changes to permanent storage now (stores that coalesce
    // writes do so at the end of the event-loop turn; this does not wait).
    virtual void flush() = 0;

    // The stored value when usable, else the registered default, else nothing.
    std::optional<QVariant> value(const QString &key) const;
    bool contains(const QString &key) const { return value(key).has_value(); }

    // Bool: a bool as is, a number as "not zero", anything else false.
    bool boolValue(const QString &key) const;
    // Integer: an integer as is, a finite double inside the 64-bit range
    // truncated toward zero, a bool as 0/1, anything else 0.
    qint64 intValue(const QString &key) const;
    // Double: a number as is, a bool as 0/1, anything else 0.
    double doubleValue(const QString &key) const;
    // String, array, object and data: only a value of that very type.
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QVariantList> arrayValue(const QString &key) const;
    std::optional<QVariantMap> objectValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;

    void setBool(const QString &key, bool v) { setValue(key, QVariant(v)); }
    void setInt(const QString &key, qint64 v) { setValue(key, QVariant(qlonglong(v))); }
    void setDouble(const QString &key, double v) { setValue(key, QVariant(v)); }
    void setString(const QString &key, const QString &v) { setValue(key, QVariant(v)); }
    void setArray(const QString &key, const QVariantList &v) { setValue(key, QVariant(v)); }
    void setObject(const QString &key, const QVariantMap &v) { setValue(key, QVariant(v)); }
    void setData(const QString &key, const QByteArray &v) { setValue(key, QVariant(v)); }

    // True for the value types the store keeps (see above), recursively.
    static bool isStorable(const QVariant &v);
    // A value counts as missing when it is a number that is not finite.
    static bool isUsable(const QVariant &v);
    // Whether a value is an integer in the store's sense (qint64/int, or an
    // integral finite double inside the 64-bit range); gives it in *out.
    static bool asInteger(const QVariant &v, qint64 *out);
    // Whether a value is a whole number, as an integer or an integral finite
    // double inside the 64-bit range (not a bool).
    static bool isWholeNumber(const QVariant &v)
    {
        qint64 ignored = 0;
        return asInteger(v, &ignored);
    }
    // Whether intValue() reads a stored value as what it holds (a bool, an
    // integer, a finite double inside the 64-bit range), not as the 0 of a
    // value of another type.
    static bool readsAsInteger(const QVariant &v);

protected:
    int storedVersion_ = 0;
    int version_ = 0;

private:
    QVariantMap defaults_;
};

} // namespace dorvali
