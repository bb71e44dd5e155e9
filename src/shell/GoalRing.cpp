#include "shell/GoalRing.h"

#include "shell/BrandTheme.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace dorvali {

static constexpr qreal kLine = 2;

GoalRing::GoalRing(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GoalRing::setProgress(double progress)
{
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    if (p == progress_)
        return;
    progress_ = p;
    update();
}

double GoalRing::sweepDegrees(double progress)
{
    if (!std::isfinite(progress))
        return 0;
    return 360.0 * std::clamp(progress, 0.0, 1.0);
}

void GoalRing::paint(QPainter &p, const QRectF &frame, double progress)
{
    const qreal d = std::min(frame.width(), frame.height());
    QRectF circle(0, 0, d, d);
    circle.moveCenter(frame.center());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor track = brand::primaryLabel();
    track.setAlphaF(0.12);
    p.setPen(QPen(track, kLine, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
    const double sweep = sweepDegrees(progress);
    if (sweep > 0) {
        p.setPen(QPen(arcColor(), kLine, Qt::SolidLine, Qt::RoundCap));
        if (sweep >= 360) {
            p.drawEllipse(circle);
        } else {
            // Qt measures angles counter-clockwise from 3 o'clock in 1/16 degree.
            p.drawArc(circle, 90 * 16, -int(std::lround(sweep * 16)));
        }
    }
    p.restore();
}

void GoalRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The stroke is centred on the circle's edge: keep it inside the widget.
    paint(p, QRectF(rect()).adjusted(kLine / 2, kLine / 2, -kLine / 2, -kLine / 2), progress_);
}

} // namespace dorvali
