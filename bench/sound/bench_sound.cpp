// Prints how long each sound bank takes to build, how much memory all banks
// hold, and what the mixer costs per 256-frame block with 16 voices sounding.
#include "BenchSupport.h"
#include "core/sound/CustomSound.h"
#include "core/sound/Keyboard.h"
#include "core/sound/Mixer.h"
#include "core/sound/Noise.h"
#include "core/sound/SoundEngine.h"
#include "platform/fake/FakeAudioDevice.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakeRandom.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <set>
#include <vector>

using namespace dorvali;
using Stopwatch = std::chrono::steady_clock;

namespace {

double msSince(Stopwatch::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Stopwatch::now() - t0).count();
}

struct BankTime {
    double wallMs; // until the bank is ready (the bank is rendered on several threads)
    double cpuMs;  // processor time over all threads
};

// Best of several builds of one recipe's bank, each in a fresh engine (the
// best run is the one least disturbed by other work on the machine).
BankTime bankTime(const Recipe &recipe)
{
    BankTime best{1e9, 1e9};
    for (int run = 0; run < 9; ++run) {
        FakeAudioDevice device;
        FakeClock clock;
        FakeLogSink log;
        FakeRandom random;
        SoundEngine engine(16, device, clock, log, random);
        const double c0 = bench::processCpuMs();
        const auto t0 = Stopwatch::now();
        engine.ensureBank(recipe);
        best.wallMs = std::min(best.wallMs, msSince(t0));
        best.cpuMs = std::min(best.cpuMs, bench::processCpuMs() - c0);
    }
    return best;
}

