#include "RenderSupport.h"

#include "core/Color.h"
#include "mascot/ZubView.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>

using namespace dorvali;
using namespace dorvali::test;

namespace {

QColor mixed(uint32_t a, uint32_t b, double t)
{
    const uint32_t m = mixHex(a, b, t);
    return QColor(int(m >> 16), int((m >> 8) & 0xff), int(m & 0xff));
}

QPointF alphaCentroid(const QImage &img)
{
    double sx = 0, sy = 0, sw = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double a = qAlpha(img.pixel(x, y));
            if (a > 128) { // the solid body, not the soft shadows
                sx += a * (x + 0.5);
                sy += a * (y + 0.5);
                sw += a;
            }
        }
    return QPointF(sx / sw, sy / sw) / img.devicePixelRatio();
}

} // namespace

TEST(ZubRender, TransparentOutsideAndBodyColoursWhereTheyBelong)
{
    for (double dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        ZubView v(Mood::happy, 0, 0, 120);
        v.palette = ZubPalette::fromKeyboard(0xE04040, 0x3050C0);
        const QImage img = v.render(dpr);
        // The 156 x 176 layout box with a margin of 30 (0.25 S) on every side.
        ASSERT_EQ(img.size(), QSize(int(216 * dpr), int(236 * dpr)));
        // Corners and the invisible pill row stay clear.
        for (QPointF pt : {QPointF(0.5, 0.5), QPointF(155.5, 0.5), QPointF(0.5, 175.5), QPointF(155.5, 175.5),
                           QPointF(1, 100), QPointF(78, 174)})
            EXPECT_EQ(layoutPixel(img, v, pt).alpha(), 0) << pt.x() << "," << pt.y();
        // Lower body below the top face, centre line: the fill gradient at 0.9
        // of the height, between skirtB (0.6) and skirtC (1).
        const QRectF body = v.bodyRect();
        const QPointF skirtProbe(body.center().x(), body.top() + 0.9 * body.height());
        const QColor skirt = layoutPixel(img, v, skirtProbe);
        EXPECT_EQ(skirt.alpha(), 255);
        EXPECT_LE(channelDistance(skirt, mixed(v.palette.skirtB, v.palette.skirtC, 0.75)), 8);
        // Top face, right of the highlight and above the face: top gradient.
        const QRectF top = v.topRect();
        const QColor face = layoutPixel(img, v, {top.left() + 0.75 * top.width(), top.top() + 0.15 * top.height()});
        EXPECT_EQ(face.alpha(), 255);
        EXPECT_LE(channelDistance(face, mixed(v.palette.topA, v.palette.topB, 0.15)), 14);
        EXPECT_GT(face.red(), face.blue() + 60);
        EXPECT_GT(skirt.blue(), skirt.red() + 60);
        // Ink of the eyes: the happy arc passes just above the eye line.
        const QRectF faceBox(top.center().x() - 0.37 * top.width(), top.top() + 0.3 * top.height(),
                             0.74 * top.width(), 0.5 * top.height());
        const double e = 0.09 * faceBox.width();
        const QColor eye = layoutPixel(img, v, {faceBox.left() + 0.25 * faceBox.width(),
                                         faceBox.top() + 0.36 * faceBox.height() + 0.5 * e - e});
        EXPECT_LE(channelDistance(eye, QColor::fromRgb(v.palette.ink)), 40);
        EXPECT_EQ(eye.alpha(), 255);
    }
}

TEST(ZubRender, GlowAddsAWhiteHaloOutsideTheBody)
{
    ZubView v(Mood::happy, 0, 0, 120);
    v.palette = ZubPalette::fromKeyboard(0x202020, 0x101010);
    // 3 pt outside the slanted side at mid-height.
    const QPointF beside(v.bodyRect().left() + 0.04 * 120 - 3, v.bodyRect().center().y());
    EXPECT_EQ(layoutPixel(v.render(2), v, beside).alpha(), 0);
    v.glow = true;
    const QColor halo = layoutPixel(v.render(2), v, beside);
    EXPECT_GT(halo.alpha(), 10);
    EXPECT_GT(halo.red(), 200);
}

TEST(ZubRender, PartImagesLineUpWithTheWhole)
{
    for (Mood mood : {Mood::happy, Mood::focused, Mood::fire}) {
        SCOPED_TRACE(moodRawValue(mood).toStdString());
        ZubView v(mood, 3, 57, 120);
        v.hat = Hat::none;
        const QImage whole = v.render(2);
        QImage composite(whole.size(), QImage::Format_ARGB32_Premultiplied);
        composite.setDevicePixelRatio(2);
        composite.fill(Qt::transparent);
        QPainter p(&composite);
        for (auto part : {ZubView::Part::skirt, ZubView::Part::pops, ZubView::Part::top, ZubView::Part::pill}) {
            ZubView piece = v;
            piece.part = part;
            const QImage img = piece.render(2);
            ASSERT_EQ(img.size(), whole.size());
            EXPECT_FALSE(isBlank(img) && part != ZubView::Part::pops);
            p.drawImage(QPointF(0, 0), img);
        }
        p.end();
        EXPECT_LE(maxDifference(composite, whole), 4);
    }
}

