#include "ModelFixture.h"
#include "TestEnvironment.h"
#include "core/Levels.h"
#include "platform/linux/JsonPreferencesStore.h"
#include <QDir>
#include <QFile>
#include "core/model/CustomSoundJson.h"
#include <cmath>
#include <functional>
#include <limits>

using namespace dorvali;
using dorvali::test::ModelFixture;

namespace {
const QVariant missing;  // an invalid QVariant: the key is not stored
const double notANumber = std::nan("");
const double infinity = std::numeric_limits<double>::infinity();
} // namespace

class ModelLoad : public ModelFixture {};

TEST_F(ModelLoad, FirstLaunchUsesTheRegisteredDefaults)
{
    AppModel &m = make();
    EXPECT_EQ(store.defaults().size(), 18);
    EXPECT_TRUE(m.enabled());
    EXPECT_EQ(m.volume(), 0.8);
    EXPECT_EQ(m.keyboardID(), "clicky");
    EXPECT_EQ(m.noiseID(), "bubble");
    EXPECT_EQ(m.noiseBinding(), NoiseBinding::space);
    EXPECT_TRUE(m.showZub());
    EXPECT_EQ(m.zubScale(), 1.0);
    EXPECT_TRUE(m.stereo() && m.eventSounds() && m.modifierSounds());
    EXPECT_EQ(m.hat(), Hat::none);
    EXPECT_EQ(m.zubSkin(), ZubSkin::cream);
    EXPECT_EQ(m.zubGlow(), ZubGlow::automatic);
    EXPECT_FALSE(m.menuBarZub());
    EXPECT_TRUE(m.speechBubbles() && m.idleAnimations() && m.seasonalOutfits());
    EXPECT_FALSE(m.hideInScreenShare() || m.hideOverFullScreen());
    EXPECT_TRUE(m.quietOnCalls());
    EXPECT_EQ(m.quietHours(), QuietHours());
    EXPECT_TRUE(m.appRules().isEmpty());
    EXPECT_EQ(m.focusMinutes(), 25);
    EXPECT_TRUE(m.focusSofter());
    EXPECT_EQ(m.dailyGoal(), 2000);
    EXPECT_EQ(m.customSound(), CustomSound());
    EXPECT_TRUE(m.history().isEmpty());
    EXPECT_EQ(m.countingDay(), "2026-03-10");
    EXPECT_EQ(m.tapsToday(), 0);
    EXPECT_EQ(m.totalTaps(), 0);
    EXPECT_TRUE(m.ownedHats().isEmpty());
    EXPECT_EQ(m.records().keyboardsTried, QSet<QString>{"clicky"});
    EXPECT_EQ(m.records().noisesTried, QSet<QString>{"bubble"});
    EXPECT_EQ(m.records().bestWPM, 0);
    // Loading wrote nothing.
    EXPECT_TRUE(store.values().isEmpty());
}

