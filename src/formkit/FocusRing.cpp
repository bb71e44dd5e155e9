#include "formkit/FocusRing.h"

#include "shell/BrandTheme.h"

#include <QPainter>

namespace dorvali {

void paintFocusRing(QPainter &p, const QPainterPath &outline)
{
    QColor ring = brand::accent();
    ring.setAlphaF(0.5);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ring, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.restore();
}

} // namespace dorvali
