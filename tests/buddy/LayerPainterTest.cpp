// Painting in bands of rows keeps to the region asked for, whatever its
// shape (a shaped window's region has a rectangle for nearly every row), and
// a change of contents dissolves one image into the other.
#include "mascot/layers/LayerPainter.h"
#include "mascot/layers/LayerTree.h"
#include "platform/fake/FakeClock.h"

#include <QPainter>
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

TEST(LayerPainter, ACrossFadeDissolvesWithoutLettingWhatLiesBelowShowThrough)
{
    FakeClock clock;
    LayerTree tree(clock);
    Layer *l = tree.make(QStringLiteral("face"));
    tree.addSublayer(tree.root(), l);
    const QRectF bounds(0, 0, 40, 40);
    tree.setFrame(tree.root(), bounds);
    tree.setFrame(l, bounds);
    // Grey with a black square; then the same with the square white.
    const auto face = [](QColor square) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(100, 100, 100));
        QPainter(&image).fillRect(QRect(10, 10, 8, 8), square);
        return image;
    };
    tree.begin(0, true);
    tree.setContents(l, face(Qt::black), 1);
    tree.commit();
    tree.begin(1);
    tree.setContents(l, face(Qt::white), 1);
    tree.commit();

    for (const double at : {0.2, 0.4, 0.6}) {
        clock.advance(0.2);
        QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::red);
        QPainter p(&canvas);
        paintLayerTree(p, tree, bounds.size(), bounds.size());
        p.end();
        const double fade = tree.presentation(l, LayerProperty::contentsFade);
        SCOPED_TRACE(at);
        ASSERT_GT(fade, 0.05);
        ASSERT_LT(fade, 0.95);
        // Where both images agree: the grey, with no red from below.
        EXPECT_EQ(canvas.pixel(2, 2), qRgb(100, 100, 100));
        EXPECT_EQ(canvas.pixel(30, 30), qRgb(100, 100, 100));
        // In the square: between black and white as far as the fade has gone.
        EXPECT_NEAR(qRed(canvas.pixel(13, 13)), 255 * fade, 3);
        EXPECT_EQ(qGreen(canvas.pixel(13, 13)), qRed(canvas.pixel(13, 13)));
    }
}
