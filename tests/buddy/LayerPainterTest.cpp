// Painting in bands of rows keeps to the region asked for, whatever its
// shape (a shaped window's region has a rectangle for nearly every row).
#include "mascot/layers/LayerPainter.h"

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
