// The preference table, loading and saving the preferences, and reading the
// statistics at launch.
#include "core/Levels.h"
#include "core/model/AppModel.h"
#include "core/model/CustomSoundJson.h"
#include "core/model/DayKey.h"
#include "core/model/StoredKeys.h"
#include "platform/Clock.h"
#include "platform/PreferencesStore.h"
#include <algorithm>

namespace dorvali {

// One stored preference: its key, the field it fills, its registered default
// (none for keys without one), how it is read back at launch and how it is
// written. The rows are in the order saveSettings() writes them.
struct AppModel::Preference {
    QString key;
    Field field;
    std::optional<QVariant> registeredDefault;
    std::function<void(AppModel &, const PreferencesStore &)> load;
    std::function<QVariant(const AppModel &)> stored;
};

namespace {

// How one preference of type T is read and written: read gives the value a
// stored one stands for, or nothing for the row's fall-back.
template <typename T>
struct Rule {
    std::function<std::optional<T>(const PreferencesStore &, const QString &)> read;
    std::function<QVariant(const T &)> write;
};

// Whether the fall-back is also the key's registered default.
enum class Registered { no, yes };

template <typename T>
AppModel::Preference row(const char *key, T AppModel::*member, AppModel::Field field, T fallback,
                         Registered registered, Rule<T> rule)
{
    const QString name = QString::fromLatin1(key);
    AppModel::Preference p{name, field, std::nullopt, {}, {}};
    if (registered == Registered::yes)
        p.registeredDefault = rule.write(fallback);
    p.load = [=](AppModel &m, const PreferencesStore &store) {
        m.*member = rule.read(store, name).value_or(fallback);
    };
    p.stored = [=](const AppModel &m) { return rule.write(m.*member); };
    return p;
}

// A Bool as stored (missing: false, or the registered default).
Rule<bool> asBool()
{
    return {[](const PreferencesStore &s, const QString &k) { return std::optional(s.boolValue(k)); },
            [](const bool &v) { return QVariant(v); }};
}

// A Double, then `rule` (the identity when none).
Rule<double> asDouble(std::function<std::optional<double>(double)> rule = {})
{
    return {[rule](const PreferencesStore &s, const QString &k) {
                const double d = s.doubleValue(k);
                return rule ? rule(d) : std::optional(d);
            },
            [](const double &v) { return QVariant(v); }};
}

// An Int, then `rule`.
template <typename T>
Rule<T> asInt(std::function<std::optional<T>(qint64)> rule)
{
    return {[rule](const PreferencesStore &s, const QString &k) { return rule(s.intValue(k)); },
            [](const T &v) { return QVariant(qlonglong(v)); }};
}

Rule<QString> asString()
{
    return {[](const PreferencesStore &s, const QString &k) { return s.stringValue(k); },
            [](const QString &v) { return QVariant(v); }};
}

// A String holding one of an enumeration's raw values.
template <typename E>
Rule<E> asRaw(std::optional<E> (*fromRaw)(const QString &), QString (*rawValue)(E))
{
    return {[fromRaw](const PreferencesStore &s, const QString &k) -> std::optional<E> {
                const auto raw = s.stringValue(k);
                return raw ? fromRaw(*raw) : std::nullopt;
            },
            [rawValue](const E &v) { return QVariant(rawValue(v)); }};
}

// Data: a record's JSON.
template <typename T>
Rule<T> asJson(std::function<std::optional<T>(const QByteArray &)> decode,
               std::function<QByteArray(const T &)> encode)
{
    return {[decode](const PreferencesStore &s, const QString &k) -> std::optional<T> {
                const auto data = s.dataValue(k);
                return data ? decode(*data) : std::nullopt;
            },
            [encode](const T &v) { return QVariant(encode(v)); }};
}

// Bundle identifier → "mute" or "kb:<id>"; one value that is not a string
// drops them all, an unrecognised string drops its entry.
Rule<QHash<QString, AppRule>> asAppRules()
{
    return {[](const PreferencesStore &s, const QString &k) -> std::optional<QHash<QString, AppRule>> {
                const auto object = s.objectValue(k);
                if (!object)
                    return std::nullopt;
                QHash<QString, AppRule> rules;
                for (auto it = object->cbegin(); it != object->cend(); ++it)
                    if (it.value().typeId() != QMetaType::QString)
                        return std::nullopt;
                for (auto it = object->cbegin(); it != object->cend(); ++it)
                    if (const auto rule = AppRule::fromStored(it.value().toString()))
                        rules.insert(it.key(), *rule);
                return rules;
            },
            [](const QHash<QString, AppRule> &rules) {
                QVariantMap stored;
                for (auto it = rules.cbegin(); it != rules.cend(); ++it)
                    stored.insert(it.key(), it.value().toStored());
                return QVariant(stored);
            }};
}

// "zubScale": 0 (nothing stored) falls back, anything else is kept in range.
std::optional<double> scaleInRange(double v)
{
    if (v == 0.0)
        return std::nullopt;
    return std::clamp(v, 0.5, 1.5);
}

// "focusMinutes": one of the lengths the user can choose, else the fall-back.
std::optional<int> focusLength(qint64 v)
{
    const auto &lengths = AppModel::focusLengths;
    if (std::find(std::begin(lengths), std::end(lengths), v) == std::end(lengths))
        return std::nullopt;
    return int(v);
}

// "dailyGoal": at least 100.
std::optional<qint64> goalFloor(qint64 v)
{
    return std::max<qint64>(v, 100);
}

// Keeps the raw stored value of a key that could not be read under a side
// key, once: the first unreadable value is the one worth keeping, and the
// next save of the key itself would otherwise destroy it for good.
void keepUnreadable(PreferencesStore &store, const QString &key)
{
    const auto raw = store.storedValue(key);
    const QString side = storedKey::unreadable(key);
    if (raw && !store.storedValue(side))
        store.setValue(side, *raw);
}

// A count: a stored value that is not a whole number (another type, a bool,
// a fraction, a number beyond 64 bits or one the file could not carry) reads
// as 0 and is kept aside. Nothing stored (a null too) reads as missing.
qint64 readCount(PreferencesStore &store, const QString &key)
{
    const auto raw = store.storedValue(key);
    if (!raw) {
        const QString side = storedKey::unreadable(key);
        if (const auto literal = store.unreadableNumber(key); literal && !store.storedValue(side))
            store.setValue(side, *literal);
        return store.intValue(key);
    }
    if (PreferencesStore::isWholeNumber(*raw) || !PreferencesStore::isUsable(*raw))
        return store.intValue(key);
    keepUnreadable(store, key);
    return 0;
}

// "history": day key → integer; one value of another type drops the whole map.
std::optional<QMap<QString, qint64>> readHistory(const PreferencesStore &store)
{
    const auto object = store.objectValue(storedKey::history);
    if (!object)
        return std::nullopt;
    QMap<QString, qint64> history;
    for (auto it = object->cbegin(); it != object->cend(); ++it) {
        qint64 n = 0;
        if (!PreferencesStore::asInteger(it.value(), &n))
            return std::nullopt;
        history.insert(it.key(), n);
    }
    return history;
}

} // namespace

const QList<AppModel::Preference> &AppModel::preferenceTable()
{
#define DORVALI_PREFERENCE_ROW(T, name, setter, key, fallback, registered, rule, ...)              \
    row<T>(key, &AppModel::name##_, Field::name, fallback, Registered::registered, rule),
    static const QList<Preference> table = {
        DORVALI_PREFERENCES(DORVALI_PREFERENCE_ROW, DORVALI_PREFERENCE_ROW)
    };
#undef DORVALI_PREFERENCE_ROW
    return table;
}

QStringList AppModel::preferenceKeys()
{
    QStringList keys;
    for (const Preference &p : preferenceTable())
        keys.append(p.key);
    return keys;
}

void AppModel::registerDefaults()
{
    QVariantMap registered;
    for (const Preference &p : preferenceTable())
        if (p.registeredDefault)
            registered.insert(p.key, *p.registeredDefault);
    defaults().registerDefaults(registered);
}

void AppModel::load()
{
    PreferencesStore &store = defaults();
    store.setVersion(formatVersion);
    const QString today = dayKey(services_.clock->now().date());

    // The preferences, each with its row's load rule.
    for (const Preference &p : preferenceTable())
        p.load(*this, store);

    // The saved counting day and the history.
    const QString savedDay = store.stringValue(storedKey::tapsDay).value_or(today);
    if (store.storedValue(storedKey::tapsDay) && !store.stringValue(storedKey::tapsDay))
        keepUnreadable(store, storedKey::tapsDay);
    QMap<QString, qint64> history;
    if (const auto read = readHistory(store)) {
        history = *read;
    } else if (store.storedValue(storedKey::history)) {
        keepUnreadable(store, storedKey::history);
    }

    // A stale day is folded into the history.
    const qint64 storedToday = readCount(store, storedKey::tapsToday);
    if (savedDay != today) {
        if (storedToday >= 1)
            history.insert(savedDay, storedToday);
        // When the clock or the time zone went back onto a day the history
        // already holds, today's count continues from that day's total, so
        // the next save keeps it instead of overwriting it with a smaller one.
        tapsToday_ = history.value(today, 0);
    } else {
        tapsToday_ = storedToday;
    }
    countingDay_ = today;
    totalTaps_ = readCount(store, storedKey::totalTaps);

    // The records and the owned hats.
    records_ = Records();
    if (const auto data = store.dataValue(storedKey::records); data && Records::fromJson(*data)) {
        records_ = *Records::fromJson(*data);
    } else if (store.storedValue(storedKey::records)) {
        keepUnreadable(store, storedKey::records);
    }
    ownedHats_.clear();
    if (const auto names = store.arrayValue(storedKey::ownedHats)) {
        for (const QVariant &name : *names)
            if (name.typeId() == QMetaType::QString)
                if (const auto hat = hatFromRaw(name.toString()))
                    ownedHats_.insert(*hat);
    } else if (store.storedValue(storedKey::ownedHats)) {
        keepUnreadable(store, storedKey::ownedHats);
    }
    migrate(store.storedVersion());

    // The chosen hat, if it may be worn: stored directly, no notice, no save.
    if (!hatAvailable(hat_))
        hat_ = Hat::none;

    history_ = history;
    records_.keyboardsTried.insert(keyboardID_);
    records_.noisesTried.insert(noiseID_);
}

void AppModel::migrate(int fromVersion)
{
    // Each step brings values of older versions forward, in memory; the next
    // save stores them in the current form.
    if (fromVersion <= 1) {
        // A file up to version 1 may hold no list of owned hats: written
        // before hats could be owned (they came with the levels of the old
        // scheme alone), or before the first statistics were saved. It is
        // granted the hats of the old scheme.
        if (!defaults().arrayValue(storedKey::ownedHats))
            ownedHats_ = legacyHats(legacyLevelForTaps(totalTaps_));
    }
}

void AppModel::saveSettings()
{
    PreferencesStore &store = defaults();
    for (const Preference &p : preferenceTable())
        store.setValue(p.key, p.stored(*this));
}

} // namespace dorvali
