#include "InputTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

using namespace dorvali;

namespace {

struct Monitor : test::RecordingKeyMonitor {
    void down(int code, quint64 flags = 0, bool repeat = false)
    {
        source.send({KeyEvent::Type::keyDown, code, repeat, flags});
    }
    void flags(int code, quint64 flags) { source.send({KeyEvent::Type::flagsChanged, code, false, flags}); }
};

} // namespace

TEST(KeyMonitor, PanFollowsTheFiveRows)
{
    struct Case {
        int code;
        float pan;
    };
    const Case cases[] = {
        {0, -0.6f},                        // A, left end of the home row
        {36, 0.6f},                        // Return, right end of the home row
        {51, 0.6f},                        // Delete, right end of the number row
        {50, -0.6f},                       // grave accent
        {49, 0.0f},                        // Space is in no row
        {17, 5.0f / 13.0f * 1.2f - 0.6f},  // T, position 5 of 14
        {56, -0.6f}, {60, 0.6f},           // the two Shift keys
        {63, -0.6f}, {62, 0.6f},           // fn and right Control
        {76, 0.0f}, {117, 0.0f},           // keypad Enter, Forward Delete
        {123, 0.0f}, {53, 0.0f}, {300, 0.0f}, {-1, 0.0f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(KeyMonitor::pan(c.code), c.pan) << "code " << c.code;
    EXPECT_NEAR(KeyMonitor::pan(17), -0.138f, 0.001f);
}

TEST(KeyMonitor, ClassifiesKeyDownsByCode)
{
    Monitor m;
    m.monitor.start();
    const std::pair<int, KeyKind> cases[] = {
        {36, KeyKind::enter}, {76, KeyKind::enter}, {49, KeyKind::space}, {51, KeyKind::deleteKey},
        {117, KeyKind::deleteKey}, {0, KeyKind::key}, {53, KeyKind::key}, {300, KeyKind::key},
    };
    for (auto [code, kind] : cases)
        m.down(code);
    ASSERT_EQ(m.keys.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(m.keys[i].kind, cases[i].second);
        EXPECT_EQ(m.keys[i].code, cases[i].first);
        EXPECT_FLOAT_EQ(m.keys[i].pan, KeyMonitor::pan(cases[i].first));
    }
}

TEST(KeyMonitor, DropsAutoRepeatsAndIgnoresReleasesOfModifiers)
{
    Monitor m;
    m.monitor.start();
    m.down(0);
    m.down(0, 0, true);
    m.down(0, 0, true);
    EXPECT_EQ(m.keys.size(), 1u);

    m.flags(56, KeyFlags::shift); // left Shift pressed
    m.flags(56, 0);               // released
    m.flags(55, KeyFlags::command);
    m.flags(55, 0);
    m.flags(61, KeyFlags::shift); // right Option "changed" without its flag: a release
    ASSERT_EQ(m.modifiers.size(), 2u);
    EXPECT_EQ(m.modifiers[0], (KeyStroke{KeyKind::modifier, -0.6f, false, 56}));
    EXPECT_EQ(m.modifiers[1].code, 55);
    EXPECT_EQ(m.modifiers[1].kind, KeyKind::modifier);

    m.flags(40, KeyFlags::shift); // outside 54...63
    m.flags(64, KeyFlags::shift);
    EXPECT_EQ(m.modifiers.size(), 2u);
    EXPECT_TRUE(m.caps.empty());
}

TEST(KeyMonitor, CapsLockOnlyThroughItsCallbackAndCarriedByLaterStrokes)
{
    Monitor m;
    m.monitor.start();
    m.flags(57, KeyFlags::capsLock);
    m.down(0, KeyFlags::capsLock);
    m.flags(56, KeyFlags::capsLock | KeyFlags::shift);
    m.flags(57, 0);
    m.down(1, 0);
    EXPECT_EQ(m.caps, (std::vector<bool>{true, false}));
    ASSERT_EQ(m.keys.size(), 2u);
    EXPECT_TRUE(m.keys[0].capsLock);
    EXPECT_FALSE(m.keys[1].capsLock);
    ASSERT_EQ(m.modifiers.size(), 1u);
    EXPECT_TRUE(m.modifiers[0].capsLock);

    m.monitor.onCapsLock = nullptr; // not set: nothing happens
    m.flags(57, KeyFlags::capsLock);
    EXPECT_EQ(m.caps.size(), 2u);
    EXPECT_TRUE(m.modifiers.size() == 1u && m.keys.size() == 2u);
}

TEST(KeyMonitor, StartStopAndPermission)
{
    Monitor m;
    m.permission.preflightGranted = false;
    m.permission.probeGranted = false;
    m.monitor.start(); // no permission: silent
    EXPECT_FALSE(m.monitor.isRunning());
    EXPECT_EQ(m.source.starts, 0);
    EXPECT_TRUE(m.log.lines.isEmpty());
    EXPECT_FALSE(m.monitor.hasPermission());

    m.permission.probeGranted = true; // the probe alone grants it
    EXPECT_TRUE(m.monitor.hasPermission());
    EXPECT_TRUE(m.monitor.canCreateTap());
    m.monitor.start();
    m.monitor.start();
    EXPECT_TRUE(m.monitor.isRunning());
    EXPECT_EQ(m.source.starts, 1);
    EXPECT_EQ(m.log.lines, QStringList{QStringLiteral("Dorvali: key monitor started")});

    m.monitor.stop();
    m.monitor.stop();
    EXPECT_FALSE(m.monitor.isRunning());
    m.down(0); // stopped: nothing arrives
    EXPECT_TRUE(m.keys.empty());

    m.monitor.start(); // callbacks survive a stop
    m.down(0);
    EXPECT_EQ(m.keys.size(), 1u);
}

TEST(KeyMonitor, LogsWhenTheListenerCannotBeCreated)
{
    Monitor m;
    m.source.failStart = true;
    m.monitor.start();
    EXPECT_FALSE(m.monitor.isRunning());
    EXPECT_EQ(m.log.lines, QStringList{QStringLiteral("Dorvali: could not start key capture")});
}

TEST(KeyMonitor, EventsWithoutCallbacksAreDropped)
{
    FakeKeyEventSource source;
    FakeInputPermission permission;
    FakeLogSink log;
    KeyMonitor monitor(source, permission, log);
    monitor.start();
    const QStringList started = log.lines;
    source.send({KeyEvent::Type::keyDown, 0, false, 0});
    source.send({KeyEvent::Type::flagsChanged, 56, false, KeyFlags::shift});
    source.send({KeyEvent::Type::flagsChanged, 57, false, KeyFlags::capsLock});
    EXPECT_TRUE(monitor.isRunning());
    EXPECT_EQ(log.lines, started);
    // A callback set afterwards gets the next key, and only that one.
    int keys = 0;
    monitor.onKey = [&](const KeyStroke &) { ++keys; };
    source.send({KeyEvent::Type::keyDown, 0, false, 0});
    EXPECT_EQ(keys, 1);
}
