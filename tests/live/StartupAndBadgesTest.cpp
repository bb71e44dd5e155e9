#include "LiveModelFixture.h"

#include "core/model/DayKey.h"

using namespace dorvali;
using dorvali::test::LiveModelTest;

class Startup : public LiveModelTest {};

TEST_F(Startup, FirstLaunchIsReadyBeforeTheFirstKey)
{
    start();
    EXPECT_TRUE(model->hasPermission());
    EXPECT_TRUE(keys.isRunning());
    EXPECT_TRUE(model->records().keyboardsTried.contains(QStringLiteral("clicky")));
    EXPECT_TRUE(model->records().noisesTried.contains(QStringLiteral("bubble")));
    EXPECT_NE(model->sound()->bank(model->keyboard(QStringLiteral("clicky")).recipe), nullptr);
    EXPECT_NE(model->sound()->bank(Noise::named(QStringLiteral("bubble")).recipe), nullptr);
    EXPECT_TRUE(model->ownedHats().isEmpty());
    EXPECT_TRUE(power.watching);
    EXPECT_TRUE(sleep.started);
    EXPECT_TRUE(pointer.started);
    EXPECT_TRUE(front.watching);
    EXPECT_TRUE(appearance.watching);
    ASSERT_NE(model->heartbeatTimer(), nullptr);
    EXPECT_TRUE(model->heartbeatTimer()->isActive());
    EXPECT_EQ(model->heartbeatTimer()->interval(), 1000);

    keys.send(KeyEvent{KeyEvent::Type::keyDown, 49, false, 0}); // Space
    EXPECT_EQ(model->tapsToday(), 1);
    appearance.setDark(true);
    EXPECT_TRUE(model->systemDark());
}

TEST_F(Startup, WithoutPermissionNothingIsCountedUntilItAppears)
{
    permission.preflightGranted = false;
    start();
    EXPECT_FALSE(model->hasPermission());
    EXPECT_FALSE(keys.isRunning());
    EXPECT_EQ(keys.starts, 0);
}

TEST_F(Startup, AskingForPermissionOpensHelpOnlyWhileItIsMissing)
{
    const struct { bool grantOnRequest; bool probe; int opened; } cases[] = {
        {true, false, 0},  // granted by the request itself
        {false, true, 0},  // a listener can be created after all
        {false, false, 1}, // still missing: show how to grant it
    };
    for (const auto &c : cases) {
        permission = FakeInputPermission();
        permission.preflightGranted = false;
        permission.grantOnRequest = c.grantOnRequest;
        permission.probeGranted = c.probe;
        start();
        model->requestPermission();
        EXPECT_EQ(permission.requests, 1);
        EXPECT_EQ(permission.settingsOpened, c.opened) << c.grantOnRequest << c.probe;
    }
}

TEST_F(Startup, MuteRuleOfTheFrontmostAppWaitsForTheFirstHeartbeat)
{
    store.preset(QStringLiteral("appRules"), QVariantMap{{QStringLiteral("zoom"), QStringLiteral("mute")}});
    front.app = FrontApp{QStringLiteral("zoom"), QStringLiteral("Zoom"), {}};
    start();
    EXPECT_EQ(model->frontApp()->bundleID, QStringLiteral("zoom"));
    EXPECT_FALSE(model->muted());
    model->heartbeatTick();
    EXPECT_TRUE(model->muted());
}

TEST_F(Startup, SeasonalOutfitOnceAtLaunchBeforeKeysAreConnected)
{
    clock.setNow(QDateTime(QDate(2026, 12, 3), QTime(10, 0), QTimeZone("UTC")));
    start();
    EXPECT_TRUE(model->ownedHats().contains(Hat::santa));
    EXPECT_EQ(bubbleText(), QStringLiteral("Winter outfit collected: ") + hatDisplayName(Hat::santa)
                                + QStringLiteral("!"));
    EXPECT_TRUE(store.values().value(QStringLiteral("ownedHats")).toStringList().contains(QStringLiteral("santa")));
    start(); // a later start in the same winter
    EXPECT_TRUE(bubbles.isEmpty());
}

TEST_F(Startup, SilentBadgeCheckTwoSecondsAfterLaunch)
{
    store.preset(QStringLiteral("totalTaps"), qlonglong(2500));
    start();
    EXPECT_FALSE(model->records().earned.contains(QStringLiteral("firstThousand")));
    clock.advance(1.9);
    EXPECT_FALSE(model->records().earned.contains(QStringLiteral("firstThousand")));
    clock.advance(0.1);
    EXPECT_TRUE(model->records().earned.contains(QStringLiteral("firstThousand")));
    EXPECT_TRUE(bubbles.isEmpty()) << "recorded without a bubble";
    EXPECT_TRUE(store.values().value(QStringLiteral("records")).toByteArray().contains("firstThousand"));
}

