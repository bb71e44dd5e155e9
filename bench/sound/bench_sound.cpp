// Prints how long each sound bank takes to build, how much memory all banks
// hold, and what the mixer costs per 256-frame block with 16 voices sounding.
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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <vector>

using namespace dorvali;
using Stopwatch = std::chrono::steady_clock;

namespace {

double msSince(Stopwatch::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Stopwatch::now() - t0).count();
}

// Median time of building one recipe's bank in a fresh engine.
double bankMs(const Recipe &recipe)
{
    std::vector<double> times;
    for (int run = 0; run < 7; ++run) {
        FakeAudioDevice device;
        FakeClock clock;
        FakeLogSink log;
        FakeRandom random;
        SoundEngine engine(16, device, clock, log, random);
        const auto t0 = Stopwatch::now();
        engine.ensureBank(recipe);
        times.push_back(msSince(t0));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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

    std::printf("%-34s %14s %14s\n", "figure", "measured", "target");
    bool ok = true;
    double worst = 0;
    for (const Row &r : rows) {
        const double ms = bankMs(r.recipe);
        worst = std::max(worst, ms);
        ok = ok && ms < 10.0;
        std::printf("%-34s %11.2f ms %14s\n", qPrintable(QStringLiteral("bank build: ") + r.what), ms,
                    "< 10 ms");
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
    std::printf("%-34s %14.2f %14s\n", "slowest bank (ms)", worst, "< 10");
    std::printf("all targets met: %s\n", ok ? "yes" : "no");
    return 0;
}
