#include "StatsFixture.h"
#include "stats/Heatmap.h"

#include <QPainter>

using namespace dorvali;
using namespace dorvali::test;

// Rows are weekdays from Monday, columns hours, over a week that crosses the
// spring change of clocks (Sunday 31 March 2024 in Europe).
TEST(Heatmap, RowsAndColumnsAcrossADaylightSavingChange)
{
    Records r;
    QList<qint64> hours(24, 0);
    for (int i = 0; i < 7; ++i) {
        // 25 March 2024 is a Monday: day i gets i + 1 taps at hour i, and 100 at 23.
        QList<qint64> day = hours;
        day[i] = i + 1;
        day[23] = 100;
        r.hourly.insert(dayKey(QDate(2024, 3, 25).addDays(i)), day);
    }
    r.hourly.insert(QStringLiteral("2024-04-01"), [] { QList<qint64> d(24, 0); d[2] = 7; return d; }());
    const HeatmapGrid grid = r.weekHeatmap();
    for (int d = 0; d < 7; ++d)
        for (int h = 0; h < 24; ++h) {
            qint64 want = h == d ? d + 1 : 0;
            if (h == 23)
                want = 100;
            if (d == 0 && h == 2)
                want += 7; // 1 April, the next Monday
            EXPECT_EQ(grid[size_t(d)][size_t(h)], want) << "row " << d << " hour " << h;
        }
}

// The model's record in a zone with a clock change gives the same rows.
class HeatmapModelTest : public StatsModelTest {};
TEST_F(HeatmapModelTest, ModelRecordMapsSundayToTheLastRow)
{
    fakes.clock.setNow(QDateTime(QDate(2024, 3, 31), QTime(3, 30), QTimeZone("Europe/Berlin")));
    AppModel &m = make();
    Records rec = m.records();
    rec.addHourlyTap(dayKey(m.services().clock->now().date()), 3);
    m.setRecords(rec);
    const HeatmapGrid grid = m.records().weekHeatmap();
    EXPECT_EQ(grid[6][3], 1);
    qint64 sum = 0;
    for (const auto &row : grid)
        for (qint64 v : row)
            sum += v;
    EXPECT_EQ(sum, 1);
}

TEST(Heatmap, Shading)
{
    HeatmapData d;
    EXPECT_EQ(d.peak(), 1);
    d.grid[0][0] = 1;
    d.grid[3][10] = 100;
    EXPECT_NEAR(*d.shade(1), 0.1882, 1e-4);
    EXPECT_DOUBLE_EQ(*d.shade(100), 1.0);
    EXPECT_FALSE(d.shade(0));
    EXPECT_FALSE(d.shade(-25)) << "negative counts take the empty shade";
    EXPECT_DOUBLE_EQ(*d.shade(100000), 1.0) << "never beyond full strength";

    HeatmapData one;
    one.grid[2][5] = 9;
    EXPECT_DOUBLE_EQ(*one.shade(9), 1.0);
}

TEST(Heatmap, Readout)
{
    HeatmapData d;
    d.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(d.readoutLead(), QStringLiteral("Fills in as you type"));
    d.hover = HeatmapCell{2, 9};
    EXPECT_EQ(d.readoutLead(), QStringLiteral("Wed 9:00\u201310:00 \u00B7 "));
    EXPECT_EQ(d.readoutTaps(), QStringLiteral("0 taps"));
    d.grid[6][23] = 1234;
    d.hover = HeatmapCell{6, 23};
    EXPECT_EQ(d.readoutLead() + d.readoutTaps(), QStringLiteral("Sun 23:00\u201324:00 \u00B7 1,234 taps"));
    d.hover.reset();
    EXPECT_EQ(d.readoutLead(), QStringLiteral("Hover a square to see that hour"));
}

// Hover follows the square under the pointer; gaps, labels and the outside clear it.
TEST(Heatmap, CellHitTesting)
{
    const HeatmapLayout l(520);
    for (int d = 0; d < 7; ++d)
        for (int h = 0; h < 24; ++h) {
            const QRectF c = l.cell(d, h);
            EXPECT_EQ(l.cellAt(c.center()), (HeatmapCell{d, h}));
            EXPECT_EQ(l.cellAt(c.topLeft() + QPointF(0.1, 0.1)), (HeatmapCell{d, h}));
        }
    const QRectF a = l.cell(0, 0), b = l.cell(0, 1), below = l.cell(1, 0);
    EXPECT_FALSE(l.cellAt(QPointF((a.right() + b.left()) / 2, a.center().y()))) << "column gap";
    EXPECT_FALSE(l.cellAt(QPointF(a.center().x(), (a.bottom() + below.top()) / 2))) << "row gap";
    EXPECT_FALSE(l.cellAt(l.rowLabel(3).center()));
    EXPECT_FALSE(l.cellAt(l.hourLabel(6).center()));
    EXPECT_FALSE(l.cellAt(QPointF(600, a.center().y())));

    // Entering the next square before leaving the last keeps the new one.
    Heatmap map;
    map.resize(520, map.sizeHint().height());
    map.hoverAt(l.cell(1, 4).center());
    map.hoverAt(l.cell(1, 5).center());
    EXPECT_EQ(map.data().hover, (HeatmapCell{1, 5}));
    map.hoverAt(QPointF((l.cell(1, 5).right() + l.cell(1, 6).left()) / 2, l.cell(1, 5).center().y()));
    EXPECT_FALSE(map.data().hover);
    map.hoverAt(l.cell(6, 23).center());
    map.clearHover();
    EXPECT_FALSE(map.data().hover);
}

// Odd stored counts never paint outside their squares: the gaps between
// squares stay clear.
TEST(Heatmap, PaintStaysInsideTheSquares)
{
    HeatmapData d;
    d.grid[0][0] = -999;
    d.grid[0][1] = std::numeric_limits<qint64>::max();
    d.grid[1][0] = 5;
    const qreal w = 520;
    const HeatmapLayout l(w);
    QImage image(int(w), int(l.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintHeatmap(p, d, w);
    p.end();
    const QRectF c00 = l.cell(0, 0), c01 = l.cell(0, 1), c10 = l.cell(1, 0);
    const int gapX = int((c00.right() + c01.left()) / 2);
    const int gapY = int((c00.bottom() + c10.top()) / 2);
    for (int y = int(c00.top()) + 1; y < int(c10.bottom()); ++y)
        EXPECT_EQ(qAlpha(image.pixel(gapX, y)), 0) << "column gap at y " << y;
    for (int x = int(c00.left()) + 1; x < int(c01.right()); ++x)
        EXPECT_EQ(qAlpha(image.pixel(x, gapY)), 0) << "row gap at x " << x;
    // The negative square has the empty shade, the absurd one full violet.
    EXPECT_LT(qAlpha(image.pixel(c00.center().toPoint())), 40);
    EXPECT_EQ(qAlpha(image.pixel(c01.center().toPoint())), 255);
}
