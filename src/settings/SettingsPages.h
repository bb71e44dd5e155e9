#pragma once
#include <functional>

class QWidget;

namespace dorvali {

class AppCatalog;
class AppModel;
class HotkeyRegistry;
class SettingsWindow;
class Updater;

// What the pages of the settings window are given. Only the model is
// required; a page leaves out what needs a missing service.
struct SettingsContext {
    AppModel *model = nullptr;
    Updater *updater = nullptr;         // About: update checks
    HotkeyRegistry *hotkeys = nullptr;  // Shortcuts: the recorders (none: not an X11 session)
    AppCatalog *apps = nullptr;         // Quiet: names, icons, running applications
    // The Stats and Awards pages, made by the statistics folder; a tab
    // without one keeps its empty page.
    std::function<QWidget *(AppModel &)> statsPage = {};
    std::function<QWidget *(AppModel &)> awardsPage = {};
};

// Builds the settings window with every page installed.
SettingsWindow *makeSettingsWindow(const SettingsContext &context, QWidget *parent = nullptr);
// Puts each tab's page in place: one call per tab.
void installSettingsPages(SettingsWindow &window, const SettingsContext &context);

} // namespace dorvali
