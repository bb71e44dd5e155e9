#pragma once
#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QString>

class QPainter;

namespace dorvali {

// Gaussian blur (three box passes each way) of an ARGB32 premultiplied image;
// sigma in pixels.
void gaussianBlur(QImage &image, double sigmaPixels);

// Fills `path` with `brush`, blurred with `radius` points, into the painter at
// its current transform. The blurred image is cached under `cacheKey` (which
// must name everything that changes the picture besides the path's bounds,
// the radius and the device scale); an empty key skips the cache.
void paintBlurredPath(QPainter &p, const QPainterPath &path, const QBrush &brush, double radius,
                      const QString &cacheKey);

// Same for a stroke of the path.
void paintBlurredStroke(QPainter &p, const QPainterPath &path, const QBrush &brush, double width,
                        double radius, const QString &cacheKey);

// How many blurred images are held (tests).
int blurCacheCount();
void clearBlurCache();

} // namespace dorvali
