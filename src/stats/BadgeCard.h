#pragma once
#include "core/Achievement.h"

#include <QDateTime>
#include <QLocale>
#include <QRectF>
#include <QWidget>
#include <optional>

class QPainter;

namespace dorvali {

// One badge on the Awards page: earned (with its date) or locked.
struct BadgeCardData {
    Achievement achievement = Achievement::firstThousand;
    std::optional<QDateTime> earned;
    QLocale locale;

    bool isEarned() const { return earned.has_value(); }
    // The family colour of the badge, 0xRRGGBB.
    static quint32 tint(Achievement a);
    // The reward row's text; empty for a badge without a reward hat.
    QString rewardText() const;
    // The earned date as the card shows it; empty while locked.
    QString dateText() const;
    // What a screen reader hears of the card, its texts in drawing order
    // with its state: "Speed Demon, Type 100 wpm, Locked, Crown".
    QString accessibleText() const;
    // Height of the card at a width (at least 150 points).
    qreal height(qreal width) const;
};

void paintBadgeCard(QPainter &p, const BadgeCardData &data, const QRectF &rect);

class BadgeCard : public QWidget {
    Q_OBJECT
public:
    explicit BadgeCard(const BadgeCardData &data, QWidget *parent = nullptr);
    void setData(const BadgeCardData &data);
    const BadgeCardData &data() const { return data_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    BadgeCardData data_;
};

} // namespace dorvali
