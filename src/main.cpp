// Dorvali: plays a keyboard sound for every key press and keeps the typing
// statistics. Runs as one process per user, as a tray application.
#include "core/model/AppModel.h"
#include "platform/LogSink.h"
#include "platform/Updater.h"
#include "platform/linux/ExitSave.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/LocalSocketInstance.h"
#include "platform/linux/UnixShutdownSignals.h"
#include "platform/linux/X11HotkeyRegistry.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    using namespace dorvali;
    // Without any display the program still plays sounds: no windows then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("dorvali"));
    app.setApplicationVersion(QStringLiteral(DORVALI_VERSION));
    app.setQuitOnLastWindowClosed(false);

    // A second start asks the running one to open its popover, then leaves.
    LocalSocketInstance instance;
    if (!instance.claim("activate")) {
        std::fputs("Dorvali is already running\n", stderr);
        return 0;
    }
    // Terminate, interrupt and logout end the event loop; the statistics are
    // saved once, on the way out.
    UnixShutdownSignals shutdown;

    LinuxServices platform;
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

    AppDelegate delegate(services, shell);
    // Qt leaves through exit() when its X connection breaks: save then too.
    ExitSave exitSave([&] {
        delegate.applicationWillTerminate();
        platform.flushPreferences();
    });
    delegate.applicationDidFinishLaunching();
    const int code = app.exec();
    // Ends here however the loop was left; saves only if it has not yet.
    delegate.applicationWillTerminate();
    platform.flushPreferences();
    return code;
}
