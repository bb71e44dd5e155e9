#include "settings/SettingsPages.h"

#include "settings/SettingsWindow.h"
#include "settings/SoundSettings.h"
#include "settings/ZubSettings.h"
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
    window.setPage(SettingsTab::Sounds, new SoundSettings(model));
    window.setPage(SettingsTab::Zub, new ZubSettings(model));
    window.setPage(SettingsTab::Stats, makeStatsPage(model));
    window.setPage(SettingsTab::Awards, makeAwardsPage(model));
}

} // namespace dorvali
