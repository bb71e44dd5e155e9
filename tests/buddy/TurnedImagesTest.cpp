// Painting with a cache of turned images puts them at whole device pixels,
// and an image turned in an earlier frame and copied gives the pixels
// turning it again gives.
#include "mascot/layers/LayerPainter.h"

#include <QPainter>
#include <QtMath>
#include <gtest/gtest.h>

using namespace dorvali;

namespace {

QImage keycap()
{
    // Soft-edged, with detail that shows any shift or resampling.
    QImage image(60, 70, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(240, 230, 210));
    p.setPen(QPen(QColor(40, 30, 50), 1.5));
    p.drawRoundedRect(QRectF(4.5, 4.5, 51, 61), 9, 9);
    for (int i = 0; i < 6; ++i)
        p.fillRect(QRectF(12 + i * 6, 20 + i * 5, 3, 3), QColor(20 * i, 200 - 30 * i, 90));
    return image;
}

QImage paint(const LayerImageDraw &d, double dpr, TurnedImages *turned)
{
    QImage canvas(QSize(160, 160) * dpr, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    if (turned)
        turned->nextFrame();
    paintLayerImagesInBands(p, QRegion(0, 0, 160, 160), {d}, dpr, turned);
    return canvas;
}

} // namespace

TEST(TurnedImages, CopiesOfATurnedImageMatchTurningItAtEveryPlace)
{
    const QImage image = keycap();
    struct Case {
        double degrees, dpr, opacity;
    } cases[] = {{6.3, 1, 1}, {-5.4, 1, 1}, {6.3, 2, 1}, {-2.25, 2, 0.6}, {90, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << "° at " << c.dpr << "x");
        TurnedImages turned;
        // A hop: the same turn at a new place every frame, whole pixels or not.
        for (const double y : {40.0, 38.3, 36.75, 35.5, 36.1, 38.9, 40.0}) {
            QTransform t;
            t.translate(50.4, y);
            t.rotate(c.degrees);
            const LayerImageDraw d{nullptr, &image, QRectF(0, 0, 60, 70), t, c.opacity};
            const QImage copied = paint(d, c.dpr, &turned);
            TurnedImages fresh;
            const QImage drawn = paint(d, c.dpr, &fresh);
            ASSERT_EQ(copied, drawn) << "at y " << y;
            // Drawn at whole device pixels: moving by one gives the same
            // pixels one over.
            QTransform t2 = t * QTransform::fromTranslate(1 / c.dpr, 0);
            TurnedImages another;
            const QImage moved = paint({nullptr, &image, QRectF(0, 0, 60, 70), t2, c.opacity}, c.dpr, &another);
            EXPECT_EQ(moved.copy(1, 0, moved.width() - 1, moved.height()),
                      drawn.copy(0, 0, drawn.width() - 1, drawn.height()));
        }
        EXPECT_EQ(turned.turnedCount(), 1);
    }
}

TEST(TurnedImages, AnImageWhoseTurnChangesEveryFrameIsNeverKept)
{
    // A stretch or a wiggle: each frame's turn or scale is new.
    const QImage image = keycap();
    TurnedImages turned;
    for (int i = 0; i < 10; ++i) {
        QTransform t;
        t.translate(50, 40);
        t.rotate(5);
        t.scale(1, 1 + i * 0.01);
        paint({nullptr, &image, QRectF(0, 0, 60, 70), t, 1}, 1, &turned);
    }
    EXPECT_EQ(turned.turnedCount(), 0);
}
