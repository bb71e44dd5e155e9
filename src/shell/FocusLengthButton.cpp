#include "shell/FocusLengthButton.h"

#include "shell/BrandTheme.h"

#include <QPainter>

namespace dorvali {

namespace {
constexpr qreal kRadius = 5;
constexpr qreal kBorder = 1;
} // namespace

FocusLengthButton::FocusLengthButton(int minutes, QWidget *parent)
    : QPushButton(QStringLiteral("%1m").arg(minutes), parent), minutes_(minutes)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

void FocusLengthButton::setTinted(bool tinted)
{
    if (tinted == tinted_)
        return;
    tinted_ = tinted;
    update();
}

void FocusLengthButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool down = isDown();
    QColor fill, border, text;
    if (tinted_) {
        fill = down ? QColor(0x7A, 0x5A, 0xE0) : brand::violet();
        border = QColor(0x7A, 0x5A, 0xE0);
        text = Qt::white;
    } else {
        fill = down ? QColor(0xEC, 0xEC, 0xF0) : QColor(Qt::white);
        border = QColor(0, 0, 0, 46);
        text = QColor(0x1D, 0x1D, 0x1F);
    }
    // The border is the ring between the outline and the same shape inset by
    // its width, filled once: no stroke overlaps another at the corners.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF inner = outer.adjusted(kBorder, kBorder, -kBorder, -kBorder);
    const QPainterPath outerPath = brand::roundedRect(outer, kRadius);
    const QPainterPath innerPath = brand::roundedRect(inner, kRadius - kBorder);
    p.fillPath(innerPath, fill);
    p.fillPath(outerPath.subtracted(innerPath), border);
    if (!isEnabled())
        text.setAlphaF(0.45f);
    p.setPen(text);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, this->text());
    if (hasFocus())
        brand::paintFocusRingInside(p, rect(), kRadius, tinted_);
}

} // namespace dorvali
