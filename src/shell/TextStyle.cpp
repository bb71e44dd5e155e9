#include "shell/TextStyle.h"

#include "mascot/RoundedFont.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QTextDocument>
#include <utility>

namespace dorvali {

QFont systemFont(qreal pixelSize, QFont::Weight weight)
{
    QFont f = QApplication::font();
    f.setPixelSize(int(pixelSize + 0.5));
    f.setWeight(weight);
    return f;
}

namespace {

// Size in pixels and the weight a style gets when none is asked for.
std::pair<qreal, QFont::Weight> styleMetrics(TextStyle style, QFont::Weight weight)
{
    switch (style) {
    case TextStyle::Headline:
        return {13, weight == QFont::Normal ? QFont::DemiBold : weight};
    case TextStyle::Subheadline:
        return {11, weight};
    case TextStyle::Body:
        return {13, weight};
    case TextStyle::Callout:
        return {12, weight};
    case TextStyle::Caption:
    case TextStyle::Caption2:
        return {10, weight};
    }
    return {13, weight};
}

} // namespace

QFont styleFont(TextStyle style, QFont::Weight weight)
{
    const auto [size, w] = styleMetrics(style, weight);
    return systemFont(size, w);
}

QFont roundedStyleFont(TextStyle style, QFont::Weight weight)
{
    const auto [size, w] = styleMetrics(style, weight);
    return roundedFont(size, w);
}

void setTextColor(QWidget *w, const QColor &color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    pal.setColor(QPalette::ButtonText, color);
    w->setPalette(pal);
}

void setTextColor(QWidget *w, const QColor &color, const QColor &disabled)
{
    setTextColor(w, color);
    QPalette pal = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, disabled);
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

QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace dorvali
