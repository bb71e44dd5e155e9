// What one blink and each fidget of the floating Zub cost on a real X server:
// the window as the program makes it (translucent under a compositing
// manager, shaped without one), each animation played alone, and the
// process's CPU time and frames counted until it has ended. Unlike an idle
// minute of the program, this does not depend on which fidgets happen to
// fall into the minute.
//   bench_buddy_frames [--rounds N] [--shared-memory-only]
// Each window is measured three ways: as the program runs it (frames put
// into the window through shared memory past the toolkit's repaint), through
// the toolkit's repaint (DORVALI_FRAMES=toolkit: the toolkit sends window
// contents through shared memory too, but waits on the X server before it
// paints over what it sent the frame before), and through the toolkit with
// the contents inside the requests (QT_XCB_NO_MITSHM), which spares the
// program that wait at 1x but costs the X server more, and at 2x both.
// --shared-memory-only leaves out the last. The first way is measured twice:
// with Zub upright and leaned toward a key at the left, as he stays after
// typing, where every image of his body is drawn turned.
#include "BenchSupport.h"
#include "TestEnvironment.h"
#include "core/model/AppModel.h"
#include "mascot/buddy/ZubLayerView.h"
#include "mascot/buddy/ZubWindowController.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/SystemRandom.h"
#include "platform/linux/X11BuddyWindowSystem.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>

using namespace dorvali;

namespace {

double processCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// CPU time of the X server this process started (its child), from the
// scheduler's nanosecond counters: what the drawing costs the other side.
double serverCpuMs()
{
    static QString stat;
    if (stat.isEmpty()) {
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = f.readAll();
            const int close = line.lastIndexOf(')');
            if (close < 0 || !line.contains("(Xvfb)"))
                continue;
            const QList<QByteArray> rest = line.mid(close + 2).split(' ');
            if (rest.size() > 1 && rest[1].toLongLong() == getpid())
                stat = QStringLiteral("/proc/%1/schedstat").arg(pid);
        }
    }
    QFile f(stat);
    if (stat.isEmpty() || !f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(0).toDouble() / 1e6;
}

// Counts the window's repaints through the toolkit (one per frame that
// reached the screen that way).
class FrameCounter : public QObject {
public:
    int frames = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::UpdateRequest)
            ++frames;
        return false;
    }
};

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

enum class Path { direct, toolkit, toolkitInRequests };

int runMeasurements(int argc, char **argv, bool composited, int rounds, Path path, bool leaned)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (path != Path::direct)
        qputenv("DORVALI_FRAMES", "toolkit");
    if (path == Path::toolkitInRequests)
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    SystemClock clock;
    SystemRandom random, viewRandom;
    FakeLogSink log;
    MemoryPreferencesStore store;
    AppModel model(bench::requiredServices(clock, log, random, store));
    X11BuddyWindowSystem system;
    ZubWindowController controller(model, system, clock, viewRandom);
    if (leaned)
        model.setLastPan(-0.7f);
    controller.showPanel();
    spin(1500); // mapped, first renders done
    ZubLayerView &view = *controller.zubView();
    model.setOwnedHats({Hat::crown, Hat::wizard});
    FrameCounter counter;
    controller.panel()->installEventFilter(&counter);

    struct Act {
        const char *name;
        std::function<void()> play;
        int ms;
    } acts[] = {
        {"blink", [&] { view.blinkStep(); }, 600},
        {"stretch", [&] { view.playStretch(); }, 1900},
        {"wiggle", [&] { view.playWiggle(); }, 1400},
        {"look around", [&] { view.lookAround(); }, 3500},
        {"hum", [&] { view.playHum(); }, 2300},
        {"hop", [&] { view.playHop(); }, 1300},
        {"mood change", [&] { model.setMood(model.mood() == Mood::fire ? Mood::party : Mood::fire); }, 600},
        {"hat change", [&] { model.setHat(model.wornHat() == Hat::crown ? Hat::wizard : Hat::crown); }, 600},
        {"nothing (1 s)", [] {}, 1000},
    };
    std::printf("%s window (%s)%s, %s\n", composited ? "translucent" : "shaped",
                controller.shaped() ? "shape mask" : "alpha", leaned ? ", Zub leaned" : "",
                path == Path::direct    ? "frames put through shared memory (as the program runs)"
                : path == Path::toolkit ? "frames through the toolkit's repaint (DORVALI_FRAMES=toolkit)"
                                        : "frames through the toolkit, inside the requests (QT_XCB_NO_MITSHM)");
    std::printf("  %-16s %10s %8s %12s %16s\n", "animation", "CPU ms", "frames", "ms / frame", "X server ms / frame");
    double allCpu = 0, allServer = 0;
    int allFrames = 0;
    for (const Act &a : acts) {
        double cpu = 0, server = 0;
        int frames = 0;
        for (int r = 0; r < rounds; ++r) {
            spin(300);
            counter.frames = 0;
            const int presented = view.presentedFrames();
            const double c0 = processCpuMs(), s0 = serverCpuMs();
            a.play();
            spin(a.ms);
            cpu += processCpuMs() - c0;
            server += serverCpuMs() - s0;
            frames += counter.frames + view.presentedFrames() - presented;
        }
        std::printf("  %-16s %10.2f %8.1f %12.3f %16.3f\n", a.name, cpu / rounds, double(frames) / rounds,
                    frames ? cpu / frames : 0.0, frames ? server / frames : 0.0);
        allCpu += cpu;
        allServer += server;
        allFrames += frames;
    }
    // Blinks and fidgets come to about 8 frames a second on average.
    if (allFrames > 0)
        std::printf("  all of them: %.3f ms a frame (X server %.3f); at 8 frames a second %.2f %% of a core\n",
                    allCpu / allFrames, allServer / allFrames, allCpu / allFrames * 8 / 10);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 3;
    bool sharedMemoryOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--rounds" && i + 1 < argc)
            rounds = QByteArray(argv[++i]).toInt();
        else if (QByteArray(argv[i]) == "--shared-memory-only")
            sharedMemoryOnly = true;
    }
    // Each window kind in its own process and server: the toolkit decides on
    // translucency and shared memory when it connects.
    for (const bool composited : {true, false}) {
        for (const auto &[path, leaned] : {std::pair{Path::direct, false}, std::pair{Path::direct, true},
                                           std::pair{Path::toolkit, false}, std::pair{Path::toolkitInRequests, false}}) {
            if (sharedMemoryOnly && path == Path::toolkitInRequests)
                continue;
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0) {
                const auto run = [&] {
                    test::TempXdg xdg;
                    test::XvfbServer x;
                    if (!x.ok()) {
                        std::puts("Xvfb did not start");
                        return 1;
                    }
                    std::optional<test::Helper> compositor;
                    if (composited)
                        compositor.emplace(QStringLiteral("xcompmgr"), QStringList());
                    const int code = runMeasurements(argc, argv, composited, rounds, path, leaned);
                    return code;
                };
                _exit(run());
            }
            int status = 0;
            waitpid(child, &status, 0);
        }
    }
    return 0;
}
