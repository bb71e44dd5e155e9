#pragma once
#include "platform/PreferencesStore.h"
#include <QStringList>

namespace dorvali {

// A preferences store that lives in memory only. Counts writes so tests can
// see what a piece of code stored, and in which order.
class MemoryPreferencesStore final : public PreferencesStore {
public:
    std::optional<QVariant> storedValue(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;
    void flush() override { ++flushes; }

    const QVariantMap &values() const { return values_; }
    const QVariantMap &defaults() const { return registeredDefaults(); }
    // Puts a value in place without counting it as a write (test set-up).
    void preset(const QString &key, const QVariant &value) { values_.insert(key, value); }
    // As if the values had been written by a program of that format version.
    void presetVersion(int version) { storedVersion_ = version; }
    void clearLog() { writes.clear(); removals.clear(); }

    QStringList writes;    // keys in the order they were set
    QStringList removals;  // keys in the order they were removed
    int flushes = 0;

private:
    QVariantMap values_;
};

} // namespace dorvali
