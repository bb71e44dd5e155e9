#pragma once
#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <functional>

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

// Draws a picture that `draw` paints in layout coordinates inside `area`,
// rendered once per device scale and kept under `key` (which must name every
// input of the picture besides the area and the scale).
void paintCachedPicture(QPainter &p, const QRectF &area, const QString &key,
                        const std::function<void(QPainter &)> &draw);

// Device pixels per point of the painter's current coordinates.
double deviceScale(const QPainter &p);

// Drops every blurred image and picture held (benchmarks start cold).
void clearBlurCache();

} // namespace dorvali
