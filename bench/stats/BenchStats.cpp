// Figures of the statistics pages: the recap export, one hover repaint of the
// chart and of the heat map, and (once the pages exist) opening the Stats tab
// with a year of history.
#include "BenchSupport.h"
#include "FakeAppServices.h"
#include "core/model/AppModel.h"
#include "core/model/DayKey.h"
#include "stats/DaysChart.h"
#include "stats/Heatmap.h"
#include "stats/RecapCard.h"
#include "stats/StatsSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <utility>
#include <cstdio>
#include <functional>
#include <vector>

using namespace dorvali;

namespace {

// Median milliseconds of `runs` calls.
double medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return bench::median(std::move(ms));
}

void row(const char *figure, double value, const char *target)
{
    std::printf("%-46s %9.2f ms  %s\n", figure, value, target);
}

// A year of varied history, today included.
void fillYear(AppModel &m, const QDate &today)
{
    QMap<QString, qint64> history;
    Records rec = m.records();
    for (int ago = 1; ago <= 365; ++ago) {
        const QDate d = today.addDays(-ago);
        history.insert(dayKey(d), 300 + (ago * 7919) % 6000);
        if (ago <= 28) {
            QList<qint64> hours(24, 0);
            for (int h = 8; h < 23; ++h)
                hours[h] = (ago * 31 + h * 17) % 400;
            rec.hourly.insert(dayKey(d), hours);
            rec.dayBestWPM.insert(dayKey(d), 40 + ago % 50);
        }
    }
    m.setHistory(history);
    m.setRecords(rec);
    m.setTapsToday(1234);
    m.setTotalTaps(1500000);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::FakeAppServices fakes;
    AppModel model(fakes.keyServices());
    model.setCountingDay(dayKey(fakes.clock.now().date()));
    fillYear(model, fakes.clock.now().date());

    // Opening the Stats tab: build the page from the model, lay it out and
    // paint it once, as the window shows it.
    QImage page(640 * 2, 560 * 2, QImage::Format_ARGB32_Premultiplied);
    page.setDevicePixelRatio(2);
    row("Stats tab open, 365 days of history (2x)", medianMs(15, [&] {
            StatsSettings stats(model);
            stats.resize(640, 560);
            stats.render(&page);
        }), "target < 50 ms");

    row("recap PNG export (1080 x 1080)", medianMs(15, [&] {
            const QByteArray png = recapCardFor(model).png();
            if (png.isEmpty())
                std::printf("export failed\n");
        }), "target < 150 ms");

    // One hover repaint: the selection moves one bar or one square, then the
    // widget paints at 2x.
    DaysChart chart;
    chart.resize(560, chart.sizeHint().height());
    chart.setData(model.recentDays(14), model.dailyGoal(), model.services().locale);
    QImage canvas(chart.size() * 2, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    const DaysChartLayout cl(chart.data(), chart.width());
    int bar = 0;
    row("chart hover repaint (2x)", medianMs(50, [&] {
            chart.hoverAt(QPointF(cl.plot.left() + (bar++ % 14 + 0.5) * cl.slotWidth(), cl.plot.center().y()));
            chart.render(&canvas);
        }), "target < 4 ms");

    // The heat map widget keeps its squares; a hover repaints over them.
    Heatmap map;
    map.resize(560, map.sizeHint().height());
    map.setGrid(model.records().weekHeatmap(), model.services().locale);
    QImage mapCanvas(map.size() * 2, QImage::Format_ARGB32_Premultiplied);
    mapCanvas.setDevicePixelRatio(2);
    map.render(&mapCanvas);
    const HeatmapLayout hl(map.width());
    int cell = 0;
    row("heat map hover repaint (2x)", medianMs(50, [&] {
            ++cell;
            map.hoverAt(hl.cell(cell % 7, cell % 24).center());
            map.render(&mapCanvas);
        }), "target < 4 ms");
    return 0;
}
