// What the program's windows add to a key, in the built program under Xvfb
// (xcb, as on a desktop): main-thread CPU per key with every window closed,
// again after the settings window has been opened and closed, and with the
// popover over Settings › Stats; then a flood of 10,000 keys a second with
// those windows open and with none: CPU per key, how long the backlog takes
// to drain, and resident memory before, right after and 30 s after.
//
//   bench_windows [--flood-seconds N] [--quick]
#include "BenchSupport.h"
#include "DorvaliProcess.h"
#include "TestEnvironment.h"
#include "XTestKeys.h"
#include "XdotoolWindows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <X11/Xlib.h>

#include <algorithm>
#include <vector>
#include <csignal>
#include <cstdio>

using namespace dorvali;
using namespace dorvali::test;
using bench::cpuSeconds;
using bench::residentMegabytes;
using bench::sleepSeconds;
using bench::writePastFirstRun;

namespace {

const char *kLetters[] = {"a", "s", "d", "f", "j", "k", "l", "e"};

double now()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.nsecsElapsed() / 1e9;
}


// Taps `count` letters at `rate` a second.
void typeAt(XTestKeys &keys, int count, double rate)
{
    const double t0 = now();
    for (int i = 0; i < count; ++i) {
        keys.press(QString::fromLatin1(kLetters[i % 8]));
        keys.release(QString::fromLatin1(kLetters[i % 8]));
        if (i % 20 == 19) {
            keys.flush();
            sleepSeconds(t0 + (i + 1) / rate - now());
        }
    }
    keys.sync();
}

void controlTap(XTestKeys &keys, const char *key)
{
    keys.press(QStringLiteral("Control_L"));
    keys.tap(QString::fromLatin1(key));
    keys.release(QStringLiteral("Control_L"));
    keys.sync();
}

QString windowId(const QString &title)
{
    return firstVisibleWindow({QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)}, 100).id;
}

bool waitShown(const QString &title, bool shown = true)
{
    const double t0 = now();
    while (windowId(title).isEmpty() == shown && now() - t0 < 15)
        sleepSeconds(0.05);
    return windowId(title).isEmpty() != shown;
}

// Asks a window to close the way a window manager's close button does.
void closeWindow(const QString &id)
{
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = Window(id.toULong());
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, ev.xclient.window, False, NoEventMask, &ev);
    XCloseDisplay(dpy);
}

struct Program {
    TempXdg xdg;
    XvfbServer x;
    QMap<QString, QString> env;
    std::unique_ptr<DorvaliProcess> proc;
    std::unique_ptr<XTestKeys> keys;
    qint64 typed = 0;

    QString start()
    {
        if (!x.ok())
            return QStringLiteral("Xvfb did not start");
        writePastFirstRun(xdg.configHome());
        env = liveEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        proc = std::make_unique<DorvaliProcess>(QStringLiteral(DORVALI_BINARY), env);
        if (!proc->ok() || !proc->waitForOutput(QStringLiteral("Dorvali: key monitor started"), 20000))
            return QStringLiteral("did not start");
        keys = std::make_unique<XTestKeys>(x.display());
        if (!keys->ok())
            return QStringLiteral("no XTest");
        type(200, 200); // the sound output opens, caches fill
        sleepSeconds(2);
        return {};
    }
    void type(int count, double rate)
    {
        typeAt(*keys, count, rate);
        typed += count;
    }
    bool secondStart()
    {
        DorvaliProcess second(QStringLiteral(DORVALI_BINARY), env);
        return second.waitForExit(15000) == 0;
    }
    // The popover, Ctrl+, for the settings window and Ctrl+Tab to Stats.
    QString openSettingsAtStats()
    {
        if (!secondStart() || !waitShown(QStringLiteral("Dorvali")))
            return QStringLiteral("no popover");
        sleepSeconds(0.3);
        controlTap(*keys, "comma");
        ++typed;
        if (!waitShown(QStringLiteral("Dorvali Settings")))
            return QStringLiteral("no settings window");
        sleepSeconds(0.5);
        for (int i = 0; i < 4; ++i) {
            controlTap(*keys, "Tab");
            ++typed;
            sleepSeconds(0.15);
        }
        sleepSeconds(1.5); // the other tabs are built while idle
        return {};
    }
    QString openPopover()
    {
        if (!secondStart() || !waitShown(QStringLiteral("Dorvali")))
            return QStringLiteral("no popover");
        sleepSeconds(0.5);
        return {};
    }
    // Main-thread CPU per key in µs: a burst of `count` keys at `rate`,
    // until all are counted (a burst, so that what runs once a frame, such
    // as Zub's bounce, is shared by many keys and the handlers' work shows).
    // The median of five bursts: other programs share the machine.
    double mainThreadPerKey(int count, double rate)
    {
        std::vector<double> bursts;
        for (int b = 0; b < 5; ++b) {
            const double c0 = cpuSeconds(proc->pid(), proc->pid());
            type(count, rate);
            const double sent = now();
            while (stored() < typed - typed % 50 && now() - sent < 300)
                sleepSeconds(0.05);
            bursts.push_back((cpuSeconds(proc->pid(), proc->pid()) - c0) / count * 1e6);
        }
        return bench::median(bursts);
    }
    qint64 stored() { return storedValue(xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1); }
};

