#include "settings/SettingsPages.h"

#include "settings/AboutPage.h"
#include "settings/GeneralPage.h"
#include "settings/QuietPage.h"
#include "settings/ShortcutsPage.h"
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
    window.setPage(SettingsTab::General, new GeneralPage(model));
    // Sounds and Zub: their pages come next; until then the empty page stays.
    window.setPage(SettingsTab::Quiet, new QuietPage(model, context.apps));
    window.setPage(SettingsTab::Stats, makeStatsPage(model));
    window.setPage(SettingsTab::Awards, makeAwardsPage(model));
    window.setPage(SettingsTab::Shortcuts, new ShortcutsPage(context.hotkeys));
    window.setPage(SettingsTab::About,
                   new AboutPage(context.updater, QStringLiteral(DORVALI_VERSION)));
}

} // namespace dorvali
