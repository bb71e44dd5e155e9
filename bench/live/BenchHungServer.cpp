// A sound server that takes the connection and never answers, and one that
// stops answering during the idle pause: what a key costs the main thread,
// and whether the real program still counts, saves, answers a second start
// and ends on SIGTERM in good time.
//
//   bench_hung_server [--quick]
//
// Part one runs the model's key path in this process, one event-loop turn per
// key at 10 keys a second, on the Linux sound output (real clock, private
// servers): the figures are the turn's duration, median and worst, and the
// longest of every main-thread turn from one key to the next (the heartbeat's
// included: what a key typed then would have waited for), timed with the
// monotonic clock (its resolution and the cost of reading it printed beside).
// A last run has the heartbeat ask the Linux microphone probe, as the program
// does, for 35 s against the silent server: long enough for two connections
// (libpulse gives up on the first after 30 s, and the probe tries again). Part two starts the program under Xvfb with the same servers and
// types through XTest: when the 50th tap is stored, how long a second start
// waits for its answer, how long SIGTERM takes right after five more taps,
// and whether all 55 taps were stored. --quick leaves out the two idle-mode
// runs of part two (each waits out the 20 s idle pause).
#include "BenchSupport.h"
#include "DorvaliProcess.h"
#include "TestEnvironment.h"
#include "XTestKeys.h"

#include "core/KeyStroke.h"
#include "core/model/AppModel.h"
#include "core/sound/SoundEngine.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "platform/linux/LinuxAudioDevice.h"
#include "platform/linux/PulseMicrophoneProbe.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/SystemRandom.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <memory>

using namespace dorvali;
using namespace dorvali::test;
using Steady = std::chrono::steady_clock;

