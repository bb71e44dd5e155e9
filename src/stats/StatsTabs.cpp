#include "stats/StatsTabs.h"

#include "settings/SettingsPage.h"

namespace dorvali {

// Empty pages over the backdrop until the statistics pages are built.
QWidget *makeStatsPage(AppModel &) { return new SettingsPage; }
QWidget *makeAwardsPage(AppModel &) { return new SettingsPage; }

} // namespace dorvali
