/*
 * Measures, shrinks, elides and draws single lines of text, either as ordinary runs or with the
 * digits set in cells of equal width. Both draw functions end in drawRun, which hands plain text
 * to QPainter and turns heavy or tabular text into filled outlines. The fit functions step the
 * pixel size down against the width function of their own kind. Measure and draw a text with the
 * same kind, since the two widths can differ.
 */
#include "stats/PaintText.h"

#include "mascot/RoundedFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace dorvali {

namespace {

// How much a heavy text's outline is thickened, in ems: about the step from
// the regular face to the bold one.
constexpr qreal kHeavyStroke = 0.05;

// The family has to match as well, so a very bold font of another family is drawn without the
// extra stroke.
bool isHeavy(const QFont &font)
{
    return font.weight() > QFont::Bold && font.family() == roundedFontFamily();
}

qreal widestDigit(const QFontMetricsF &fm)
{
    qreal w = 0;
    for (char c = '0'; c <= '9'; ++c)
        w = std::max(w, fm.horizontalAdvance(QLatin1Char(c)));
    return w;
}

// The run as an outline with its baseline origin at (0, 0).
QPainterPath runPath(const QFont &font, const QString &text, bool tabular)
{
    QPainterPath path;
    if (!tabular) {
        // Added in one piece, the text keeps its kerning; the tabular branch below places
        // characters one by one.
        path.addText(QPointF(0, 0), font, text);
        return path;
    }
    const QFontMetricsF fm(font);
    const qreal cell = widestDigit(fm);
    qreal x = 0;
    for (const QChar c : text) {
        const qreal advance = fm.horizontalAdvance(c);
        if (c.isDigit()) {
            // Centres the digit in its cell: with a cell of 10 and a digit 6 wide it starts 2
            // further right, and x still moves on by 10. runWidth has to advance by the same rule,
            // or centred and right-aligned figures shift.
            path.addText(QPointF(x + (cell - advance) / 2, 0), font, QString(c));
            x += cell;
        } else {
            path.addText(QPointF(x, 0), font, QString(c));
            x += advance;
        }
    }
    return path;
}

qreal runWidth(const QFont &font, const QString &text, bool tabular)
{
    const QFontMetricsF fm(font);
    if (!tabular)
        return fm.horizontalAdvance(text);
    const qreal cell = widestDigit(fm);
    qreal x = 0;
    for (const QChar c : text)
        x += c.isDigit() ? cell : fm.horizontalAdvance(c);
    return x;
}

QString elided(const QFont &font, const QString &text, qreal width, bool tabular)
{
    // Half a pixel of slack keeps rounding from eliding a text whose rectangle was cut to its
    // measured width.
    if (runWidth(font, text, tabular) <= width + 0.5)
        return text;
    const QString ellipsis = QStringLiteral("\u2026");
    QString shown = text;
    // If not even one character fits beside the ellipsis, the ellipsis alone is returned, however
    // narrow the width.
    while (!shown.isEmpty() && runWidth(font, shown + ellipsis, tabular) > width + 0.5)
        shown.chop(1);
    return shown + ellipsis;
}

void drawRun(QPainter &p, const QRectF &rect, int flags, const QFont &font, const QBrush &brush,
             const QString &text, bool tabular)
{
    const QFontMetricsF fm(font);
    const QString shown = tabular ? elided(font, text, rect.width(), true)
                                  : fm.elidedText(text, Qt::ElideRight, rect.width() + 0.5);
    // Only this branch leaves alignment to Qt. The outlines below are placed by hand: left and top
    // apply when no other flag is set.
    if (!tabular && !isHeavy(font)) {
        p.save();
        p.setFont(font);
        p.setPen(QPen(brush, 1));
        p.drawText(rect, flags | Qt::TextSingleLine, shown);
        p.restore();
        return;
    }
    const qreal w = runWidth(font, shown, tabular);
    qreal x = rect.left();
    if (flags & Qt::AlignHCenter)
        x = rect.center().x() - w / 2;
    else if (flags & Qt::AlignRight)
        x = rect.right() - w;
    qreal top = rect.top();
    if (flags & Qt::AlignVCenter)
        top = rect.center().y() - fm.height() / 2;
    else if (flags & Qt::AlignBottom)
        top = rect.bottom() - fm.height();
    // The path has its baseline at 0, so the ascent moves it down from the top of the line.
    const QPainterPath path = runPath(font, shown, tabular).translated(x, top + fm.ascent());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, brush);
    // The stroke is centred on the outline: at 64 pixels it is 3.2 wide and adds 1.6 on each side,
    // which the measured widths don't include.
    if (isHeavy(font))
        p.strokePath(path, QPen(brush, kHeavyStroke * font.pixelSize(), Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
    p.restore();
}

} // namespace

QFont roundedHeavyFont(double pixelSize)
{
    QFont font = roundedFont(pixelSize, QFont::Bold);
    font.setWeight(QFont::ExtraBold);
    return font;
}

qreal lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

qreal textWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// Expects a font sized in pixels. At 26 pixels and a minScale of 0.6 the floor is int(15.6 + 0.5)
// = 16; the size drops by one pixel per step and stops at the first that fits, or at 16 even if
// the text is still too wide.
QFont fitFont(QFont font, const QString &text, qreal width, qreal minScale)
{
    const int full = font.pixelSize();
    const int smallest = std::max(1, int(full * minScale + 0.5));
    for (int px = full; px > smallest && textWidth(font, text) > width; --px)
        font.setPixelSize(px - 1);
    return font;
}

void drawLine(QPainter &p, const QRectF &rect, int flags, const QFont &font, const QBrush &brush,
              const QString &text)
{
    drawRun(p, rect, flags, font, brush, text, false);
}

qreal tabularTextWidth(const QFont &font, const QString &text)
{
    return runWidth(font, text, true);
}

QFont fitTabularFont(QFont font, const QString &text, qreal width, qreal minScale)
{
    const int full = font.pixelSize();
    const int smallest = std::max(1, int(full * minScale + 0.5));
    for (int px = full; px > smallest && tabularTextWidth(font, text) > width; --px)
        font.setPixelSize(px - 1);
    return font;
}

void drawTabularLine(QPainter &p, const QRectF &rect, int flags, const QFont &font,
                     const QBrush &brush, const QString &text)
{
    drawRun(p, rect, flags, font, brush, text, true);
}

} // namespace dorvali
