// The program with Zub shown on a private X server with a compositing
// manager: CPU share while idle (target below 0.5 % of a core) and how often
// it wakes, CPU at 10 keys a second, and resident memory (target below 70 MB).
//
//   bench_buddy_live [--idle-seconds N]
#include "BenchSupport.h"
#include "DorvaliProcess.h"
#include "TestEnvironment.h"
#include "XTestKeys.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace dorvali::test;
using dorvali::bench::cpuSeconds;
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

pid_t startHelper(const char *program)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execlp(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    QThread::msleep(300);
    return pid;
}

} // namespace

int main(int argc, char **argv)
{
    double idleSeconds = 60;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--idle-seconds")
            idleSeconds = QByteArray(argv[i + 1]).toDouble();

    TempXdg xdg;
    XvfbServer x;
    if (!x.ok()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    const pid_t compositor = startHelper("xcompmgr");
    // Past the first run: the welcome window would be measured along with Zub.
    writePastFirstRun(xdg.configHome());
    QMap<QString, QString> env = liveEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    DorvaliProcess program(QStringLiteral(DORVALI_BINARY), env);
    if (!program.ok() || !program.waitForOutput(QStringLiteral("Dorvali: key monitor started"), 20000)) {
        std::fprintf(stderr, "dorvali did not start: %s\n", qPrintable(program.output()));
        return 1;
    }
    const pid_t pid = program.pid();
    // Past the start-up bubbles and the first renders.
    QThread::sleep(4);

    const double cpu0 = cpuSeconds(pid), wake0 = wakeups(pid), main0 = mainThreadWakeups(pid);
    QThread::msleep(qint64(idleSeconds * 1000));
    const double idleCpu = (cpuSeconds(pid) - cpu0) / idleSeconds * 100;
    const double idleWakeups = (wakeups(pid) - wake0) / idleSeconds;
    const double idleMainWakeups = (mainThreadWakeups(pid) - main0) / idleSeconds;

    XTestKeys keys(x.display());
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
    const double typingCpu = (cpuSeconds(pid) - cpu1) / (t.elapsed() / 1000.0) * 100;
    const double rss = statusValue(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:") / 1024.0;

    program.terminate(SIGTERM);
    if (compositor > 0) {
        kill(compositor, SIGTERM);
        waitpid(compositor, nullptr, 0);
    }

    std::printf("%-52s %12s %s\n", "figure", "value", "target");
    std::printf("%-52s %10.3f %% %s\n", qPrintable(QStringLiteral("CPU, Zub shown and idle for %1 s").arg(idleSeconds)),
                idleCpu, "< 0.5 % of a core");
    std::printf("%-52s %10.2f /s %s\n", "wake-ups while idle, all threads", idleWakeups, "-");
    std::printf("%-52s %10.2f /s %s\n", "wake-ups while idle, main thread (blinks, fidgets)", idleMainWakeups, "-");
    std::printf("%-52s %10.2f %% %s\n", "CPU at 10 keys/s, Zub shown", typingCpu, "-");
    std::printf("%-52s %9.1f MB %s\n", "resident memory, Zub shown", rss, "< 70 MB");
    return idleCpu < 0.5 && rss < 70 ? 0 : 1;
}
