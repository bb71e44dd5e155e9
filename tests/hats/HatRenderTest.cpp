#include "mascot/hats/HatPainter.h"
#include "mascot/hats/HatView.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace dorvali;

namespace {

constexpr double S = 100;

// Renders a hat hung from a band at (100, 150) in a 200 × 220 canvas, at
// device-pixel ratio `dpr`.
QImage render(Hat hat, double s = S, double dpr = 1)
{
    QImage img(QSize(200, 220) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const HatView v(hat, s);
    const QSizeF box = v.boxSize();
    if (HatView::isGlasses(hat))
        v.paint(p, QRectF(QPointF(100 - box.width() / 2, 110 - box.height() / 2), box));
    else
        v.paint(p, QRectF(QPointF(100 - box.width() / 2, 150), box));
    return img;
}

// Bounding box of pixels with alpha above `threshold`, in device pixels.
QRect inkBounds(const QImage &img, int threshold = 8)
{
    int minX = img.width(), minY = img.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(line[x]) > threshold) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    return maxX < 0 ? QRect() : QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

// Colour at a point of the canvas, un-premultiplied.
QColor colourAt(const QImage &img, QPointF pt)
{
    return img.pixelColor(int(pt.x()), int(pt.y()));
}

bool near(const QColor &a, uint32_t rgb, int tolerance = 12)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return std::abs(a.red() - r) <= tolerance && std::abs(a.green() - g) <= tolerance &&
           std::abs(a.blue() - b) <= tolerance;
}

} // namespace

TEST(HatRender, NoneDrawsNothing)
{
    EXPECT_TRUE(inkBounds(render(Hat::none)).isNull());
}

TEST(HatRender, SizesOutsideTheUsualRangeDrawSafely)
{
    // A size that is not a positive, finite number draws nothing; very small
    // and very large sizes draw without trouble.
    const double nothing[] = {0, -40, std::nan(""), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double s : nothing) {
        for (Hat hat : allHats()) {
            const HatView v(hat, s);
            EXPECT_TRUE(v.boxSize().isEmpty()) << hatRawValue(hat).toStdString() << " " << s;
            EXPECT_TRUE(v.drawing().isEmpty());
            EXPECT_TRUE(inkBounds(render(hat, s)).isNull()) << hatRawValue(hat).toStdString() << " " << s;
        }
    }
    for (double s : {1e-6, 1e6}) {
        for (Hat hat : {Hat::headphones, Hat::crown, Hat::halo, Hat::cap, Hat::heartGlasses})
            render(hat, s, 2);
    }
}

