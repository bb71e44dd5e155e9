#include "formkit/ElidedLabel.h"
#include "shell/TextStyle.h"

#include <QPainter>

namespace dorvali {

ElidedLabel::ElidedLabel(const QFont &font, const QColor &color, QWidget *parent)
    : QWidget(parent), color_(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    // The text may be another program's (an application's name): shown, never interpreted.
    setToolTip(plainToolTip(text));
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

QString ElidedLabel::shownText() const
{
    // Line breaks from elsewhere stay on one line.
    QString line = text_;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(line, Qt::ElideRight, width());
}

QSize ElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text_) + 1, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) * 3, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(isEnabled() ? color_ : QColor(color_.red(), color_.green(), color_.blue(), color_.alpha() / 2));
    p.setFont(font());
    // Drawn as plain text: no markup is ever interpreted.
    p.drawText(rect(), int(alignment_) | Qt::TextSingleLine, shownText());
}

} // namespace dorvali
