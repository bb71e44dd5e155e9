// The program on a private X server and sound server, left alone after its
// sound output has paused (20 s after the last key): CPU share and wake-ups
// with Zub hidden, with Zub shown under a compositing manager, and with Zub
// shown without one (the shaped window). Then, with the compositor, CPU at
// 10 keys a second and resident memory.
//
//   bench_buddy_live [--idle-seconds N] [--quick] [--program PATH]
//
// --program measures another build of the program (a before-and-after).
#include "BenchSupport.h"
#include "DorvaliProcess.h"
#include "TestEnvironment.h"
#include "XTestKeys.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace dorvali::test;
using dorvali::bench::cpuSeconds;
using dorvali::bench::scheduledCpuSeconds;
using dorvali::bench::writePastFirstRun;

namespace {

// A number from /proc/<pid>/status, 0 when missing; summed over every thread
// for the switches.
double statusValue(const QString &path, const QByteArray &key)
{
    return dorvali::bench::statusValue(path, key).value_or(0);
}

double wakeups(pid_t pid)
{
    double total = 0;
    for (const QString &task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        total += statusValue(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(task), "voluntary_ctxt_switches:");
    return total;
}

double mainThreadWakeups(pid_t pid)
{
    return statusValue(QStringLiteral("/proc/%1/task/%1/status").arg(pid), "voluntary_ctxt_switches:");
}

enum class Mode { hidden, composited, shaped };

struct Idle {
    double cpu = -1, wakeups = -1, mainWakeups = -1;
    double typingCpu = -1, rss = -1;
    QString problem;
};

// Starts the program in `mode`, types one key, waits past the sound pause
// and measures `idleSeconds` of idleness; with `typing`, then 20 s of 10 keys
// a second.
Idle measure(const QString &binary, Mode mode, double idleSeconds, bool typing)
{
    Idle f;
    TempXdg xdg;
    XvfbServer x;
    if (!x.ok()) {
        f.problem = QStringLiteral("Xvfb did not start");
        return f;
    }
    std::optional<Helper> compositor;
    if (mode == Mode::composited)
        compositor.emplace(QStringLiteral("xcompmgr"), QStringList());
    // Past the first run: the welcome window would be measured along with Zub.
    writePastFirstRun(xdg.configHome(), mode == Mode::hidden ? QByteArray(R"("showZub": false)") : QByteArray());
    PrivatePulse pulse;
    if (!pulse.ok()) {
        f.problem = QStringLiteral("private sound server did not start");
        return f;
    }
    QMap<QString, QString> env = liveEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    DorvaliProcess program(binary, env);
    if (!program.ok() || !program.waitForOutput(QStringLiteral("Dorvali: key monitor started"), 20000)) {
        f.problem = QStringLiteral("dorvali did not start: ") + program.output().left(60);
        return f;
    }
    const pid_t pid = program.pid();
    XTestKeys keys(x.display());
    // Past the start-up bubbles and the first renders; one key opens the
    // sound output, which pauses 20 s after it (its thread takes a few
    // seconds more to end: 30 s keeps it out of the figures).
    QThread::sleep(3);
    keys.tap(QStringLiteral("a"));
    QThread::sleep(30);

    // Idle time is measured by the scheduler's count: frames last a few
    // hundred microseconds, too short for the ticks behind cpuSeconds().
    const double cpu0 = scheduledCpuSeconds(pid), wake0 = wakeups(pid), main0 = mainThreadWakeups(pid);
    QElapsedTimer idle;
    idle.start();
    QThread::msleep(qint64(idleSeconds * 1000));
    const double s = idle.nsecsElapsed() / 1e9;
    f.cpu = (scheduledCpuSeconds(pid) - cpu0) / s * 100;
    f.wakeups = (wakeups(pid) - wake0) / s;
    f.mainWakeups = (mainThreadWakeups(pid) - main0) / s;

    if (typing) {
        const double typingSeconds = 20;
        const double cpu1 = cpuSeconds(pid);
        QElapsedTimer t;
        t.start();
        const char *letters[] = {"a", "s", "d", "f", "j", "k", "l", "space"};
        for (int i = 0; t.elapsed() < typingSeconds * 1000; ++i) {
            keys.tap(QString::fromLatin1(letters[i % 8]));
            const qint64 next = qint64((i + 1) * 100);
            if (next > t.elapsed())
                QThread::msleep(next - t.elapsed());
        }
        f.typingCpu = (cpuSeconds(pid) - cpu1) / (t.elapsed() / 1000.0) * 100;
        f.rss = statusValue(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:") / 1024.0;
    }
    program.terminate(SIGTERM);
    return f;
}

double loadAverage()
{
    double l = -1;
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &l) != 1)
            l = -1;
        std::fclose(f);
    }
    return l;
}

} // namespace

int main(int argc, char **argv)
{
    double idleSeconds = 60;
    QString binary = QStringLiteral(DORVALI_BINARY);
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--idle-seconds" && i + 1 < argc)
            idleSeconds = QByteArray(argv[++i]).toDouble();
        else if (a == "--program" && i + 1 < argc)
            binary = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--quick")
            idleSeconds = 20;
    }

    const double load0 = loadAverage();
    const Idle hidden = measure(binary, Mode::hidden, idleSeconds, false);
    const Idle composited = measure(binary, Mode::composited, idleSeconds, true);
    const Idle shaped = measure(binary, Mode::shaped, idleSeconds, false);
    const double load1 = loadAverage();

    std::printf("%-58s %12s %s\n", "figure", "value", "target");
    bool ok = true;
    const auto rows = [&](const char *who, const Idle &f, double target) {
        if (!f.problem.isEmpty()) {
            std::printf("%s: not measured (%s)\n", who, qPrintable(f.problem));
            ok = false;
            return;
        }
        std::printf("%-58s %10.3f %% < %.1f %% of a core\n",
                    qPrintable(QStringLiteral("CPU idle %1 s after the sound pause, %2").arg(idleSeconds).arg(QString::fromLatin1(who))),
                    f.cpu, target);
        std::printf("%-58s %10.2f /s %s\n", qPrintable(QStringLiteral("  wake-ups, all threads")), f.wakeups, "-");
        std::printf("%-58s %10.2f /s %s\n", qPrintable(QStringLiteral("  wake-ups, main thread")), f.mainWakeups, "-");
        ok = ok && f.cpu < target;
    };
    rows("Zub hidden", hidden, 0.1);
    rows("Zub shown, compositor", composited, 0.4);
    rows("Zub shown, shaped window", shaped, 0.6);
    if (composited.problem.isEmpty()) {
        std::printf("%-58s %10.2f %% %s\n", "CPU at 10 keys/s, Zub shown", composited.typingCpu, "-");
        std::printf("%-58s %9.1f MB %s\n", "resident memory, Zub shown", composited.rss, "< 70 MB");
        ok = ok && composited.rss < 70;
    }
    std::printf("(load average %.1f before, %.1f after, on %ld cores: a shared machine makes CPU shares noisy)\n",
                load0, load1, sysconf(_SC_NPROCESSORS_ONLN));
    return ok ? 0 : 1;
}
