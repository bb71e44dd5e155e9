#include "shell/SymbolPainter.h"

#include <QPainter>

#include "mascot/Symbols.h"

namespace dorvali {

QSizeF symbolSize(const QString &, qreal pointSize)
{
    const double side = symbolBoxSide(pointSize);
    return {side, side};
}

void drawSymbol(QPainter &p, const QString &name, const QRectF &box, qreal pointSize,
                const QBrush &brush)
{
    const QPainterPath path = symbolPathCentred(name, pointSize, box.center());
    if (path.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, brush);
    p.restore();
}

SymbolIcon::SymbolIcon(const QString &name, qreal pointSize, const QColor &color,
                       QWidget *parent)
    : QWidget(parent), name_(name), pointSize_(pointSize), color_(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolIcon::setSymbol(const QString &name)
{
    name_ = name;
    update();
}

void SymbolIcon::setColor(const QColor &color)
{
    color_ = color;
    update();
}

QSize SymbolIcon::sizeHint() const { return symbolSize(name_, pointSize_).toSize(); }

void SymbolIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor c = color_;
    if (!isEnabled())
        c.setAlphaF(c.alphaF() * 0.4);
    drawSymbol(p, name_, rect(), pointSize_, c);
}

} // namespace dorvali
