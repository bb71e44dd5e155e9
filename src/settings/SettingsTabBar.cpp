/*
 * Replaces the size hints and the painting of a tab bar, while the base class still handles the
 * tabs, the selection and the keys. Painting follows the rectangles that the base class lays out
 * from the size hints. Symbols are matched to tabs by index, so their list must be in tab order.
 */
#include "settings/SettingsTabBar.h"

#include "shell/BrandTheme.h"
#include "shell/SymbolPainter.h"
#include "shell/TextStyle.h"

#include <QPainter>

namespace dorvali {

SettingsTabBar::SettingsTabBar(QWidget *parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(true);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setFont(styleFont(TextStyle::Subheadline, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
}

QSize SettingsTabBar::tabSizeHint(int) const
{
    // At least one, so an empty bar does not divide by zero. Eight tabs under a 640 pixel wide
    // parent get 80 each; the division rounds down.
    const int n = std::max(1, count());
    const int w = parentWidget() ? parentWidget()->width() : 640;
    return {w / n, barHeight};
}

void SettingsTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bar: white over the backdrop's cream, a hairline below.
    p.fillRect(rect(), QColor(255, 255, 255, 235));
    p.fillRect(QRectF(0, height() - 1, width(), 1), QColor(0, 0, 0, 22));
    for (int i = 0; i < count(); ++i) {
        const QRectF r = tabRect(i);
        const bool selected = i == currentIndex();
        // An 80 × 58 tab leaves a tile of 72 × 49. The symbol takes 3 to 27 from its top and the
        // label 29 to 47, so both fit.
        const QRectF tile = r.adjusted(4, 4, -4, -5);
        if (selected)
            p.fillPath(brand::roundedRect(tile, 8), QColor(139, 108, 240, 30));
        const QColor ink = selected ? brand::violet() : brand::inkSoft();
        const QString symbol = i < symbols_.size() ? symbols_[i] : QString();
        drawSymbol(p, symbol, QRectF(r.center().x() - 12, tile.top() + 3, 24, 24), 19, ink);
        p.setPen(selected ? brand::violet() : brand::ink());
        p.setFont(font());
        p.drawText(QRectF(r.left(), tile.top() + 29, r.width(), 18), Qt::AlignHCenter | Qt::AlignTop,
                   tabText(i));
        // The keyboard moves between tabs with the arrows: the ring marks
        // the tab they move.
        if (selected && hasFocus())
            brand::paintFocusRing(p, brand::roundedRect(tile.adjusted(-1, -1, 1, 1), 9));
    }
}

} // namespace dorvali
