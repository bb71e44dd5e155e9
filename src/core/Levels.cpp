#include "core/Levels.h"
#include <cmath>
#include <limits>

namespace dorvali {

int64_t tapsForLevel(int level)
{
    if (level < 2)
        return 0;
    const double taps = 250.0 * std::pow(double(level - 1), 2.5);
    // Far beyond any real total; kept inside the integer range.
    if (taps >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    return int64_t(taps);
}

int levelForTaps(int64_t t)
{
    if (t <= 0)
        return 1;
    int level = int(std::pow(double(t) / 250.0, 0.4)) + 1;
    // Step up while the next threshold is reached. Thresholds saturate at the
    // top of the integer range, so stop once the next one is saturated.
    for (int64_t next = tapsForLevel(level + 1);
         next <= t && next != std::numeric_limits<int64_t>::max(); next = tapsForLevel(level + 1))
        ++level;
    while (level > 1 && tapsForLevel(level) > t)
        --level;
    return level;
}

int legacyLevelForTaps(int64_t taps)
{
    const double t = double(std::max<int64_t>(taps, 0));
    return int(std::sqrt(t / 100.0)) + 1;
}

QSet<Hat> legacyHats(int oldLevel)
{
    QSet<Hat> hats;
    if (oldLevel >= 2) hats.insert(Hat::bow);
    if (oldLevel >= 3) hats.insert(Hat::partyHat);
    if (oldLevel >= 5) hats.insert(Hat::sunglasses);
    if (oldLevel >= 8) hats.insert(Hat::beanie);
    if (oldLevel >= 12) hats.insert(Hat::crown);
    return hats;
}

bool hatAvailable(Hat hat, int64_t totalTaps, const QSet<Hat> &owned)
{
    const HatUnlock rule = hatUnlock(hat);
    switch (rule.kind) {
    case HatUnlock::Kind::free:
        return true;
    case HatUnlock::Kind::level:
        if (levelForTaps(totalTaps) >= rule.value)
            return true;
        break;
    default:
        break;
    }
    return owned.contains(hat);
}

} // namespace dorvali
