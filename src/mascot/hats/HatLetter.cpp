#include "mascot/hats/HatLetter.h"
#include "mascot/DrawingCache.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTransform>

namespace dorvali {

namespace {
// Fonts take whole pixel sizes; lay the text out at a large reference size
// and scale the outline and metrics down to the fractional size asked for.
constexpr int kReferencePixels = 200;

LetterOutline layOut(const QString &text, double pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Black);
    font.setPixelSize(kReferencePixels);
    const QFontMetricsF fm(font);

    QPainterPath path;
    path.addText(QPointF(0, fm.ascent()), font, text);
    const double k = pixelSize / kReferencePixels;
    LetterOutline out;
    out.path = QTransform::fromScale(k, k).map(path);
    out.lineBox = QRectF(0, 0, fm.horizontalAdvance(text) * k, (fm.ascent() + fm.descent()) * k);
    return out;
}

// The cap builds its letter every time the hat is built, which is every
// frame the buddy is drawn: keep the few outlines asked for.
DrawingCache<LetterOutline> &letterCache()
{
    static DrawingCache<LetterOutline> cache(32); // cost: outlines
    return cache;
}
} // namespace

LetterOutline letterOutline(const QString &text, double pixelSize)
{
    const QString key = QStringLiteral("%1|%2").arg(pixelSize, 0, 'g', 17).arg(text);
    return letterCache().obtain(key, [&] { return layOut(text, pixelSize); },
                                [](const LetterOutline &) { return qsizetype(1); });
}

} // namespace dorvali
