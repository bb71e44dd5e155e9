// Placeholder bodies of the model's live-core operations (start-up wiring,
// key monitor, quiet rules, badges, focus label, statistics save). Each is
// replaced by its real implementation in its own file; take it out of here
// when you do.
#include "core/model/AppModel.h"

namespace dorvali {

void AppModel::startUp()
{
    registerDefaults();
    load();
}

void AppModel::updateMonitor() {}

void AppModel::applyQuiet() {}

void AppModel::checkAchievements(bool typedNow, bool silent)
{
    (void)typedNow;
    (void)silent;
}

void AppModel::updateFocusLabel() {}

void AppModel::saveStats() {}

} // namespace dorvali
