/*
 * Keeps preferences in a map. setValue() and remove() log the key even when the value stays the
 * same or the key was absent.
 */
#include "platform/fake/MemoryPreferencesStore.h"

namespace dorvali {

std::optional<QVariant> MemoryPreferencesStore::storedValue(const QString &key) const
{
    auto it = values_.constFind(key);
    if (it == values_.cend())
        return std::nullopt;
    return it.value();
}

void MemoryPreferencesStore::setValue(const QString &key, const QVariant &value)
{
    values_.insert(key, value);
    writes.append(key);
}

void MemoryPreferencesStore::remove(const QString &key)
{
    values_.remove(key);
    removals.append(key);
}

} // namespace dorvali
