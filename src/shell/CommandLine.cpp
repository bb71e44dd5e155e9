#include "shell/CommandLine.h"

#include <QSet>

namespace dorvali {

namespace {

// Options QGuiApplication and QApplication take themselves, and whether a
// value follows. A session manager restarts programs with -session, and
// users start them with -platform or -display: those must keep working.
bool isQtOption(const QString &name, bool *takesValue)
{
    static const QSet<QString> withValue{
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("session"),
        QStringLiteral("display"), QStringLiteral("geometry"), QStringLiteral("name"),
        QStringLiteral("title"), QStringLiteral("visual"), QStringLiteral("style"),
        QStringLiteral("stylesheet"), QStringLiteral("qmljsdebugger")};
    static const QSet<QString> flags{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                     QStringLiteral("nograb"), QStringLiteral("dograb"),
                                     QStringLiteral("sync")};
    QString bare = name;
    if (const int eq = bare.indexOf(QLatin1Char('=')); eq > 0) {
        bare.truncate(eq);
        *takesValue = false; // the value came with it
        return withValue.contains(bare);
    }
    *takesValue = withValue.contains(bare);
    return *takesValue || flags.contains(bare);
}

QString helpText()
{
    return QStringLiteral(
        "Usage: dorvali [options]\n"
        "Plays a keyboard sound for every key press, with Zub, a desk buddy, and the\n"
        "popover in the system tray. A second start opens the running one's popover.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this help and exit.\n"
        "  -v, --version  Show the version and exit.\n");
}

CommandLine mistake(const QString &what)
{
    return {CommandLine::Action::error,
            QStringLiteral("dorvali: %1\nTry 'dorvali --help' for more information.\n").arg(what),
            2};
}

} // namespace

CommandLine parseCommandLine(const QStringList &args)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help"))
            return {CommandLine::Action::help, helpText(), 0};
        if (arg == QLatin1String("-v") || arg == QLatin1String("--version"))
            return {CommandLine::Action::version,
                    QStringLiteral("dorvali %1\n").arg(QStringLiteral(DORVALI_VERSION)), 0};
        if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")
            || arg == QLatin1String("--"))
            return mistake(QStringLiteral("unexpected argument '%1'").arg(arg));
        bool takesValue = false;
        const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        if (!isQtOption(name, &takesValue))
            return mistake(QStringLiteral("unknown option '%1'").arg(arg));
        if (takesValue) {
            if (i + 1 >= args.size())
                return mistake(QStringLiteral("option '%1' needs a value").arg(arg));
            ++i;
        }
    }
    return {};
}

} // namespace dorvali