TEST_F(ModelLoad, EveryPreferenceKeysLoadRule)
{
    using Get = std::function<QVariant(const AppModel &)>;
    const Get enabled = [](const AppModel &m) { return QVariant(m.enabled()); };
    const Get volume = [](const AppModel &m) { return QVariant(m.volume()); };
    const Get keyboard = [](const AppModel &m) { return QVariant(m.keyboardID()); };
    const Get noise = [](const AppModel &m) { return QVariant(m.noiseID()); };
    const Get binding = [](const AppModel &m) { return QVariant(int(m.noiseBinding())); };
    const Get scale = [](const AppModel &m) { return QVariant(m.zubScale()); };
    const Get skin = [](const AppModel &m) { return QVariant(int(m.zubSkin())); };
    const Get glow = [](const AppModel &m) { return QVariant(int(m.zubGlow())); };
    const Get menuBar = [](const AppModel &m) { return QVariant(m.menuBarZub()); };
    const Get minutes = [](const AppModel &m) { return QVariant(m.focusMinutes()); };
    const Get goal = [](const AppModel &m) { return QVariant(m.dailyGoal()); };
    const Get quiet = [](const AppModel &m) { return QVariant(m.quietHours().enabled); };
    const Get custom = [](const AppModel &m) { return QVariant(m.customSound().pitch); };
    const Get total = [](const AppModel &m) { return QVariant(m.totalTaps()); };

    struct Row {
        const char *key;
        QVariant stored;
        Get get;
        QVariant expected;
    };
    const Row rows[] = {
        {"enabled", missing, enabled, true},
        {"enabled", false, enabled, false},
        {"enabled", "no", enabled, false},
        {"volume", missing, volume, 0.8},
        {"volume", 1.7, volume, 1.7},  // not clamped
        {"volume", notANumber, volume, 0.8},
        {"volume", "loud", volume, 0.0},
        {"keyboard", missing, keyboard, "clicky"},
        {"keyboard", "nonsense", keyboard, "nonsense"},
        {"keyboard", 3, keyboard, "clicky"},
        {"noise", "slime", noise, "slime"},
        {"noise", missing, noise, "bubble"},
        {"noiseBinding", "all", binding, int(NoiseBinding::all)},
        {"noiseBinding", "delete", binding, int(NoiseBinding::deleteKey)},
        {"noiseBinding", "everything", binding, int(NoiseBinding::space)},
        {"zubScale", missing, scale, 1.0},
        {"zubScale", 0.0, scale, 1.0},
        {"zubScale", 3, scale, 1.5},
        {"zubScale", 0.2, scale, 0.5},
        {"zubScale", -1, scale, 0.5},
        {"zubScale", 1.25, scale, 1.25},
        {"zubScale", infinity, scale, 1.0},
        {"zubScale", notANumber, scale, 1.0},
        {"zubSkin", "keyboard", skin, int(ZubSkin::keyboard)},
        {"zubSkin", "Keyboard", skin, int(ZubSkin::cream)},
        {"zubGlow", "on", glow, int(ZubGlow::on)},
        {"zubGlow", "off", glow, int(ZubGlow::off)},
        {"zubGlow", "dim", glow, int(ZubGlow::automatic)},
        {"menuBarZub", missing, menuBar, false},
        {"menuBarZub", true, menuBar, true},
        {"focusMinutes", 30, minutes, 25},
        {"focusMinutes", 45, minutes, 45},
        {"focusMinutes", 15, minutes, 15},
        {"focusMinutes", 60, minutes, 60},
        {"focusMinutes", 45.5, minutes, 45},  // integers read truncated
        {"focusMinutes", "45", minutes, 25},
        {"dailyGoal", missing, goal, 2000},
        {"dailyGoal", 50, goal, 100},
        {"dailyGoal", 100, goal, 100},
        {"dailyGoal", 5000, goal, 5000},
        {"dailyGoal", notANumber, goal, 2000},
        {"dailyGoal", -infinity, goal, 2000},
        {"quietHours", QByteArray(R"({"enabled":true,"start":60,"end":120,"mode":"mute"})"), quiet, true},
        {"quietHours", QByteArray(R"({"enabled":true,"start":60,"end":120,"mode":"loud"})"), quiet, false},
        {"quietHours", "not data", quiet, false},
        {"customSound", QByteArray(R"({"pitch":0.9})"), custom, 0.42},
        {"customSound", customSoundToJson(CustomSound{0.9, 0.1, 0.2, 0.3, 0.4, 1, 0x112233}), custom, 0.9},
        {"totalTaps", missing, total, 0},
        {"totalTaps", 123456, total, 123456},
        {"totalTaps", notANumber, total, 0},
    };
    for (const Row &r : rows) {
        store = MemoryPreferencesStore();
        if (r.stored.isValid())
            store.preset(QString::fromLatin1(r.key), r.stored);
        AppModel &m = make();
        EXPECT_EQ(r.get(m), r.expected) << r.key << " = " << r.stored.toString().toStdString();
    }
}