namespace {

double msBetween(Steady::time_point a, Steady::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// One main-thread turn: how long it took, how much of that the thread was
// off the CPU (its duration less its CPU time), and how often it gave up the
// CPU itself (sleeping: a wait, a lock, I/O) or had it taken (preempted).
struct Turn {
    Steady::time_point begun = Steady::now();
    double ms = 0, offCpuMs = 0;
    long voluntary = 0, involuntary = 0;

    static double cpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    static rusage usage()
    {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return u;
    }

    template <typename F>
    explicit Turn(F &&body)
    {
        const rusage u0 = usage();
        const double cpu0 = cpuMs();
        body();
        const Steady::time_point done = Steady::now();
        const double cpu = cpuMs() - cpu0;
        const rusage u1 = usage();
        ms = msBetween(begun, done);
        offCpuMs = ms - cpu;
        voluntary = u1.ru_nvcsw - u0.ru_nvcsw;
        involuntary = u1.ru_nivcsw - u0.ru_nivcsw;
    }
};

// How a run's server behaves.
enum class Server {
    silent,     // takes every connection and says nothing
    stopsIdle   // a real one, stopped (SIGSTOP) once the idle pause has begun
};

struct Mode {
    const char *name;
    const char *output; // DORVALI_AUDIO_OUTPUT, or null for the automatic choice
    const char *idle;   // DORVALI_AUDIO_IDLE, or null
    Server server;
};

const Mode modes[] = {
    {"silent server, pulse forced", "pulse", nullptr, Server::silent},
    {"silent server, automatic", nullptr, nullptr, Server::silent},
    {"server stopped in the pause, idle=stream", "pulse", "stream", Server::stopsIdle},
    {"server stopped in the pause, idle=release", "pulse", "release", Server::stopsIdle},
};

// The server a mode runs against, set as PULSE_SERVER while it lives.
struct ModeServer {
    explicit ModeServer(Server kind)
    {
        if (kind == Server::silent)
            silent = std::make_unique<SilentSoundServer>();
        else
            pulse = std::make_unique<PrivatePulse>();
    }
    bool ok() const { return silent ? silent->ok() : pulse->ok(); }
    std::unique_ptr<SilentSoundServer> silent;
    std::unique_ptr<PrivatePulse> pulse;
};

struct Turns {
    std::vector<double> keys;  // each key's own turn, ms
    std::vector<double> spans; // the longest turn from each key to the next, ms
    std::vector<double> asleep; // the longest time off the CPU in one of those turns that slept, ms
    std::vector<std::pair<double, Turn>> slow; // turns that slept over 1 ms, and when (s into the run)
};

// Part one: `keys` keys at 10 a second through the model; each turn's
// duration in ms. A mode whose keys add up to more than `budgetMs` stops
// early (the old way one key could take a minute). With `microphone` the
// heartbeat asks the Linux microphone probe (with no capture stream on the
// card).
Turns keyTurns(const Mode &mode, int keys, double budgetMs, bool microphone = false)
{
    TempXdg xdg;
    ModeServer server(mode.server);
    if (!server.ok())
        return {};
    PrivatePulse *pulse = server.pulse.get();
    ScopedEnv output("DORVALI_AUDIO_OUTPUT", mode.output);
    ScopedEnv idle("DORVALI_AUDIO_IDLE", mode.idle);
    ScopedEnv driver("SDL_AUDIODRIVER", QByteArray()); // SDL as a desktop has it
    SystemClock clock;
    SystemRandom random;
    FakeLogSink log;
    MemoryPreferencesStore store;
    LinuxAudioDevice device;
    QTemporaryDir noCards;
    std::unique_ptr<PulseMicrophoneProbe> probe;
    AppServices services = bench::requiredServices(clock, log, random, store);
    services.audio = &device;
    if (microphone) {
        probe = std::make_unique<PulseMicrophoneProbe>(PulseMicrophoneProbe::Options{noCards.path()});
        services.isMicrophoneInUse = [&probe] { return probe->isMicrophoneInUse(); };
    }
    AppModel model(services);
    const KeyStroke stroke{KeyKind::key, 0.2f, false, 14};
    if (pulse) {
        // A key opens the output, the idle check puts it away after 20 s of
        // silence, and the server stops answering.
        model.handleKey(stroke);
        QCoreApplication::processEvents();
        bench::waitFor([&] { return model.sound()->isRunning(); }, 5000);
        bench::waitFor([&] { return !model.sound()->isRunning(); }, 30000);
        bench::sleepSeconds(0.5);
        pulse->freeze();
    }
    Turns turns;
    double total = 0;
    const Steady::time_point start = Steady::now();
    for (int i = 0; i < keys && total < budgetMs; ++i) {
        const Turn key([&] {
            model.handleKey(stroke);
            QCoreApplication::processEvents();
        });
        turns.keys.push_back(key.ms);
        total += key.ms;
        // The next key 100 ms after this one was due; the loop runs meanwhile.
        double longest = 0, offCpu = 0;
        auto note = [&](const Turn &turn) {
            longest = std::max(longest, turn.ms);
            if (turn.voluntary == 0)
                return; // on the CPU throughout, or waiting for a core
            offCpu = std::max(offCpu, turn.offCpuMs);
            if (turn.offCpuMs > 1)
                turns.slow.emplace_back(msBetween(start, turn.begun) / 1000, turn);
        };
        note(key);
        const Steady::time_point next = start + std::chrono::milliseconds(100 * (i + 1));
        while (Steady::now() < next)
            note(Turn([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }));
        turns.spans.push_back(longest);
        turns.asleep.push_back(offCpu);
    }
    if (pulse)
        pulse->thaw();
    return turns;
}

struct Live {
    double savedMs = -1;    // from the 50th tap sent until it is stored
    double secondMs = -1;   // a second start until its answer (exit 0)
    double sigtermMs = -1;  // SIGTERM right after five more taps, until the exit
    qint64 stored = -1;     // totalTaps stored at the end (55 typed)
    QString problem;
};

void typeLetters(XTestKeys &keys, int count)
{
    const char *letters[] = {"a", "s", "d", "f", "j", "k", "l", "e"};
    for (int i = 0; i < count; ++i) {
        keys.tap(QString::fromLatin1(letters[i % 8]));
        bench::sleepSeconds(0.05);
    }
    keys.sync();
}

Live liveRun(const Mode &mode)
{
    Live f;
    TempXdg xdg;
    XvfbServer x;
    if (!x.ok()) {
        f.problem = QStringLiteral("Xvfb did not start");
        return f;
    }
    bench::writePastFirstRun(xdg.configHome());
    ModeServer server(mode.server);
    if (!server.ok()) {
        f.problem = QStringLiteral("sound server did not start");
        return f;
    }
    PrivatePulse *pulse = server.pulse.get();
    QMap<QString, QString> env = liveEnvironment();
    env.insert(QStringLiteral("DORVALI_AUDIO_OUTPUT"), mode.output ? QString::fromLatin1(mode.output) : QString());
    env.insert(QStringLiteral("DORVALI_AUDIO_IDLE"), mode.idle ? QString::fromLatin1(mode.idle) : QString());
    DorvaliProcess program(QStringLiteral(DORVALI_BINARY), env);
    if (!program.ok() || !program.waitForOutput(QStringLiteral("Dorvali: key monitor started"), 30000)) {
        f.problem = QStringLiteral("no key monitor: ") + program.output();
        return f;
    }
    XTestKeys keys(x.display());
    if (!keys.ok()) {
        f.problem = QStringLiteral("no XTest");
        return f;
    }
    if (pulse) {
        // One key opens the output; after the idle pause the server stops.
        typeLetters(keys, 1);
        bench::sleepSeconds(22);
        pulse->freeze();
        typeLetters(keys, 49);
    } else {
        typeLetters(keys, 50);
    }
    const Steady::time_point sent = Steady::now();
    QElapsedTimer waited;
    waited.start();
    while (storedValue(xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1) < 50 && waited.elapsed() < 180000)
        bench::sleepSeconds(0.01);
    if (storedValue(xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1) >= 50)
        f.savedMs = msBetween(sent, Steady::now());

    const Steady::time_point s0 = Steady::now();
    {
        DorvaliProcess second(QStringLiteral(DORVALI_BINARY), env);
        if (second.waitForExit(180000) == 0)
            f.secondMs = msBetween(s0, Steady::now());
    }
    typeLetters(keys, 5);
    const Steady::time_point t0 = Steady::now();
    if (program.terminate(SIGTERM, 180000) >= 0)
        f.sigtermMs = msBetween(t0, Steady::now());
    f.stored = storedValue(xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1);
    if (pulse)
        pulse->thaw();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));

