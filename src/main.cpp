// Dorvali: plays a keyboard sound for every key press and keeps the typing
// statistics. Runs as one process per user.
#include "core/model/AppModel.h"
#include "platform/LogSink.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/LocalSocketInstance.h"
#include "platform/linux/UnixShutdownSignals.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    using namespace dorvali;
    // Without any display the program still plays sounds: no windows then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("dorvali"));
    app.setQuitOnLastWindowClosed(false);

    LocalSocketInstance instance;
    if (!instance.claim("activate")) {
        std::fputs("Dorvali is already running\n", stderr);
        return 0;
    }
    // Terminate, interrupt and logout end the event loop; the statistics are
    // saved once, on the way out.
    UnixShutdownSignals shutdown;
    shutdown.onShutdown = [](int) { QCoreApplication::quit(); };

    LinuxServices platform;
    AppModel model(platform.services());
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&] {
        model.saveStats();
        platform.flushPreferences();
    });
    return app.exec();
}