TEST_F(ModelLoad, AppRulesLoadAllOrNothingByType)
{
    store.preset("appRules", QVariantMap{{"org.a", "mute"}, {"org.b", "kb:retro"}, {"org.c", "loud"}});
    EXPECT_EQ(make().appRules(), (QHash<QString, AppRule>{{"org.a", AppRule::mute()},
                                                          {"org.b", AppRule::keyboard("retro")}}));
    store.preset("appRules", QVariantMap{{"org.a", "mute"}, {"org.b", qlonglong(3)}});
    EXPECT_TRUE(make().appRules().isEmpty());
    store.preset("appRules", "mute");
    EXPECT_TRUE(make().appRules().isEmpty());
}

TEST_F(ModelLoad, StaleDayIsFoldedIntoTheHistory)
{
    const struct {
        const char *name;
        QVariant tapsDay;
        QVariant tapsToday;
        QVariantMap history;
        qint64 expectedToday;
        QMap<QString, qint64> expectedHistory;
    } cases[] = {
        {"yesterday with 500", "2026-03-09", 500, {}, 0, {{"2026-03-09", 500}}},
        {"yesterday with 0", "2026-03-09", 0, {}, 0, {}},
        {"replaces the entry", "2026-03-09", 500, {{"2026-03-09", 20}}, 0, {{"2026-03-09", 500}}},
        {"today", "2026-03-10", 42, {{"2026-03-08", 7}}, 42, {{"2026-03-08", 7}}},
        {"no saved day", missing, 42, {}, 42, {}},
        // The clock went back onto a day the history holds: today continues from it.
        {"back onto a stored day", "2026-03-11", 300, {{"2026-03-10", 900}}, 900,
         {{"2026-03-10", 900}, {"2026-03-11", 300}}},
    };
    for (const auto &c : cases) {
        store = MemoryPreferencesStore();
        if (c.tapsDay.isValid())
            store.preset("tapsDay", c.tapsDay);
        store.preset("tapsToday", c.tapsToday);
        QVariantMap history;
        for (auto it = c.history.cbegin(); it != c.history.cend(); ++it)
            history.insert(it.key(), qlonglong(it.value().toLongLong()));
        if (!history.isEmpty())
            store.preset("history", history);
        AppModel &m = make();
        EXPECT_EQ(m.tapsToday(), c.expectedToday) << c.name;
        EXPECT_EQ(m.history(), c.expectedHistory) << c.name;
        EXPECT_EQ(m.countingDay(), "2026-03-10") << c.name;
        EXPECT_TRUE(store.writes.isEmpty()) << c.name;
    }
}

TEST_F(ModelLoad, UnreadableStatisticsAreKeptUnderASideKeyOnce)
{
    const QByteArray badRecords = R"({"bestWPM": 12})";  // no other keys: unreadable
    const QVariantMap badHistory{{"2026-03-01", qlonglong(400)}, {"2026-03-02", "many"}};
    store.preset("records", badRecords);
    store.preset("history", badHistory);
    AppModel &m = make();
    EXPECT_EQ(m.records().bestWPM, 0);
    EXPECT_TRUE(m.history().isEmpty());
    EXPECT_EQ(store.storedValue("records.unreadable"), QVariant(badRecords));
    EXPECT_EQ(store.storedValue("history.unreadable"), QVariant(badHistory));

    // A later unreadable value does not replace the first one kept.
    store.preset("records", QByteArray("{"));
    make();
    EXPECT_EQ(store.storedValue("records.unreadable"), QVariant(badRecords));

    // Readable values leave no side key.
    MemoryPreferencesStore fresh;
    store = fresh;
    store.preset("records", Records().toJson());
    store.preset("history", QVariantMap{{"2026-03-01", qlonglong(400)}});
    EXPECT_EQ(make().history().value("2026-03-01"), 400);
    EXPECT_FALSE(store.storedValue("records.unreadable").has_value());
    EXPECT_FALSE(store.storedValue("history.unreadable").has_value());
}

TEST_F(ModelLoad, OwnedHatsAndTheLegacyGrant)
{
    store.preset("totalTaps", qlonglong(90000));
    EXPECT_EQ(make().ownedHats(), legacyHats(31));
    EXPECT_EQ(model->ownedHats().size(), 5);

    store.preset("totalTaps", qlonglong(0));
    EXPECT_TRUE(make().ownedHats().isEmpty());

    store.preset("ownedHats", QVariantList{"santa", "bogus", qlonglong(3), "laurel"});
    store.preset("totalTaps", qlonglong(90000));
    EXPECT_EQ(make().ownedHats(), (QSet<Hat>{Hat::santa, Hat::laurel}));
}

