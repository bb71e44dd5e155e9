/*
 * Creates the Stats and Awards pages without a parent, so the caller must take ownership.
 */
#include "stats/StatsTabs.h"

#include "stats/AwardsSettings.h"
#include "stats/StatsSettings.h"

namespace dorvali {

QWidget *makeStatsPage(AppModel &model) { return new StatsSettings(model); }
QWidget *makeAwardsPage(AppModel &model) { return new AwardsSettings(model); }

} // namespace dorvali
