#pragma once
#include <QCache>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <algorithm>
#include <optional>

namespace dorvali {

// The one policy of the process-wide drawing caches (finished pictures,
// shadows, outlines), kept by what they look like:
// - bounded by a total cost in the unit the cache names; the entries used
//   least recently go first;
// - every access holds the cache's own lock, and only for the lookup or the
//   store: drawing happens outside it, so two threads may draw the same
//   entry once each;
// - values are copied out (images and paths are implicitly shared, so a
//   copy costs a reference count).
template <typename V>
class DrawingCache {
public:
    explicit DrawingCache(qsizetype maxCost) : cache_(maxCost) {}
    DrawingCache(const DrawingCache &) = delete;
    DrawingCache &operator=(const DrawingCache &) = delete;

    std::optional<V> find(const QString &key) const
    {
        QMutexLocker lock(&mutex_);
        if (const V *hit = cache_.object(key))
            return *hit;
        return std::nullopt;
    }
    // A value costlier than the whole cache is not kept.
    void insert(const QString &key, const V &value, qsizetype cost = 1)
    {
        QMutexLocker lock(&mutex_);
        cache_.insert(key, new V(value), std::max<qsizetype>(1, cost));
    }
    // The kept value, else make()'s, kept at cost(value).
    template <typename Make, typename Cost>
    V obtain(const QString &key, Make make, Cost cost)
    {
        if (auto hit = find(key))
            return *hit;
        V value = make();
        insert(key, value, cost(value));
        return value;
    }
    qsizetype size() const
    {
        QMutexLocker lock(&mutex_);
        return cache_.size();
    }
    void clear()
    {
        QMutexLocker lock(&mutex_);
        cache_.clear();
    }

private:
    mutable QMutex mutex_;
    mutable QCache<QString, V> cache_;
};

} // namespace dorvali
