/*
 * Checks the scripted typing demo: how far each character leans, which colours count as dark, and
 * one full pass of typing with its moods, cards and pauses. The script has no timer here. It names
 * its next deadline, and the Runner moves a fake clock to that moment and polls, so a pass takes
 * no real time and each wait can be measured. The key count, tick(), runs on over passes and
 * restarts, while the typed text is cleared, so the tests use the count to say how far to run.
 */
#include "onboarding/DemoScript.h"
#include "platform/fake/FakeClock.h"

#include <gtest/gtest.h>

using namespace dorvali;

TEST(DemoScriptTest, LeanForEachCharacter)
{
    struct Row {
        QChar c;
        double lean;
    };
    // The values fit a key's place in its QWERTY row, from -1 at the left end to 1 at the right.
    // "e" is third of ten: (2 - 4.5) / 4.5 = -0.5556. "h" is sixth of nine: (5 - 4) / 4 = 0.25.
    // Capitals, digits, spaces and punctuation stay upright at 0.
    const Row rows[] = {
        {QLatin1Char('h'), 0.25},       {QLatin1Char('e'), -0.5556}, {QLatin1Char('l'), 1.0},
        {QLatin1Char('o'), 0.7778},     {QLatin1Char('t'), -0.1111}, {QLatin1Char('r'), -0.3333},
        {QLatin1Char('g'), 0.0},        {QLatin1Char('q'), -1.0},    {QLatin1Char('m'), 1.0},
        {QLatin1Char(' '), 0.0},        {QLatin1Char('!'), 0.0},     {QLatin1Char('H'), 0.0},
        {QLatin1Char('5'), 0.0},
    };
    for (const Row &r : rows)
        EXPECT_NEAR(DemoScript::leanFor(r.c), r.lean, 1e-4) << QString(r.c).toStdString();
}