TEST(ZubRender, PartsShowOnlyTheirPieces)
{
    ZubView v(Mood::focused, 0, 0, 70); // focused: no pops
    v.part = ZubView::Part::pops;
    EXPECT_TRUE(isBlank(v.render(2)));
    v.mood = Mood::happy;
    v.hat = Hat::crown; // covers them
    EXPECT_TRUE(isBlank(v.render(2)));
    v.hat = Hat::sunglasses;
    EXPECT_FALSE(isBlank(v.render(2)));

    // The pill piece is empty while there is nothing to show, and alone otherwise.
    v.part = ZubView::Part::pill;
    v.wpm = 0;
    EXPECT_TRUE(isBlank(v.render(2)));
    v.wpm = 57;
    const QImage pill = v.render(2);
    EXPECT_FALSE(isBlank(pill));
    EXPECT_EQ(layoutPixel(pill, v, v.bodyRect().center()).alpha(), 0);
    // With part = top the pill stays clear even when it has something to say.
    v.part = ZubView::Part::top;
    EXPECT_EQ(layoutPixel(v.render(2), v, v.pillRect().center()).alpha(), 0);
    v.part = ZubView::Part::skirt;
    const QImage skirt = v.render(2);
    EXPECT_EQ(layoutPixel(skirt, v, v.pillRect().center()).alpha(), 0);
    EXPECT_EQ(layoutPixel(skirt, v, {v.bodyRect().center().x(), v.bodyRect().bottom() - 4}).alpha(), 255);
}

TEST(ZubRender, LeanTiltsNineDegreesClockwiseAboutTheFootAndNotThePill)
{
    ZubView v(Mood::happy, 0, 57, 120);
    const QImage upright = v.render(2);
    v.lean = 1;
    const QImage leaning = v.render(2);

    ZubView bare = v;
    bare.showsPill = false;
    bare.lean = 0;
    const QPointF c0 = alphaCentroid(bare.render(2));
    bare.lean = 1;
    const QPointF c1 = alphaCentroid(bare.render(2));
    const QPointF f = v.foot() + QPointF(v.margin(), v.margin()); // in the image
    const double a = 9 * M_PI / 180;
    const QPointF d = c0 - f;
    // y down: a clockwise turn by a maps (x, y) to (x cos a − y sin a, x sin a + y cos a).
    const QPointF expected = f + QPointF(d.x() * std::cos(a) - d.y() * std::sin(a),
                                         d.x() * std::sin(a) + d.y() * std::cos(a));
    EXPECT_NEAR(c1.x(), expected.x(), 1.0);
    EXPECT_NEAR(c1.y(), expected.y(), 1.0);
    EXPECT_GT(c1.x(), c0.x() + 5); // the head goes right

    EXPECT_GT(maxDifference(upright, leaning), 100);
    // The pill does not tilt.
    v.part = ZubView::Part::pill;
    const QImage pillLeaning = v.render(2);
    v.lean = 0;
    EXPECT_EQ(maxDifference(v.render(2), pillLeaning), 0);
}

TEST(ZubRender, SquashScalesAboutTheFoot)
{
    ZubView v(Mood::happy, 0, 0, 120);
    v.showsPill = false;
    const QPointF c0 = alphaCentroid(v.render(2));
    v.animation.squashY = 0.9;
    v.animation.hop = 3;
    const QPointF c1 = alphaCentroid(v.render(2));
    const QPointF f = v.foot() + QPointF(v.margin(), v.margin()); // in the image
    EXPECT_NEAR(c1.x(), c0.x(), 0.5);
    EXPECT_NEAR(c1.y(), f.y() - (f.y() - c0.y()) * 0.9 - 3, 1.0);
}

TEST(ZubRender, PopsTakeTheSeasonTint)
{
    // Happy has no extra, so the pops' row hangs alone: the middle capsule's
    // centre sits 0.25S above the top face (0.3S up, 0.05S lifted, half its height down).
    struct Case { std::optional<Season> season; uint32_t colour; };
    for (Case c : {Case{std::nullopt, 0x2B2233}, Case{Season::winter, 0x4F9EE0},
                   Case{Season::halloween, 0xE8772E}, Case{Season::valentine, 0xE24F85}}) {
        ZubView v(Mood::happy, 0, 0, 120);
        v.part = ZubView::Part::pops;
        v.season = c.season;
        const QRectF top = v.topRect();
        const QColor pop = layoutPixel(v.render(2), v, {top.center().x(), top.top() - 0.25 * 120});
        EXPECT_EQ(pop.alpha(), 255);
        EXPECT_LE(channelDistance(pop, QColor::fromRgb(c.colour)), 3) << std::hex << c.colour;
    }
}
