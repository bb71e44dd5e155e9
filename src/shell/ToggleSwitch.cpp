#include "shell/ToggleSwitch.h"

#include "shell/BrandTheme.h"

#include <QPainter>

namespace dorvali {

ToggleSwitch::ToggleSwitch(const QString &accessibleLabel, QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setText(accessibleLabel);
    setAccessibleName(accessibleLabel);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QPainterPath shape = brand::capsule(track);
    p.fillPath(shape, isChecked() ? brand::accent() : QColor(0, 0, 0, 38));
    const qreal d = track.height() - 3;
    const qreal x = isChecked() ? track.right() - 1.5 - d : track.left() + 1.5;
    QPainterPath knob;
    knob.addEllipse(QRectF(x, track.top() + 1.5, d, d));
    brand::paintShadow(p, knob, QColor(0, 0, 0, 60), 1.5, QPointF(0, 0.5));
    p.fillPath(knob, Qt::white);
    if (hasFocus())
        brand::paintFocusRing(p, brand::capsule(QRectF(rect()).adjusted(1, 1, -1, -1)));
}

} // namespace dorvali
