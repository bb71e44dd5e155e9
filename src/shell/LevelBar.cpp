#include "shell/LevelBar.h"

#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace dorvali {

LevelBar::LevelBar(QWidget *parent) : QWidget(parent)
{
    setFixedSize(130, 6);
}

void LevelBar::setValue(double value)
{
    const double v = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    if (v == value_)
        return;
    value_ = v;
    update();
}

void LevelBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0, 1, 0, -1);
    p.fillPath(brand::capsule(track), QColor(0, 0, 0, 26));
    if (value_ > 0) {
        QRectF fill = track;
        fill.setWidth(std::max(track.height(), track.width() * value_));
        p.fillPath(brand::capsule(fill), brand::accent());
    }
}

LevelPill::LevelPill(QWidget *parent) : QWidget(parent)
{
    setFont(styleFont(TextStyle::Caption2, QFont::Bold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LevelPill::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    updateGeometry();
    update();
}

QSize LevelPill::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text_) + 12, fm.height() + 3};
}

void LevelPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.fillPath(brand::capsule(r), brand::brandGradient(r));
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text_);
}

} // namespace dorvali
