// Cost of the floating buddy's layer renderer: one frame of a key press at
// window scale 1.5 and device-pixel ratio 2 (target below 4 ms), the work a
// key press does in the renderer, the images rendered for a new look, and a
// frame of the cross-fade a mood or hat change plays.
#include "BenchSupport.h"
#include "platform/AppServices.h"
#include "core/model/AppModel.h"
#include "mascot/buddy/BuddyGeometry.h"
#include "mascot/buddy/ZubLayerView.h"
#include "mascot/layers/LayerPainter.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakeRandom.h"
#include "platform/fake/MemoryPreferencesStore.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace dorvali;

namespace {

using Wall = std::chrono::steady_clock;

double ms(Wall::time_point a, Wall::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

struct Stats { double median, p95, max; };

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 95 / 100], v.back()};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    FakeClock clock;
    FakeLogSink log;
    FakeRandom random, viewRandom;
    MemoryPreferencesStore store;
    AppModel model(bench::requiredServices(clock, log, random, store));
    model.setWpm(58);
    model.setBubble(AppModel::Bubble{1, QStringLiteral("Fastest typing today!")});

    ZubLayerView view(model, clock, viewRandom);
    const double scale = 1.5, dpr = 2;
    view.setRenderBoost(scale);
    view.setBackingScaleOverride(dpr);
    const QSize size = buddy::windowSize(scale);
    view.resize(size);
    QImage target(size * dpr, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(dpr);

    // Frames of a press at 60 frames a second, as the window paints them.
    std::vector<double> frames, frameCpu, presses;
    for (int press = 0; press < 60; ++press) {
        model.setTick(model.tick() + 1);
        model.setLastPan(press % 2 ? 0.45f : -0.3f);
        const auto p0 = Wall::now();
        view.modelChanged();
        presses.push_back(ms(p0, Wall::now()));
        for (int f = 0; f < 27; ++f) { // 0.45 s
            const auto t0 = Wall::now();
            // Every thread's time: the painter spreads large blends over a thread pool.
            const double c0 = bench::processCpuMs();
            target.fill(Qt::transparent);
            QPainter p(&target);
            p.setRenderHint(QPainter::Antialiasing);
            paintLayerTree(p, view.tree(), ZubLayerView::kDesignSize, QSizeF(size)); // what paintEvent draws
            p.end();
            frames.push_back(ms(t0, Wall::now()));
            frameCpu.push_back(bench::processCpuMs() - c0);
            clock.advance(1.0 / 60);
        }
    }
    const Stats f = stats(frames), fc = stats(frameCpu), k = stats(presses);

    // Frames of a stretch (every piece scaled) at window scale 1 and DPR 1,
    // painted in bands over the whole window as the floating window and its
    // shape follow it.
    const auto timeStretches = [&](int rounds, QImage &window, TurnedImages *cache, std::vector<double> &out) {
        for (int round = 0; round < rounds; ++round) {
            view.playStretch();
            for (int f = 0; f < 84; ++f) { // 1.4 s
                const auto t0 = Wall::now();
                window.fill(Qt::transparent);
                QPainter p(&window);
                if (cache)
                    cache->nextFrame();
                paintLayerImagesInBands(p, QRegion(window.rect()),
                                        layerImages(view.tree(), ZubLayerView::kDesignSize, QSizeF(window.size())),
                                        1.0, cache);
                p.end();
                out.push_back(ms(t0, Wall::now()));
                clock.advance(1.0 / 60);
            }
        }
    };
    std::vector<double> stretchFrames;
    {
        const QSize small = buddy::windowSize(1.0);
        view.setRenderBoost(1.0);
        view.setBackingScaleOverride(1.0);
        view.resize(small);
        view.syncLayers();
        QImage window(small, QImage::Format_ARGB32_Premultiplied);
        timeStretches(40, window, nullptr, stretchFrames);
    }
    const Stats st = stats(stretchFrames);

    // Frames of a hop while Zub leans (as he stays after typing), the same
    // way: every image turned in every frame, and turned once and copied.
    std::vector<double> hopTurned, hopCopied, leanedStretch;
    {
        const QSize small = buddy::windowSize(1.0);
        model.setLastPan(-0.7f);
        view.modelChanged();
        clock.advance(2); // the lean settles
        QImage window(small, QImage::Format_ARGB32_Premultiplied);
        TurnedImages turned;
        for (int round = 0; round < 80; ++round) {
            view.playHop();
            for (int f = 0; f < 48; ++f) { // 0.8 s
                const std::vector<LayerImageDraw> draws =
                    layerImages(view.tree(), ZubLayerView::kDesignSize, QSizeF(small));
                for (TurnedImages *cache : {(TurnedImages *)nullptr, &turned}) {
                    const auto t0 = Wall::now();
                    window.fill(Qt::transparent);
                    QPainter p(&window);
                    if (cache)
                        cache->nextFrame();
                    paintLayerImagesInBands(p, QRegion(window.rect()), draws, 1.0, cache);
                    p.end();
                    (cache ? hopCopied : hopTurned).push_back(ms(t0, Wall::now()));
                }
                clock.advance(1.0 / 60);
            }
        }
        timeStretches(20, window, &turned, leanedStretch);
    }
    const Stats ht = stats(hopTurned), hc = stats(hopCopied), ls = stats(leanedStretch);

    // A new look (mood change): skirt, top and pops rendered again.
    std::vector<double> looks;
    const Mood moods[] = {Mood::fire, Mood::happy, Mood::party, Mood::proud};
    for (int i = 0; i < 20; ++i) {
        model.setMood(moods[i % 4]);
        const auto t0 = Wall::now();
        view.syncLayers();
        looks.push_back(ms(t0, Wall::now()));
    }
    const Stats l = stats(looks);

    // Frames of a mood change and of a hat change: the skirt, top and pops
    // cross-fade into images of other sizes, at scale 1.5 and DPR 2.
    std::vector<double> fadeFrames;
    {
        view.setRenderBoost(scale);
        view.setBackingScaleOverride(dpr);
        view.resize(size);
        view.syncLayers();
        clock.advance(1);
        view.tree().step();
        model.setOwnedHats({Hat::crown, Hat::wizard});
        for (int i = 0; i < 20; ++i) {
            if (i % 2)
                model.setHat(i % 4 == 1 ? Hat::crown : Hat::wizard);
            else
                model.setMood(moods[i % 4]);
            view.syncLayers();
            for (int f = 0; f < 14; ++f) { // 0.22 s
                clock.advance(1.0 / 60);
                view.tree().step();
                const auto t0 = Wall::now();
                target.fill(Qt::transparent);
                QPainter p(&target);
                paintLayerTree(p, view.tree(), ZubLayerView::kDesignSize, QSizeF(size));
                p.end();
                fadeFrames.push_back(ms(t0, Wall::now()));
            }
            clock.advance(0.1);
            view.tree().step();
        }
    }
    const Stats fd = stats(fadeFrames);

    std::printf("%-48s %10s %10s %10s %s\n", "figure", "median", "p95", "max", "target");
    std::printf("%-48s %8.2f ms %7.2f ms %7.2f ms %s\n", "press frame, scale 1.5, DPR 2", f.median, f.p95, f.max,
                "< 4 ms");
    std::printf("%-48s %8.2f ms %7.2f ms %7.2f ms %s\n", "  the same, CPU time of all threads", fc.median,
                fc.p95, fc.max, "-");
    std::printf("%-48s %8.3f ms %7.3f ms %7.3f ms %s\n", "stretch frame in bands, scale 1, DPR 1", st.median, st.p95,
                st.max, "-");
    std::printf("%-48s %8.3f ms %7.3f ms %7.3f ms %s\n", "leaned hop frame in bands, turned each frame", ht.median,
                ht.p95, ht.max, "-");
    std::printf("%-48s %8.3f ms %7.3f ms %7.3f ms %s\n", "  the same, turned once and copied", hc.median, hc.p95,
                hc.max, "-");
    std::printf("%-48s %8.3f ms %7.3f ms %7.3f ms %s\n", "leaned stretch frame in bands", ls.median, ls.p95,
                ls.max, "-");
    std::printf("%-48s %8.3f ms %7.3f ms %7.3f ms %s\n", "key press in the renderer (no image rendered)",
                k.median, k.p95, k.max, "-");
    std::printf("%-48s %8.2f ms %7.2f ms %7.2f ms %s\n", "new look: skirt, top, pops rendered, scale 3", l.median,
                l.p95, l.max, "-");
    std::printf("%-48s %8.3f ms %7.3f ms %7.3f ms %s\n", "mood or hat change frame, scale 1.5, DPR 2", fd.median,
                fd.p95, fd.max, "-");
    return f.median < 4 ? 0 : 1;
}
