#include "Screenshots.h"
#include "StatsFixture.h"
#include "core/KeyStroke.h"
#include "shell/LevelBar.h"
#include "shell/ViewRefresh.h"
#include "stats/AwardsSettings.h"
#include "stats/BadgeCard.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

using namespace dorvali;
using namespace dorvali::test;

namespace {

class AwardsPageTest : public StatsModelTest {
protected:
    void earn(std::initializer_list<const char *> names, double when = 1741780800) // 12 Mar 2025
    {
        Records rec = model->records();
        for (const char *n : names)
            rec.earned.insert(QString::fromLatin1(n), when);
        model->setRecords(rec);
    }
    void shoot(AwardsSettings &page, const QString &name)
    {
        page.resize(640, 560);
        QCoreApplication::processEvents();
        page.resize(640, page.scrollArea()->widget()->sizeHint().height());
        EXPECT_TRUE(saveScreenshots(&page, name));
    }
};

TEST_F(AwardsPageTest, NoBadges)
{
    make();
    fakes.store.clearLog();
    AwardsSettings page(*model);
    EXPECT_TRUE(preferenceWrites().isEmpty());
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("0 of 17 badges"));
    EXPECT_EQ(page.progress()->value(), 0.0);
    ASSERT_EQ(page.cards().size(), 17);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(page.cards()[i]->data().achievement, allAchievements()[size_t(i)]) << "case order";
        EXPECT_FALSE(page.cards()[i]->data().isEarned());
        EXPECT_EQ(page.cards()[i]->data().dateText(), QString());
    }
    shoot(page, QStringLiteral("awards-none"));
}

TEST_F(AwardsPageTest, SomeBadgesAndAForeignKey)
{
    make();
    earn({"firstThousand", "streak3", "streak7", "goalGetter", "deepWork", "notABadge"});
    AwardsSettings page(*model);
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("5 of 17 badges")) << "unknown keys do not count";
    EXPECT_DOUBLE_EQ(page.progress()->value(), 5.0 / 17);
    const auto card = [&](Achievement a) { return page.cards()[int(a)]->data(); };
    EXPECT_TRUE(card(Achievement::streak7).isEarned());
    EXPECT_EQ(card(Achievement::streak7).dateText(), QStringLiteral("Mar 12, 2025"));
    EXPECT_FALSE(card(Achievement::speed100).isEarned());
    shoot(page, QStringLiteral("awards-some"));

    // A badge earned while the page is open shows at the next frame.
    page.show();
    earn({"speed100"});
    page.viewRefresh()->flush();
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("6 of 17 badges"));
    EXPECT_TRUE(card(Achievement::speed100).isEarned());
}

// A screen reader hears each card as one element: its texts, whether it is
// earned or locked, its reward hat and its date, kept up with the model.
TEST_F(AwardsPageTest, CardsReadTheirStateRewardAndDate)
{
    make();
    AwardsSettings page(*model);
    page.show();
    BadgeCard *glasses = page.cards()[int(Achievement::speed100)];
    BadgeCard *plain = page.cards()[int(Achievement::speed60)];
    const auto heard = [](QWidget *w) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        return iface ? iface->text(QAccessible::Name) : QString();
    };
    const QString title = achievementTitle(Achievement::speed100);
    const QString detail = achievementDetail(Achievement::speed100);
    EXPECT_EQ(heard(glasses), QStringList({title, detail, "Locked", "Nerd glasses"}).join(", "));
    EXPECT_EQ(heard(plain), QStringList({achievementTitle(Achievement::speed60),
                                         achievementDetail(Achievement::speed60), "Locked"})
                                .join(", "))
        << "no reward row, no reward read";
    earn({"speed100"});
    page.viewRefresh()->flush();
    EXPECT_EQ(heard(glasses),
              QStringList({title, detail, "Earned", "Nerd glasses", "Mar 12, 2025"}).join(", "))
        << "follows the model";
}

