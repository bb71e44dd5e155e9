#include "mascot/Blur.h"
#include "mascot/DrawingCache.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <functional>
#include <cmath>
#include <vector>

namespace dorvali {

namespace {

// One box pass over a line of premultiplied ARGB pixels (stride in pixels).
void boxLine(const quint32 *src, quint32 *dst, int n, int stride, int r)
{
    if (r <= 0) {
        for (int i = 0; i < n; ++i)
            dst[i * stride] = src[i * stride];
        return;
    }
    const int w = 2 * r + 1;
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](int i, int sign) {
        if (i < 0 || i >= n)
            return;
        const quint32 px = src[i * stride];
        sum[0] += sign * int(px >> 24);
        sum[1] += sign * int((px >> 16) & 0xff);
        sum[2] += sign * int((px >> 8) & 0xff);
        sum[3] += sign * int(px & 0xff);
    };
    for (int i = -r; i <= r; ++i)
        add(i, 1);
    for (int i = 0; i < n; ++i) {
        dst[i * stride] = (quint32((sum[0] + w / 2) / w) << 24) | (quint32((sum[1] + w / 2) / w) << 16)
                          | (quint32((sum[2] + w / 2) / w) << 8) | quint32((sum[3] + w / 2) / w);
        add(i - r, -1);
        add(i + r + 1, 1);
    }
}

DrawingCache<QImage> &blurCache()
{
    static DrawingCache<QImage> cache(4 * 1024 * 1024); // cost in pixels (16 MB)
    return cache;
}

// The image kept under `key`, or a new transparent one of `pixels` that
// `make` draws, then kept under `key` (an empty key keeps nothing).
QImage cachedImage(const QString &key, const QSize &pixels, const std::function<void(QImage &)> &make)
{
    auto draw = [&] {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        make(image);
        return image;
    };
    if (key.isEmpty())
        return draw();
    return blurCache().obtain(key, draw, [](const QImage &i) { return qsizetype(i.width()) * i.height(); });
}

// Paints into `image` in layout coordinates whose point `origin` is the
// image's top-left pixel, at `scale` pixels per point.
void paintInto(QImage &image, double scale, const QPointF &origin, const std::function<void(QPainter &)> &draw)
{
    QPainter ip(&image);
    ip.setRenderHint(QPainter::Antialiasing);
    ip.scale(scale, scale);
    ip.translate(-origin);
    draw(ip);
}

void paintBlurred(QPainter &p, const QPainterPath &shape, const QBrush &brush, double radius,
                  const QString &cacheKey)
{
    if (shape.isEmpty())
        return;
    const double scale = deviceScale(p);
    const double sigma = radius / 2; // blur radius reads as about two deviations
    const double pad = std::ceil(sigma * 3 + 2);
    const QRectF bounds = shape.boundingRect().adjusted(-pad, -pad, pad, pad);
    // Snap the origin to the device grid so cached pictures stay sharp.
    const QPointF origin(std::floor(bounds.left() * scale) / scale, std::floor(bounds.top() * scale) / scale);
    const QRectF local = bounds.translated(-origin);
    const QSize pixels(int(std::ceil(local.right() * scale)), int(std::ceil(local.bottom() * scale)));
    if (pixels.isEmpty())
        return;

    const QString key = cacheKey.isEmpty()
        ? QString()
        : QStringLiteral("%1|%2,%3,%4,%5|%6|%7|%8,%9")
              .arg(cacheKey)
              .arg(bounds.x() - origin.x(), 0, 'f', 3).arg(bounds.y() - origin.y(), 0, 'f', 3)
              .arg(bounds.width(), 0, 'f', 3).arg(bounds.height(), 0, 'f', 3)
              .arg(radius, 0, 'f', 3).arg(scale, 0, 'f', 3)
              .arg(origin.x() - std::floor(origin.x()), 0, 'f', 3)
              .arg(origin.y() - std::floor(origin.y()), 0, 'f', 3);
    QImage image = cachedImage(key, pixels, [&](QImage &fresh) {
        paintInto(fresh, scale, origin, [&](QPainter &ip) { ip.fillPath(shape, brush); });
        gaussianBlur(fresh, sigma * scale);
    });
    image.setDevicePixelRatio(scale);
    p.drawImage(origin, image);
}

} // namespace