struct Flood {
    double cpuPerKeyUs = -1, mainPerKeyUs = -1, drainSeconds = -1, idleMb = -1, peakMb = -1, afterMb = -1;
};

// `seconds` of 10,000 keys a second; the process's CPU over the flood and
// its drain, per key.
Flood flood(Program &p, double seconds)
{
    Flood f;
    f.idleMb = residentMegabytes(p.proc->pid());
    const int count = int(seconds * 10000);
    const double c0 = bench::cpuSeconds(p.proc->pid());
    const double m0 = cpuSeconds(p.proc->pid(), p.proc->pid());
    p.type(count, 10000);
    const double sent = now();
    const qint64 target = p.typed - p.typed % 50;
    while (p.stored() < target && now() - sent < 600)
        sleepSeconds(0.1);
    f.drainSeconds = now() - sent;
    f.cpuPerKeyUs = (bench::cpuSeconds(p.proc->pid()) - c0) / count * 1e6;
    f.mainPerKeyUs = (cpuSeconds(p.proc->pid(), p.proc->pid()) - m0) / count * 1e6;
    f.peakMb = residentMegabytes(p.proc->pid());
    sleepSeconds(30);
    f.afterMb = residentMegabytes(p.proc->pid());
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    double floodSeconds = 60;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--flood-seconds") && i + 1 < args.size())
            floodSeconds = std::max(1.0, args[++i].toDouble());
        else if (args[i] == QLatin1String("--quick"))
            floodSeconds = 10;
        else {
            std::fprintf(stderr, "usage: bench_windows [--flood-seconds N] [--quick]\n");
            return 2;
        }
    }

    const bench::Table table(62, 1);
    table.header();
    Flood withWindows, without;
    {
        Program p;
        QString problem = p.start();
        if (problem.isEmpty()) {
            const double closed = p.mainThreadPerKey(10000, 10000);
            problem = p.openSettingsAtStats();
            if (problem.isEmpty()) {
                closeWindow(windowId(QStringLiteral("Dorvali Settings")));
                waitShown(QStringLiteral("Dorvali Settings"), false);
                sleepSeconds(1);
                const double afterSettings = p.mainThreadPerKey(10000, 10000);
                table.row("main thread per key, bursts of 10,000/s, windows closed", closed, "µs", "");
                table.row("  the same after Settings was opened and closed", afterSettings, "µs",
                          "no more than closed");
                problem = p.openSettingsAtStats();
                if (problem.isEmpty())
                    problem = p.openPopover();
                if (problem.isEmpty()) {
                    table.row("  the same with the popover over Settings › Stats", p.mainThreadPerKey(10000, 10000),
                              "µs", "");
                    withWindows = flood(p, floodSeconds);
                }
            }
            p.proc->terminate(SIGTERM);
            const qint64 saved = p.stored();
            if (saved != p.typed)
                std::printf("taps lost with the windows open: typed %lld, stored %lld\n",
                            (long long)p.typed, (long long)saved);
        }
        if (!problem.isEmpty())
            std::printf("with windows: not measured (%s)\n", problem.toUtf8().constData());
    }
    {
        Program p;
        const QString problem = p.start();
        if (problem.isEmpty())
            without = flood(p, floodSeconds);
        else
            std::printf("without windows: not measured (%s)\n", problem.toUtf8().constData());
        if (p.proc)
            p.proc->terminate(SIGTERM);
    }
    const QByteArray rate = QStringLiteral("flood 10,000 keys/s for %1 s").arg(floodSeconds).toUtf8();
    for (const auto &[who, f] : {std::pair{"no window", without}, std::pair{"popover + Stats", withWindows}}) {
        std::printf("%s, %s:\n", rate.constData(), who);
        table.row("  process CPU per key (flood and drain)", f.cpuPerKeyUs, "µs",
                  "with windows: no more than with none");
        table.row("  of which the main thread", f.mainPerKeyUs, "µs", "");
        table.row("  backlog drained after the last key", f.drainSeconds, "s", "");
        table.row("  resident memory before", f.idleMb, "MB", "");
        table.row("  resident memory when drained", f.peakMb, "MB", "");
        table.row("  resident memory 30 s later", f.afterMb, "MB", "within 15 MB of before");
    }
    return 0;
}
