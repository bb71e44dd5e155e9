#include "ModelFixture.h"
#include "core/Color.h"
#include "core/Levels.h"

using namespace dorvali;
using dorvali::test::ModelFixture;

class ModelQueries : public ModelFixture {
protected:
    void history(const QVariantMap &days)
    {
        QVariantMap h;
        for (auto it = days.cbegin(); it != days.cend(); ++it)
            h.insert(it.key(), qlonglong(it.value().toLongLong()));
        store.preset("history", h);
    }
    void today(qint64 taps)
    {
        store.preset("tapsDay", "2026-03-10");
        store.preset("tapsToday", qlonglong(taps));
    }
};

TEST_F(ModelQueries, Streak)
{
    const struct {
        const char *name;
        qint64 today;
        QVariantMap history;
        qint64 streak;
    } cases[] = {
        {"today below 100 counts from yesterday", 99,
         {{"2026-03-09", 150}, {"2026-03-08", 80}}, 1},
        {"today at 100 counts", 100, {{"2026-03-09", 150}, {"2026-03-08", 80}}, 2},
        {"no yesterday", 0, {{"2026-03-08", 500}, {"2026-03-07", 500}}, 0},
        {"a gap ends it", 300, {{"2026-03-09", 100}, {"2026-03-07", 500}}, 2},
        {"today's entry is the live count", 50, {{"2026-03-10", 5000}, {"2026-03-09", 100}}, 1},
        {"across a month", 120, {{"2026-03-09", 100}, {"2026-03-08", 100}, {"2026-03-07", 100},
                                 {"2026-03-06", 100}, {"2026-03-05", 100}, {"2026-03-04", 100},
                                 {"2026-03-03", 100}, {"2026-03-02", 100}, {"2026-03-01", 100},
                                 {"2026-02-28", 100}, {"2026-02-27", 99}}, 11},
    };
    for (const auto &c : cases) {
        store = MemoryPreferencesStore();
        today(c.today);
        history(c.history);
        EXPECT_EQ(make().currentStreak(), c.streak) << c.name;
    }
}

TEST_F(ModelQueries, RecentDays)
{
    today(42);
    history({{"2026-03-09", 7}, {"2026-03-05", 3}, {"2026-03-10", 999}});
    AppModel &m = make();
    const auto days = m.recentDays(7);
    ASSERT_EQ(days.size(), 7);
    const qint64 expected[] = {0, 3, 0, 0, 0, 7, 42};  // 4 March … 10 March
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(days[i].taps, expected[i]) << i;
        EXPECT_EQ(days[i].date, clock.now().addDays(i - 6));
    }
    EXPECT_TRUE(m.recentDays(0).isEmpty());
}

TEST_F(ModelQueries, LevelProgress)
{
    AppModel &m = make();
    const struct { qint64 taps; double progress; } cases[] = {
        {0, 0.0}, {125, 0.5}, {250, 0.0}, {1414, 0.0}, {832, (832.0 - 250) / (1414 - 250)}};
    for (const auto &c : cases) {
        m.setTotalTaps(c.taps);
        EXPECT_DOUBLE_EQ(m.levelProgress(), c.progress) << c.taps;
    }
}

TEST_F(ModelQueries, WornHat)
{
    AppModel &m = make();
    m.setSeason(Season::halloween);
    EXPECT_EQ(m.wornHat(), Hat::witch);
    m.setSeasonalOutfits(false);
    EXPECT_EQ(m.wornHat(), Hat::none);
    m.setSeasonalOutfits(true);
    m.setTotalTaps(tapsForLevel(15));
    m.setHat(Hat::crown);
    EXPECT_EQ(m.wornHat(), Hat::crown);
    m.setHat(Hat::none);
    m.setSeason(std::nullopt);
    EXPECT_EQ(m.wornHat(), Hat::none);
}

