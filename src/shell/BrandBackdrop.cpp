#include "shell/BrandBackdrop.h"

#include "shell/BrandTheme.h"

#include <QPainter>
#include <QRadialGradient>

namespace dorvali {

BrandBackdrop::BrandBackdrop(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BrandBackdrop::paint(QPainter &p, const QRectF &rect)
{
    struct Glow {
        QColor color;
        qreal ux, uy, radius;
    };
    static const Glow glows[] = {
        {QColor(236, 220, 255), 0.85, 0.12, 340},
        {QColor(255, 225, 236), 0.08, 0.90, 300},
        {QColor(255, 238, 221), 0.95, 0.95, 280},
        {QColor(243, 233, 255), 0.10, 0.08, 260},
    };
    p.save();
    p.fillRect(rect, brand::cream());
    for (const Glow &g : glows) {
        const QPointF centre(rect.left() + g.ux * rect.width(), rect.top() + g.uy * rect.height());
        QRadialGradient grad(centre, g.radius);
        grad.setColorAt(0, g.color);
        QColor clear = g.color;
        clear.setAlpha(0);
        grad.setColorAt(1, clear);
        p.fillRect(rect, grad);
    }
    p.restore();
}

void BrandBackdrop::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, rect());
}

} // namespace dorvali
