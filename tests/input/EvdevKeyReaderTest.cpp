#include "InputTestSupport.h"
#include "core/KeyMonitor.h"
#include "platform/fake/FakeInputPermission.h"
#include "platform/fake/FakeKeyEventSource.h"
#include "platform/fake/FakeLogSink.h"
#include "platform/linux/EvdevKeyReader.h"
#include "platform/linux/EvdevKeySource.h"
#include "platform/linux/KeyCaptureFactory.h"
#include "platform/linux/LinuxKeyCodes.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <thread>
#include <vector>

using namespace dorvali;
using dorvali::test::spin;
using dorvali::test::waitFor;

namespace {

input_event record(int type, int code, int value)
{
    input_event ev{};
    ev.type = type;
    ev.code = code;
    ev.value = value;
    return ev;
}

void writeAll(int fd, const std::vector<input_event> &events)
{
    const auto *p = reinterpret_cast<const char *>(events.data());
    size_t left = events.size() * sizeof(input_event);
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        ASSERT_GT(n, 0);
        p += n;
        left -= size_t(n);
    }
}

// A key transition followed by its report, as a keyboard sends it.
std::vector<input_event> key(int code, int value)
{
    return {record(EV_KEY, code, value), record(EV_SYN, SYN_REPORT, 0)};
}

std::vector<input_event> tap(int code)
{
    auto a = key(code, 1);
    auto b = key(code, 0);
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The pipe-fed reader wired into a key monitor, as the evdev backend runs it.
struct PipeKeyboard : test::RecordingKeyMonitor {
    EvdevKeyReader reader;
    std::vector<int> gone;
    int writeFd = -1;
    int id = 0;

    PipeKeyboard()
    {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        writeFd = fds[1];
        id = reader.addDevice(fds[0]);
        reader.onEvent = [this](const KeyEvent &e) { source.send(e); };
        reader.onDeviceGone = [this](int i) { gone.push_back(i); };
        monitor.start();
    }
    ~PipeKeyboard()
    {
        if (writeFd >= 0)
            ::close(writeFd);
    }
    void send(const std::vector<input_event> &events, size_t expectKeys, size_t expectModifiers = 0)
    {
        writeAll(writeFd, events);
        EXPECT_TRUE(waitFor([&] { return keys.size() >= expectKeys && modifiers.size() >= expectModifiers; }));
    }
    void closeWriter()
    {
        ::close(writeFd);
        writeFd = -1;
    }
};

} // namespace

TEST(EvdevKeyReader, TranslatesLinuxCodesIntoKindsAndPans)
{
    struct Case {
        int evdev;
        int code;
        KeyKind kind;
    };
    const Case cases[] = {
        {KEY_A, 0, KeyKind::key},         {KEY_S, 1, KeyKind::key},        {KEY_G, 5, KeyKind::key},
        {KEY_H, 4, KeyKind::key},         {KEY_T, 17, KeyKind::key},       {KEY_5, 23, KeyKind::key},
        {KEY_6, 22, KeyKind::key},        {KEY_EQUAL, 24, KeyKind::key},   {KEY_BACKSLASH, 42, KeyKind::key},
        {KEY_GRAVE, 50, KeyKind::key},    {KEY_102ND, 10, KeyKind::key},   {KEY_ESC, 53, KeyKind::key},
        {KEY_SPACE, 49, KeyKind::space},  {KEY_ENTER, 36, KeyKind::enter}, {KEY_KPENTER, 76, KeyKind::enter},
        {KEY_BACKSPACE, 51, KeyKind::deleteKey}, {KEY_DELETE, 117, KeyKind::deleteKey},
        {KEY_LEFT, 123, KeyKind::key},    {KEY_UP, 126, KeyKind::key},     {KEY_F1, 122, KeyKind::key},
        {KEY_F12, 111, KeyKind::key},     {KEY_KP0, 82, KeyKind::key},     {KEY_HOME, 115, KeyKind::key},
    };
    PipeKeyboard kb;
    std::vector<input_event> all;
    for (const Case &c : cases) {
        auto t = tap(c.evdev);
        all.insert(all.end(), t.begin(), t.end());
    }
    kb.send(all, std::size(cases));
    ASSERT_EQ(kb.keys.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(kb.keys[i].code, cases[i].code) << "evdev " << cases[i].evdev;
        EXPECT_EQ(kb.keys[i].kind, cases[i].kind) << "evdev " << cases[i].evdev;
        EXPECT_FLOAT_EQ(kb.keys[i].pan, KeyMonitor::pan(cases[i].code));
        EXPECT_FALSE(kb.keys[i].capsLock);
    }
    EXPECT_TRUE(kb.modifiers.empty());
}

