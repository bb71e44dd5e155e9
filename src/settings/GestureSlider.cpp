/*
 * Turns a whole-number slider position into a fraction and tells user input apart from updates
 * made by the program. A position change goes out as moved unless showValue is running.
 * gestureEnded follows when a mouse button or a navigation key is released.
 */
#include "settings/GestureSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

namespace dorvali {

GestureSlider::GestureSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, steps);
    setSingleStep(10);
    setPageStep(100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractSlider::valueChanged, this, [this](int v) {
        if (!showing_)
            emit moved(double(v) / steps);
    });
}

void GestureSlider::showValue(double value)
{
    // NaN and infinities show as 0, since clamp would let NaN through to lround. 1.7 becomes
    // position 1000 and 0.25 becomes 250.
    const double v = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    // setValue emits valueChanged before it returns, so the flag has to cover exactly this call.
    showing_ = true;
    setValue(int(std::lround(v * steps)));
    showing_ = false;
}

void GestureSlider::mousePressEvent(QMouseEvent *e)
{
    pressed_ = true;
    if (e->button() == Qt::LeftButton) {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
        if (!handle.contains(e->position().toPoint())) {
            // Jump to the click, then let the press grab the knob there.
            const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
            // With a 200 px groove and a 20 px knob the span is 180; a click 100 px in gives x =
            // 90 and position 500.
            const int span = std::max(1, groove.width() - handle.width());
            const int x = int(e->position().x()) - groove.x() - handle.width() / 2;
            setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), x, span, opt.upsideDown));
        }
    }
    QSlider::mousePressEvent(e);
}

void GestureSlider::mouseReleaseEvent(QMouseEvent *e)
{
    QSlider::mouseReleaseEvent(e);
    if (pressed_) {
        pressed_ = false;
        emit gestureEnded();
    }
}

void GestureSlider::keyReleaseEvent(QKeyEvent *e)
{
    QSlider::keyReleaseEvent(e);
    if (e->isAutoRepeat())
        return;
    switch (e->key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
        emit gestureEnded();
        break;
    default:
        break;
    }
}

} // namespace dorvali