TEST(HatRender, EveryHatDrawsWhereItsPiecesSay)
{
    // Where the ink lands, in canvas points (band top centre at (100, 150)).
    struct Case {
        Hat hat;
        QRectF expected; // multiples of S relative to the band's top centre
    };
    const Case cases[] = {
        // The crown: 0.4 wide, from 0.16 above the band to 0.04 below, plus its shadow.
        {Hat::crown, {-0.2, -0.2, 0.4, 0.24}},
        {Hat::headband, {-0.37, 0.07, 0.8, 0.075}},
        {Hat::beanie, {-0.34, -0.17, 0.68, 0.29}},
        {Hat::chef, {-0.205, -0.28, 0.41, 0.28}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(hatRawValue(c.hat).toStdString());
        const QRect ink = inkBounds(render(c.hat));
        ASSERT_FALSE(ink.isNull());
        const QRectF want(100 + c.expected.x() * S, 150 + c.expected.y() * S, c.expected.width() * S,
                          c.expected.height() * S);
        // Allow for strokes, antialiasing and shadows.
        EXPECT_NEAR(ink.left(), want.left(), 6);
        EXPECT_NEAR(ink.top(), want.top(), 6);
        EXPECT_NEAR(ink.right() + 1, want.right(), 8);
        EXPECT_NEAR(ink.bottom() + 1, want.bottom(), 8);
    }
    // Every other hat draws something, at every size.
    for (Hat hat : allHats()) {
        if (hat == Hat::none)
            continue;
        for (double s : {34.0, 120.0})
            EXPECT_FALSE(inkBounds(render(hat, s)).isNull()) << hatRawValue(hat).toStdString() << " " << s;
    }
}

TEST(HatRender, PaintsLandOnTheirPieces)
{
    // Party hat pompom (0xFFD45C), before the hat's turn: sample the middle.
    {
        const HatView v(Hat::partyHat, S);
        const QRectF box(QPointF(100 - v.boxSize().width() / 2, 150), v.boxSize());
        const QImage img = render(Hat::partyHat);
        EXPECT_TRUE(near(colourAt(img, v.placement(box).map(QPointF(0, 0.14 * S))), 0xFFD45C));
    }
    // The propeller's dome runs from teal at its left end through blue at its
    // top to red at its right end (a clockwise sweep from the right).
    {
        const QImage img = render(Hat::propeller);
        const QPointF base(100, 150 - 0.16 * S + 0.1 * S); // the dome's base centre
        const QColor top = colourAt(img, base + QPointF(0, -0.17 * S));
        const QColor left = colourAt(img, base + QPointF(-0.26 * S, -0.01 * S));
        const QColor right = colourAt(img, base + QPointF(0.26 * S, -0.01 * S));
        EXPECT_GT(top.blue(), top.red()) << top.name().toStdString();
        EXPECT_GT(left.green(), left.red()) << left.name().toStdString();
        EXPECT_GT(right.red(), right.blue()) << right.name().toStdString();
        // Nothing below the dome's flat base (the lower half is masked).
        EXPECT_EQ(colourAt(img, base + QPointF(-0.2 * S, 0.05 * S)).alpha(), 0);
    }
    // The top hat's crown shades from left to right.
    {
        const HatView v(Hat::topHat, S);
        const QRectF box(QPointF(100 - v.boxSize().width() / 2, 150), v.boxSize());
        const QImage img = render(Hat::topHat);
        const QTransform t = v.placement(box);
        const QColor l = colourAt(img, t.map(QPointF(-0.15 * S, 0.1 * S)));
        const QColor r = colourAt(img, t.map(QPointF(0.15 * S, 0.1 * S)));
        EXPECT_GT(l.red(), r.red());
    }
}

TEST(HatRender, ShadowsFallBehindAndBelow)
{
    // The crown's shadow shows just below its base, which is otherwise empty.
    const QImage img = render(Hat::crown, S, 2);
    const QPointF belowBase(100, 150 + 0.04 * S + 1.5);
    const QColor c = colourAt(img, belowBase * 2);
    EXPECT_GT(c.alpha(), 0);
    EXPECT_LT(c.alpha(), 90);
    EXPECT_LT(c.red(), 60);
    // The blur is measured in points: the same spot below the base is as dark
    // at device-pixel ratio 1 as at 2.
    const QImage one = render(Hat::crown, S, 1);
    for (double below : {1.0, 2.0, 3.0}) {
        const QPointF at(100, 150 + 0.04 * S + below);
        EXPECT_NEAR(colourAt(one, at).alpha(), colourAt(img, at * 2).alpha(), 12) << below;
    }
    // Each headphone cup casts its shadow below itself: the two cups are the
    // same shape, so their shadows are the same too, each under its own cup.
    clearHatPictureCache();
    const QImage phones = render(Hat::headphones, S, 2);
    const double cupBottom = 150 - 0.15 * S + 0.47 * S + 0.13 * S;
    for (double below : {0.5, 1.0, 1.5, 2.0}) {
        const QColor l = colourAt(phones, QPointF(100 - 0.415 * S, cupBottom + below) * 2);
        const QColor r = colourAt(phones, QPointF(100 + 0.415 * S, cupBottom + below) * 2);
        EXPECT_GT(l.alpha(), 0) << below;
        EXPECT_LT(l.alpha(), 200) << below;
        EXPECT_NEAR(l.alpha(), r.alpha(), 3) << below;
    }
    // Nothing shades the free space between the cups, below the band.
    EXPECT_EQ(colourAt(phones, QPointF(100, cupBottom) * 2).alpha(), 0);
    // The halo floats 0.24 to 0.12 above the band; its yellow glow reaches
    // outside the ring by a few radii (0.04 S each) but not much further.
    const QImage halo = render(Hat::halo);
    const QColor glow = colourAt(halo, QPointF(100, 150 - 0.24 * S - 0.04 * S));
    EXPECT_GT(glow.alpha(), 10);
    EXPECT_TRUE(near(glow, 0xFFD45C, 40)) << glow.name().toStdString();
    const QRect ink = inkBounds(halo, 2);
    EXPECT_GT(ink.top(), 150 - 0.24 * S - 0.04 * S * 4);
    EXPECT_LT(ink.top(), 150 - 0.24 * S - 0.04 * S);
    EXPECT_GT(ink.left(), 100 - 0.25 * S - 0.04 * S * 4);
    EXPECT_LT(ink.left(), 100 - 0.25 * S - 0.04 * S);
}

TEST(HatRender, SameInputsGiveTheSamePicture)
{
    for (Hat hat : {Hat::headphones, Hat::cap, Hat::laurel, Hat::heartGlasses})
        EXPECT_EQ(render(hat, 120, 2), render(hat, 120, 2)) << hatRawValue(hat).toStdString();
}

TEST(HatRender, DevicePixelRatioScalesThePicture)
{
    // The same hat at DPR 2 covers twice the pixels in each direction,
    // shadows included.
    for (Hat hat : {Hat::crown, Hat::chef, Hat::wizard}) {
        SCOPED_TRACE(hatRawValue(hat).toStdString());
        const QRect one = inkBounds(render(hat, S, 1), 20);
        const QRect two = inkBounds(render(hat, S, 2), 20);
        EXPECT_NEAR(two.width(), 2 * one.width(), 4);
        EXPECT_NEAR(two.height(), 2 * one.height(), 4);
        EXPECT_NEAR(two.top(), 2 * one.top(), 3);
    }
}

namespace {

// Largest per-channel difference between two images of the same size.
int maxDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            worst = std::max({worst, std::abs(qRed(la[x]) - qRed(lb[x])), std::abs(qGreen(la[x]) - qGreen(lb[x])),
                              std::abs(qBlue(la[x]) - qBlue(lb[x])), std::abs(qAlpha(la[x]) - qAlpha(lb[x]))});
        }
    }
    return worst;
}