size_t bankBytes(const SoundEngine::Bank &bank, std::set<const void *> &seen)
{
    size_t bytes = 0;
    auto add = [&](const SoundBuffer &b) {
        if (b && seen.insert(b.get()).second)
            bytes += b->size() * sizeof(float);
    };
    for (const auto &[kind, list] : bank.variations)
        for (const auto &b : list)
            add(b);
    for (const auto &[k, b] : bank.notes)
        add(b);
    for (const auto &[k, b] : bank.lowNotes)
        add(b);
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    struct Row {
        QString what;
        Recipe recipe;
    };
    std::vector<Row> rows;
    for (const Keyboard &k : Keyboard::all())
        rows.push_back({QStringLiteral("keyboard ") + k.id, k.recipe});
    for (const Noise &n : Noise::all())
        rows.push_back({QStringLiteral("noise ") + n.id, n.recipe});
    rows.push_back({QStringLiteral("custom (default)"), CustomSound{}.recipe()});

    std::printf("%-34s %14s %14s   %s\n", "figure", "measured", "target", "(processor time, all threads)");
    bool ok = true;
    double worst = 0;
    for (const Row &r : rows) {
        const BankTime t = bankTime(r.recipe);
        worst = std::max(worst, t.wallMs);
        ok = ok && t.wallMs < 10.0;
        std::printf("%-34s %11.2f ms %14s   (%.2f ms)\n", qPrintable(QStringLiteral("bank build: ") + r.what),
                    t.wallMs, "< 10 ms", t.cpuMs);
    }

    // Memory of all 17 banks held together.
    {
        FakeAudioDevice device;
        FakeClock clock;
        FakeLogSink log;
        FakeRandom random;
        SoundEngine engine(16, device, clock, log, random);
        std::set<const void *> seen;
        size_t bytes = 0;
        for (const Row &r : rows) {
            engine.ensureBank(r.recipe);
            bytes += bankBytes(*engine.bank(r.recipe), seen);
        }
        std::printf("%-34s %11.2f MB %14s\n", "memory of all banks", double(bytes) / (1024.0 * 1024.0), "-");
    }

    // Mixer: 16 voices of the longest sounds, 256-frame blocks.
    {
        constexpr int frames = 256;
        constexpr double budgetMs = 1000.0 * frames / 48000.0;
        FakeAudioDevice device;
        FakeClock clock;
        FakeLogSink log;
        FakeRandom random;
        SoundEngine engine(16, device, clock, log, random);
        const Recipe dreamy = Keyboard::named("dreamy").recipe;
        engine.ensureBank(dreamy);
        const SoundBuffer longest = engine.bank(dreamy)->notes.at(0);

        Mixer mixer(16);
        std::vector<float> out(size_t(frames) * 2);
        const int blocksPerSound = int(longest->size()) / frames;
        const int rounds = 200;
        double total = 0;
        int blocks = 0;
        for (int round = 0; round < rounds; ++round) {
            for (int v = 0; v < 16; ++v)
                mixer.schedule(v, longest, float(v) / 8.0f - 1.0f);
            const auto t0 = Stopwatch::now();
            for (int b = 0; b < blocksPerSound; ++b)
                mixer.render(out.data(), frames);
            total += msSince(t0);
            blocks += blocksPerSound;
            mixer.collect();
        }
        const double perBlock = total / blocks;
        const double share = 100.0 * perBlock / budgetMs;
        ok = ok && share < 2.0;
        std::printf("%-34s %11.4f ms %14s\n", "mixer per 256-frame block, 16 v.", perBlock, "-");
        std::printf("%-34s %12.3f %% %14s\n", "mixer share of 5.33 ms budget", share, "< 2 %");
    }
    // The key path: one play() with its bank ready and the output running.
    {
        FakeAudioDevice device;
        FakeClock clock;
        FakeLogSink log;
        FakeRandom random;
        SoundEngine engine(16, device, clock, log, random);
        const Recipe classic = Keyboard::named("classic").recipe;
        engine.ensureBank(classic);
        engine.play(classic, KeyKind::key, 0, false, 0);
        QCoreApplication::processEvents(); // the engine opens the output after the key
        engine.settleOutput();
        const int plays = 20000;
        double total = 0;
        for (int i = 0; i < plays; i += 16) {
            const auto t0 = Stopwatch::now();
            for (int k = 0; k < 16; ++k)
                engine.play(classic, KeyKind::key, (i + k) % 128, false, 0.3f);
            total += msSince(t0);
            device.pull(256); // the audio thread takes the schedules
        }
        std::printf("%-34s %11.4f ms %14s\n", "play() on the key path", total / plays, "a few ms");
    }
    // A keyboard change: how long the main thread is held, rendering the new
    // bank in place (as a change used to) or handing it to the bank worker;
    // and the first key right after the change, which plays the fallback
    // keyboard while the worker renders.
    {
        FakeAudioDevice device;
        FakeClock clock;
        FakeLogSink log;
        FakeRandom random;
        double inPlace = 0, handedOff = 0, firstKey = 0, laterKey = 0;
        const int changes = 20;
        for (int i = 0; i < changes; ++i) {
            const Recipe recipe = Keyboard::all().at(i % Keyboard::all().size()).recipe;
            {
                SoundEngine engine(16, device, clock, log, random);
                const auto t0 = Stopwatch::now();
                engine.ensureBank(recipe);
                inPlace += msSince(t0);
            }
            SoundEngine engine(16, device, clock, log, random);
            engine.ensureBank(Keyboard::named(QStringLiteral("classic")).recipe);
            engine.setFallback(Keyboard::named(QStringLiteral("classic")).recipe);
            auto t0 = Stopwatch::now();
            engine.prepareBank(recipe);
            handedOff += msSince(t0);
            t0 = Stopwatch::now();
            engine.play(recipe, KeyKind::key, 0, false, 0);
            firstKey += msSince(t0);
            QThread::msleep(20); // a human's next key, long after the render
            engine.prepareBank(Keyboard::named(QStringLiteral("classic")).recipe);
            QElapsedTimer loop; // the event loop runs on meanwhile
            loop.start();
            while (loop.elapsed() < 100) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QThread::msleep(1);
            }
            t0 = Stopwatch::now();
            engine.play(Keyboard::named(QStringLiteral("classic")).recipe, KeyKind::key, 0, false, 0);
            laterKey += msSince(t0);
        }
        std::printf("%-34s %11.3f ms %14s\n", "change: bank rendered in place", inPlace / changes, "-");
        std::printf("%-34s %11.3f ms %14s\n", "change: bank handed to the worker", handedOff / changes, "< 1 ms");
        std::printf("%-34s %11.3f ms %14s\n", "key at once after a change", firstKey / changes, "< 0.1 ms");
        std::printf("%-34s %11.3f ms %14s\n", "key 100 ms after a change", laterKey / changes, "a few ms");
    }
    std::printf("%-34s %14.2f %14s\n", "slowest bank (ms)", worst, "< 10");
    std::printf("all targets met: %s\n", ok ? "yes" : "no");
    return 0;
}
