/*
 * Draws a week's statistics as a square card and turns that drawing into an image or PNG data.
 * recapCardFor collects the values from the model, and paint then works only from those fields,
 * which lets the on-screen preview and the export share one drawing. paint moves a y position down
 * the card through header, total, tiles and bars, while the footer is fixed to the bottom edge.
 * render runs paint on a scaled image, and png encodes the result of render.
 */
#include "stats/RecapCard.h"

#include "mascot/Symbols.h"
#include "mascot/ZubView.h"
#include "shell/BrandBackdrop.h"
#include "shell/BrandTheme.h"
#include "shell/GlassCard.h"
#include "stats/PaintText.h"
#include "stats/RecapStrings.h"
#include "formkit/RoundedFont.h"
#include "stats/StatsText.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>

namespace dorvali {

namespace {
constexpr qreal kPadding = 34;
constexpr qreal kBuddyFrame = 140;
// Holds the tallest bar, a gap of 6 and the day letter: 92 + 6 leaves 14 for the letter's line.
// Change this together with kBarMax.
constexpr qreal kBarsHeight = 112;
constexpr qreal kBarMax = 92;
constexpr qreal kBarMin = 6;

struct Tile {
    QString symbol;
    quint32 color;
    QString value;
    QString caption;
};

// Stacks symbol, value and caption inside a 12-point inset. tileHeight adds up the same paddings,
// gaps and line heights, so a change to one must be made in the other.
void paintTile(QPainter &p, const QRectF &r, const Tile &t)
{
    GlassCard::paint(p, r, 16, false);
    const QRectF in = r.adjusted(12, 12, -12, -12);
    qreal y = in.top();
    const qreal symbolSide = symbolBoxSide(14);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(symbolPath(t.symbol, 14).translated(in.left(), y), brand::fromHex(t.color));
    p.restore();
    y += symbolSide + 4;
    const QFont value = fitFont(roundedHeavyFont(26), t.value, in.width(), 0.6);
    // Taken from the full-size font, not the fitted one, so that a shrunken value doesn't pull its
    // caption above those of the other tiles.
    const qreal valueH = lineHeight(roundedHeavyFont(26));
    drawLine(p, QRectF(in.left(), y, in.width(), valueH), Qt::AlignLeft | Qt::AlignVCenter, value,
             brand::ink(), t.value);
    y += valueH + 4;
    const QFont caption = roundedFont(12, QFont::DemiBold);
    drawLine(p, QRectF(in.left(), y, in.width(), lineHeight(caption)), Qt::AlignLeft | Qt::AlignTop,
             caption, brand::inkSoft(), t.caption);
}

qreal tileHeight()
{
    return 12 + symbolBoxSide(14) + 4 + lineHeight(roundedHeavyFont(26)) + 4 +
           lineHeight(roundedFont(12, QFont::DemiBold)) + 12;
}
} // namespace

// With a peak of 1000, 500 taps give 46 points, while 20 taps give 1.84 and are raised to 6. A
// peak of 0 counts as 1, which avoids dividing by zero.
qreal RecapCard::barHeight(qint64 taps, qint64 peak)
{
    const double h = double(taps) * kBarMax / double(std::max<qint64>(peak, 1));
    return std::clamp(h, kBarMin, kBarMax);
}

// A missing speed or busiest day shows a dash, but a streak of 0 is shown as a number. paint picks
// these by index, so their order must match its tiles.
std::array<QString, 3> RecapCard::tileValues() const
{
    return {recap.bestWPM > 0 ? plainNumber(recap.bestWPM) : kEnDash, plainNumber(recap.streak),
            recap.busiest ? locale.toString(recap.busiest->date.date(), QStringLiteral("ddd"))
                          : kEnDash};
}

QStringList RecapCard::dayLetters() const
{
    QStringList out;
    for (const auto &d : recap.days)
        out.append(narrowWeekdayText(locale, d.date.date()));
    return out;
}

// Takes the first and last entries as they stand, so recap.days has to be in date order. A single
// day appears at both ends.
QString RecapCard::dateRange() const
{
    if (recap.days.isEmpty())
        return {};
    return dayMonthText(locale, recap.days.first().date.date()) + QStringLiteral(" \u2013 ") +
           dayMonthText(locale, recap.days.last().date.date());
}

void RecapCard::paint(QPainter &p) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card(0, 0, kSide, kSide);
    const QPainterPath clip = brand::roundedRect(card, 36);
    // This replaces any clip the caller has set on the painter; the closing restore brings it
    // back.
    p.setClipPath(clip);
    BrandBackdrop::paint(p, card);

