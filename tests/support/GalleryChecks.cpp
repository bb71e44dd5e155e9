#include "GalleryChecks.h"

namespace dorvali::test {

QString clippedAtEdge(const QImage &image)
{
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    // The faint tails of the soft shadows (a few percent, of a fixed size in
    // points) may reach the border of the smallest drawings; ink may not.
    constexpr int faint = 8; // of 255
    auto inked = [&](int x, int y) { return qAlpha(img.pixel(x, y)) > faint; };
    for (int x = 0; x < w; ++x) {
        if (inked(x, 0))
            return QStringLiteral("ink on the top edge at x=%1").arg(x);
        if (inked(x, h - 1))
            return QStringLiteral("ink on the bottom edge at x=%1").arg(x);
    }
    for (int y = 0; y < h; ++y) {
        if (inked(0, y))
            return QStringLiteral("ink on the left edge at y=%1").arg(y);
        if (inked(w - 1, y))
            return QStringLiteral("ink on the right edge at y=%1").arg(y);
    }
    return {};
}

QString sameAsNeutral(const QImage &image, const QImage &neutral)
{
    if (image.size() != neutral.size())
        return {};
    if (image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        == neutral.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        return QStringLiteral("the same as the neutral image");
    return {};
}

} // namespace dorvali::test
