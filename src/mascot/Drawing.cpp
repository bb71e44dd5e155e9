#include "mascot/Drawing.h"

#include "mascot/RoundedFont.h"

#include <QRectF>
#include <algorithm>

namespace dorvali {

QColor hexColor(uint32_t rgb, double opacity)
{
    QColor c(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
    c.setAlphaF(float(opacity));
    return c;
}

void addClockwiseArc(QPainterPath &path, const QPointF &centre, double radius, double from, double to)
{
    const QRectF rect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    if (path.elementCount() == 0)
        path.arcMoveTo(rect, -from);
    path.arcTo(rect, -from, -(to - from));
}

QFont pixelFont(double pixelSize, QFont::Weight weight) { return roundedFont(pixelSize, weight); }

double thinStroke(double points, double size)
{
    constexpr double kFullFrom = 34;
    return size >= kFullFrom ? points : points * std::max(0.0, size) / kFullFrom;
}

QLinearGradient standardGradient(const QColor &colour, const QRectF &box)
{
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, colour.lighter(112));
    g.setColorAt(1, colour);
    return g;
}

} // namespace dorvali
