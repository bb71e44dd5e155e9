// Dorvali: plays a keyboard sound for every key press and keeps the typing
// statistics. Runs as one process per user, as a tray application.
#include "core/model/AppModel.h"
#include "onboarding/OnboardingWindowController.h"
#include "platform/LogSink.h"
#include "platform/Relauncher.h"
#include "platform/Updater.h"
#include "platform/linux/ExitSave.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/LocalSocketInstance.h"
#include "platform/linux/PortalReduceMotionSource.h"
#include "platform/linux/X11BuddyWindowSystem.h"
#include "platform/linux/UnixShutdownSignals.h"
#include "platform/linux/X11AppCatalog.h"
#include "platform/linux/X11HotkeyRegistry.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsWindow.h"
#include "stats/StatsTabs.h"
#include "shell/AppDelegate.h"
#include "shell/AppIcon.h"
#include "shell/CommandLine.h"
#include "shell/MascotBuddyWindow.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    using namespace dorvali;
    // Help, version and mistakes are answered before any display is opened.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (const CommandLine line = parseCommandLine(args); line.action != CommandLine::Action::run) {
        std::fputs(line.text.toLocal8Bit().constData(),
                   line.action == CommandLine::Action::error ? stderr : stdout);
        return line.exitCode;
    }
    // Without any display the program still plays sounds: no windows then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("dorvali"));
    app.setApplicationVersion(QStringLiteral(DORVALI_VERSION));
    app.setQuitOnLastWindowClosed(false);
    // Window managers and docks find the installed entry and icon by this name.
    app.setDesktopFileName(QStringLiteral("dorvali"));
    app.setWindowIcon(appIcon());

    // A second start asks the running one to open its popover, then leaves.
    LocalSocketInstance instance;
    if (!instance.claim("activate")) {
        if (instance.reached()) {
            std::fputs("Dorvali is already running\n", stderr);
            return 0;
        }
        std::fputs("Dorvali is already running, but it did not answer: its popover could not be "
                   "opened\n", stderr);
        return 1;
    }
    // Terminate, interrupt and logout end the event loop; the statistics are
    // saved once, on the way out.
    UnixShutdownSignals shutdown;

    // Made once the lock is known: only its holder removes what killed
    // saves left, never another Dorvali's save in progress.
    LinuxServices platform(instance.holdsLock());
    const AppServices services = platform.services();
    std::unique_ptr<X11HotkeyRegistry> hotkeys;
    // Global key grabs need an X11 session (not a native Wayland one).
    if (platform.session() == DisplaySession::x11)
        hotkeys = std::make_unique<X11HotkeyRegistry>(*services.preferences, &platform.log());
    Updater updater(Updater::buildFeed(), QStringLiteral(DORVALI_VERSION), services.preferences);

    ShellServices shell;
    shell.hotkeys = hotkeys.get();
    shell.updater = &updater;
    shell.shutdown = &shutdown;
    shell.instance = &instance;
    shell.tray = QGuiApplication::platformName() != QLatin1String("offscreen");
    X11BuddyWindowSystem buddySystem;
    shell.makeBuddyWindow = [&](AppModel &model) -> std::unique_ptr<BuddyWindow> {
        return std::make_unique<MascotBuddyWindow>(model, buddySystem, *services.clock, *services.random);
    };
    // Names, icons and running applications for the per-application rules.
    std::unique_ptr<AppCatalog> apps;
    if (platform.session() == DisplaySession::x11)
        apps = std::make_unique<X11AppCatalog>();
    else
        apps = std::make_unique<NoAppCatalog>();
    shell.fillSettings = [&](AppModel &model) -> QWidget * {
        return makeSettingsWindow(
            {&model, &updater, hotkeys.get(), apps.get(), makeStatsPage, makeAwardsPage});
    };

    // The first-run window, made on first use; it goes before the model does.
    PortalReduceMotionSource motion;
    std::unique_ptr<OnboardingWindowController> onboarding;
    AppDelegate *running = nullptr;
    shell.showOnboarding = [&](AppModel &model) {
        if (!onboarding) {
            OnboardingServices s = OnboardingServices::from(services);
            s.motion = &motion;
            s.permission = platform.keyBackend() == KeyBackend::evdev ? PermissionStrings::inputGroup()
                                                                       : PermissionStrings::xServer();
            s.relaunch = [] { return relaunchViaShell(QCoreApplication::applicationFilePath()); };
            s.terminate = [&running] {
                if (running)
                    running->quit();
            };
            s.framePresenter = [&buddySystem](unsigned long window) { return buddySystem.framePresenter(window); };
            onboarding = std::make_unique<OnboardingWindowController>(model, std::move(s));
        }
        onboarding->showOnboarding();
    };

    AppDelegate delegate(services, shell);
    running = &delegate;
    // Qt leaves through exit() when its X connection breaks: save then too.
    ExitSave exitSave([&] {
        delegate.saveOnExit();
        platform.flushPreferences();
    });
    delegate.applicationDidFinishLaunching();
    const int code = app.exec();
    onboarding.reset();
    // Ends here however the loop was left; saves only if it has not yet.
    delegate.applicationWillTerminate();
    platform.flushPreferences();
    return code;
}
