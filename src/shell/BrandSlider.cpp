#include "shell/BrandSlider.h"

#include "shell/BrandTheme.h"
#include "shell/WheelNeedsFocus.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

namespace dorvali {

namespace {
constexpr qreal knob = 18;
} // namespace

BrandSlider::BrandSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, ticks);
    setSingleStep(arrowStep);
    setPageStep(pageStep);
    setFixedHeight(22);
    setCursor(Qt::PointingHandCursor);
    wheelNeedsFocus(this);
}

// A left click on the track puts the knob under the pointer and holds it
// there as if it had been grabbed: one edit, finished on release, and no
// paging that repeats while the button is held.
void BrandSlider::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && isEnabled()) {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
        if (!handle.contains(e->position().toPoint())) {
            const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
            const int span = groove.width() - handle.width();
            const int at = int(std::lround(e->position().x())) - groove.x() - handle.width() / 2;
            setSliderDown(true);
            setSliderPosition(
                QStyle::sliderValueFromPosition(minimum(), maximum(), std::clamp(at, 0, std::max(span, 0)), span));
        }
    }
    QSlider::mousePressEvent(e);
}

// The track and a round white knob, in the brand violet up to the value.
// (Painted here rather than by a style sheet: style sheets are slow to apply.)
void BrandSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const qreal cy = height() / 2.0;
    const qreal left = knob / 2, right = width() - knob / 2;
    const qreal x = std::clamp<qreal>(handle.center().x() + 0.5, left, right);
    const QRectF track(left - 2, cy - 2, right - left + 4, 4);
    p.fillPath(brand::capsule(track), QColor(0, 0, 0, 26));
    const QRectF filled(track.left(), track.top(), x - track.left(), track.height());
    p.fillPath(brand::capsule(filled), isEnabled() ? brand::violet() : QColor(0, 0, 0, 46));
    // The ring goes round the whole track, under the knob: a ring round the
    // knob alone would be small, and half lost on the violet fill.
    if (hasFocus())
        brand::paintFocusRing(p, brand::capsule(track.adjusted(-3, -3, 3, 3)));
    QPainterPath circle;
    circle.addEllipse(QRectF(x - knob / 2, cy - knob / 2, knob, knob));
    brand::paintShadow(p, circle, QColor(0, 0, 0, isEnabled() ? 60 : 30), 2, QPointF(0, 0.5));
    p.fillPath(circle, isEnabled() ? QColor(Qt::white) : QColor(246, 246, 246));
    p.setPen(QPen(QColor(0, 0, 0, 30), 0.8));
    p.drawPath(circle);
}

} // namespace dorvali
