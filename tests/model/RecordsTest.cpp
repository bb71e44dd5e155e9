#include "core/model/AppRule.h"
#include "core/model/CustomSoundJson.h"
#include "core/model/DayKey.h"
#include "core/model/FocusSession.h"
#include "core/model/QuietHours.h"
#include "core/model/Records.h"
#include <QJsonArray>
#include <QTimeZone>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace dorvali;

namespace {
QByteArray withoutKey(const QByteArray &json, const char *key)
{
    QJsonObject o = QJsonDocument::fromJson(json).object();
    o.remove(QLatin1String(key));
    return QJsonDocument(o).toJson();
}
QByteArray withKey(const QByteArray &json, const char *key, const QJsonValue &v)
{
    QJsonObject o = QJsonDocument::fromJson(json).object();
    o.insert(QLatin1String(key), v);
    return QJsonDocument(o).toJson();
}
Records sampleRecords()
{
    Records r;
    r.bestWPM = 88;
    r.bestWPMDay = QStringLiteral("2024-03-07");
    r.bestDayTaps = 12345;
    r.bestDay = QStringLiteral("2024-03-06");
    r.longestStreak = 9;
    r.addHourlyTap(QStringLiteral("2024-03-07"), 9);
    r.dayBestWPM.insert(QStringLiteral("2024-03-07"), 88);
    r.earned.insert(QStringLiteral("firstThousand"), 1709800000.5);
    r.earned.insert(QStringLiteral("someFutureBadge"), 1.0);
    r.keyboardsTried = {QStringLiteral("clicky"), QStringLiteral("retro")};
    r.noisesTried = {QStringLiteral("bubble")};
    r.focusSessions = 3;
    return r;
}
} // namespace

TEST(Records, AddHourlyTapClampsAndRepairs)
{
    Records r;
    const QString d = QStringLiteral("2024-03-07");
    r.addHourlyTap(d, 27);
    r.addHourlyTap(d, -1);
    r.addHourlyTap(d, 9);
    r.addHourlyTap(d, 9);
    ASSERT_EQ(r.hourly[d].size(), 24);
    EXPECT_EQ(r.hourly[d][23], 1);
    EXPECT_EQ(r.hourly[d][0], 1);
    EXPECT_EQ(r.hourly[d][9], 2);

    r.hourly[d] = QList<qint64>(23, 5);  // a broken day list starts over
    r.addHourlyTap(d, 1);
    EXPECT_EQ(r.hourly[d], [] { QList<qint64> l(24, 0); l[1] = 1; return l; }());
}

TEST(Records, RecordWPM)
{
    Records r;
    const QString d = QStringLiteral("2024-03-07");
    EXPECT_FALSE(r.recordWPM(0, d));
    EXPECT_FALSE(r.dayBestWPM.contains(d));
    EXPECT_TRUE(r.recordWPM(45, d));
    EXPECT_EQ(r.bestWPM, 45);
    EXPECT_EQ(r.bestWPMDay, d);
    EXPECT_FALSE(r.recordWPM(45, QStringLiteral("2024-03-08")));  // equal is no new best
    EXPECT_EQ(r.bestWPMDay, d);
    EXPECT_EQ(r.dayBestWPM.value(QStringLiteral("2024-03-08")), 45);
    EXPECT_FALSE(r.recordWPM(30, d));
    EXPECT_EQ(r.dayBestWPM.value(d), 45);
}

TEST(DayKeys, FormatAndParse)
{
    EXPECT_EQ(dayKey(QDate(2024, 3, 7)), QStringLiteral("2024-03-07"));
    EXPECT_EQ(dayKey(QDate(987, 12, 31)), QStringLiteral("0987-12-31"));
    const struct { const char *key; QDate date; } cases[] = {
        {"2024-03-07", QDate(2024, 3, 7)}, {"2024-03", QDate()}, {"2024-03-07-01", QDate()},
        {"2024--03-07", QDate(2024, 3, 7)}, {"2024-x-03-07", QDate(2024, 3, 7)},
        {"2024-02-30", QDate()}, {"", QDate()},
        // A piece with spaces is no decimal integer; a number beyond 32 bits
        // is still a number, so it makes a fourth piece.
        {"2024- 03-07", QDate()}, {"2024-+03-07", QDate(2024, 3, 7)},
        {"2024-03-07-99999999999", QDate()}};
    for (const auto &c : cases) {
        const auto date = dateFromDayKey(QString::fromLatin1(c.key));
        EXPECT_EQ(date, c.date.isValid() ? std::optional<QDate>(c.date) : std::nullopt) << c.key;
    }
}

TEST(Records, WeekHeatmapSumsByWeekdayMondayFirst)
{
    Records r;
    for (int i = 0; i < 5; ++i)
        r.addHourlyTap(QStringLiteral("2024-03-04"), 9);  // a Monday
    r.addHourlyTap(QStringLiteral("2024-03-10"), 23);     // a Sunday
    r.addHourlyTap(QStringLiteral("2024-03-17"), 23);     // the next Sunday
    r.addHourlyTap(QStringLiteral("not a day"), 1);
    r.hourly.insert(QStringLiteral("2024-03-05"), QList<qint64>(3, 7));
    const auto map = r.weekHeatmap();
    qint64 sum = 0;
    for (const auto &row : map)
        for (qint64 v : row)
            sum += v;
    EXPECT_EQ(map[0][9], 5);
    EXPECT_EQ(map[6][23], 2);
    EXPECT_EQ(sum, 7);
}

