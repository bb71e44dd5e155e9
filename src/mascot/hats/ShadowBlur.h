#pragma once
#include <QColor>
#include <QImage>

namespace dorvali {

// Turns a drawn silhouette into its soft shadow: the alpha channel blurred
// with a Gaussian of standard deviation `sigma` pixels (three box passes),
// tinted with `color` (whose alpha scales the result). The image keeps its size;
// leave a margin of about 3 sigma around the silhouette.
QImage shadowFromSilhouette(const QImage &silhouette, double sigma, const QColor &color);

} // namespace dorvali
