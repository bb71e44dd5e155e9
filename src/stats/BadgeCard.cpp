#include "stats/BadgeCard.h"

#include "core/Hat.h"
#include "mascot/Symbols.h"
#include "shell/BrandTheme.h"
#include "stats/AwardsStrings.h"
#include "shell/TextStyle.h"
#include "stats/PaintText.h"
#include "formkit/RoundedFont.h"
#include "stats/StatsText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace dorvali {

namespace {
constexpr qreal kMedallion = 46;
constexpr qreal kPadding = 10;
constexpr qreal kSpacing = 6;
constexpr qreal kMinHeight = 150;

QFont titleFont() { return roundedFont(12, QFont::DemiBold); }
QFont detailFont() { return styleFont(TextStyle::Caption); }
QFont smallFont(QFont::Weight w = QFont::Normal) { return styleFont(TextStyle::Caption2, w); }

// The detail in at most two centred lines, elided after the second.
QStringList detailLines(const QString &text, qreal width)
{
    const QFontMetricsF fm(detailFont());
    QStringList lines;
    QString line;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    if (lines.size() > 2) {
        const QString rest = lines.mid(1).join(QLatin1Char(' '));
        lines = {lines[0], fm.elidedText(rest, Qt::ElideRight, width)};
    }
    return lines;
}
} // namespace

quint32 BadgeCardData::tint(Achievement a)
{
    switch (a) {
    case Achievement::firstThousand: case Achievement::tenThousand:
    case Achievement::hundredThousand: case Achievement::million:
        return 0x8B6CF0;
    case Achievement::streak3: case Achievement::streak7: case Achievement::streak30:
        return 0xF08A3C;
    case Achievement::speed60: case Achievement::speed100: case Achievement::speed130:
        return 0xE2537A;
    case Achievement::marathon: case Achievement::goalGetter:
        return 0x2FA596;
    case Achievement::nightOwl: case Achievement::earlyBird:
        return 0x5468E0;
    case Achievement::explorer: case Achievement::noiseMaker:
        return 0x3D9BE0;
    case Achievement::deepWork:
        return 0x7A5AF0;
    }
    return 0x8B6CF0;
}

QString BadgeCardData::rewardText() const
{
    const Hat hat = achievementRewardHat(achievement);
    return hat == Hat::none ? QString() : hatDisplayName(hat);
}

QString BadgeCardData::dateText() const
{
    return earned ? dayMonthYearText(locale, earned->toLocalTime().date()) : QString();
}

qreal BadgeCardData::height(qreal width) const
{
    const qreal inner = width - 2 * kPadding;
    qreal h = kPadding + kMedallion + kSpacing + lineHeight(titleFont()) + kSpacing +
              detailLines(achievementDetail(achievement), inner).size() * lineHeight(detailFont());
    if (!rewardText().isEmpty())
        h += kSpacing + lineHeight(smallFont(QFont::DemiBold));
    if (isEarned())
        h += kSpacing + lineHeight(smallFont());
    return std::max(h + kPadding, kMinHeight);
}

