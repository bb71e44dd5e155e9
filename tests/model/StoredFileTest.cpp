// A preferences file that holds every key the program keeps, written as an
// earlier build wrote it, loads to the same values and is written back the
// same: the key names and value forms never change under the program.
#include "core/model/AppModel.h"
#include "core/model/StoredKeys.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/fake/FakeRandom.h"
#include "platform/linux/JsonPreferencesStore.h"
#include "shell/GlobalShortcuts.h"
#include "TestEnvironment.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace dorvali;

namespace {

// Every key, none at its fall-back, in the file's own form.
const char everyKey[] = R"({
  "formatVersion": 1,
  "enabled": false,
  "volume": 0.35,
  "keyboard": "retro",
  "noise": "slime",
  "noiseBinding": "delete",
  "showZub": false,
  "zubScale": 1.25,
  "stereo": false,
  "eventSounds": false,
  "modifierSounds": false,
  "hat": "bow",
  "zubSkin": "keyboard",
  "zubGlow": "off",
  "menuBarZub": true,
  "speechBubbles": false,
  "idleAnimations": false,
  "seasonalOutfits": false,
  "hideInScreenShare": true,
  "hideOverFullScreen": true,
  "quietOnCalls": false,
  "quietHours": {"$data": {"enabled": true, "end": 420, "mode": "mute", "start": 1380}},
  "appRules": {"org.a": "mute", "org.b": "kb:retro"},
  "focusMinutes": 45,
  "focusSofter": false,
  "dailyGoal": 5000,
  "customSound": {"$data": {"body": 0.1, "brightness": 0.2, "clack": 0.3, "color": 1122867,
                            "length": 0.4, "pitch": 0.9, "wave": 1}},
  "history": {"2026-03-08": 1200, "2026-03-09": 3400, "2026-03-10": 250},
  "tapsToday": 250,
  "tapsDay": "2026-03-10",
  "totalTaps": 4850,
  "records": {"$data": {"bestDay": "2026-03-09", "bestDayTaps": 3400, "bestWPM": 71,
                        "bestWPMDay": "2026-03-09", "dayBestWPM": {"2026-03-09": 71},
                        "earned": {"firstTap": 794000000.5}, "focusSessions": 3,
                        "hourly": {}, "keyboardsTried": ["clicky", "retro"],
                        "longestStreak": 2, "noisesTried": ["bubble", "slime"]}},
  "ownedHats": ["bow"],
  "globalShortcut_toggleSound": "{\"carbonKeyCode\":1,\"carbonModifiers\":4352}",
  "globalShortcut_toggleZub": "{\"carbonKeyCode\":2,\"carbonModifiers\":4352}",
  "globalShortcut_toggleFocus": "{\"carbonKeyCode\":3,\"carbonModifiers\":4352}",
  "globalShortcut_randomSound": "{\"carbonKeyCode\":4,\"carbonModifiers\":4352}",
  "updaterAutomaticChecks": false,
  "ZubWindow": "100 200 160 180",
  "onboardingStep": 2,
  "onboardingAsked": true,
  "onboarded": false
})";

// An unreadable file and one that does not decode both come back as an empty map, and the error
// text is dropped. Callers therefore have to check for an empty result themselves, as the test
// does right after its first read.
QVariantMap decodeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString error;
    return JsonPreferencesStore::decode(f.readAll(), &error).value_or(QVariantMap());
}

} // namespace

TEST(StoredFile, AFileOfEveryKeyLoadsAndSavesTheSame)
{
    test::TempXdg xdg;
    FakeLogSink log;
    // The clock stands on 2026-03-10, the day the file names in "tapsDay", because the test
    // expects the stored 250 taps to load as today's count.
    FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(10, 0), QTimeZone::utc())};
    FakeRandom random;
    FakeLoginItem login;
    const QString path = xdg.configHome() + QStringLiteral("/dorvali/preferences.json");
    ASSERT_TRUE(QDir().mkpath(xdg.configHome() + QStringLiteral("/dorvali")));
    {
        // The braces close the file before it is read back. QFile buffers what it is given, so
        // reading while f is still open could find the text missing or cut short.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(everyKey);
    }
    const QVariantMap before = decodeFile(path);
    // An empty map would leave the loop at the end with nothing to compare, so the test stops here
    // if the text did not decode.
    ASSERT_FALSE(before.isEmpty());

    // The file holds exactly the keys of the preference list and of the stored
    // state (the shortcut prefix once per shortcut name): a key added to
    // either list without a value here fails.
    QStringList known = AppModel::preferenceKeys();