void gaussianBlur(QImage &image, double sigma)
{
    if (sigma <= 0.2 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Box sizes for three passes that together approximate the Gaussian.
    const int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0)
        --wl;
    const int wu = wl + 2;
    const int m = int(std::round((12 * sigma * sigma - passes * wl * wl - 4 * passes * wl - 3 * passes)
                                 / (-4 * wl - 4)));
    const int w = image.width(), h = image.height();
    // 32-bit rows carry no padding, so a row is exactly w pixels.
    auto *px = reinterpret_cast<quint32 *>(image.bits());
    std::vector<quint32> tmp(size_t(w) * h);
    std::vector<int> sums(size_t(w) * 4);
    for (int pass = 0; pass < passes; ++pass) {
        const int r = ((pass < m ? wl : wu) - 1) / 2;
        if (r <= 0)
            continue;
        const int win = 2 * r + 1;
        // Across: one row at a time.
        for (int y = 0; y < h; ++y)
            boxLine(px + size_t(y) * w, tmp.data() + size_t(y) * w, w, 1, r);
        // Down: all columns together, row by row, so memory is read in order.
        std::fill(sums.begin(), sums.end(), 0);
        auto addRow = [&](int y, int sign) {
            if (y < 0 || y >= h)
                return;
            const quint32 *row = tmp.data() + size_t(y) * w;
            int *s = sums.data();
            for (int x = 0; x < w; ++x, s += 4) {
                const quint32 v = row[x];
                s[0] += sign * int(v >> 24);
                s[1] += sign * int((v >> 16) & 0xff);
                s[2] += sign * int((v >> 8) & 0xff);
                s[3] += sign * int(v & 0xff);
            }
        };
        for (int y = -r; y <= r; ++y)
            addRow(y, 1);
        for (int y = 0; y < h; ++y) {
            quint32 *out = px + size_t(y) * w;
            const int *s = sums.data();
            for (int x = 0; x < w; ++x, s += 4)
                out[x] = (quint32((s[0] + win / 2) / win) << 24) | (quint32((s[1] + win / 2) / win) << 16)
                         | (quint32((s[2] + win / 2) / win) << 8) | quint32((s[3] + win / 2) / win);
            addRow(y - r, -1);
            addRow(y + r + 1, 1);
        }
    }
}

void paintCachedPicture(QPainter &p, const QRectF &area, const QString &key,
                        const std::function<void(QPainter &)> &draw)
{
    const double scale = deviceScale(p);
    // Keep the picture on the device grid: the sub-pixel phase is part of the key.
    const QPointF origin(std::floor(area.left() * scale) / scale, std::floor(area.top() * scale) / scale);
    const QPointF phase = area.topLeft() - origin;
    const QSize pixels(int(std::ceil((area.width() + phase.x()) * scale)),
                       int(std::ceil((area.height() + phase.y()) * scale)));
    if (pixels.isEmpty())
        return;
    const QString fullKey = QStringLiteral("pic|%1|%2,%3|%4,%5|%6")
                                .arg(key)
                                .arg(area.width(), 0, 'f', 3).arg(area.height(), 0, 'f', 3)
                                .arg(phase.x() * scale, 0, 'f', 2).arg(phase.y() * scale, 0, 'f', 2)
                                .arg(scale, 0, 'f', 3);
    QImage image = cachedImage(fullKey, pixels, [&](QImage &fresh) { paintInto(fresh, scale, origin, draw); });
    image.setDevicePixelRatio(scale);
    p.drawImage(origin, image);
}

void paintBlurredPath(QPainter &p, const QPainterPath &path, const QBrush &brush, double radius,
                      const QString &cacheKey)
{
    paintBlurred(p, path, brush, radius, cacheKey);
}

void paintBlurredStroke(QPainter &p, const QPainterPath &path, const QBrush &brush, double width,
                        double radius, const QString &cacheKey)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    paintBlurred(p, stroker.createStroke(path), brush, radius, cacheKey);
}

double deviceScale(const QPainter &p)
{
    // The device transform holds the pixel ratio of what is really painted
    // on: a widget drawn into an image of another ratio (a grab) paints
    // through the widget, whose own ratio would not say it.
    const QTransform t = p.deviceTransform();
    const double s = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    return s > 0 ? s : 1.0;
}

void clearBlurCache()
{
    blurCache().clear();
}

} // namespace dorvali