    const QRectF c = card.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    qreal y = c.top();

    // Header: title and date range; the level pill on the right.
    const QFont titleFont = [] {
        QFont f = roundedHeavyFont(13);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        return f;
    }();
    const QFont rangeFont = roundedFont(14, QFont::Medium);
    const QFont pillFont = roundedHeavyFont(14);
    // The pill is measured before the title is drawn because its left edge, less 8 points, limits
    // the width of the title and date range.
    const QString pillText = RecapStrings::levelPrefix + plainNumber(recap.level);
    const QSizeF pillSize(textWidth(pillFont, pillText) + 20, lineHeight(pillFont) + 8);
    const QRectF pill(c.right() - pillSize.width(), y, pillSize.width(), pillSize.height());
    p.fillPath(brand::capsule(pill), brand::brandGradient(pill));
    drawLine(p, pill, Qt::AlignCenter, pillFont, Qt::white, pillText);
    const qreal headerW = pill.left() - 8 - c.left();
    drawLine(p, QRectF(c.left(), y, headerW, lineHeight(titleFont)), Qt::AlignLeft | Qt::AlignTop,
             titleFont, brand::violet(), RecapStrings::title);
    y += lineHeight(titleFont) + 4;
    drawLine(p, QRectF(c.left(), y, headerW, lineHeight(rangeFont)), Qt::AlignLeft | Qt::AlignTop,
             rangeFont, brand::inkSoft(), dateRange());
    // Continues below whichever is lower, the two text lines or the pill.
    y = std::max(y + lineHeight(rangeFont), pill.bottom());

    // Total and the buddy.
    y += 18;
    const QRectF buddyFrame(c.right() - kBuddyFrame, y, kBuddyFrame, kBuddyFrame);
    const QFont totalFull = roundedHeavyFont(64);
    const QFont weekFont = roundedFont(18, QFont::DemiBold);
    const QString total = groupedNumber(locale, recap.total);
    const qreal textW = buddyFrame.left() - 18 - c.left();
    const QFont totalFont = fitFont(totalFull, total, textW, 0.5);
    // Uses the full-size line height even when the total is shrunk, so the line under it stays put
    // for long numbers.
    const qreal stackH = lineHeight(totalFull) + lineHeight(weekFont);
    qreal ty = y + (kBuddyFrame - stackH) / 2;
    const QRectF totalRect(c.left(), ty, textW, lineHeight(totalFull));
    // The gradient spans the visible digits rather than the whole column, so a short total still
    // shows its full colour range. The width is capped because a text that is too wide gets
    // elided.
    const qreal shownW = std::min(textWidth(totalFont, total), textW);
    drawLine(p, totalRect, Qt::AlignLeft | Qt::AlignVCenter, totalFont,
             brand::brandGradient(QRectF(c.left(), ty, std::max<qreal>(shownW, 1), 1)), total);
    ty += lineHeight(totalFull);
    drawLine(p, QRectF(c.left(), ty, textW, lineHeight(weekFont)), Qt::AlignLeft | Qt::AlignTop,
             weekFont, brand::ink(), RecapStrings::tapsThisWeek);

    // Each setting is a constant or comes from the card's own fields, so nothing live enters the
    // picture. A week without taps gets the happy mood instead of the party one.
    ZubView buddy(recap.total > 0 ? Mood::party : Mood::happy, 0, 0, 96);
    buddy.hat = hat;
    buddy.blinkOverride = false;
    buddy.palette = palette;
    buddy.glow = false;
    buddy.showsPill = false;
    const QSizeF bs = buddy.layoutSize();
    p.save();
    p.translate(buddyFrame.center() - QPointF(bs.width() / 2, bs.height() / 2));
    buddy.paint(p);
    p.restore();
    y += kBuddyFrame;

    // Three tiles.
    y += 18;
    const auto values = tileValues();
    const Tile tiles[3] = {
        {QStringLiteral("hare.fill"), 0xE2537A, values[0], RecapStrings::topWpm},
        {QStringLiteral("flame.fill"), 0xF08A3C, values[1], RecapStrings::dayStreak},
        {QStringLiteral("calendar"), 0x2FA596, values[2], RecapStrings::busiestDay},
    };
    // Three tiles with two gaps of 10: the inner width is 540 - 68 = 472, so each tile is (472 -
    // 20) / 3, about 150.7 points wide.
    const qreal tileW = (c.width() - 20) / 3;
    const qreal tileH = tileHeight();
    for (int i = 0; i < 3; ++i)
        paintTile(p, QRectF(c.left() + i * (tileW + 10), y, tileW, tileH), tiles[i]);
    y += tileH;