TEST_F(ModelLoad, TheChosenHatMustBeWearable)
{
    const struct {
        const char *hat;
        qint64 taps;
        QVariantList owned;
        Hat expected;
    } cases[] = {
        {"laurel", 1000000, {}, Hat::none},            // award hat not owned
        {"laurel", 0, {"laurel"}, Hat::laurel},
        {"crown", 0, {}, Hat::none},                   // level 15 not reached
        {"crown", 183341, {}, Hat::crown},
        {"crown", 0, {"crown"}, Hat::crown},           // owned from the old scheme
        {"bogus", 1000000, {}, Hat::none},
    };
    for (const auto &c : cases) {
        store = MemoryPreferencesStore();
        store.preset("hat", QString::fromLatin1(c.hat));
        store.preset("totalTaps", qlonglong(c.taps));
        store.preset("ownedHats", c.owned);
        EXPECT_EQ(make().hat(), c.expected) << c.hat << " " << c.taps;
        EXPECT_TRUE(store.writes.isEmpty());
    }
}

TEST_F(ModelLoad, KeyboardAndNoiseInUseCountAsTried)
{
    Records r;
    r.keyboardsTried = {"creamy"};
    store.preset("records", r.toJson());
    store.preset("keyboard", "retro");
    store.preset("noise", "slime");
    AppModel &m = make();
    EXPECT_EQ(m.records().keyboardsTried, (QSet<QString>{"creamy", "retro"}));
    EXPECT_EQ(m.records().noisesTried, QSet<QString>{"slime"});
}

TEST_F(ModelLoad, FirstLaunchInTheSeasonOwnsAndWearsItsOutfit)
{
    clock.setNow(QDateTime(QDate(2026, 12, 17), QTime(9, 0), QTimeZone::utc()));
    AppModel &m = make();
    EXPECT_EQ(m.season(), Season::winter);
    EXPECT_TRUE(m.ownedHats().contains(Hat::santa));
    EXPECT_EQ(m.hat(), Hat::none);
    EXPECT_EQ(m.wornHat(), Hat::santa);
}

TEST_F(ModelLoad, BooleanPreferences)
{
    const struct {
        const char *key;
        bool registered;
        bool (AppModel::*get)() const;
    } keys[] = {
        {"enabled", true, &AppModel::enabled},
        {"showZub", true, &AppModel::showZub},
        {"stereo", true, &AppModel::stereo},
        {"eventSounds", true, &AppModel::eventSounds},
        {"modifierSounds", true, &AppModel::modifierSounds},
        {"menuBarZub", false, &AppModel::menuBarZub},
        {"speechBubbles", true, &AppModel::speechBubbles},
        {"idleAnimations", true, &AppModel::idleAnimations},
        {"seasonalOutfits", true, &AppModel::seasonalOutfits},
        {"hideInScreenShare", false, &AppModel::hideInScreenShare},
        {"hideOverFullScreen", false, &AppModel::hideOverFullScreen},
        {"quietOnCalls", true, &AppModel::quietOnCalls},
        {"focusSofter", true, &AppModel::focusSofter},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(k.key);
        const QString key = QString::fromLatin1(k.key);
        store = MemoryPreferencesStore();
        EXPECT_EQ((make().*k.get)(), k.registered);
        store.preset(key, !k.registered);
        EXPECT_EQ((make().*k.get)(), !k.registered);
        store.preset(key, QStringLiteral("true"));  // wrong type reads false
        EXPECT_FALSE((make().*k.get)());
        store.preset(key, qlonglong(1));  // a number reads as "not zero"
        EXPECT_TRUE((make().*k.get)());
    }
}

