// Time to draw a hat at buddy size 120 into a device-pixel-ratio-2 image,
// the way the buddy draws its worn hat every frame: building the view and
// painting it. Prints the slowest hat against the 1 ms target, then every hat.

#include "BenchSupport.h"
#include "mascot/hats/HatPainter.h"
#include "mascot/hats/HatView.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

using namespace dorvali;
using bench::median;

namespace {

double threadCpuMicroseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

struct Timing {
    double wall = 0; // median wall-clock microseconds
    double cpu = 0;  // median CPU time of this thread, microseconds
};

Timing measure(Hat hat, double size, QImage &canvas, int rounds, bool fresh)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < rounds; ++i) {
        canvas.fill(Qt::transparent);
        if (fresh)
            clearHatPictureCache();
        QElapsedTimer t;
        const double c0 = threadCpuMicroseconds();
        t.start();
        {
            QPainter p(&canvas);
            const HatView v(hat, size);
            const QSizeF box = v.boxSize();
            v.paint(p, QRectF(QPointF(90 - box.width() / 2, 80), box));
        }
        wall.push_back(t.nsecsElapsed() / 1000.0);
        cpu.push_back(threadCpuMicroseconds() - c0);
    }
    return Timing{median(wall), median(cpu)};
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const double size = 120;
    QImage canvas(QSize(180, 200) * 2, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);

    // The buddy draws the same hat frame after frame: time the steady state
    // (the picture kept from the first draw) and a first draw with nothing kept
    // (building the pieces, blurring shadows, rasterising).
    struct Row {
        Hat hat;
        Timing kept, fresh;
    };
    std::vector<Row> rows;
    for (Hat hat : allHats()) {
        if (hat == Hat::none)
            continue;
        measure(hat, size, canvas, 10, true);
        const Timing fresh = measure(hat, size, canvas, 150, true);
        const Timing kept = measure(hat, size, canvas, 300, false);
        rows.push_back(Row{hat, kept, fresh});
    }
    const auto worst = [&](auto pick) {
        return *std::max_element(rows.begin(), rows.end(),
                                 [&](const Row &a, const Row &b) { return pick(a).cpu < pick(b).cpu; });
    };
    const Row worstKept = worst([](const Row &r) { return r.kept; });
    const Row worstFresh = worst([](const Row &r) { return r.fresh; });

    std::printf("%-52s %13s %13s %8s\n", "figure (S=120, DPR 2)", "cpu (median)", "wall (median)", "target");
    auto row = [](const QString &name, const Timing &t, const char *target) {
        std::printf("%-52s %10.3f ms %10.3f ms %8s\n", name.toUtf8().constData(), t.cpu / 1000.0,
                    t.wall / 1000.0, target);
    };
    row(QStringLiteral("draw slowest hat, steady state (%1)").arg(hatRawValue(worstKept.hat)), worstKept.kept,
        "< 1 ms");
    row(QStringLiteral("draw slowest hat, first draw (%1)").arg(hatRawValue(worstFresh.hat)), worstFresh.fresh,
        "< 1 ms");
    for (const Row &r : rows) {
        row(QStringLiteral("  %1 steady").arg(hatRawValue(r.hat)), r.kept, "");
        row(QStringLiteral("  %1 first draw").arg(hatRawValue(r.hat)), r.fresh, "");
    }
    return worstKept.kept.cpu < 1000.0 ? 0 : 1;
}
