#include "InputTestSupport.h"
#include "TestEnvironment.h"
#include "core/KeyMonitor.h"
#include "platform/fake/FakeInputPermission.h"
#include "platform/fake/FakeKeyEventSource.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/linux/Xi2KeyDecoder.h"
#include "platform/linux/Xi2KeySource.h"
#include "platform/linux/X11FrontAppSource.h"
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <vector>

using namespace dorvali;
using dorvali::test::spin;
using dorvali::test::waitFor;

namespace {

// A stand-in for the X server's raw key stream: X keycodes (evdev + 8) with
// the server's repeat mark, decoded and handed to a key monitor.
struct FakeXi2 : test::RecordingKeyMonitor {
    Xi2KeyDecoder decoder;

    FakeXi2() { monitor.start(); }
    void raw(int evdev, bool press, bool repeat = false)
    {
        if (auto e = decoder.rawKey(evdev + 8, press, repeat))
            source.send(*e);
    }
    void tap(int evdev)
    {
        raw(evdev, true);
        raw(evdev, false);
    }
};

} // namespace

TEST(Xi2KeyDecoder, RawKeysBecomeTheSameStrokesAsOnEveryBackend)
{
    FakeXi2 x;
    x.tap(KEY_A);
    x.raw(KEY_D, true);
    x.raw(KEY_D, true, true); // the server's repeat mark
    x.raw(KEY_D, true);       // a repeated press without the mark
    x.raw(KEY_D, false);
    x.raw(KEY_D, false);      // a repeated release
    x.tap(KEY_SPACE);
    x.tap(KEY_ENTER);
    x.tap(KEY_BACKSPACE);
    x.raw(KEY_RIGHTSHIFT, true);
    x.tap(KEY_SLASH);
    x.raw(KEY_RIGHTSHIFT, false);
    x.tap(KEY_CAPSLOCK);
    x.tap(KEY_P);
    x.decoder.rawKey(3, true, false); // keycodes below 8 do not exist

    const std::vector<std::pair<int, KeyKind>> expected{
        {0, KeyKind::key}, {2, KeyKind::key}, {49, KeyKind::space}, {36, KeyKind::enter},
        {51, KeyKind::deleteKey}, {44, KeyKind::key}, {35, KeyKind::key}};
    ASSERT_EQ(x.keys.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(x.keys[i].code, expected[i].first);
        EXPECT_EQ(x.keys[i].kind, expected[i].second);
    }
    ASSERT_EQ(x.modifiers.size(), 1u);
    EXPECT_EQ(x.modifiers[0].code, 60);
    EXPECT_FLOAT_EQ(x.modifiers[0].pan, 0.6f);
    EXPECT_EQ(x.caps, std::vector<bool>{true});
    EXPECT_TRUE(x.keys.back().capsLock);
    EXPECT_FALSE(x.keys[5].capsLock);
}

TEST(Xi2KeySource, HearsKeysSentToARealXServer)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_FAIL() << "xdotool is not installed (`make deps` installs what tools/debian-packages.txt lists)";
    dorvali::test::XvfbServer xvfb;
    if (!xvfb.ok())
        GTEST_FAIL() << "Xvfb did not start (`make deps` installs what tools/debian-packages.txt lists)";

    // An X server resets when its last client leaves, and refuses connections
    // for a moment then; on a desktop other clients keep it up, here this one.
    X11FrontAppSource keepAlive(xvfb.display().toUtf8());
    ASSERT_TRUE(keepAlive.startWatching());

    Xi2KeySource source(xvfb.display().toUtf8());
    Xi2Permission permission(&source, xvfb.display().toUtf8());
    EXPECT_TRUE(permission.preflight());
    FakeLogSink log;
    KeyMonitor monitor(source, permission, log);
    std::vector<KeyStroke> keys, modifiers;
    std::vector<bool> caps;
    monitor.onKey = [&](const KeyStroke &s) { keys.push_back(s); };
    monitor.onModifier = [&](const KeyStroke &s) { modifiers.push_back(s); };
    monitor.onCapsLock = [&](bool on) { caps.push_back(on); };
    monitor.start();
    ASSERT_TRUE(monitor.isRunning());
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("Dorvali: key monitor started")});

    const QStringList env{QStringLiteral("--")};
    auto xdotool = [&](const QStringList &args) {
        EXPECT_EQ(dorvali::test::runProgram(QStringLiteral("xdotool"), args), 0) << args.join(' ').toStdString();
    };
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("a"),
             QStringLiteral("space"), QStringLiteral("Return"), QStringLiteral("BackSpace"),
             QStringLiteral("shift+b"), QStringLiteral("Caps_Lock"), QStringLiteral("c")});
    // A held key counts once.
    xdotool({QStringLiteral("keydown"), QStringLiteral("j"), QStringLiteral("sleep"), QStringLiteral("0.8"),
             QStringLiteral("keyup"), QStringLiteral("j")});
    xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")});

    ASSERT_TRUE(waitFor([&] { return keys.size() >= 7 && caps.size() >= 2; }));
    spin(200);
    const std::vector<std::pair<int, KeyKind>> expected{
        {0, KeyKind::key}, {49, KeyKind::space}, {36, KeyKind::enter}, {51, KeyKind::deleteKey},
        {11, KeyKind::key}, {8, KeyKind::key}, {38, KeyKind::key}};
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(keys[i].code, expected[i].first) << i;
        EXPECT_EQ(keys[i].kind, expected[i].second) << i;
    }
    ASSERT_EQ(modifiers.size(), 1u);
    EXPECT_EQ(modifiers[0].code, 56);
    EXPECT_EQ(caps, (std::vector<bool>{true, false}));
    EXPECT_FALSE(keys[4].capsLock);
    EXPECT_TRUE(keys[5].capsLock);

    monitor.stop();
    xdotool({QStringLiteral("key"), QStringLiteral("a")});
    spin(100);
    EXPECT_EQ(keys.size(), expected.size());
}