QImage blankCanvas(double dpr)
{
    QImage img(QSize(200, 220) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    return img;
}

} // namespace

TEST(HatRender, KeptPicturesMatchDirectDrawing)
{
    // A hat is drawn once and then copied; the copy must land exactly where
    // direct drawing would, also at fractional positions.
    for (Hat hat : {Hat::crown, Hat::partyHat, Hat::halo, Hat::headphones, Hat::sunglasses}) {
        for (QPointF at : {QPointF(100, 150), QPointF(100.3, 150.55), QPointF(99.81, 149.07)}) {
            SCOPED_TRACE(hatRawValue(hat).toStdString());
            const HatView v(hat, S);
            const QRectF box(at - QPointF(v.boxSize().width() / 2, 0), v.boxSize());

            clearHatPictureCache();
            QImage first = blankCanvas(2), second = blankCanvas(2), direct = blankCanvas(2);
            {
                QPainter p(&first);
                v.paint(p, box);
            }
            {
                QPainter p(&second);
                v.paint(p, box); // from the kept picture
            }
            {
                QPainter p(&direct);
                p.setRenderHint(QPainter::Antialiasing);
                p.setTransform(v.placement(box));
                drawHatPieces(p, v.drawing());
            }
            EXPECT_EQ(first, second);
            EXPECT_LE(maxDifference(first, direct), 40);
            // Positions are kept to an eighth of a pixel.
            const QRect a = inkBounds(first, 40), b = inkBounds(direct, 40);
            EXPECT_LE(std::abs(a.left() - b.left()), 1);
            EXPECT_LE(std::abs(a.right() - b.right()), 1);
            EXPECT_LE(std::abs(a.top() - b.top()), 1);
            EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1);
        }
    }
}

