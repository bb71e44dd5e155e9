#include "mascot/EarCups.h"

#include "mascot/Blur.h"
#include "mascot/Drawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace dorvali {

void EarCups::paint(QPainter &p, const QPointF &centre) const
{
    if (size <= 0)
        return;
    const double S = size;
    const double w = 0.16 * S, h = 0.3 * S, rowW = 0.98 * S;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (double x : {centre.x() - rowW / 2, centre.x() + rowW / 2 - w}) {
        const QRectF cup(x, centre.y() - h / 2, w, h);
        QPainterPath path;
        path.addRoundedRect(cup, 0.08 * S, 0.08 * S);
        paintBlurredPath(p, path.translated(0, 1), QColor(0, 0, 0, 51), 2,
                         QStringLiteral("earcup:%1").arg(S, 0, 'f', 3));
        QLinearGradient g(cup.topLeft(), cup.bottomLeft());
        g.setColorAt(0, hexColor(0x7DBCFF));
        g.setColorAt(1, hexColor(0x3F8FE8));
        p.fillPath(path, g);
        p.strokePath(path, QPen(QColor(255, 255, 255, 128), thinStroke(1, S)));
    }
    p.restore();
}

} // namespace dorvali