TEST_F(Startup, ModelGoneSourcesCallIntoNothing)
{
    start();
    model.reset();
    // The model's collaborators took their callbacks back.
    EXPECT_FALSE(keys.onEvent);
    EXPECT_FALSE(power.onChange);
    EXPECT_FALSE(sleep.onWillSleep || sleep.onDidWake);
    // Sources outlive the model: their callbacks must not reach it (make
    // test-asan checks that nothing freed is touched).
    store.clearLog();
    const qsizetype logged = log.lines.size();
    power.onAC = false;
    power.notify();
    pointer.moveTo({1, 1});
    front.activate(std::nullopt);
    appearance.setDark(true);
    EXPECT_TRUE(store.writes.isEmpty());
    EXPECT_EQ(log.lines.size(), logged);
}

class Badges : public LiveModelTest {
protected:
    void SetUp() override { start(); }
};

TEST_F(Badges, NightOwlOnlyFromTypingAtThatHour)
{
    clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(3, 40), QTimeZone("UTC")));
    model->checkAchievements(false, false);
    EXPECT_FALSE(model->records().earned.contains(QStringLiteral("nightOwl")));
    type(25, 1.0);
    EXPECT_TRUE(model->records().earned.contains(QStringLiteral("nightOwl")));
    EXPECT_EQ(bubbles.last(), QStringLiteral("🏅 ") + achievementTitle(Achievement::nightOwl)
                                  + QStringLiteral(" · ") + hatDisplayName(Hat::nightcap)
                                  + QStringLiteral(" unlocked"));
    EXPECT_EQ(model->mood(), Mood::proud);
}

TEST_F(Badges, AnnouncementTexts)
{
    // Two at once: a count, no hat line, the hat still granted.
    Records earlier = model->records();
    earlier.earned.insert(QStringLiteral("firstThousand"), 1.0);
    earlier.earned.insert(QStringLiteral("streak3"), 1.0);
    model->setRecords(earlier);
    model->setTotalTaps(10000);
    QMap<QString, qint64> h;
    for (int d = 1; d <= 7; ++d)
        h.insert(dayKey(clock.now().date().addDays(-d)), 150);
    model->setHistory(h);
    model->checkAchievements(false, false);
    EXPECT_EQ(bubbleText(), QStringLiteral("🏅 2 new badges!"));
    EXPECT_TRUE(model->records().earned.contains(QStringLiteral("tenThousand")));
    EXPECT_TRUE(model->records().earned.contains(QStringLiteral("streak7")));
    for (Achievement a : {Achievement::tenThousand, Achievement::streak7}) {
        if (achievementRewardHat(a) != Hat::none) {
            EXPECT_TRUE(model->ownedHats().contains(achievementRewardHat(a)));
        }
    }

    // One with a hat, then one without.
    const auto single = [&](Achievement a, const std::function<void()> &cause) {
        bubbles.clear();
        cause();
        model->checkAchievements(false, false);
        QString expected = QStringLiteral("🏅 ") + achievementTitle(a);
        if (achievementRewardHat(a) != Hat::none) {
            expected += QStringLiteral(" · ") + hatDisplayName(achievementRewardHat(a))
                + QStringLiteral(" unlocked");
            EXPECT_TRUE(model->ownedHats().contains(achievementRewardHat(a)));
        }
        EXPECT_EQ(bubbles, QStringList{expected});
    };
    single(Achievement::deepWork, [&] {
        Records r = model->records();
        r.focusSessions = 1;
        model->setRecords(r);
    });
}

TEST_F(Badges, QuietOrSilentAnnouncements)
{
    model->setEventSounds(false);
    const int sounds = soundsPlayed();
    model->setTotalTaps(1000);
    model->checkAchievements(false, false);
    EXPECT_EQ(soundsPlayed(), sounds) << "no celebration sound with event sounds off";
    EXPECT_FALSE(bubbles.isEmpty()) << "the bubble still shows";
    EXPECT_EQ(model->mood(), Mood::proud);

    bubbles.clear();
    store.clearLog();
    Records r = model->records();
    r.bestWPM = 100;
    model->setRecords(r);
    model->checkAchievements(false, true);
    EXPECT_TRUE(model->records().earned.contains(QStringLiteral("speed100")));
    EXPECT_TRUE(bubbles.isEmpty());
    EXPECT_TRUE(store.writes.contains(QStringLiteral("records")));

    store.clearLog();
    model->checkAchievements(false, false);
    EXPECT_TRUE(store.writes.isEmpty()) << "nothing new: nothing saved";
}
