#pragma once
#include "platform/AppServices.h"
#include "shell/BuddyWindow.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace dorvali {

class AppModel;
class HotkeyRegistry;
class ShutdownSignals;
class SingleInstance;
class TrayController;
class Updater;

// What the shell is given besides the model's services. Everything may be
// left empty: that part then does nothing.
struct ShellServices {
    HotkeyRegistry *hotkeys = nullptr;     // global shortcuts
    Updater *updater = nullptr;
    ShutdownSignals *shutdown = nullptr;   // terminate requests end the program normally
    SingleInstance *instance = nullptr;    // a later start opens the popover
    // Builds the buddy window's controller (at most once, on first use).
    std::function<std::unique_ptr<BuddyWindow>(AppModel &)> makeBuddyWindow;
    // Shows the first-run window (built once, raised on later calls).
    std::function<void(AppModel &)> showOnboarding;
    // Builds the settings window with its pages (called on first open; the
    // window is kept and raised on later opens). Unset: no settings window.
    std::function<QWidget *(AppModel &)> fillSettings;
    bool tray = true; // show a tray icon
    // How the program ends when asked (Quit, terminate request); quits the
    // application's event loop when unset.
    std::function<void()> terminate;
};

// Owns the one model and runs the start-up and termination sequences.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate(const AppServices &services, ShellServices shell, QObject *parent = nullptr);
    ~AppDelegate() override;

    AppModel &model() { return *model_; }
    // Created on first use, kept for the life of the process.
    BuddyWindow &zub();
    bool hasZub() const { return zub_ != nullptr; }
    TrayController *tray() const { return tray_; }
    QWidget *settingsWindow() const;

    // The start-up sequence (after the model has loaded).
    void applicationDidFinishLaunching();
    // Saves the statistics; runs once however the program ends.
    void applicationWillTerminate();
    // The same from an exit handler, when the process ends through exit()
    // (Qt's X connection broke): the statics made after the handler was
    // registered are destroyed by then, and views use such statics. The
    // waiting keys are counted and the statistics written with no observer
    // of the model told and no sound started.
    void saveOnExit();
    int statisticsSaves() const { return saves_; }

    void openPopover();
    void openSettings();
    // Ends the program the ordinary way (the termination path saves).
    void quit();

    // The light look whatever the desktop's theme: Fusion style, light palette.
    static void forceLightAppearance();

private:
    void showOrHideZub(bool show);

    std::unique_ptr<AppModel> model_;
    ShellServices shell_;
    std::unique_ptr<BuddyWindow> zub_;
    TrayController *tray_ = nullptr;
    QPointer<QWidget> settings_;
    bool terminated_ = false;
    int saves_ = 0;
};

} // namespace dorvali
