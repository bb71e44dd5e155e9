#include "settings/SettingsPages.h"

#include "settings/SettingsWindow.h"
#include "stats/StatsTabs.h"

namespace dorvali {

SettingsWindow *makeSettingsWindow(const SettingsContext &context, QWidget *parent)
{
    auto *window = new SettingsWindow(parent);
    installSettingsPages(*window, context);
    return window;
}

void installSettingsPages(SettingsWindow &window, const SettingsContext &context)
{
    if (!context.model)
        return;
    AppModel &model = *context.model;
    // Sounds and Zub: their pages come next; until then the empty page stays.
    window.setPage(SettingsTab::Stats, makeStatsPage(model));
    window.setPage(SettingsTab::Awards, makeAwardsPage(model));
}

} // namespace dorvali
