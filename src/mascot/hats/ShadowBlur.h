#pragma once
#include <QColor>
#include <QImage>

namespace dorvali {

// Turns a drawn silhouette into its soft shadow: tinted with `color` (whose
// alpha scales the silhouette's), then blurred with a Gaussian of standard
// deviation `sigma` pixels. The image keeps its size; leave a margin of about
// 3 sigma around the silhouette.
QImage shadowFromSilhouette(const QImage &silhouette, double sigma, const QColor &color);

// The blur deviation, in points, of a shadow of the given radius: the radius
// reads as about two deviations, as for the buddy's other shadows.
inline double shadowSigma(double radius) { return radius / 2; }

} // namespace dorvali