TEST(EvdevKeyReader, UnknownKeysGetACodeNoTableNamesAndButtonsAreNoKeys)
{
    PipeKeyboard kb;
    auto events = tap(KEY_PLAYPAUSE);
    auto click = tap(BTN_LEFT);
    events.insert(events.end(), click.begin(), click.end());
    auto a = tap(KEY_A);
    events.insert(events.end(), a.begin(), a.end());
    kb.send(events, 2);
    ASSERT_EQ(kb.keys.size(), 2u);
    EXPECT_GT(kb.keys[0].code, 127);
    EXPECT_EQ(kb.keys[0].kind, KeyKind::key);
    EXPECT_EQ(kb.keys[0].pan, 0.0f);
    EXPECT_EQ(kb.keys[1].code, 0);
    EXPECT_EQ(evdevFromKeyCode(kb.keys[0].code), KEY_PLAYPAUSE);
}

TEST(EvdevKeyReader, ModifiersCountWhenPressedNotWhenReleased)
{
    PipeKeyboard kb;
    std::vector<input_event> events;
    for (int code : {KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL, KEY_RIGHTCTRL, KEY_LEFTALT, KEY_RIGHTALT,
                     KEY_LEFTMETA, KEY_RIGHTMETA, KEY_FN}) {
        auto t = tap(code);
        events.insert(events.end(), t.begin(), t.end());
    }
    kb.send(events, 0, 9);
    spin(50);
    const std::vector<int> expected{56, 60, 59, 62, 58, 61, 55, 54, 63};
    ASSERT_EQ(kb.modifiers.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(kb.modifiers[i].code, expected[i]);
        EXPECT_EQ(kb.modifiers[i].kind, KeyKind::modifier);
    }
    EXPECT_TRUE(kb.keys.empty());
}

TEST(EvdevKeyReader, HeldKeysAndRepeatedReleasesCountOnce)
{
    PipeKeyboard kb;
    std::vector<input_event> events;
    auto add = [&](std::vector<input_event> e) { events.insert(events.end(), e.begin(), e.end()); };
    add(key(KEY_J, 1));
    for (int i = 0; i < 5; ++i)
        add(key(KEY_J, 2)); // auto-repeat while held
    add(key(KEY_J, 1));     // a sender that repeats the press
    add(key(KEY_J, 0));
    add(key(KEY_J, 0));     // and the release
    add(key(KEY_LEFTSHIFT, 1));
    add(key(KEY_LEFTSHIFT, 2)); // held Shift repeats too
    add(key(KEY_LEFTSHIFT, 0));
    add(key(KEY_LEFTSHIFT, 0));
    add(key(KEY_K, 2));     // held before we listened: only a repeat
    add(key(KEY_K, 0));
    add(tap(KEY_L));
    kb.send(events, 2, 1);
    spin(50);
    ASSERT_EQ(kb.keys.size(), 2u);
    EXPECT_EQ(kb.keys[0].code, 38); // J
    EXPECT_EQ(kb.keys[1].code, 37); // L
    EXPECT_EQ(kb.modifiers.size(), 1u);
}

TEST(EvdevKeyReader, CapsLockTogglesAndIsCarriedByLaterKeys)
{
    PipeKeyboard kb;
    std::vector<input_event> events;
    auto add = [&](std::vector<input_event> e) { events.insert(events.end(), e.begin(), e.end()); };
    add(tap(KEY_CAPSLOCK));
    add(tap(KEY_A));
    add(key(KEY_LEFTSHIFT, 1));
    add(tap(KEY_CAPSLOCK));
    add(key(KEY_LEFTSHIFT, 0));
    add(tap(KEY_B));
    kb.send(events, 2, 1);
    EXPECT_TRUE(waitFor([&] { return kb.caps.size() >= 2; }));
    EXPECT_EQ(kb.caps, (std::vector<bool>{true, false}));
    ASSERT_EQ(kb.keys.size(), 2u);
    EXPECT_TRUE(kb.keys[0].capsLock);
    EXPECT_FALSE(kb.keys[1].capsLock);
    ASSERT_EQ(kb.modifiers.size(), 1u);
    EXPECT_TRUE(kb.modifiers[0].capsLock);
}

