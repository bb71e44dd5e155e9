#include "mascot/hats/ShadowBlur.h"

#include "mascot/Blur.h"

#include <QPainter>

namespace dorvali {

QImage shadowFromSilhouette(const QImage &silhouette, double sigma, const QColor &color)
{
    QImage out = silhouette.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&out);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(out.rect(), color);
    }
    if (sigma > 0.05)
        gaussianBlur(out, sigma);
    return out;
}

} // namespace dorvali
