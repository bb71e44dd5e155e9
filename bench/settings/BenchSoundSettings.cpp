// Figures of the Sounds and Zub settings pages:
// - opening the Zub tab: building the page and painting it once, with its 23
//   wardrobe drawings;
// - one step of a custom-sound slider on the main thread: the model's write,
//   the save and every view that follows it, painted;
// - slider release to the preview's first sample leaving the mixer for the
//   output (the "Mine" bank rebuilt on the way), through SDL's output.
#include "BenchSupport.h"
#include "FakeAppServices.h"
#include "platform/AppServices.h"
#include "core/model/AppModel.h"
#include "core/sound/SoundEngine.h"
#include "platform/linux/JsonPreferencesStore.h"
#include "platform/linux/SdlAudioDevice.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/SystemRandom.h"
#include "settings/CustomSoundEditing.h"
#include "formkit/FormSlider.h"
#include "settings/SoundSettings.h"
#include "settings/ZubSettings.h"
#include "mascot/ZubView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace dorvali;
using SteadyClock = std::chrono::steady_clock;
using bench::median;
using bench::percentile;

namespace {

void row(const char *figure, double value, const char *target)
{
    std::printf("%-46s %9.2f ms   %s\n", figure, value, target);
}

// The program's output with a watch on it: notes when the first block that
// carries sound leaves the mixer after arm().
class ProbedOutput final : public AudioDevice {
public:
    bool open(RenderCallback callback, QString *error) override
    {
        return inner_.open(
            [this, callback = std::move(callback)](float *out, int frames) {
                callback(out, frames);
                if (!armed_.load(std::memory_order_acquire))
                    return;
                for (int i = 0; i < 2 * frames; ++i)
                    if (out[i] != 0.0f) {
                        heard_.store(SteadyClock::now().time_since_epoch().count(),
                                     std::memory_order_relaxed);
                        armed_.store(false, std::memory_order_release);
                        return;
                    }
            },
            error);
    }
    bool isOpen() const override { return inner_.isOpen(); }
    void start() override { inner_.start(); }
    void pause() override { inner_.pause(); }
    bool isRunning() const override { return inner_.isRunning(); }
    bool isLost() const override { return inner_.isLost(); }
    void close() override { inner_.close(); }

    void arm() { armed_.store(true, std::memory_order_release); }
    bool heard() const { return !armed_.load(std::memory_order_acquire); }
    SteadyClock::time_point heardAt() const
    {
        return SteadyClock::time_point(SteadyClock::duration(heard_.load()));
    }

private:
    SdlAudioDevice inner_;
    std::atomic<bool> armed_{false};
    std::atomic<SteadyClock::rep> heard_{0};
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    qputenv("SDL_NO_SIGNAL_HANDLERS", "1");
    // SDL's dummy output pulls 256-frame blocks in real time like a sound card;
    // set SDL_AUDIODRIVER to measure through another output.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QTemporaryDir dir;

    // The fakes for what the pages do not touch; a real clock, random source,
    // store (its writes and coalescing) and output for what they do.
    test::FakeAppServices fakes;
    SystemClock clock;
    SystemRandom random;
    JsonPreferencesStore store(fakes.log, clock, dir.filePath(QStringLiteral("preferences.json")));
    ProbedOutput output;
    AppServices services = fakes.keyServices();
    services.clock = &clock;
    services.random = &random;
    services.preferences = &store;
    services.audio = &output;
    AppModel model(services);

    // Opening the Zub tab: build and paint, a fresh page each time. In the
    // program the buddy has drawn Zub at launch, long before the settings
    // open: draw it once here too (the first drawing in a process loads the
    // mascot's fonts and fills its caches, about 90 ms on its own). The first
    // open is still the coldest: the page's own fonts, symbols and hats.
    ZubView(Mood::happy, 0, 0, 120).render(1);
    std::vector<double> open;
    for (int i = 0; i < 8; ++i) {
        QElapsedTimer t;
        t.start();
        auto *page = new ZubSettings(model);
        page->resize(640, 560);
        page->grab(); // every visible row painted once, the wardrobe's 23 drawings with them
        open.push_back(t.nsecsElapsed() / 1e6);
        delete page;
    }

    // A slider step and a release, on the Sounds page as the user has it (the
    // Zub page sits in its hidden tab and follows the model too).
    ZubSettings hiddenZub(model);
    SoundSettings sounds(model);
    sounds.resize(640, 560);
    sounds.show();
    QCoreApplication::processEvents();
    FormSlider *pitch = sounds.findChild<FormSlider *>(QStringLiteral("Pitch"));
    if (!pitch) {
        std::fprintf(stderr, "bench_sound_settings: no Pitch slider\n");
        return 1;
    }
    model.setKeyboardID(QStringLiteral("custom"));
    std::vector<double> steps, release;
    QSlider *track = pitch->slider();
    track->setSliderDown(true); // a drag in progress
    for (int i = 0; i < 300; ++i) {
        QElapsedTimer t;
        t.start();
        track->setValue((i * 37) % track->maximum()); // what a drag does
        QCoreApplication::processEvents();                 // the save and the repaint
        steps.push_back(t.nsecsElapsed() / 1e6);
        if (qEnvironmentVariableIsSet("BENCH_TRACE") && steps.back() > 2)
            std::fprintf(stderr, "slow step %d: %.2f ms\n", i, steps.back());

        if (i % 15 == 14) {
            QCoreApplication::processEvents();
            output.arm();
            const auto t0 = SteadyClock::now();
            track->setSliderDown(false); // the release: the preview, its bank rebuilt first
            while (!output.heard() && SteadyClock::now() - t0 < std::chrono::seconds(2))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (output.heard())
                release.push_back(
                    std::chrono::duration<double, std::milli>(output.heardAt() - t0).count());
            if (qEnvironmentVariableIsSet("BENCH_TRACE"))
                std::fprintf(stderr, "release %d: %.2f ms\n", i, release.empty() ? -1.0 : release.back());
            track->setSliderDown(true);
        }
    }

    std::printf("%-46s %12s   %s\n", "figure", "measured", "target");
    const double cold = open.front();
    open.erase(open.begin());
    row("open the Zub tab, 23 wardrobe drawings (median)", median(open), "< 100 ms");
    row("open the Zub tab (95th percentile)", percentile(open, 0.95), "< 100 ms");
    row("open the Zub tab, first time in the process", cold, "< 100 ms");
    row("one slider step, main thread (median)", median(steps), "< 2 ms");
    row("one slider step, main thread (95th percentile)", percentile(steps, 0.95), "< 2 ms");
    row("release to the preview's first sample (median)", median(release), "< 20 ms");
    row("release to the preview's first sample (95th pct.)", percentile(release, 0.95), "< 20 ms");
    std::printf("(%zu releases heard through SDL's \"%s\" output, 256-frame blocks of 5.33 ms)\n",
                release.size(), qgetenv("SDL_AUDIODRIVER").constData());
    const bool ok = median(open) < 100 && cold < 100 && median(steps) < 2 && !release.empty() &&
                    median(release) < 20;
    std::printf("all targets met: %s\n", ok ? "yes" : "no");
    return 0;
}
