/*
 * Hands the settings window a factory per page, so that opening it costs one page at first. The
 * factories capture copies of the pointers and functions they need, because they may run long
 * after the context passed in is gone. What those pointers refer to is not owned here and must
 * outlive the pages.
 */
#include "settings/SettingsPages.h"

#include "settings/AboutPage.h"
#include "settings/GeneralPage.h"
#include "settings/QuietPage.h"
#include "settings/ShortcutsPage.h"
#include "settings/SettingsWindow.h"
#include "settings/SoundSettings.h"
#include "settings/ZubSettings.h"

namespace dorvali {

SettingsWindow *makeSettingsWindow(const SettingsContext &context, QWidget *parent)
{
    auto *window = new SettingsWindow(parent);
    installSettingsPages(*window, context);
    return window;
}

void installSettingsPages(SettingsWindow &window, const SettingsContext &context)
{
    // Without a model no factory is registered, and the tabs stay on the bare backdrop.
    if (!context.model)
        return;
    AppModel *model = context.model;
    // Each page is built when first needed; the window comes up with the
    // first one and builds the rest while idle.
    window.setPageFactory(SettingsTab::General, [model] { return new GeneralPage(*model); });
    window.setPageFactory(SettingsTab::Sounds, [model] { return new SoundSettings(*model); });
    window.setPageFactory(SettingsTab::Zub, [model] { return new ZubSettings(*model); });
    window.setPageFactory(SettingsTab::Quiet,
                          [model, apps = context.apps] { return new QuietPage(*model, apps); });
    // Checked here because the lambda around an empty function is not empty itself:
    // setPageFactory() would accept it, and running it would throw.
    if (context.statsPage)
        window.setPageFactory(SettingsTab::Stats,
                              [model, make = context.statsPage] { return make(*model); });
    if (context.awardsPage)
        window.setPageFactory(SettingsTab::Awards,
                              [model, make = context.awardsPage] { return make(*model); });
    window.setPageFactory(SettingsTab::Shortcuts,
                          [hotkeys = context.hotkeys] { return new ShortcutsPage(hotkeys); });
    window.setPageFactory(SettingsTab::About, [updater = context.updater] {
        return new AboutPage(updater, QStringLiteral(DORVALI_VERSION));
    });
}

} // namespace dorvali
