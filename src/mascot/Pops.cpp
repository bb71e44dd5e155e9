#include "mascot/Pops.h"

#include "mascot/Drawing.h"

#include <QPainter>
#include <QPainterPath>

namespace dorvali {

QSizeF Pops::frameSize() const
{
    return {(3 * 0.075 + 2 * 0.13) * size, 0.2 * size};
}

void Pops::paint(QPainter &p, const QPointF &centre) const
{
    if (size <= 0)
        return;
    const double S = size;
    const double w = 0.075 * S, h = 0.2 * S;
    const QSizeF frame = frameSize();
    const double left = centre.x() - frame.width() / 2;
    const double bottom = centre.y() + frame.height() / 2;
    const QColor fill = hexColor(tint.value_or(kDefaultColour));
    const QPen outline(QColor(255, 255, 255, 217), thinStroke(1.5, S));
    static constexpr double kTurn[3] = {-28, 0, 28};

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i) {
        const double cx = left + w / 2 + i * (w + 0.13 * S);
        const double lift = i == 1 ? 0.05 * S : 0;
        p.save();
        // Turn about the capsule's centre, then stretch about its foot.
        p.translate(cx, bottom - h / 2 - lift);
        p.rotate(kTurn[i]);
        p.translate(0, h / 2);
        p.scale(1, stretch[size_t(i)]);
        const QRectF capsule(-w / 2, -h, w, h);
        QPainterPath path;
        path.addRoundedRect(capsule, w / 2, w / 2);
        p.fillPath(path, fill);
        p.strokePath(path, outline);
        p.restore();
    }
    p.restore();
}

} // namespace dorvali