TEST(Xi2KeySource, CapsLockFollowsTheServersLockStateWhenTheKeyIsRemapped)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty())
        GTEST_FAIL() << "xdotool or setxkbmap is not installed (`make deps` installs what tools/debian-packages.txt lists)";
    dorvali::test::XvfbServer xvfb;
    if (!xvfb.ok())
        GTEST_FAIL() << "Xvfb did not start (`make deps` installs what tools/debian-packages.txt lists)";
    X11FrontAppSource keepAlive(xvfb.display().toUtf8());
    ASSERT_TRUE(keepAlive.startWatching());
    // Caps Lock and Escape swap places: the key where Escape lies locks, the
    // Caps Lock key sends Escape.
    if (dorvali::test::runProgram(QStringLiteral("setxkbmap"),
                                  {QStringLiteral("-layout"), QStringLiteral("us"), QStringLiteral("-option"),
                                   QStringLiteral("caps:swapescape")})
        != 0)
        GTEST_FAIL() << "setxkbmap could not load the keymap (`make deps` installs what tools/debian-packages.txt lists)";

    Xi2KeySource source(xvfb.display().toUtf8());
    Xi2Permission permission(&source, xvfb.display().toUtf8());
    FakeLogSink log;
    KeyMonitor monitor(source, permission, log);
    std::vector<KeyStroke> keys;
    std::vector<bool> caps;
    monitor.onKey = [&](const KeyStroke &s) { keys.push_back(s); };
    monitor.onCapsLock = [&](bool on) { caps.push_back(on); };
    monitor.start();
    ASSERT_TRUE(monitor.isRunning());
    auto xdotool = [&](const QStringList &args) {
        EXPECT_EQ(dorvali::test::runProgram(QStringLiteral("xdotool"), args), 0) << args.join(' ').toStdString();
    };

    // The Caps Lock key (now Escape) leaves the lock alone: nothing to report.
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Escape"),
             QStringLiteral("a")});
    ASSERT_TRUE(waitFor([&] { return keys.size() >= 1; }));
    spin(100);
    EXPECT_TRUE(caps.empty());
    EXPECT_FALSE(keys.back().capsLock);

    // The key that locks now is reported with the server's new state, and
    // later keys carry it.
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Caps_Lock"),
             QStringLiteral("b")});
    ASSERT_TRUE(waitFor([&] { return caps.size() >= 1 && keys.size() >= 3; }));
    spin(100);
    EXPECT_EQ(caps, std::vector<bool>{true});
    EXPECT_TRUE(keys.back().capsLock);
    EXPECT_EQ(keys.back().code, 11); // b
    monitor.stop();
}

TEST(Xi2KeySource, WithoutADisplayThereIsNoListenerAndNoPermission)
{
    Xi2KeySource source("no-such-host:93");
    Xi2Permission permission(&source, "no-such-host:93");
    EXPECT_FALSE(permission.preflight());
    EXPECT_FALSE(source.start());
    EXPECT_FALSE(source.isRunning());
}
