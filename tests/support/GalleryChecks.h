#pragma once
#include <QImage>
#include <QString>

namespace dorvali::test {

// What a gallery of drawings can catch. Each returns an empty string when the
// image passes, else what is wrong with it.

// Nothing drawn is cut off by the image's edge: no pixel of the outermost
// rows and columns carries ink (more than faintly opaque).
QString clippedAtEdge(const QImage &image);

// The image is not the same as the neutral one it is a variation of.
QString sameAsNeutral(const QImage &image, const QImage &neutral);

} // namespace dorvali::test
