#include "mascot/MoodBadge.h"

#include "mascot/Blur.h"
#include "mascot/Drawing.h"
#include "mascot/RoundedFont.h"

#include <QPainter>
#include <QPainterPath>

namespace dorvali {

bool MoodBadge::isEmpty() const
{
    return mood != Mood::shocked && mood != Mood::curious && mood != Mood::bored;
}

void MoodBadge::paint(QPainter &p, const QPointF &centre) const
{
    if (isEmpty() || size <= 0)
        return;
    const double S = size;
    QString text;
    uint32_t colour = 0;
    double fontSize = 0.22, rotation = 0;
    QPointF offset(0.46 * S, -0.32 * S);
    bool shadows = true;
    switch (mood) {
    case Mood::shocked: text = QStringLiteral("!"); colour = 0xE8433A; rotation = 12; break;
    case Mood::curious: text = QStringLiteral("?"); colour = 0x8B6CF0; rotation = 14; break;
    default:
        text = QStringLiteral("\u2026");
        colour = 0x9A8FB0;
        fontSize = 0.2;
        offset = QPointF(0.5 * S, -0.3 * S);
        shadows = false;
        break;
    }
    const QPainterPath glyphs = roundedTextCentred(text, fontSize * S, QFont::Black, {0, 0});
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(centre + offset);
    p.rotate(rotation); // clockwise on screen
    if (shadows) {
        // A crisp white copy 1 pt down and right, then a soft white glow
        // around the mark and that copy together, drawn behind both.
        QPainterPath withCopy = glyphs;
        withCopy.addPath(glyphs.translated(1, 1));
        withCopy.setFillRule(Qt::WindingFill);
        paintBlurredPath(p, withCopy, QColor(255, 255, 255, 230), 1.5,
                         QStringLiteral("badge:%1:%2").arg(text).arg(S, 0, 'f', 3));
        p.fillPath(glyphs.translated(1, 1), Qt::white);
    }
    p.fillPath(glyphs, hexColor(colour));
    p.restore();
}

} // namespace dorvali