void paintBadgeCard(QPainter &p, const BadgeCardData &data, const QRectF &rect)
{
    const bool earned = data.isEarned();
    const QColor tint = brand::fromHex(BadgeCardData::tint(data.achievement));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(earned ? 1.0 : 0.8);

    const QPainterPath card = brand::roundedRect(rect, 14);
    p.fillPath(card, QColor(255, 255, 255, earned ? 204 : 102));
    if (earned) {
        QColor edge = tint;
        edge.setAlphaF(0.35f);
        brand::strokeInside(p, card, edge, 1);
    }

    const QRectF in = rect.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    qreal y = in.top();
    // Medallion.
    const QRectF disc(in.center().x() - kMedallion / 2, y, kMedallion, kMedallion);
    QPainterPath circle;
    circle.addEllipse(disc);
    if (earned) {
        QColor shadow = tint;
        shadow.setAlphaF(0.4f);
        brand::paintShadow(p, circle, shadow, 5, QPointF(0, 2));
        p.fillPath(circle, brand::standardGradient(tint, disc));
        brand::strokeInside(p, circle, QColor(255, 255, 255, 153), 2);
    } else {
        QColor dim = brand::primaryLabel();
        dim.setAlphaF(0.07f);
        p.fillPath(circle, dim);
    }
    p.fillPath(symbolPathCentred(achievementSymbol(data.achievement), 18, disc.center()),
               earned ? QColor(Qt::white) : brand::secondaryLabel());
    if (!earned) {
        const QPointF c = disc.center() + QPointF(16, 16);
        const qreal side = symbolBoxSide(9) + 8;
        QPainterPath badge;
        badge.addEllipse(c, side / 2, side / 2);
        p.fillPath(badge, brand::windowBackground());
        p.fillPath(symbolPathCentred(QStringLiteral("lock.fill"), 9, c), brand::secondaryLabel());
    }
    y += kMedallion + kSpacing;

    // Title, detail, reward, date.
    const QFont title = titleFont();
    drawLine(p, QRectF(in.left(), y, in.width(), lineHeight(title)), Qt::AlignHCenter | Qt::AlignTop,
             title, earned ? brand::primaryLabel() : brand::secondaryLabel(),
             achievementTitle(data.achievement));
    y += lineHeight(title) + kSpacing;
    const QFont detail = detailFont();
    for (const QString &line : detailLines(achievementDetail(data.achievement), in.width())) {
        drawLine(p, QRectF(in.left(), y, in.width(), lineHeight(detail)),
                 Qt::AlignHCenter | Qt::AlignTop, detail, brand::secondaryLabel(), line);
        y += lineHeight(detail);
    }
    const QString reward = data.rewardText();
    if (!reward.isEmpty()) {
        y += kSpacing;
        const QFont f = smallFont(QFont::DemiBold);
        const QColor c = earned ? tint : brand::secondaryLabel();
        const qreal icon = symbolBoxSide(10);
        const qreal w = icon + 4 + textWidth(f, reward);
        const qreal x = std::max(in.left(), in.center().x() - w / 2);
        const qreal h = lineHeight(f);
        p.fillPath(symbolPathCentred(QStringLiteral("gift.fill"), 10, QPointF(x + icon / 2, y + h / 2)), c);
        drawLine(p, QRectF(x + icon + 4, y, in.right() - x - icon - 4, h),
                 Qt::AlignLeft | Qt::AlignVCenter, f, c, reward);
        y += h;
    }
    if (earned) {
        y += kSpacing;
        const QFont f = smallFont();
        drawLine(p, QRectF(in.left(), y, in.width(), lineHeight(f)), Qt::AlignHCenter | Qt::AlignTop,
                 f, brand::tertiaryLabel(), data.dateText());
    }
    p.restore();
}

QString BadgeCardData::accessibleText() const
{
    QStringList parts = {achievementTitle(achievement), achievementDetail(achievement),
                         isEarned() ? AwardsStrings::earned : AwardsStrings::locked};
    if (const QString reward = rewardText(); !reward.isEmpty())
        parts.append(reward);
    if (isEarned())
        parts.append(dateText());
    return parts.join(QStringLiteral(", "));
}

BadgeCard::BadgeCard(const BadgeCardData &data, QWidget *parent) : QWidget(parent), data_(data)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(data.accessibleText());
}

void BadgeCard::setData(const BadgeCardData &data)
{
    data_ = data;
    setAccessibleName(data.accessibleText());
    updateGeometry();
    update();
}

QSize BadgeCard::sizeHint() const
{
    return {180, heightForWidth(180)};
}

QSize BadgeCard::minimumSizeHint() const
{
    return {120, heightForWidth(120)};
}

int BadgeCard::heightForWidth(int w) const
{
    return int(std::ceil(data_.height(w)));
}

void BadgeCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Room for the medallion's shadow is inside the card; paint over the whole widget.
    paintBadgeCard(p, data_, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace dorvali