    timespec res{};
    clock_getres(CLOCK_MONOTONIC, &res);
    double readCost = 1e9;
    for (int i = 0; i < 1000; ++i) {
        const Steady::time_point a = Steady::now();
        readCost = std::min(readCost, msBetween(a, Steady::now()));
    }
    timespec cpuRes{};
    clock_getres(CLOCK_THREAD_CPUTIME_ID, &cpuRes);
    std::printf("main-thread turn of one key (model, Linux output, 10 keys/s for 4 s; the last row 35 s); "
                "clock resolution %ld ns, reading it %.0f ns; thread CPU clock resolution %ld ns\n",
                long(res.tv_nsec), readCost * 1e6, long(cpuRes.tv_nsec));
    std::printf("(slot: every main-thread turn from one key to the next, the heartbeat's included; the longest "
                "of them per key; asleep: of those turns in which the thread slept (gave up the CPU itself: a "
                "wait, a lock, I/O), the longest time off the CPU, i.e. the turn's duration less the thread's CPU "
                "time, getrusage's count of voluntary switches telling a sleep from being preempted on a busy "
                "machine; 0 when no turn slept)\n");
    std::printf("%-48s %6s %10s %10s %12s %12s %12s %10s\n", "mode", "keys", "median ms", "worst ms",
                "slot median", "slot worst", "asleep worst", "sum ms");
    auto row = [](const char *name, const Turns &t) {
        if (t.keys.empty()) {
            std::printf("%-48s sound server did not start\n", name);
            return;
        }
        double sum = 0;
        for (double v : t.keys)
            sum += v;
        std::printf("%-48s %6zu %10.3f %10.3f %12.3f %12.3f %12.3f %10.1f\n", name, t.keys.size(),
                    bench::median(t.keys), *std::max_element(t.keys.begin(), t.keys.end()), bench::median(t.spans),
                    *std::max_element(t.spans.begin(), t.spans.end()),
                    *std::max_element(t.asleep.begin(), t.asleep.end()), sum);
        for (const auto &[at, turn] : t.slow)
            std::printf("    at %6.2f s a turn of %7.3f ms, %7.3f ms off the CPU; the thread slept %ld times, "
                        "was preempted %ld times\n",
                        at, turn.ms, turn.offCpuMs, turn.voluntary, turn.involuntary);
        std::fflush(stdout);
    };
    for (const Mode &m : modes)
        row(m.name, keyTurns(m, 40, 90000));
    row("silent server, pulse forced, microphone probe", keyTurns(modes[0], 350, 90000, true));

    std::printf("\nthe program under Xvfb (55 taps typed; times in ms from the monotonic clock, "
                "polled every 10 ms, resolution 10 ms)\n");
    std::printf("%-44s %14s %14s %14s %8s\n", "mode", "50th tap saved", "second start", "SIGTERM exit", "stored");
    for (const Mode &m : modes) {
        if (quick && m.server == Server::stopsIdle)
            continue;
        const Live f = liveRun(m);
        if (!f.problem.isEmpty()) {
            std::printf("%-44s %s\n", m.name, qPrintable(f.problem));
            continue;
        }
        std::printf("%-44s %14.0f %14.0f %14.0f %8lld\n", m.name, f.savedMs, f.secondMs, f.sigtermMs,
                    (long long)f.stored);
        std::fflush(stdout);
    }
    return 0;
}
