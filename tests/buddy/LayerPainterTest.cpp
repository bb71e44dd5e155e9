// Painting in bands of rows keeps to the region asked for, whatever its
// shape (a shaped window's region has a rectangle for nearly every row), and
// a change of contents dissolves one image into the other.
#include "mascot/layers/LayerPainter.h"
#include "mascot/layers/LayerTree.h"
#include "platform/fake/FakeClock.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace dorvali;

TEST(LayerPainter, PaintingInBandsKeepsToTheRegionAtEitherPixelRatio)
{
    QImage red(200, 300, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    // A staircase over more rows than one band, and a lone rectangle.
    QRegion region;
    for (int y = 0; y < 150; y += 3)
        region += QRect(20 + y / 3, 10 + y, 60, 3);
    region += QRect(150, 200, 10, 90);

    for (const double dpr : {1.0, 2.0}) {
        QImage canvas(QSize(200, 300) * dpr, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(dpr);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        paintLayerImagesInBands(p, region, {LayerImageDraw{nullptr, &red, QRectF(0, 0, 200, 300), QTransform(), 1}},
                                dpr);
        p.end();
        int wrong = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool painted = qAlpha(canvas.pixel(int(x * dpr), int(y * dpr))) > 0;
                wrong += painted != region.contains(QPoint(x, y));
            }
        EXPECT_EQ(wrong, 0) << "at " << dpr << "x";
    }
}

namespace {

// An image of `size` pixels drawn over `rect` (points, y down; empty: the
// layer's whole bounds) at `dpr` pixels per point.
struct Piece {
    QImage image;
    QRectF rect;
};

// Opaque, with colours that change from pixel to pixel (a piece laid a pixel
// off shows) and no red.
Piece gradient(QSize size, QRectF rect, double dpr, int hue)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(0, (hue + 3 * x) % 256, (200 - 2 * y + hue) % 256));
    image.setDevicePixelRatio(dpr);
    return {image, rect};
}

// Grey with a square of `square`: two such faces differ only in the square.
Piece face(QColor square)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(100, 100, 100));
    QPainter(&image).fillRect(QRect(10, 10, 8, 8), square);
    return {image, QRectF()};
}

const QRectF kBounds(0, 0, 40, 40);

// A tree of one layer over the whole bounds, showing `piece` (no fade).
struct OneLayer {
    explicit OneLayer(const Piece &piece, const char *name = "piece")
    {
        l = tree.make(QString::fromLatin1(name));
        tree.addSublayer(tree.root(), l);
        tree.setFrame(tree.root(), kBounds);
        tree.setFrame(l, kBounds);
        tree.begin(0, true);
        tree.setContents(l, piece.image, piece.image.devicePixelRatio(), piece.rect);
        tree.commit();
    }
    FakeClock clock;
    LayerTree tree{clock};
    Layer *l = nullptr;
};

