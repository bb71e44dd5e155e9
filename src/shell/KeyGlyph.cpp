#include "shell/KeyGlyph.h"

#include "mascot/RoundedFont.h"
#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"

#include <QPainter>

namespace dorvali {

// The cap's lower edge shows 1.5 below it.
static constexpr qreal kEdge = 1.5;

KeyGlyph::KeyGlyph(const QString &text, QWidget *parent) : QWidget(parent), text_(text)
{
    setFont(roundedFont(11, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyGlyph::setText(const QString &text)
{
    text_ = text;
    updateGeometry();
    update();
}

QSize KeyGlyph::sizeHint() const
{
    const QFontMetrics fm(font());
    const int w = std::max(22, fm.horizontalAdvance(text_) + 12);
    const int h = std::max(20, fm.height());
    return {w, h + 2};
}

void KeyGlyph::paint(QPainter &p, const QRectF &cap, const QString &text, const QFont &font)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(brand::roundedRect(cap.translated(0, kEdge), 6), brand::quaternaryFill());
    const QPainterPath face = brand::roundedRect(cap, 6);
    p.fillPath(face, brand::windowBackground());
    brand::strokeInside(p, face, brand::separator(), 0.5);
    p.setFont(font);
    p.setPen(brand::primaryLabel());
    p.drawText(cap, Qt::AlignCenter, text);
    p.restore();
}

void KeyGlyph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF cap(0, 0, width(), height() - 2);
    paint(p, cap, text_, font());
}

} // namespace dorvali