TEST_F(ModelQueries, SeasonAtStartUpComesFromTheClock)
{
    clock.setNow(QDateTime(QDate(2026, 10, 20), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(make().season(), Season::halloween);
    clock.setNow(QDateTime(QDate(2026, 10, 19), QTime(23, 59), QTimeZone::utc()));
    EXPECT_EQ(make().season(), std::nullopt);
}

TEST_F(ModelQueries, PaletteFollowsSkinAndKeyboard)
{
    AppModel &m = make();
    EXPECT_EQ(m.palette(), ZubPalette::cream());
    m.setZubSkin(ZubSkin::keyboard);
    const Keyboard retro = Keyboard::named("retro");
    m.setKeyboardID("retro");
    EXPECT_EQ(m.palette(), ZubPalette::fromKeyboard(retro.topHex, retro.sideHex));

    m.setKeyboardID("custom");
    CustomSound s = m.customSound();
    s.color = 0x3366CC;
    m.setCustomSound(s);
    EXPECT_EQ(m.palette(), ZubPalette::fromKeyboard(0x3366CC, mixHex(0x3366CC, 0x000000, 0.22)));

    // A per-application keyboard does not colour the buddy.
    m.setKeyboardID("retro");
    m.setAppRules({{"org.a", AppRule::keyboard("clicky")}});
    m.setFrontApp(AppModel::FrontApp{"org.a", "A"});
    EXPECT_EQ(m.palette(), ZubPalette::fromKeyboard(retro.topHex, retro.sideHex));
}

TEST_F(ModelQueries, Glow)
{
    AppModel &m = make();
    for (bool isDark : {false, true}) {
        m.setSystemDark(isDark);
        m.setZubGlow(ZubGlow::on);
        dark = isDark;
        EXPECT_TRUE(m.glowOn());
        m.setZubGlow(ZubGlow::off);
        EXPECT_FALSE(m.glowOn());
        m.setZubGlow(ZubGlow::automatic);
        EXPECT_EQ(m.glowOn(), isDark);
    }
}

TEST_F(ModelQueries, EarnedDate)
{
    Records r;
    r.earned.insert("streak3", 1700000000.5);
    r.earned.insert("retiredBadge", 1.0);
    store.preset("records", r.toJson());
    AppModel &m = make();
    EXPECT_EQ(m.earnedDate(Achievement::streak3),
              QDateTime::fromMSecsSinceEpoch(1700000000500, QTimeZone::utc()));
    EXPECT_EQ(m.earnedDate(Achievement::million), std::nullopt);
    // Unknown badges survive a save of the records.
    EXPECT_TRUE(Records::fromJson(m.records().toJson())->earned.contains("retiredBadge"));
}

TEST_F(ModelQueries, LaunchAtLogin)
{
    AppModel &m = make();
    EXPECT_FALSE(m.launchAtLogin());
    m.setLaunchAtLogin(true);
    EXPECT_TRUE(m.launchAtLogin());
    EXPECT_EQ(m.loginTick(), 1);

    login.failError = "permission denied";
    m.setLaunchAtLogin(false);
    EXPECT_TRUE(m.launchAtLogin());
    EXPECT_EQ(m.loginTick(), 2);
    EXPECT_EQ(log.lines, QStringList{"Dorvali: launch at login failed: permission denied"});

    login.status_ = LoginItem::Status::requiresApproval;
    EXPECT_FALSE(m.launchAtLogin());
}

TEST_F(ModelQueries, Keyboards)
{
    AppModel &m = make();
    EXPECT_EQ(m.keyboard("nope").id, "clicky");
    EXPECT_EQ(m.keyboard("").id, "clicky");
    const Keyboard mine = m.keyboard("custom");
    EXPECT_EQ(mine.name, "Mine");
    EXPECT_EQ(mine.topHex, 0xFFC46Bu);
    EXPECT_EQ(mine.sideHex, mixHex(0xFFC46B, 0x000000, 0.22));

    const auto all = m.allKeyboards();
    ASSERT_EQ(all.size(), 11);
    EXPECT_EQ(all.first().id, "classic");
    EXPECT_EQ(all.last(), mine);

    m.setKeyboardID("retro");
    EXPECT_EQ(m.currentKeyboard().id, "retro");
    m.setAppRules({{"org.a", AppRule::keyboard("creamy")}, {"org.m", AppRule::mute()},
                   {"org.e", AppRule::keyboard("")}});
    m.setFrontApp(AppModel::FrontApp{"org.a", "A"});
    EXPECT_EQ(m.currentKeyboard().id, "creamy");
    m.setFrontApp(AppModel::FrontApp{"org.m", "M"});
    EXPECT_EQ(m.currentKeyboard().id, "retro");
    m.setFrontApp(AppModel::FrontApp{"org.e", "E"});
    EXPECT_EQ(m.currentKeyboard().id, "clicky");
    m.setFrontApp(std::nullopt);
    EXPECT_EQ(m.currentKeyboard().id, "retro");
}