// The layer drawn over `below` onto a canvas of `dpr` pixels per point.
QImage drawn(const LayerTree &tree, double dpr, QColor below)
{
    QImage canvas((kBounds.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(below);
    canvas.setDevicePixelRatio(dpr);
    QPainter p(&canvas);
    paintLayerTree(p, tree, kBounds.size(), kBounds.size());
    return canvas;
}

// One piece alone, as the layer draws it with no fade, over nothing.
QImage alone(const Piece &piece, double dpr)
{
    const OneLayer one(piece);
    return drawn(one.tree, dpr, Qt::transparent);
}

int channelGap(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

QRgb mix(QRgb a, QRgb b, double f)
{
    const auto m = [f](int x, int y) { return int(std::lround(x * (1 - f) + y * f)); };
    return qRgba(m(qRed(a), qRed(b)), m(qGreen(a), qGreen(b)), m(qBlue(a), qBlue(b)), m(qAlpha(a), qAlpha(b)));
}

} // namespace

TEST(LayerPainter, ACrossFadeDissolvesWithoutLettingWhatLiesBelowShowThrough)
{
    // A blink (one size, one place), a mood change (images trimmed to other
    // sizes at other places), a move, the same at 2x with cuts on half
    // points, a change of pixel ratio, and a cut off the pixel grid.
    const struct Case {
        const char *name;
        Piece from, into;
        double dpr;
        // Where the pixels are copied as they are: the last frame of the
        // fade and the image drawn alone agree exactly.
        bool exact;
    } cases[] = {
        {"same size", face(Qt::black), face(Qt::white), 1, true},
        {"other size", gradient({30, 30}, {5, 5, 30, 30}, 1, 0), gradient({24, 36}, {8, 2, 24, 36}, 1, 90), 1,
         true},
        {"other rect", gradient({30, 30}, {2, 2, 30, 30}, 1, 0), gradient({30, 30}, {8, 6, 30, 30}, 1, 90), 1, true},
        {"other size at 2x", gradient({60, 60}, {5, 5, 30, 30}, 2, 0),
         gradient({49, 71}, {8, 2.5, 24.5, 35.5}, 2, 90), 2, true},
        {"other pixel ratio", gradient({30, 30}, {5, 5, 30, 30}, 1, 0), gradient({48, 72}, {8, 2, 24, 36}, 2, 90),
         2, false},
        {"off the pixel grid", gradient({30, 30}, {5, 5, 30, 30}, 1, 0),
         gradient({24, 36}, {8.3, 2.7, 24, 36}, 1, 90), 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OneLayer one(c.from, "face");
        auto &[clock, tree, l] = one;
        tree.begin(1);
        tree.setContents(l, c.into.image, c.into.image.devicePixelRatio(), c.into.rect);
        tree.commit();
        const QImage from = alone(c.from, c.dpr), into = alone(c.into, c.dpr);
        const int tolerance = c.exact ? 2 : 6;

        for (const double at : {0.2, 0.4, 0.6}) {
            clock.advance(0.2);
            const QImage canvas = drawn(tree, c.dpr, Qt::red);
            const double fade = tree.presentation(l, LayerProperty::contentsFade);
            SCOPED_TRACE(at);
            ASSERT_GT(fade, 0.05);
            ASSERT_LT(fade, 0.95);
            int both = 0, shownThrough = 0, wrongAlone = 0;
            for (int y = 0; y < canvas.height(); ++y)
                for (int x = 0; x < canvas.width(); ++x) {
                    const QRgb a = from.pixel(x, y), b = into.pixel(x, y), shown = canvas.pixel(x, y);
                    if (qAlpha(a) == 255 && qAlpha(b) == 255) {
                        // Covered by both: their mix, with nothing of the red below.
                        ++both;
                        if (a == b ? shown != a : channelGap(shown, mix(a, b, fade)) > tolerance)
                            ++shownThrough;
                    } else if (qAlpha(a) == 255 && qAlpha(b) == 0) {
                        // What only one image covers fades out (or in) over what lies below.
                        wrongAlone += channelGap(shown, mix(a, qRgb(255, 0, 0), fade)) > tolerance;
                    } else if (qAlpha(a) == 0 && qAlpha(b) == 255) {
                        wrongAlone += channelGap(shown, mix(qRgb(255, 0, 0), b, fade)) > tolerance;
                    }
                }
            EXPECT_GT(both, 100);
            EXPECT_EQ(shownThrough, 0) << "pixels covered by both images that are not their mix";
            EXPECT_EQ(wrongAlone, 0);
        }

        // The blend is made once for a fade value, and the last one is the
        // new image as it is drawn alone.
        const qint64 made = crossFade(*l, 0.5).image->cacheKey();
        EXPECT_EQ(crossFade(*l, 0.5).image->cacheKey(), made);
        EXPECT_NE(crossFade(*l, 0.75).image->cacheKey(), made);
        const LayerCrossFade last = crossFade(*l, 1);
        QImage lastFrame((kBounds.size() * c.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        lastFrame.fill(Qt::transparent);
        lastFrame.setDevicePixelRatio(c.dpr);
        {
            QPainter p(&lastFrame);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(last.target, *last.image);
        }
        int jumps = 0;
        for (int y = 0; y < lastFrame.height(); ++y)
            for (int x = 0; x < lastFrame.width(); ++x)
                jumps += channelGap(lastFrame.pixel(x, y), into.pixel(x, y)) > (c.exact ? 0 : 48);
        EXPECT_EQ(jumps, 0) << "pixels that change when the fade ends";

        clock.advance(1);
        tree.step();
        EXPECT_TRUE(l->previousContents().isNull());
    }
}

// Everything drawn while a frame is handed out (its damage, its pixels, the
// shaped window's outline) shows the frame's one moment, however long the
// drawing takes: a cross-fade's blend is then made once for the frame.
TEST(LayerPainter, AFrameIsDrawnAtItsOneMomentAndItsBlendIsMadeOnce)
{
    const Piece from = gradient({30, 30}, {5, 5, 30, 30}, 1, 0), into = gradient({24, 36}, {8, 2, 24, 36}, 1, 90);
    OneLayer one(from, "top");
    auto &[clock, tree, l] = one;
    tree.begin(1);
    tree.setContents(l, into.image, 1, into.rect);
    tree.commit();

    const auto fadeDrawn = [&](qint64 *blend) {
        const std::vector<LayerImageDraw> draws = layerImages(tree, kBounds.size(), kBounds.size());
        EXPECT_EQ(draws.size(), 1u);
        EXPECT_TRUE(draws.at(0).crossFade);
        *blend = draws.at(0).image->cacheKey();
        return draws.at(0).fade;
    };
    int frames = 0;
    QObject::connect(&tree, &LayerTree::frame, [&] {
        ++frames;
        qint64 first = 0, second = 0;
        const double a = fadeDrawn(&first);
        clock.advance(0.1); // a slow drawing
        const double b = fadeDrawn(&second);
        EXPECT_EQ(a, b);
        EXPECT_EQ(first, second);
    });
    clock.advance(0.3);
    tree.step();
    EXPECT_EQ(frames, 1);
    // Outside a frame, a drawing shows the present, unless a moment is held
    // for a paint and what follows it.
    qint64 blend = 0, again = 0;
    const double before = fadeDrawn(&blend);
    clock.advance(0.1);
    const double later = fadeDrawn(&blend);
    EXPECT_GT(later, before);
    {
        const LayerTree::HeldMoment moment(tree);
        clock.advance(0.1);
        EXPECT_EQ(fadeDrawn(&again), later);
        EXPECT_EQ(again, blend);
    }
    EXPECT_GT(fadeDrawn(&again), later);
}