TEST_F(ModelLoad, WrongTypedStatistics)
{
    store.preset("hat", qlonglong(3));
    store.preset("ownedHats", QStringLiteral("bow"));  // not a list: as if missing
    store.preset("totalTaps", QStringLiteral("90000"));
    store.preset("tapsDay", qlonglong(20260309));
    store.preset("tapsToday", qlonglong(12));
    store.preset("records", QStringLiteral("{}"));
    AppModel &m = make();
    EXPECT_EQ(m.hat(), Hat::none);
    EXPECT_EQ(m.totalTaps(), 0);
    EXPECT_TRUE(m.ownedHats().isEmpty());  // legacy grant for 0 taps
    EXPECT_EQ(m.tapsToday(), 12);          // no readable saved day: it is today
    EXPECT_EQ(m.records().bestWPM, 0);
    EXPECT_EQ(store.storedValue("records.unreadable"), QVariant(QStringLiteral("{}")));
}

TEST_F(ModelLoad, TheTimeZoneDecidesTheCountingDay)
{
    // 23:30 UTC on 10 March is already 11 March in Berlin.
    clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(23, 30), QTimeZone::utc())
                     .toTimeZone(QTimeZone("Europe/Berlin")));
    store.preset("tapsDay", "2026-03-10");
    store.preset("tapsToday", qlonglong(700));
    AppModel &m = make();
    EXPECT_EQ(m.countingDay(), "2026-03-11");
    EXPECT_EQ(m.tapsToday(), 0);
    EXPECT_EQ(m.history().value("2026-03-10"), 700);

    // Exactly midnight belongs to the new day.
    clock.setNow(QDateTime(QDate(2026, 3, 11), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(make().countingDay(), "2026-03-11");
    clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59, 999), QTimeZone::utc()));
    EXPECT_EQ(make().countingDay(), "2026-03-10");
}

TEST_F(ModelLoad, NumbersAreFormattedWithTheInjectedLocale)
{
    EXPECT_EQ(AppServices().locale.toString(qint64(2000)), QStringLiteral("2,000"));
}

// A statistic stored with the wrong type reads as missing; its value is kept
// once beside the key, so the next save does not destroy it.
TEST_F(ModelLoad, WrongTypedStatisticsAreKeptBesideTheirKey)
{
    const struct {
        const char *key;
        QVariant stored;
    } cases[] = {
        {"totalTaps", QStringLiteral("5000")},
        {"totalTaps", QVariantMap{{"n", qlonglong(5000)}}},
        {"totalTaps", 1e20},  // beyond 64 bits
        {"totalTaps", QVariantList{qlonglong(5000)}},
        {"totalTaps", true},   // no number at all
        {"tapsToday", 12.5},   // not a whole number
        {"tapsToday", false},
        {"tapsToday", QStringLiteral("12")},
        {"tapsDay", qlonglong(20260309)},
        {"ownedHats", QStringLiteral("bow")},
        {"records", QStringLiteral("{}")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        store = MemoryPreferencesStore();
        const QString key = QString::fromLatin1(c.key);
        store.preset(key, c.stored);
        make();
        EXPECT_EQ(store.storedValue(key + ".unreadable"), c.stored);
        // The next save writes the key afresh; the kept value stays.
        model->saveStats();
        EXPECT_EQ(store.storedValue(key + ".unreadable"), c.stored);
        // A later unreadable value does not replace the first one kept.
        store.preset(key, QVariantMap{{"later", true}});
        make();
        EXPECT_EQ(store.storedValue(key + ".unreadable"), c.stored);
    }
    // Readable values (and numbers the store reads as missing) leave no side key.
    store = MemoryPreferencesStore();
    store.preset("totalTaps", 5000.0);
    store.preset("tapsToday", std::nan(""));
    store.preset("tapsDay", "2026-03-10");
    store.preset("ownedHats", QVariantList{"bow"});
    EXPECT_EQ(make().totalTaps(), 5000);
    for (const QString &key : store.values().keys())
        EXPECT_FALSE(key.endsWith(".unreadable")) << key.toStdString();
}

// The same through the preferences file: a count the file holds as a number
// JSON cannot carry, or as a bool, is kept beside its key as written, and the
// count reads as 0; a null holds nothing and reads as missing.
TEST_F(ModelLoad, CountsTheFileCannotReadAsWholeNumbersAreKeptBesideTheirKey)
{
    test::TempXdg xdg;
    const QString path = xdg.configHome() + "/dorvali/preferences.json";
    const struct {
        const char *literal;
        QVariant kept;
    } cases[] = {
        {"1e999", QStringLiteral("1e999")},
        {"-2E+400", QStringLiteral("-2E+400")},
        {"NaN", QStringLiteral("NaN")},
        {"true", true},
        {"12.5", 12.5},
        {"null", missing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.literal);
        QDir(xdg.configHome()).removeRecursively();
        QDir().mkpath(xdg.configHome() + "/dorvali");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("{\"totalTaps\": ") + c.literal
                    + ", \"tapsDay\": \"2026-03-10\", \"tapsToday\": 40}");
        }
        {
            JsonPreferencesStore file(log, clock, path);
            AppServices s = services();
            s.preferences = &file;
            AppModel m(s);
            EXPECT_EQ(m.totalTaps(), 0);
            EXPECT_EQ(m.tapsToday(), 40);
            EXPECT_EQ(file.storedValue("totalTaps.unreadable").value_or(QVariant()), c.kept);
            m.saveStats();
            file.flush();
            file.waitForWrites();
        }
        // Written back: the count afresh, the unreadable value beside it.
        JsonPreferencesStore again(log, clock, path);
        EXPECT_EQ(again.storedValue("totalTaps").value_or(QVariant()), QVariant(qlonglong(0)));
        EXPECT_EQ(again.storedValue("totalTaps.unreadable").value_or(QVariant()), c.kept);
    }
}

