// Time to draw a whole Zub at the buddy's size 120 and at the tray's size 15,
// at device-pixel ratio 2, into a transparent image (as a widget repaint would).
#include "mascot/Blur.h"
#include "mascot/ZubView.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace dorvali;

namespace {

struct Result { double median, p95; };

Result timeDraw(ZubView view, int rounds)
{
    const QSizeF size = view.layoutSize();
    QImage target(QSize(int(size.width() * 2 + 1), int(size.height() * 2 + 1)),
                  QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);
    std::vector<double> ms;
    for (int i = 0; i < rounds + 20; ++i) {
        // Something changes every frame, as it does while Zub bounces.
        view.animation.squashY = 1 - 0.05 * (i % 2);
        view.tick = i;
        const auto t0 = std::chrono::steady_clock::now();
        target.fill(Qt::transparent);
        QPainter p(&target);
        view.paint(p);
        p.end();
        const auto t1 = std::chrono::steady_clock::now();
        if (i >= 20) // first frames fill the caches
            ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100]};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    struct Case { const char *figure; double size; double target; bool glow; Mood mood; };
    const Case cases[] = {
        {"whole Zub, size 120, DPR 2", 120, 2.0, false, Mood::happy},
        {"whole Zub, size 120, DPR 2, glow, fire", 120, 2.0, true, Mood::fire},
        {"whole Zub, size 15, DPR 2", 15, 0.3, false, Mood::happy},
        {"whole Zub, size 15, DPR 2, glow, fire", 15, 0.3, true, Mood::fire},
    };
    std::printf("%-42s %12s %12s %10s\n", "figure", "median ms", "p95 ms", "target ms");
    for (const Case &c : cases) {
        ZubView v(c.mood, 0, 42, c.size);
        v.glow = c.glow;
        v.showsPill = c.size >= 70;
        const Result r = timeDraw(v, 300);
        std::printf("%-42s %12.3f %12.3f %10s\n", c.figure, r.median, r.p95,
                    QByteArray("< ").append(QByteArray::number(c.target)).constData());
    }

    // The first frame after the size or the palette changed draws the lower
    // body, the top face and their blurs afresh; later frames reuse them.
    for (double size : {120.0, 15.0}) {
        std::vector<double> ms;
        for (int i = 0; i < 40; ++i) {
            clearBlurCache();
            ZubView v(Mood::happy, 0, 42, size);
            v.showsPill = size >= 70;
            v.glow = true;
            QImage target(QSize(int(v.layoutSize().width() * 2 + 1), int(v.layoutSize().height() * 2 + 1)),
                          QImage::Format_ARGB32_Premultiplied);
            target.setDevicePixelRatio(2);
            target.fill(Qt::transparent);
            const auto t0 = std::chrono::steady_clock::now();
            QPainter p(&target);
            v.paint(p);
            p.end();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%-42s %12.3f %12.3f %10s\n",
                    size > 100 ? "first frame after a change, size 120, glow" : "first frame after a change, size 15, glow",
                    ms[ms.size() / 2], ms[ms.size() * 95 / 100], "(info)");
    }
    return 0;
}
