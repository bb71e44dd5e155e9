#include "shell/GlassCard.h"

#include "shell/BrandTheme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace dorvali {

GlassCard::GlassCard(qreal radius, bool highlighted, QWidget *parent)
    : QWidget(parent), radius_(radius), highlighted_(highlighted)
{
    new QVBoxLayout(this);
    applyMargins();
}

void GlassCard::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    update();
}

void GlassCard::applyMargins()
{
    const QMargins m = shadowMargins();
    layout()->setContentsMargins(m.left() + padding_, m.top() + padding_, m.right() + padding_,
                                 m.bottom() + padding_);
}

QRectF GlassCard::cardRect() const { return QRectF(rect().marginsRemoved(shadowMargins())); }

void GlassCard::paint(QPainter &p, const QRectF &card, qreal radius, bool highlighted)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = brand::roundedRect(card, radius);
    QColor shadow(90, 60, 160);
    shadow.setAlphaF(highlighted ? 0.22 : 0.12);
    brand::paintShadow(p, shape, shadow, highlighted ? 14 : 18,
                       QPointF(0, highlighted ? 8 : 10));
    QColor fill(255, 255, 255);
    fill.setAlphaF(highlighted ? 0.95 : 0.66);
    p.fillPath(shape, fill);
    if (highlighted)
        brand::strokeInside(p, shape, brand::violet(), 2);
    else
        brand::strokeInside(p, shape, Qt::white, 1);
    p.restore();
}

void GlassCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, cardRect(), radius_, highlighted_);
}

} // namespace dorvali
