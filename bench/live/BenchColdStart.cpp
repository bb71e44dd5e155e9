// The first key sound after the output's idle pause, many times over: the
// sound engine on the sound-server output, against a private sound server
// with a null sink whose monitor is recorded. Each round plays a key, lets
// the engine pause the output as after 20 s of silence, waits, and measures
// from the next key to its onset on the monitor. No program, no X server:
// only the output's own part of the first sound after the pause. Each onset
// is given as when it showed on the sink's monitor (earliest…latest) and
// when the sink played it (heard), unclipped.
//
//   bench_coldstart [--rounds N] [--pause-seconds S]
//
// DORVALI_AUDIO_IDLE=stream|release picks the idle mode, as for the program.
#include "BenchSupport.h"
#include "KeyLatency.h"
#include "MonitorRecorder.h"
#include "TestEnvironment.h"

#include "core/sound/Keyboard.h"
#include "core/sound/SoundEngine.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakeRandom.h"
#include "platform/linux/LinuxAudioDevice.h"
#include "platform/linux/PulseAudioDevice.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace dorvali;
using namespace dorvali::test;
using bench::interpolatedPercentile;
using bench::sleepSeconds;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 40;
    double pause = 1.0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const auto next = [&] { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--rounds"))
            rounds = std::max(1, next().toInt());
        else if (a == QLatin1String("--pause-seconds"))
            pause = std::max(0.0, next().toDouble());
        else {
            std::fprintf(stderr, "usage: bench_coldstart [--rounds N] [--pause-seconds S]\n");
            return 2;
        }
    }

    TempXdg xdg;
    PrivatePulse server;
    if (!server.ok()) {
        std::fprintf(stderr, "private sound server did not start\n");
        return 1;
    }
    MonitorRecorder rec;
    if (!rec.start()) {
        std::fprintf(stderr, "cannot record the null sink's monitor\n");
        return 1;
    }
    sleepSeconds(1.5);

    FakeClock clock;
    FakeLogSink log;
    FakeRandom random;
    PulseAudioDevice device(LinuxAudioDevice::pulseOptionsFromEnvironment());
    SoundEngine engine(16, device, clock, log, random);
    const Recipe classic = Keyboard::named("classic").recipe;
    engine.ensureBank(classic);

    const auto key = [&] {
        engine.play(classic, KeyKind::key, 0, false, 0);
        QCoreApplication::processEvents(); // the engine starts the output from the event loop
    };
    // The first key opens the output.
    key();
    sleepSeconds(0.5);

    std::mt19937 gen(7);
    std::uniform_real_distribution<double> jitter(0.0, 0.02);
    std::vector<bench::KeyLatency> cold;
    std::vector<double> starts;
    int silent = 0;
    for (int r = 0; r < rounds; ++r) {
        clock.advance(SoundEngine::idleSeconds + 1);
        engine.runIdleCheck();
        // A pause of varying phase against the server's own period.
        sleepSeconds(pause + jitter(gen));
        const double t0 = MonitorRecorder::now();
        key();
        const double started = MonitorRecorder::now(); // the key's turn ends: the output starts on its own thread
        // A second key while the first still sounds: written again at the
        // read position of the stream that has just started.
        sleepSeconds(0.05);
        key();
        sleepSeconds(0.25);
        for (int i = 0; i < 100 && rec.latestTime() < t0 + 0.3; ++i)
            sleepSeconds(0.01);
        const auto l = bench::keyLatency(rec, t0, 0.3);
        if (!l) {
            ++silent;
            std::printf("round %2d: no sound\n", r);
            continue;
        }
        cold.push_back(*l);
        starts.push_back((started - t0) * 1000.0);
        std::printf("round %2d: on the monitor %.2f…%.2f ms, heard %.2f ms (key's turn %.2f ms)\n", r,
                    l->passedAfter, l->passedBy, l->heard, starts.back());
        std::fflush(stdout);
    }
    const int over5 = int(std::count_if(cold.begin(), cold.end(), [](const bench::KeyLatency &k) {
        return k.passedBy > 5.0;
    }));
    std::printf("first sound after the pause, %zu rounds (%d silent), from the key to its first loud sample:\n",
                cold.size(), silent);
    std::printf("  on the sink's monitor, earliest…latest: %s; %d latest over 5 ms (%s)\n",
                bench::passedMs(cold).toUtf8().constData(), over5,
                bench::passedResolution(cold).toUtf8().constData());
    std::printf("  heard (monitor position + the sink's latency): %s (%s)\n",
                bench::spreadMs(bench::heardMs(cold)).toUtf8().constData(),
                bench::heardResolution(cold).toUtf8().constData());
    if (!starts.empty())
        std::printf("  key's turn: median %.2f ms, worst %.2f ms (monotonic clock, ±0.001 ms)\n",
                    interpolatedPercentile(starts, 0.5), *std::max_element(starts.begin(), starts.end()));
    const AudioDevice::Health h = device.health();
    std::printf("underruns %llu, late blocks %llu, rewrite %s\n", (unsigned long long)h.underruns,
                (unsigned long long)h.lateBlocks, device.rewriting() ? "honoured" : "given up");
    return 0;
}
