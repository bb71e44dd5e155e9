#pragma once
#include "core/Hat.h"
#include <QSet>
#include <cstdint>

namespace dorvali {

// The level curve: level L (≥ 2) begins at ⌊250 · (L − 1)^2.5⌋ taps, level 1 at 0.
int64_t tapsForLevel(int level);
// The level of a total tap count; 1 for 0 or less.
int levelForTaps(int64_t taps);

// The level of the older scheme, ⌊√(max(taps, 0) / 100)⌋ + 1.
int legacyLevelForTaps(int64_t taps);
// The hats a user of the older scheme had unlocked at that old level.
QSet<Hat> legacyHats(int oldLevel);

// Whether a hat may be worn: free, a level hat at or below the level of
// totalTaps, or owned.
bool hatAvailable(Hat hat, int64_t totalTaps, const QSet<Hat> &owned);

} // namespace dorvali
