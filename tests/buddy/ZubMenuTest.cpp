// The buddy's context menu: its items for each focus state and what they do.
#include "BuddyFixture.h"
#include "core/Levels.h"
#include "mascot/buddy/ZubMenu.h"

using namespace dorvali;
using namespace dorvali::test;

namespace {

class ZubMenuTest : public BuddyFixture {
protected:
    QList<ZubMenuEntry> menu() { return zubMenu(*model, [this] { ++pinchEnds; }); }
    QStringList titles(const QList<ZubMenuEntry> &entries)
    {
        QStringList out;
        for (const ZubMenuEntry &e : entries)
            out << (e.divider ? QStringLiteral("—") : e.title);
        return out;
    }
    const ZubMenuEntry &child(const ZubMenuEntry &parent, const QString &title)
    {
        for (const ZubMenuEntry &e : parent.children)
            if (e.title == title)
                return e;
        static ZubMenuEntry none;
        ADD_FAILURE() << "no item " << title.toStdString();
        return none;
    }
    QString checked(const ZubMenuEntry &picker)
    {
        QString out;
        for (const ZubMenuEntry &e : picker.children)
            if (e.checked)
                out += e.title;
        return out;
    }
    int pinchEnds = 0;
};

} // namespace

TEST_F(ZubMenuTest, WithoutATimerOffersFocusLengthsHatSizeAndHide)
{
    const QList<ZubMenuEntry> m = menu();
    EXPECT_EQ(titles(m), (QStringList{"Focus", "Hat", "Size", "—", "Hide Zub"}));
    EXPECT_EQ(titles(m[0].children), (QStringList{"15 minutes", "25 minutes", "45 minutes", "60 minutes"}));
    EXPECT_EQ(titles(m[2].children), (QStringList{"Small", "Medium", "Large"}));

    child(m[0], "45 minutes").action();
    ASSERT_TRUE(model->focus());
    EXPECT_EQ(model->focus()->phase, FocusSession::Phase::focus);
    EXPECT_EQ(model->focus()->minutes, 45);
}

TEST_F(ZubMenuTest, RunningTimerShowsStopFocusWithTheTimeLeftAndABreakShowsEndBreak)
{
    model->startFocus(25);
    fakes.clock.advance(1);
    QList<ZubMenuEntry> m = menu();
    EXPECT_EQ(m[0].title, "Stop Focus (24:59 left)");
    EXPECT_TRUE(m[0].children.isEmpty());
    m[0].action();
    EXPECT_FALSE(model->focus());
    EXPECT_FALSE(model->moods().inFocus);
    EXPECT_EQ(menu()[0].title, "Focus");

    FocusSession rest = FocusSession{FocusSession::Phase::rest, fakes.clock.now().addSecs(300), 5};
    model->setFocus(rest);
    m = menu();
    EXPECT_EQ(m[0].title, "End Break");
    m[0].action();
    EXPECT_FALSE(model->focus());
    EXPECT_EQ(menu()[0].title, "Focus");
}

TEST_F(ZubMenuTest, HatPickerOffersLevelHatsUpToTheLevelAndOwnedHats)
{
    model->setOwnedHats({});
    model->setTotalTaps(0);
    EXPECT_EQ(titles(menu()[1].children), QStringList{hatDisplayName(Hat::none)});
    EXPECT_EQ(hatDisplayName(Hat::none), "No hat");

    model->setTotalTaps(tapsForLevel(5));
    EXPECT_EQ(hatChoices(*model), (QList<Hat>{Hat::none, Hat::bow, Hat::partyHat, Hat::sunglasses}));

    // An award hat once owned, a level hat owned below its level.
    model->setOwnedHats({Hat::laurel, Hat::crown});
    EXPECT_EQ(hatChoices(*model),
              (QList<Hat>{Hat::none, Hat::bow, Hat::partyHat, Hat::sunglasses, Hat::crown, Hat::laurel}));

    const ZubMenuEntry hats = menu()[1];
    child(hats, hatDisplayName(Hat::crown)).action();
    EXPECT_EQ(model->hat(), Hat::crown);
    EXPECT_EQ(checked(menu()[1]), hatDisplayName(Hat::crown));
}

TEST_F(ZubMenuTest, SeasonalOutfitWornWithNoChosenHatShowsNoHatSelected)
{
    model->setSeason(Season::winter);
    model->setOwnedHats({Hat::santa});
    model->setHat(Hat::none);
    ASSERT_EQ(model->wornHat(), Hat::santa);
    EXPECT_EQ(checked(menu()[1]), "No hat");
}

TEST_F(ZubMenuTest, SizePickerSelectsTheNearestPresetAndChoosingSetsTheScaleAndSavesTheFrame)
{
    struct Row {
        double scale;
        const char *selected;
    } rows[] = {{0.5, "Small"}, {0.8, "Small"}, {0.9, "Medium"}, {1.15, "Medium"}, {1.2, "Large"}, {1.5, "Large"}};
    for (const Row &r : rows) {
        model->setZubScale(r.scale);
        EXPECT_EQ(checked(menu()[2]), r.selected) << r.scale;
    }
    model->setZubScale(1.3);
    child(menu()[2], "Large").action(); // already selected: still set and saved
    EXPECT_DOUBLE_EQ(model->zubScale(), 1.3);
    EXPECT_EQ(pinchEnds, 1);
    child(menu()[2], "Small").action();
    EXPECT_DOUBLE_EQ(model->zubScale(), 0.65);
    EXPECT_DOUBLE_EQ(fakes.store.doubleValue("zubScale"), 0.65);
    EXPECT_EQ(pinchEnds, 2);
}

TEST_F(ZubMenuTest, HideZubTurnsTheBuddyOffAndTellsTheWindow)
{
    std::optional<bool> told;
    model->setOnShowZubChanged([&](bool show) { told = show; });
    menu().last().action();
    EXPECT_FALSE(model->showZub());
    EXPECT_EQ(told, false);
    EXPECT_FALSE(fakes.store.boolValue("showZub"));
}