// DORVALI_STORED_STATE expands this macro once for each of its entries, and only the name is used.
// The shortcut prefix is left out because it is not a key by itself: the loop below joins it to
// each shortcut name, as in "globalShortcut_toggleZub".
#define DORVALI_KNOWN_KEY(scope, name, key)                                                        \
    if (storedKey::name != storedKey::globalShortcutPrefix)                                        \
        known.append(storedKey::name);
    DORVALI_STORED_STATE(DORVALI_KNOWN_KEY)
#undef DORVALI_KNOWN_KEY
    for (const QString &name : shortcut::all())
        known.append(storedKey::globalShortcutPrefix + name);
    // The version key belongs to the store, not to either list, so it is added by hand. If a list
    // also held it, it would stand twice in known and the comparison would fail, since a map gives
    // each key once.
    known.append(JsonPreferencesStore::versionKey);
    // The known names come in the order of their lists and the map's keys in sorted order, so both
    // are sorted before they are compared.
    QStringList inFile = before.keys();
    known.sort();
    inFile.sort();
    EXPECT_EQ(inFile, known);

    {
        // The model is declared after the store and the services it points to, so it is destroyed
        // first. The scope ends both before the file is read again.
        JsonPreferencesStore store(log, clock, path);
        AppServices services;
        services.clock = &clock;
        services.log = &log;
        services.random = &random;
        services.preferences = &store;
        services.loginItem = &login;
        AppModel m(services);

        EXPECT_FALSE(m.enabled());
        // Compared exactly, with no tolerance: the text 0.35 has to parse to the same double as
        // the literal.
        EXPECT_EQ(m.volume(), 0.35);
        EXPECT_EQ(m.keyboardID(), "retro");
        EXPECT_EQ(m.noiseID(), "slime");
        EXPECT_EQ(m.noiseBinding(), NoiseBinding::deleteKey);
        EXPECT_FALSE(m.showZub());
        EXPECT_EQ(m.zubScale(), 1.25);
        EXPECT_FALSE(m.stereo());
        EXPECT_FALSE(m.eventSounds());
        EXPECT_FALSE(m.modifierSounds());
        EXPECT_EQ(m.hat(), Hat::bow);
        EXPECT_EQ(m.zubSkin(), ZubSkin::keyboard);
        EXPECT_EQ(m.zubGlow(), ZubGlow::off);
        EXPECT_TRUE(m.menuBarZub());
        EXPECT_FALSE(m.speechBubbles());
        EXPECT_FALSE(m.idleAnimations());
        EXPECT_FALSE(m.seasonalOutfits());
        EXPECT_TRUE(m.hideInScreenShare());
        EXPECT_TRUE(m.hideOverFullScreen());
        EXPECT_FALSE(m.quietOnCalls());
        // The file names "end" before "start" while the struct takes start first, so 1380 and 420
        // in the wrong places would show up here.
        EXPECT_EQ(m.quietHours(), (QuietHours{true, 1380, 420, QuietHours::Mode::mute}));
        // A bare "mute" is a rule by itself, while "kb:" is followed by the id of a keyboard, here
        // "retro".
        EXPECT_EQ(m.appRules(),
                  (AppRules{{"org.a", AppRule::mute()}, {"org.b", AppRule::keyboard("retro")}}));
        EXPECT_EQ(m.focusMinutes(), 45);
        EXPECT_FALSE(m.focusSofter());
        EXPECT_EQ(m.dailyGoal(), 5000);
        // The colour is a plain decimal number in the file: 1122867 is 0x112233. The five
        // fractions all differ, so two fields that changed places would fail.
        EXPECT_EQ(m.customSound(), (CustomSound{0.9, 0.1, 0.2, 0.3, 0.4, 1, 0x112233}));
        EXPECT_EQ(m.tapsToday(), 250);
        // The figures in the file agree with each other: the history's 1200 + 3400 + 250 makes
        // 4850, and its last day holds the same 250 as "tapsToday".
        EXPECT_EQ(m.totalTaps(), 4850);
        EXPECT_EQ(m.history().value("2026-03-09"), 3400);
        EXPECT_EQ(m.records().focusSessions, 3);
        EXPECT_EQ(m.ownedHats(), QSet<Hat>{Hat::bow});

        m.saveSettings();
        m.saveStats();
        // The flush follows both saves, so the file read below holds the settings and the stats.
        store.flush();
    }
    // Written back: every key holds what it held, and nothing was added.
    const QVariantMap after = decodeFile(path);
    // The loop below walks only the old keys, so an added key would show up only in this
    // comparison. A lost key gives an invalid QVariant there, and nested values such as "records"
    // are compared whole.
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value())
            << it.key().toStdString() << ": "
            << QString::fromUtf8(JsonPreferencesStore::encode({{it.key(), after.value(it.key())}}))
                   .toStdString();
    // The store and the model share this log, so a complaint from either while loading or saving
    // fails the test and is printed.
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
}