TEST(FocusSession, RemainingText)
{
    const QDateTime now(QDate(2024, 3, 7), QTime(10, 0), QTimeZone::utc());
    const struct { qint64 ms; const char *text; } cases[] = {
        {1500000, "25:00"}, {61200, "1:02"}, {400, "0:01"}, {0, "0:00"}, {-5000, "0:00"},
        {3600000, "60:00"}};
    for (const auto &c : cases) {
        FocusSession f{FocusSession::Phase::focus, now.addMSecs(c.ms), 25};
        EXPECT_EQ(f.remainingText(now), QString::fromLatin1(c.text)) << c.ms;
    }
}

TEST(AppRules, StoredForms)
{
    EXPECT_EQ(AppRule::mute().toStored(), QStringLiteral("mute"));
    EXPECT_EQ(AppRule::keyboard(QStringLiteral("retro")).toStored(), QStringLiteral("kb:retro"));
    EXPECT_EQ(AppRule::fromStored(QStringLiteral("mute")), AppRule::mute());
    EXPECT_EQ(AppRule::fromStored(QStringLiteral("kb:retro")), AppRule::keyboard(QStringLiteral("retro")));
    EXPECT_EQ(AppRule::fromStored(QStringLiteral("kb:")), AppRule::keyboard(QString()));
    EXPECT_EQ(AppRule::fromStored(QStringLiteral("Mute")), std::nullopt);
    EXPECT_EQ(AppRule::fromStored(QStringLiteral("retro")), std::nullopt);
}

TEST(JsonForms, RecordsRoundTripAndRequiredKeys)
{
    const Records r = sampleRecords();
    const QByteArray json = r.toJson();
    EXPECT_EQ(Records::fromJson(json), r);
    EXPECT_EQ(Records::fromJson(Records().toJson()), Records());
    EXPECT_TRUE(Records::fromJson(withKey(json, "extra", 1)).has_value());

    for (const char *key : {"bestWPM", "bestWPMDay", "bestDayTaps", "bestDay", "longestStreak",
                            "hourly", "dayBestWPM", "earned", "keyboardsTried", "noisesTried",
                            "focusSessions"})
        EXPECT_EQ(Records::fromJson(withoutKey(json, key)), std::nullopt) << key;

    const struct { const char *key; QJsonValue value; } wrongTypes[] = {
        {"bestWPM", QStringLiteral("88")}, {"bestWPM", 88.5}, {"bestDay", 3},
        {"hourly", QJsonArray()}, {"keyboardsTried", QJsonArray{1}},
        {"earned", QJsonObject{{"x", "y"}}}, {"dayBestWPM", QJsonObject{{"2024-01-01", 1.5}}},
        {"focusSessions", true}};
    for (const auto &w : wrongTypes)
        EXPECT_EQ(Records::fromJson(withKey(json, w.key, w.value)), std::nullopt) << w.key;
    EXPECT_EQ(Records::fromJson("{"), std::nullopt);
    EXPECT_EQ(Records::fromJson("[]"), std::nullopt);
}

TEST(JsonForms, CustomSound)
{
    CustomSound s;
    s.pitch = 0.1;
    s.wave = 2;
    s.color = 0xFFFFFFFF;
    const QByteArray json = customSoundToJson(s);
    EXPECT_EQ(customSoundFromJson(json), s);
    EXPECT_EQ(QJsonDocument::fromJson(json).object().value(QLatin1String("color")).toDouble(),
              4294967295.0);
    EXPECT_TRUE(customSoundFromJson(withKey(json, "extra", "x")).has_value());
    for (const char *key : {"pitch", "body", "brightness", "clack", "length", "wave", "color"})
        EXPECT_EQ(customSoundFromJson(withoutKey(json, key)), std::nullopt) << key;
    EXPECT_EQ(customSoundFromJson(withKey(json, "color", 4294967296.0)), std::nullopt);
    EXPECT_EQ(customSoundFromJson(withKey(json, "color", -1)), std::nullopt);
    EXPECT_EQ(customSoundFromJson(withKey(json, "wave", 1.5)), std::nullopt);
    EXPECT_EQ(customSoundFromJson(withKey(json, "pitch", "0.5")), std::nullopt);
    // An out-of-range wave index is kept as stored; the recipe clamps it.
    EXPECT_EQ(customSoundFromJson(withKey(json, "wave", 7))->wave, 7);
}

TEST(JsonForms, QuietHours)
{
    QuietHours q{true, 1380, 360, QuietHours::Mode::mute};
    const QByteArray json = q.toJson();
    EXPECT_EQ(QuietHours::fromJson(json), q);
    EXPECT_EQ(QJsonDocument::fromJson(json).object().value(QLatin1String("mode")).toString(),
              QStringLiteral("mute"));
    EXPECT_TRUE(QuietHours::fromJson(withKey(json, "extra", 1)).has_value());
    for (const char *key : {"enabled", "start", "end", "mode"})
        EXPECT_EQ(QuietHours::fromJson(withoutKey(json, key)), std::nullopt) << key;
    EXPECT_EQ(QuietHours::fromJson(withKey(json, "mode", "loud")), std::nullopt);
    EXPECT_EQ(QuietHours::fromJson(withKey(json, "enabled", 1)), std::nullopt);
    EXPECT_EQ(QuietHours::modeFromRaw(QStringLiteral("softer")), QuietHours::Mode::softer);
    EXPECT_EQ(QuietHours::modeFromRaw(QStringLiteral("Softer")), std::nullopt);
}
