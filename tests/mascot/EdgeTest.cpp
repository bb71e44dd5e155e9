#include "RenderSupport.h"

#include "core/Hat.h"
#include "mascot/ZubView.h"

#include <QString>
#include <gtest/gtest.h>

using namespace dorvali;

namespace {

constexpr int kFaint = 8; // of 255

// The first pixel in the outermost row or column of an image that is more
// than faintly opaque, as "x,y" and its opacity; empty when the border is
// clear. The faint tails of the soft shadows (a few percent) may reach it.
QString opaqueEdgePixel(const QImage &image)
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = img.width(), h = img.height();
    auto opaque = [&](int x, int y) { return qAlpha(img.pixel(x, y)) > kFaint; };
    for (int x = 0; x < w; ++x)
        for (int y : {0, h - 1})
            if (opaque(x, y))
                return QStringLiteral("%1,%2 (%3)").arg(x).arg(y).arg(qAlpha(img.pixel(x, y)));
    for (int y = 0; y < h; ++y)
        for (int x : {0, w - 1})
            if (opaque(x, y))
                return QStringLiteral("%1,%2 (%3)").arg(x).arg(y).arg(qAlpha(img.pixel(x, y)));
    return {};
}

} // namespace

// Nothing Zub wears or shows is cut at the edge of its image: hats, the
// sleepy z's, the flame, the party popper, the glow and the pill's shadow all
// stay inside the margin around the layout box.
TEST(ZubEdges, NoMoodHatOrSizeReachesTheImageEdge)
{
    int checked = 0;
    for (double size : {15.0, 34.0, 70.0, 120.0})
        for (Mood mood : allMoods)
            for (Hat hat : allHats()) {
                ZubView v(mood, 0, 88, size);
                v.hat = hat;
                v.glow = true;
                v.season = Season::winter;
                v.showsPill = size >= 34;
                // The busiest moods again at the density of a sharp screen.
                const bool twice = hat == Hat::none || mood == Mood::fire || mood == Mood::asleep;
                for (double dpr : {1.0, 2.0}) {
                    if (dpr == 2 && !twice)
                        continue;
                    const QString at = opaqueEdgePixel(v.render(dpr));
                    EXPECT_TRUE(at.isEmpty())
                        << moodRawValue(mood).toStdString() << " wearing "
                        << hatRawValue(hat).toStdString() << " at " << size << " x" << dpr
                        << ": opaque pixel at " << at.toStdString();
                    ++checked;
                }
            }
    EXPECT_GT(checked, 0);
}