// Every key press changes the records; a closed page looks at none of
// them, and catches a badge earned meanwhile when it is shown again.
TEST_F(AwardsPageTest, HiddenPageFollowsNoKeyAndCatchesUpWhenShown)
{
    AppModel &m = make();
    m.setEnabled(true);
    AwardsSettings page(*model);
    page.show();
    page.hide();
    for (int i = 0; i < 300; ++i)
        m.handleKey(KeyStroke{KeyKind::key, 0, false, i % 40});
    earn({"streak3"});
    QCoreApplication::processEvents();
    EXPECT_EQ(page.viewRefresh()->refreshes(), 0);
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("0 of 17 badges"));
    page.show();
    EXPECT_EQ(page.viewRefresh()->refreshes(), 1);
    EXPECT_EQ(page.countLabel()->text(),
              QStringLiteral("%1 of 17 badges").arg(AwardsSettings::earnedCount(m)));
    EXPECT_TRUE(page.cards()[int(Achievement::streak3)]->data().isEarned());
}

TEST_F(AwardsPageTest, AllBadges)
{
    make();
    Records rec;
    for (Achievement a : allAchievements())
        rec.earned.insert(achievementRawValue(a), 1741780800 + 86400.0 * int(a));
    model->setRecords(rec);
    AwardsSettings page(*model);
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("17 of 17 badges"));
    EXPECT_DOUBLE_EQ(page.progress()->value(), 1.0);
    shoot(page, QStringLiteral("awards-all"));
}

// Card states: reward rows with and without a hat, earned and locked, family colours.
TEST(BadgeCard, States)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    BadgeCardData locked{Achievement::speed100, std::nullopt, us};
    EXPECT_EQ(locked.rewardText(), QStringLiteral("Nerd glasses")) << "locked still shows the reward";
    EXPECT_EQ(locked.dateText(), QString());
    BadgeCardData plain{Achievement::speed60, std::nullopt, us};
    EXPECT_EQ(plain.rewardText(), QString());
    BadgeCardData earned{Achievement::streak7, QDateTime::fromSecsSinceEpoch(1741780800), us};
    EXPECT_EQ(earned.rewardText(), QStringLiteral("Laurel"));
    EXPECT_FALSE(earned.dateText().isEmpty());

    const std::pair<Achievement, quint32> tints[] = {
        {Achievement::firstThousand, 0x8B6CF0}, {Achievement::million, 0x8B6CF0},
        {Achievement::streak30, 0xF08A3C},      {Achievement::speed130, 0xE2537A},
        {Achievement::goalGetter, 0x2FA596},    {Achievement::earlyBird, 0x5468E0},
        {Achievement::noiseMaker, 0x3D9BE0},    {Achievement::deepWork, 0x7A5AF0},
    };
    for (const auto &[a, tint] : tints)
        EXPECT_EQ(BadgeCardData::tint(a), tint) << achievementRawValue(a).toStdString();

    // Every card stands at least 150 points tall; a reward row and a date add to it.
    EXPECT_GE(plain.height(180), 150);
    EXPECT_GE(earned.height(180), locked.height(180));

    // The locked card carries the small lock at the medallion's lower right;
    // the earned one has its white symbol on the tinted disc.
    const auto draw = [](const BadgeCardData &d) {
        QImage image(180, 170, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        paintBadgeCard(p, d, QRectF(0, 0, 180, 170));
        return image;
    };
    const QImage a = draw(locked), b = draw(BadgeCardData{Achievement::speed100,
                                                           QDateTime::fromSecsSinceEpoch(1741780800), us});
    const QPoint discEdge(90 - 18, 10 + 23);   // inside the disc, left of the symbol
    EXPECT_GT(qRed(a.pixel(discEdge)), 200) << "locked disc is nearly white";
    EXPECT_LT(qGreen(b.pixel(discEdge)), 150) << "earned disc is pink";
}

} // namespace
