#include "shell/TextStyle.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

namespace dorvali {

QFont systemFont(qreal pixelSize, QFont::Weight weight)
{
    QFont f = QApplication::font();
    f.setPixelSize(int(pixelSize + 0.5));
    f.setWeight(weight);
    return f;
}

QFont styleFont(TextStyle style, QFont::Weight weight)
{
    switch (style) {
    case TextStyle::Headline:
        return systemFont(13, weight == QFont::Normal ? QFont::DemiBold : weight);
    case TextStyle::Subheadline:
        return systemFont(11, weight);
    case TextStyle::Body:
        return systemFont(13, weight);
    case TextStyle::Callout:
        return systemFont(12, weight);
    case TextStyle::Caption:
        return systemFont(10, weight);
    case TextStyle::Caption2:
        return systemFont(10, weight);
    }
    return systemFont(13, weight);
}

void setTextColor(QWidget *w, const QColor &color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    pal.setColor(QPalette::ButtonText, color);
    w->setPalette(pal);
}

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

} // namespace dorvali