TEST(EvdevKeyReader, HandlesRecordsSplitAcrossReadsAndLostEvents)
{
    PipeKeyboard kb;
    auto events = tap(KEY_Q);
    const auto *bytes = reinterpret_cast<const char *>(events.data());
    const size_t half = sizeof(input_event) / 2;
    ASSERT_EQ(::write(kb.writeFd, bytes, half), ssize_t(half));
    spin(30);
    EXPECT_TRUE(kb.keys.empty());
    const size_t rest = events.size() * sizeof(input_event) - half;
    ASSERT_EQ(::write(kb.writeFd, bytes + half, rest), ssize_t(rest));
    EXPECT_TRUE(waitFor([&] { return kb.keys.size() == 1; }));
    EXPECT_EQ(kb.keys[0].code, 12);

    // After lost events the rest of that report is skipped.
    kb.send({record(EV_SYN, SYN_DROPPED, 0), record(EV_KEY, KEY_W, 1), record(EV_SYN, SYN_REPORT, 0),
             record(EV_KEY, KEY_E, 1), record(EV_SYN, SYN_REPORT, 0)},
            2);
    ASSERT_EQ(kb.keys.size(), 2u);
    EXPECT_EQ(kb.keys[1].code, 14);

    // A release lost with the dropped events: the key's next press still
    // counts, and a key really held on comes back only as repeats.
    kb.send({record(EV_KEY, KEY_R, 1), record(EV_SYN, SYN_REPORT, 0), record(EV_KEY, KEY_T, 1),
             record(EV_SYN, SYN_REPORT, 0), record(EV_SYN, SYN_DROPPED, 0), record(EV_SYN, SYN_REPORT, 0),
             record(EV_KEY, KEY_T, 2), record(EV_SYN, SYN_REPORT, 0), record(EV_KEY, KEY_R, 1),
             record(EV_SYN, SYN_REPORT, 0)},
            5);
    ASSERT_EQ(kb.keys.size(), 5u);
    EXPECT_EQ(kb.keys[2].code, 15); // R
    EXPECT_EQ(kb.keys[3].code, 17); // T
    EXPECT_EQ(kb.keys[4].code, 15); // R again, after its release was lost
    spin(30);
    EXPECT_EQ(kb.keys.size(), 5u) << "the held T only repeats";
}

TEST(EvdevKeyReader, DrainDeliversWhatTheDevicesHoldWithoutTheEventLoop)
{
    PipeKeyboard kb;
    auto events = tap(KEY_A);
    for (int code : {KEY_S, KEY_D})
        for (const input_event &e : tap(code))
            events.push_back(e);
    writeAll(kb.writeFd, events);
    kb.reader.drain(); // on the way out, before the statistics are saved
    ASSERT_EQ(kb.keys.size(), 3u);
    EXPECT_EQ(kb.keys[2].code, 2);
}

TEST(EvdevKeyReader, AClosedDeviceIsDroppedWithItsHeldKeys)
{
    PipeKeyboard kb;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int second = kb.reader.addDevice(fds[0]);
    EXPECT_EQ(kb.reader.deviceCount(), 2);

    writeAll(fds[1], key(KEY_LEFTSHIFT, 1)); // Shift held on the second keyboard
    ASSERT_TRUE(waitFor([&] { return kb.modifiers.size() == 1; }));
    ::close(fds[1]);
    ASSERT_TRUE(waitFor([&] { return kb.gone.size() == 1; }));
    EXPECT_EQ(kb.gone[0], second);
    EXPECT_EQ(kb.reader.deviceCount(), 1);
    EXPECT_FALSE(kb.reader.tracker().isDown(KEY_LEFTSHIFT));

    kb.send(tap(KEY_A), 1); // the first keyboard still works
    EXPECT_EQ(kb.reader.tracker().flags() & KeyFlags::shift, 0u);
    kb.closeWriter();
    ASSERT_TRUE(waitFor([&] { return kb.gone.size() == 2; }));
    EXPECT_EQ(kb.reader.deviceCount(), 0);
}