// The preferences come from one table: every key it writes has a load rule
// that reads back what was written.
TEST_F(ModelLoad, EveryPreferenceWrittenReadsBackTheSame)
{
    AppModel &m = make();
    EXPECT_EQ(AppModel::preferenceKeys().size(), 26);
    m.setVolume(0.35);
    m.setKeyboardID("retro");
    m.setNoiseBinding(NoiseBinding::enter);
    m.setZubScale(1.25);
    m.setZubGlow(ZubGlow::off);
    m.setQuietHours({true, 60, 120, QuietHours::Mode::mute});
    m.setAppRules({{"org.a", AppRule::mute()}});
    m.setFocusMinutes(45);
    m.setDailyGoal(5000);
    m.setCustomSound(CustomSound{0.9, 0.1, 0.2, 0.3, 0.4, 1, 0x112233});
    const QVariantMap written = store.values();
    MemoryPreferencesStore second;
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        second.preset(it.key(), it.value());
    store = second;
    AppModel &again = make();
    again.saveSettings();
    EXPECT_EQ(store.values(), written);
    EXPECT_EQ(again.customSound(), (CustomSound{0.9, 0.1, 0.2, 0.3, 0.4, 1, 0x112233}));
    EXPECT_EQ(again.appRules().value("org.a"), AppRule::mute());
}

// A file of an older format version is taken forward: before owned hats
// were kept, hats came with the old levels; a list already kept wins.
TEST_F(ModelLoad, MigrateTakesAnOldFileForward)
{
    store.preset("totalTaps", qlonglong(90000));
    store.preset("hat", "crown");
    AppModel &m = make();
    EXPECT_EQ(m.ownedHats(), legacyHats(31));
    EXPECT_EQ(m.hat(), Hat::crown);
    EXPECT_EQ(store.version(), AppModel::formatVersion);
    m.saveStats();
    EXPECT_EQ(store.values().value("ownedHats").toList().size(), 5);

    // A current file keeps its own list, even an empty one.
    store = MemoryPreferencesStore();
    store.presetVersion(AppModel::formatVersion);
    store.preset("totalTaps", qlonglong(90000));
    store.preset("ownedHats", QVariantList{});
    EXPECT_TRUE(make().ownedHats().isEmpty());
    store.presetVersion(0);
    EXPECT_TRUE(make().ownedHats().isEmpty());
}