TEST(DemoScriptTest, IsDarkByLuma)
{
    struct Row {
        QColor color;
        bool dark;
    };
    // The limit lies between the greys 0x7F and 0x80. Pure red is dark and pure green is not, so
    // the channels carry different weight. An invalid colour counts as not dark, although black
    // does.
    const Row rows[] = {
        {QColor(QRgb(0x000000)), true},  {QColor(QRgb(0xFFFFFF)), false}, {QColor(QRgb(0x808080)), false},
        {QColor(QRgb(0x7F7F7F)), true},  {QColor(QRgb(0x2B2340)), true},  {QColor(QRgb(0xF6EBDC)), false},
        {QColor(QRgb(0xFF0000)), true},  {QColor(QRgb(0x00FF00)), false}, {QColor(), false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(DemoScript::isDark(r.color), r.dark) << r.color.name().toStdString();
}

namespace {
struct Snapshot {
    int phase;
    Mood mood;
    qint64 wpm;
};

// Runs the script on a fake clock, one deadline at a time.
struct Runner {
    FakeClock clock;
    // The script takes a reference to the clock, so the clock has to be declared, and so built,
    // before it.
    DemoScript script{clock};
    int plays = 0;
    Runner()
    {
        // Set before start(), so that the first key is counted too.
        script.playKey = [this] { ++plays; };
        script.start();
    }
    // Needs a running script: after cancel() there is no deadline to read. A deadline already
    // reached, like that of the first key, advances the clock by 0 and never by a negative amount.
    void step()
    {
        const double due = *script.nextDeadline();
        clock.advance(std::max(0.0, due - clock.monotonic()));
        script.poll();
    }
    // Steps until the given number of keys went down in total.
    void toKey(qint64 n)
    {
        // Stops with a key held down, not in the gap after it. If key n has already come up again,
        // this runs on to key n + 1.
        while (script.tick() < n || script.pressed() == std::nullopt)
            step();
    }
};
} // namespace

TEST(DemoScriptTest, FirstFrameIsTheStateBeforeTheFirstKey)
{
    Runner r;
    EXPECT_EQ(r.script.typed(), QString());
    EXPECT_EQ(r.script.tick(), 0);
    EXPECT_EQ(r.script.phase(), 0);
    EXPECT_EQ(r.script.mood(), Mood::happy);
    EXPECT_EQ(r.script.wpm(), 0);
    EXPECT_EQ(r.script.pressed(), std::nullopt);
}

TEST(DemoScriptTest, OnePassFollowsTheScript)
{
    Runner r;
    r.step(); // "h" goes down at once
    EXPECT_EQ(r.script.pressed(), QLatin1Char('h'));
    EXPECT_EQ(r.script.typed(), QStringLiteral("h"));
    EXPECT_NEAR(r.script.lean(), 0.25, 1e-9);
    EXPECT_EQ(r.plays, 1);
    // Down for 45 % of the gap, then up for 55 %.
    EXPECT_NEAR(*r.script.nextDeadline() - r.clock.monotonic(), 0.19 * 0.45, 1e-9);
    r.step();
    EXPECT_EQ(r.script.pressed(), std::nullopt);
    // Together the two waits, 0.0855 s and 0.1045 s, make the 0.19 s from one key to the next.
    EXPECT_NEAR(*r.script.nextDeadline() - r.clock.monotonic(), 0.19 * 0.55, 1e-9);

    r.toKey(3);
    EXPECT_EQ(r.script.phase(), 0);
    r.toKey(4); // the second "l"
    EXPECT_EQ(r.script.phase(), 1);
    r.toKey(11);
    EXPECT_EQ(r.script.typed(), QStringLiteral("hello there"));
    r.step(); // key up, then the end of the line: upright, 1.3 s
    r.step();
    // The last letter, "e", leaned to -0.5556, so 0 shows that the end of the line sets the figure
    // upright.
    EXPECT_EQ(r.script.lean(), 0);
    EXPECT_NEAR(*r.script.nextDeadline() - r.clock.monotonic(), 1.3, 1e-9);
    EXPECT_EQ(r.script.typed(), QStringLiteral("hello there"));

    r.toKey(12); // line 2 starts: text cleared, card 3, 96 wpm
    EXPECT_EQ(r.script.typed(), QStringLiteral("t"));
    EXPECT_EQ(r.script.phase(), 2);
    EXPECT_EQ(r.script.wpm(), 96);
    EXPECT_EQ(r.script.mood(), Mood::happy);
    r.toKey(16); // the 5th key of line 2
    EXPECT_EQ(r.script.mood(), Mood::sweating);
    r.toKey(20); // the 9th
    EXPECT_EQ(r.script.mood(), Mood::fire);
    r.toKey(24); // the last "!"
    EXPECT_EQ(r.script.typed(), QStringLiteral("tap tap tap!!"));
    EXPECT_EQ(r.script.lean(), 0);
    r.step();
    r.step(); // 1.3 s pause
    EXPECT_EQ(r.script.mood(), Mood::fire);
    r.step(); // cleared, happy again, 0.6 s
    EXPECT_EQ(r.script.typed(), QString());
    EXPECT_EQ(r.script.wpm(), 0);
    EXPECT_EQ(r.script.mood(), Mood::happy);
    EXPECT_NEAR(*r.script.nextDeadline() - r.clock.monotonic(), 0.6, 1e-9);
    r.step(); // the next pass: tick keeps counting
    EXPECT_EQ(r.script.typed(), QStringLiteral("h"));
    EXPECT_EQ(r.script.tick(), 25);
    EXPECT_EQ(r.script.phase(), 0);
    EXPECT_EQ(r.plays, 25);
}

TEST(DemoScriptTest, SoundSwitchSilencesFromTheNextKeyOnly)
{
    Runner r;
    r.toKey(2);
    r.script.setSoundOn(false);
    r.toKey(6);
    // Keys 3 to 6 are typed without a sound, so the count stays at 2 while the text goes on.
    EXPECT_EQ(r.plays, 2);
    EXPECT_EQ(r.script.typed(), QStringLiteral("hello "));
    r.script.setSoundOn(true);
    r.toKey(7);
    EXPECT_EQ(r.plays, 3);
}

TEST(DemoScriptTest, CancelStopsAndStartBeginsAgain)
{
    Runner r;
    r.toKey(5);
    r.script.cancel();
    EXPECT_EQ(r.script.nextDeadline(), std::nullopt);
    r.clock.advance(5);
    r.script.poll();
    // Five seconds would be enough for many keys, but a cancelled script ignores the poll.
    EXPECT_EQ(r.script.tick(), 5);
    r.script.start();
    EXPECT_EQ(r.script.typed(), QString());
    r.step();
    EXPECT_EQ(r.script.typed(), QStringLiteral("h"));
    EXPECT_EQ(r.script.tick(), 6);
}