namespace {

// Stands in for /dev/input: FIFOs named event* in a temporary folder count as
// keyboards, other nodes do not.
int openFifoKeyboard(const QString &path, bool *capsLockOn)
{
    if (!QFileInfo(path).fileName().startsWith(QLatin1String("event")))
        return -1;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
        return -1;
    if (capsLockOn)
        *capsLockOn = false;
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

QString makeFifo(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

} // namespace

TEST(EvdevKeySource, PicksUpKeyboardsThatAppearAndDropsVanishedOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EvdevKeySource source(dir.path(), openFifoKeyboard);
    EvdevPermission permission(&source, dir.path(), openFifoKeyboard);
    EXPECT_FALSE(permission.preflight());
    EXPECT_FALSE(source.start()); // no keyboard yet

    const QString first = makeFifo(dir, QStringLiteral("event0"));
    QFile notAKeyboard(dir.filePath(QStringLiteral("mouse0")));
    ASSERT_TRUE(notAKeyboard.open(QIODevice::WriteOnly));
    notAKeyboard.close();
    EXPECT_TRUE(permission.probe());
    std::vector<KeyEvent> events;
    source.onEvent = [&](const KeyEvent &e) { events.push_back(e); };
    ASSERT_TRUE(source.start());
    EXPECT_EQ(source.keyboardCount(), 1);

    // A second keyboard is plugged in.
    const QString second = makeFifo(dir, QStringLiteral("event7"));
    ASSERT_TRUE(waitFor([&] { return source.keyboardCount() == 2; }));
    const int writer = ::open(QFile::encodeName(second).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    writeAll(writer, tap(KEY_SPACE));
    ASSERT_TRUE(waitFor([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0], (KeyEvent{KeyEvent::Type::keyDown, 49, false, 0}));

    // It vanishes again.
    ASSERT_TRUE(QFile::remove(second));
    ::close(writer);
    ASSERT_TRUE(waitFor([&] { return source.keyboardCount() == 1; }));
    spin(50);
    EXPECT_EQ(source.keyboardCount(), 1);

    source.stop();
    EXPECT_FALSE(source.isRunning());
    EXPECT_EQ(source.keyboardCount(), 0);

    // Without a running listener the permission looks at the folder again.
    EXPECT_TRUE(permission.preflight());
    ASSERT_TRUE(QFile::remove(first));
    EXPECT_FALSE(permission.preflight());
    EXPECT_FALSE(permission.probe());
}

TEST(EvdevPermission, HelpPageExplainsTheInputGroupAsPlainText)
{
    QTemporaryDir dir;
    EvdevPermission permission(nullptr, dir.path(), openFifoKeyboard);
    QString shown;
    permission.showHelpPage = [&](const QString &path) {
        shown = path;
        return true;
    };
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    permission.openSettings();
    qunsetenv("XDG_RUNTIME_DIR");
    ASSERT_FALSE(shown.isEmpty());
    QFile page(shown);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains(QLatin1String("&quot;input&quot; group")));
    EXPECT_TRUE(html.contains(QLatin1String("log in again")));
    EXPECT_TRUE(EvdevPermission::helpText().contains(QLatin1String("uaccess")));
}

TEST(KeyCapture, ChoosesExactlyOneBackendForTheSession)
{
    struct Case {
        const char *session, *wayland, *display;
        KeyBackend expected;
    };
    const Case cases[] = {
        {"x11", "", ":0", KeyBackend::xinput2},
        {"", "", ":1", KeyBackend::xinput2},
        {"wayland", "", ":0", KeyBackend::evdev},   // XWayland does not see other programs' keys
        {"x11", "wayland-0", ":0", KeyBackend::evdev},
        {"tty", "", "", KeyBackend::evdev},
        {"", "", "", KeyBackend::evdev},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chooseKeyBackend(QString::fromUtf8(c.session), QString::fromUtf8(c.wayland),
                                   QString::fromUtf8(c.display)),
                  c.expected)
            << c.session << " " << c.wayland << " " << c.display;
}

TEST(EvdevKeyReader, AFloodOfKeysLosesNoTap)
{
    PipeKeyboard kb;
    constexpr int taps = 10000;
    std::vector<input_event> events;
    events.reserve(taps * 4);
    for (int i = 0; i < taps; ++i) {
        auto t = tap(i % 3 == 0 ? KEY_SPACE : KEY_A);
        events.insert(events.end(), t.begin(), t.end());
    }
    // More than a pipe holds: a writer thread feeds it while the main loop reads.
    std::thread writer([&] { writeAll(kb.writeFd, events); });
    const bool all = waitFor([&] { return kb.keys.size() >= size_t(taps); }, 30000);
    writer.join();
    ASSERT_TRUE(all) << kb.keys.size();
    spin(20);
    EXPECT_EQ(kb.keys.size(), size_t(taps));
    EXPECT_EQ(std::count_if(kb.keys.begin(), kb.keys.end(), [](const KeyStroke &s) { return s.kind == KeyKind::space; }),
              (taps + 2) / 3);
}
