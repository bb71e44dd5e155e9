#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <algorithm>
#include <cstdlib>

namespace dorvali::test {

// The pixel under a point in layout coordinates, un-premultiplied.
inline QColor pixelAt(const QImage &image, const QPointF &point)
{
    const double dpr = image.devicePixelRatio();
    return image.pixelColor(int(point.x() * dpr), int(point.y() * dpr));
}

// The pixel under a point in a view's layout coordinates, in an image of the
// view from ZubView::render() (which keeps the view's margin around the layout).
template <typename View>
QColor layoutPixel(const QImage &image, const View &view, const QPointF &point)
{
    return pixelAt(image, point + QPointF(view.margin(), view.margin()));
}

inline int channelDistance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// Largest per-channel difference between two images of one size (premultiplied).
inline int maxDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (x.size() != y.size())
        return 256;
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const quint32 *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const quint32 *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            for (int s : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(int((p[col] >> s) & 0xff) - int((q[col] >> s) & 0xff)));
    }
    return worst;
}

inline bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace dorvali::test