TEST(HatRender, TurnedPaintersDrawDirectly)
{
    // Under a turned painter (the buddy's lean) the hat is drawn directly and
    // still lands where its transform says.
    QImage img = blankCanvas(1);
    {
        QPainter p(&img);
        p.translate(100, 150);
        p.rotate(90);
        p.translate(-100, -150);
        const HatView v(Hat::headband, S);
        v.paint(p, QRectF(QPointF(100 - v.boxSize().width() / 2, 150), v.boxSize()));
    }
    // The headband, 0.07 to 0.145 below the band, turned a quarter clockwise:
    // now left of the band's centre and tall; its knot's tails (on its right
    // end) now hang below and reach further left.
    const QRect ink = inkBounds(img);
    EXPECT_NEAR(ink.right() + 1, 100 - 0.07 * S, 2);
    EXPECT_LT(ink.left(), 100 - 0.145 * S);
    EXPECT_NEAR(ink.top(), 150 - 0.37 * S, 2);
    EXPECT_GT(ink.bottom(), 150 + 0.37 * S);
}

TEST(HatRender, TranslucentPaintsGiveThePixelsOfTheirPlainColour)
{
    // Translucent plain colours are painted through a one-colour brush of
    // another kind; the pixels must be those of the colour itself, on an
    // empty canvas and over other paint, for fills and thin strokes alike.
    const HatPaint paints[] = {HatPaint::solid(0xFFFFFF, 0.35), HatPaint::solid(0xFFFFFF, 0.55),
                               HatPaint::solid(0xB9771A, 0.6), HatPaint::solid(0xFFD45C, 0.9),
                               HatPaint::solid(0x000000, 0.22)};
    const HatPaint under = HatPaint::linear({0x5B5B66, 0x2A2A31});
    const QRectF box(6, 4, 40, 52);
    QPainterPath shape;
    shape.addEllipse(box);
    for (const HatPaint &paint : paints) {
        const QColor plain = paint.colors.first();
        for (bool overPaint : {false, true}) {
            auto draw = [&](const QBrush &brush) {
                QImage img(QSize(60, 64) * 2, QImage::Format_ARGB32_Premultiplied);
                img.setDevicePixelRatio(2);
                img.fill(Qt::transparent);
                QPainter p(&img);
                p.setRenderHint(QPainter::Antialiasing);
                if (overPaint)
                    p.fillRect(box, hatBrush(under, box));
                p.fillPath(shape, brush);
                p.strokePath(shape.translated(3.3, 2.7), QPen(brush, 1));
                return img;
            };
            EXPECT_EQ(draw(hatBrush(paint, box)), draw(QBrush(plain)))
                << plain.name(QColor::HexArgb).toStdString() << (overPaint ? " over paint" : " alone");
        }
    }
}

TEST(HatRender, ShadowsKeepToThePaintersClip)
{
    // Drawn straight onto a one-to-one canvas, a hat's shadow stays inside the
    // clip the caller set, and matches an unclipped drawing inside it.
    for (Hat hat : {Hat::chef, Hat::halo, Hat::headphones}) {
        SCOPED_TRACE(hatRawValue(hat).toStdString());
        const HatView v(hat, 120);
        const QRectF box(QPointF(100 - v.boxSize().width() / 2, 150), v.boxSize());
        const QRect clip(0, 0, 200, 112);
        auto draw = [&](bool clipped) {
            QImage img = blankCanvas(1);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            if (clipped)
                p.setClipRect(clip);
            p.setTransform(v.placement(box), true);
            drawHatPieces(p, v.drawing());
            return img;
        };
        const QImage whole = draw(false), clipped = draw(true);
        ASSERT_GT(inkBounds(whole).bottom(), clip.bottom());
        EXPECT_LE(inkBounds(clipped).bottom(), clip.bottom());
        EXPECT_EQ(clipped.copy(clip), whole.copy(clip));
    }
}
