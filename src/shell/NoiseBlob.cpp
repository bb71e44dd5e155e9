#include "shell/NoiseBlob.h"

#include "shell/BrandTheme.h"

#include <QPainter>
#include <QRadialGradient>

namespace dorvali {

NoiseBlob::NoiseBlob(const QColor &color, qreal size, QWidget *parent)
    : QWidget(parent), color_(color), size_(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NoiseBlob::setColor(const QColor &color)
{
    color_ = color;
    update();
}

QSize NoiseBlob::sizeHint() const
{
    const QMargins m = shadowMargins();
    const int s = int(std::ceil(size_));
    return {s + m.left() + m.right(), s + m.top() + m.bottom()};
}

QRectF NoiseBlob::ballRect() const
{
    const QMargins m = shadowMargins();
    QRectF r(0, 0, size_, size_);
    r.moveCenter(QPointF(rect().center()) + QPointF(0.5, 0.5) +
                 QPointF((m.left() - m.right()) / 2.0, (m.top() - m.bottom()) / 2.0));
    return r;
}

void NoiseBlob::paint(QPainter &p, const QRectF &ball, const QColor &color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(ball);
    QColor shadow = color;
    shadow.setAlphaF(0.45);
    brand::paintShadow(p, circle, shadow, 3, QPointF(0, 2));
    p.fillPath(circle, brand::standardGradient(color, ball));
    const QPointF hl(ball.left() + 0.35 * ball.width(), ball.top() + 0.30 * ball.height());
    QRadialGradient shine(hl, highlightRadius(ball.width()));
    shine.setColorAt(0, QColor(255, 255, 255, 191));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(circle, shine);
    brand::strokeInside(p, circle, QColor(0, 0, 0, 20), 0.5);
    p.restore();
}

void NoiseBlob::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, ballRect(), color_);
}

} // namespace dorvali
