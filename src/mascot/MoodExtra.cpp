#include "mascot/MoodExtra.h"

#include "mascot/Blur.h"
#include "mascot/Drawing.h"
#include "mascot/RoundedFont.h"
#include "mascot/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace dorvali {

namespace {

struct Item {
    const char *symbol = nullptr; // null: text or band
    double pointSize = 0;         // × S
    QPointF offset;               // × S
};

Item itemFor(Mood mood)
{
    switch (mood) {
    case Mood::sweating: return {"drop.fill", 0.16, {0.48, 0.2}};
    case Mood::fire: return {"flame.fill", 0.42, {0, 0}};
    case Mood::dizzy: return {"sparkles", 0.22, {0, 0}};
    case Mood::snacking: return {"bolt.fill", 0.2, {0.45, 0.4}};
    case Mood::ears: return {nullptr, 0, {0, 0.62}};
    case Mood::sleepy: case Mood::asleep: return {nullptr, 0.14, {0.4, 0}};
    case Mood::party: return {"party.popper.fill", 0.24, {0.42, 0}};
    case Mood::bye: return {"heart.fill", 0.16, {0.45, 0}};
    case Mood::proud: return {"star.fill", 0.17, {0.46, 0.12}};
    case Mood::goal: return {"trophy.fill", 0.2, {0.47, 0.2}};
    default: return {};
    }
}

bool isSleepy(Mood m) { return m == Mood::sleepy || m == Mood::asleep; }

constexpr QFont::Weight kZWeight = QFont::ExtraBold; // heavy
const QString kZ = QStringLiteral("z z Z");

} // namespace

bool MoodExtra::isEmpty() const
{
    const Item item = itemFor(mood);
    return !item.symbol && mood != Mood::ears && !isSleepy(mood);
}

QSizeF MoodExtra::frameSize() const
{
    const Item item = itemFor(mood);
    if (item.symbol) {
        const double side = symbolBoxSide(item.pointSize * size);
        return {side, side};
    }
    if (mood == Mood::ears)
        return {0.95 * size, 0.95 * size};
    if (isSleepy(mood)) {
        return roundedTextOutline(kZ, 0.14 * size, kZWeight).path.boundingRect().size();
    }
    return {0, 0};
}

QPointF MoodExtra::offset() const
{
    return itemFor(mood).offset * size;
}

void MoodExtra::paint(QPainter &p, const QPointF &frameCentre) const
{
    if (isEmpty() || size <= 0)
        return;
    const Item item = itemFor(mood);
    const double S = size;
    const QPointF c = frameCentre + offset();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (mood == Mood::ears) {
        // The upper arc of a circle, from 0.55 to 0.95 of its outline.
        QPainterPath band;
        addClockwiseArc(band, c, 0.475 * S, 198, 342);
        p.strokePath(band, QPen(hexColor(0x5AA8F5), 0.07 * S, Qt::SolidLine, Qt::RoundCap));
    } else if (isSleepy(mood)) {
        p.fillPath(roundedTextCentred(kZ, 0.14 * S, kZWeight, c), hexColor(0x8B6CF0));
    } else {
        const QString name = QString::fromLatin1(item.symbol);
        const double pt = item.pointSize * S;
        const QPainterPath glyph = symbolPathCentred(name, pt, c);
        const QRectF box = glyph.boundingRect();
        const QString key = QStringLiteral("extra:%1:%2").arg(name).arg(pt, 0, 'f', 3);
        QBrush brush;
        switch (mood) {
        case Mood::fire: {
            paintBlurredPath(p, glyph, hexColor(0xFF7A2F, 0.6), 0.05 * S, key);
            QLinearGradient g(box.topLeft(), box.bottomLeft());
            g.setColorAt(0, hexColor(0xFFD45C));
            g.setColorAt(0.5, hexColor(0xFF7A2F));
            g.setColorAt(1, hexColor(0xE8433A));
            brush = g;
            break;
        }
        case Mood::proud:
            paintBlurredPath(p, glyph, hexColor(kSystemOrange, 0.4), 2, key);
            brush = standardGradient(hexColor(0xFFC83D), box);
            break;
        case Mood::goal: {
            paintBlurredPath(p, glyph.translated(0, 1), QColor(0, 0, 0, 51), 1, key);
            QLinearGradient g(box.topLeft(), box.bottomLeft());
            g.setColorAt(0, hexColor(0xFFE27A));
            g.setColorAt(1, hexColor(0xF0A92B));
            brush = g;
            break;
        }
        case Mood::party: brush = standardGradient(hexColor(kSystemPink), box); break;
        case Mood::bye: brush = hexColor(kSystemPink); break;
        case Mood::dizzy: brush = hexColor(kSystemYellow); break;
        case Mood::snacking: brush = hexColor(kSystemGreen); break;
        case Mood::sweating: brush = hexColor(0x58B4F5); break;
        default: break;
        }
        p.fillPath(glyph, brush);
    }
    p.restore();
}

} // namespace dorvali