    // One bar per day, scaled to the busiest.
    y += 22;
    const QFont dayFont = roundedFont(12, QFont::Bold);
    const int n = int(recap.days.size());
    if (n > 0) {
        // Starting at 1 keeps the peak usable for a week without taps, when all bars get the
        // minimum height.
        qint64 peak = 1;
        for (const auto &d : recap.days)
            peak = std::max(peak, d.taps);
        const QStringList letters = dayLetters();
        // Seven days share 472 - 60 = 412 points, about 58.9 each. The n > 0 check above protects
        // this division.
        const qreal colW = (c.width() - 10 * (n - 1)) / n;
        const qreal labelH = lineHeight(dayFont);
        const qreal barBottom = y + kBarsHeight - labelH - 6;
        for (int i = 0; i < n; ++i) {
            const auto &d = recap.days[i];
            const qreal x = c.left() + i * (colW + 10);
            const qreal h = barHeight(d.taps, peak);
            const QRectF bar(x, barBottom - h, colW, h);
            QLinearGradient g(bar.topLeft(), bar.bottomLeft());
            g.setColorAt(0, brand::lavender());
            g.setColorAt(1, brand::violet());
            // A day without taps still has a 6-point bar, and fading it sets it apart from a day
            // with few taps. The opacity goes back to 1 before the letter is drawn.
            p.setOpacity(d.taps > 0 ? 1.0 : 0.25);
            p.fillPath(brand::roundedRect(bar, 7), g);
            p.setOpacity(1);
            const QString &letter = letters[i];
            // Reaches 5 points past the bar on both sides, half the gap, so neighbouring label
            // areas meet without overlapping.
            drawLine(p, QRectF(x - 5, barBottom + 6, colW + 10, labelH), Qt::AlignHCenter | Qt::AlignTop,
                     dayFont, brand::inkSoft(), letter);
        }
    }

    // Footer at the bottom edge.
    const QFont footFont = roundedFont(13, QFont::Medium);
    const QFont hostFont = roundedHeavyFont(15);
    const qreal footH = std::max(lineHeight(footFont), lineHeight(hostFont));
    // Placed from the bottom edge without looking at y, so anything that makes the sections above
    // taller can run into it.
    const QRectF foot(c.left(), c.bottom() - footH, c.width(), footH);
    const QString host = brand::siteUrl().host();
    const qreal hostW = textWidth(hostFont, host);
    // The host is measured first and gets one spare point against rounding; the footer text takes
    // what is left, less 12, and is elided if needed.
    drawLine(p, QRectF(foot.right() - hostW - 1, foot.top(), hostW + 1, footH),
             Qt::AlignRight | Qt::AlignVCenter, hostFont, brand::violet(), host);
    drawLine(p, QRectF(foot.left(), foot.top(), foot.width() - hostW - 12, footH),
             Qt::AlignLeft | Qt::AlignVCenter, footFont, brand::inkSoft(), RecapStrings::footer);
    p.restore();
}

QImage RecapCard::render(qreal scale) const
{
    // Rounds to the nearest whole pixel: a scale of 0.333 gives 179.82, hence 180.
    const int side = int(kSide * scale + 0.5);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The painter is scaled by hand: a device-pixel ratio below 1 is not
    // honoured everywhere, and the card then came out at full size, cut to
    // its top-left corner.
    QPainter p(&image);
    p.scale(scale, scale);
    paint(p);
    p.end();
    // Set only after painting. A ratio set before the painter starts would multiply with the scale
    // above, doubling the drawing again at export.
    image.setDevicePixelRatio(scale);
    return image;
}

QByteArray RecapCard::png() const
{
    QImage image = render(kExportScale);
    // The image is null when its memory could not be allocated; callers see the same empty result
    // as for failed encoding.
    if (image.isNull())
        return {};
    // Back to plain pixels, so the image to encode counts as 1080 wide and not as 540 points at
    // ratio 2.
    image.setDevicePixelRatio(1);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A lighter deflate: a few percent more bytes for about a third of the time.
    writer.setQuality(50);
    if (!writer.write(image))
        return {};
    return data;
}

RecapCard recapCardFor(const AppModel &model)
{
    // Filled by position, so the order has to follow the fields of RecapCard.
    return {makeWeekRecap(model), model.wornHat(), model.palette(), model.services().locale};
}

} // namespace dorvali
