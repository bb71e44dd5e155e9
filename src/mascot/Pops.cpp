#include "mascot/Pops.h"

#include "mascot/Drawing.h"

#include <QPainter>
#include <QPainterPath>

namespace dorvali {

QSizeF Pops::frameSize() const
{
    return {(3 * 0.075 + 2 * 0.13) * size, 0.2 * size};
}

QRectF Pops::capsuleBounds() const
{
    const double w = 0.075 * size, h = 0.2 * size;
    const double pen = thinStroke(1.5, size) / 2 + 1; // the outline and its antialiased edge
    return QRectF(-w / 2, -h, w, h).adjusted(-pen, -pen, pen, pen);
}

QTransform Pops::capsulePlacement(int index, const QPointF &centre) const
{
    static constexpr double kTurn[3] = {-28, 0, 28};
    const double S = size;
    const double w = 0.075 * S, h = 0.2 * S;
    const QSizeF frame = frameSize();
    const double left = centre.x() - frame.width() / 2;
    const double bottom = centre.y() + frame.height() / 2;
    const double cx = left + w / 2 + index * (w + 0.13 * S);
    const double lift = index == 1 ? 0.05 * S : 0;
    // Turn about the capsule's centre; the foot is where it stretches from.
    QTransform t;
    t.translate(cx, bottom - h / 2 - lift);
    t.rotate(kTurn[index]);
    t.translate(0, h / 2);
    return t;
}

void Pops::paintCapsule(QPainter &p) const
{
    const double S = size;
    const double w = 0.075 * S, h = 0.2 * S;
    QPainterPath path;
    path.addRoundedRect(QRectF(-w / 2, -h, w, h), w / 2, w / 2);
    p.fillPath(path, hexColor(tint.value_or(kDefaultColour)));
    p.strokePath(path, QPen(QColor(255, 255, 255, 217), thinStroke(1.5, S)));
}

void Pops::paint(QPainter &p, const QPointF &centre) const
{
    if (size <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QTransform base = p.transform();
    for (int i = 0; i < 3; ++i) {
        p.setTransform(QTransform::fromScale(1, stretch[size_t(i)]) * capsulePlacement(i, centre) * base);
        paintCapsule(p);
    }
    p.restore();
}

} // namespace dorvali
