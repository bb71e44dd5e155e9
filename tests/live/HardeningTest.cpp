// The program as a user's desktop treats it, in the ways that used to lose
// taps or hang: the X server going away under it, SIGTERM right after keys
// with a large preferences file, odd files in place of the preferences, a
// flood of keys and the memory it leaves behind.
#include "DorvaliProcess.h"
#include "TestEnvironment.h"
#include "WaitFor.h"
#include "XTestKeys.h"
#include "XdotoolWindows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dorvali::test;

namespace {

// Xvfb, temporary XDG folders and the program, with SDL's silent driver.
struct Rig {
    TempXdg xdg;
    XvfbServer x;
    std::unique_ptr<DorvaliProcess> program;

    QString prefsPath() const { return xdg.configHome() + QStringLiteral("/dorvali/preferences.json"); }

    // Empty when the program runs with its key monitor started, else why not.
    QString start(const QMap<QString, QString> &extra = {}, int timeoutMs = 20000)
    {
        if (!x.ok())
            return QStringLiteral("Xvfb did not start");
        QMap<QString, QString> env = liveEnvironment();
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        program = std::make_unique<DorvaliProcess>(QStringLiteral(DORVALI_BINARY), env);
        if (!program->ok() || !program->waitForOutput(QStringLiteral("Dorvali: key monitor started"), timeoutMs))
            return QStringLiteral("dorvali did not start its key monitor: ") + program->output();
        return {};
    }
};

// Taps `count` letters, sent in batches of `batch`, and waits until the
// server has taken them.
void typeLetters(XTestKeys &keys, int count, int batch = 1000)
{
    const char *letters[] = {"a", "s", "d", "f", "j", "k", "l", "e"};
    for (int i = 0; i < count; ++i) {
        keys.press(QString::fromLatin1(letters[i % 8]));
        keys.release(QString::fromLatin1(letters[i % 8]));
        if (i % batch == batch - 1)
            keys.flush();
    }
    keys.sync();
}

} // namespace

// The X server crashes (or a logout ends it before its clients) with taps
// typed since the last save. Whether the program notices through its own
// connections (offscreen Qt) or through Qt's (xcb), it saves on the way out.
TEST(Hardening, TheXServerGoingAwaySavesTheTapsFirst)
{
    for (const char *platform : {"offscreen", "xcb"}) {
        SCOPED_TRACE(platform);
        Rig rig;
        const QString problem = rig.start({{QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform)}});
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        {
            XTestKeys keys(rig.x.display());
            ASSERT_TRUE(keys.ok());
            // Running: the 50th tap is saved.
            typeLetters(keys, 50);
            QElapsedTimer waited;
            waited.start();
            while (storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1) < 50
                   && waited.elapsed() < 20000)
                QThread::msleep(50);
            typeLetters(keys, 26);
        }
        rig.x.crash();
        const int status = rig.program->waitForExit(15000);
        EXPECT_NE(status, -1) << "still running after the X server went away";
        EXPECT_EQ(storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1), 76)
            << rig.program->output().toStdString();
    }
}

// A 40 MB preferences file makes every save slow; keys that reach the program
// while it saves must still be counted when SIGTERM follows at once.
TEST(Hardening, SigtermStoresEveryKeyDeliveredBeforeItEvenWithALargeFile)
{
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Rig rig;
        QDir().mkpath(rig.xdg.configHome() + QStringLiteral("/dorvali"));
        {
            QFile f(rig.prefsPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("{\"notes\": \"");
            f.write(QByteArray(40 * 1024 * 1024, 'x'));
            f.write("\"}\n");
        }
        const QString problem = rig.start({}, 60000);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        XTestKeys keys(rig.x.display());
        ASSERT_TRUE(keys.ok());
        // 50 taps start a save; the rest arrive while it runs.
        const int typed = 80 + run * 17;
        typeLetters(keys, typed);
        // Ends when the program exits: the deadline only has to outlast a
        // slow save on a loaded machine.
        EXPECT_EQ(rig.program->terminate(SIGTERM, 180000), 0);
        EXPECT_EQ(storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1), typed);
    }
}

// A FIFO in place of the preferences file used to hold the program in open()
// for ever, deaf to SIGTERM and holding the single-instance lock.
TEST(Hardening, AFifoInPlaceOfThePreferencesNeitherBlocksNorIsReplaced)
{
    Rig rig;
    QDir().mkpath(rig.xdg.configHome() + QStringLiteral("/dorvali"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(rig.prefsPath()).constData(), 0600), 0);
    const QString problem = rig.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_TRUE(rig.program->output().contains(QStringLiteral("could not be opened")));
    EXPECT_EQ(rig.program->terminate(SIGTERM), 0);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(rig.prefsPath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

namespace {

// Resident memory of a process in kB, from /proc.
qint64 residentKb(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Floods the running program with `flood` letters on top of the `typed` it
// has counted, waits until they are saved, and checks that 30 s later the
// process is back within 15 MB of `idle` and has lost no tap.
void floodAndCheckMemory(Rig &rig, XTestKeys &keys, qint64 typed, qint64 idle, int flood)
{
    typeLetters(keys, flood);
    // Counted once the save at the last multiple of 50 is on disk.
    const qint64 total = typed + flood;
    waitFor([&] {
        return storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1) >= total - total % 50;
    }, 240000);
    const qint64 peak = residentKb(rig.program->pid());
    // The process gives memory back in its own time: the bound must hold
    // within 30 s, and the wait ends as soon as it does.
    QElapsedTimer settling;
    settling.start();
    qint64 after = peak;
    waitFor([&] {
        after = residentKb(rig.program->pid());
        return after - idle <= 15 * 1024;
    }, 30000);
    std::printf("resident memory: idle %lld kB, right after the flood %lld kB, %lld ms later %lld kB\n",
                (long long)idle, (long long)peak, (long long)settling.elapsed(), (long long)after);
    EXPECT_LE(after - idle, 15 * 1024);
    EXPECT_EQ(rig.program->terminate(SIGTERM), 0);
    EXPECT_EQ(storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1), total);
}

// Presses `key` with Control held.
void controlTap(XTestKeys &keys, const QString &key)
{
    keys.press(QStringLiteral("Control_L"));
    keys.tap(key);
    keys.release(QStringLiteral("Control_L"));
    keys.sync();
}

bool windowShown(const QString &title)
{
    return !firstVisibleWindow({QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)}, 100)
                .id.isEmpty();
}

// Opens the popover and the settings window's Stats tab in the running
// program the ways a user has: a second start opens the popover, Ctrl+, in
// it the settings window, Ctrl+Tab its next tab; one more start opens the
// popover over the settings. Five taps: the comma and four tabs. Empty when
// both windows are on screen, else what went wrong.
QString openPopoverAndStats(Rig &rig, XTestKeys &keys)
{
    QMap<QString, QString> env = liveEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    auto secondStart = [&] {
        DorvaliProcess second(QStringLiteral(DORVALI_BINARY), env);
        return second.waitForExit(15000) == 0;
    };
    auto waitShown = [](const QString &title) {
        QElapsedTimer waited;
        waited.start();
        while (!windowShown(title) && waited.elapsed() < 15000)
            QThread::msleep(50);
        return windowShown(title);
    };
    if (!secondStart() || !waitShown(QStringLiteral("Dorvali")))
        return QStringLiteral("the popover did not open: ") + rig.program->output();
    QThread::msleep(300);
    controlTap(keys, QStringLiteral("comma"));
    if (!waitShown(QStringLiteral("Dorvali Settings")))
        return QStringLiteral("the settings window did not open: ") + rig.program->output();
    QThread::msleep(500);
    for (int i = 0; i < 4; ++i) { // General, Sounds, Zub, Quiet, Stats
        controlTap(keys, QStringLiteral("Tab"));
        QThread::msleep(150);
    }
    if (!secondStart() || !waitShown(QStringLiteral("Dorvali")))
        return QStringLiteral("the popover did not open over the settings: ") + rig.program->output();
    if (!windowShown(QStringLiteral("Dorvali Settings")))
        return QStringLiteral("the settings window closed");
    return {};
}

} // namespace

// A flood of keys is counted exactly and leaves the process near its idle
// size once it has passed.
TEST(Hardening, AFloodOfAHundredThousandKeysLeavesMemoryNearItsIdleFigure)
{
    Rig rig;
    const QString problem = rig.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    XTestKeys keys(rig.x.display());
    ASSERT_TRUE(keys.ok());
    typeLetters(keys, 60); // the first sounds open the output and fill the caches
    QThread::msleep(3000);
    floodAndCheckMemory(rig, keys, 60, residentKb(rig.program->pid()), 100000);
}

// The same with real windows open, the popover (which holds the keyboard, so
// every key also reaches the program as a window event) over Settings ›
// Stats: they follow the flood without keeping what it brought.
TEST(Hardening, AFloodWithThePopoverAndStatsOpenLeavesMemoryNearItsIdleFigure)
{
    Rig rig;
    // Past the first run: no welcome window in the way.
    QDir().mkpath(rig.xdg.configHome() + QStringLiteral("/dorvali"));
    {
        QFile f(rig.prefsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"onboarded": true})");
    }
    const QString problem = rig.start({{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}});
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    XTestKeys keys(rig.x.display());
    ASSERT_TRUE(keys.ok());
    typeLetters(keys, 60);
    const QString closed = openPopoverAndStats(rig, keys);
    ASSERT_TRUE(closed.isEmpty()) << closed.toStdString();
    QThread::msleep(3000);
    floodAndCheckMemory(rig, keys, 65, residentKb(rig.program->pid()), 100000);
}

namespace {

// Writes the preferences file the program starts from.
void writePreferences(const Rig &rig, const QByteArray &json)
{
    QDir().mkpath(rig.xdg.configHome() + QStringLiteral("/dorvali"));
    QFile f(rig.prefsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json);
}

QString xdotool(const QStringList &args) { return programOutput(QStringLiteral("xdotool"), args); }

XdotoolWindow windowNamed(const QString &name, int minWidth = 101)
{
    return firstVisibleWindow({QStringLiteral("--name"), QStringLiteral("^%1$").arg(name)}, minWidth);
}

// A second start opens the running program's popover; empty when it did not.
XdotoolWindow openPopover(const QMap<QString, QString> &env)
{
    DorvaliProcess second(QStringLiteral(DORVALI_BINARY), env);
    if (second.waitForExit(10000) != 0)
        return {};
    XdotoolWindow popover;
    waitFor([&] { return !(popover = windowNamed(QStringLiteral("Dorvali"))).id.isEmpty(); }, 10000);
    return popover;
}

// The settings window, opened from the popover with Ctrl+Comma.
XdotoolWindow openSettings(const QMap<QString, QString> &env)
{
    const XdotoolWindow popover = openPopover(env);
    if (popover.id.isEmpty())
        return {};
    xdotool({"windowfocus", "--sync", popover.id});
    QThread::msleep(300);
    xdotool({"key", "ctrl+comma"});
    XdotoolWindow settings;
    waitFor([&] { return !(settings = windowNamed(QStringLiteral("Dorvali Settings"))).id.isEmpty(); }, 10000);
    QThread::msleep(500);
    return settings;
}

void click(const QPoint &p)
{
    xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
}

// The centre of a settings tab in its window: eight tabs share the 640
// points of the top bar.
QPoint settingsTabCentre(const QString &name)
{
    const QStringList tabs{"General", "Sounds", "Zub", "Quiet", "Stats", "Awards", "Shortcuts", "About"};
    return {40 + 80 * int(tabs.indexOf(name)), 28};
}

// The settings tab named `name`, chosen with the mouse on its tab bar.
void selectSettingsTab(const XdotoolWindow &settings, const QString &name)
{
    click(settings.geometry.topLeft() + settingsTabCentre(name));
    QThread::msleep(800);
}

QMap<QString, QString> windowEnvironment(const Rig &rig, const QMap<QString, QString> &extra = {})
{
    QMap<QString, QString> env = liveEnvironment();
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    Q_UNUSED(rig);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

} // namespace

// The X server goes away while a window is open. The save on the way out
// used to emit model changes to the open views, which then ran on statics
// already destroyed (heap corruption, aborts, deadlocks) and lost the taps
// since the last save. It writes the statistics and touches no view.
TEST(Hardening, TheXServerGoingAwayWithAWindowOpenSavesTheTapsFirst)
{
    const QStringList windows{QStringLiteral("settings: General"), QStringLiteral("settings: Stats"),
                              QStringLiteral("popover"), QStringLiteral("first-run window")};
    for (const QString &window : windows) {
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(QStringLiteral("%1, run %2").arg(window).arg(run).toStdString());
            Rig rig;
            if (window != QLatin1String("first-run window"))
                writePreferences(rig, R"({"onboarded": true})");
            const QMap<QString, QString> env = windowEnvironment(rig);
            const QString problem = rig.start(env);
            ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
            if (window.startsWith(QLatin1String("settings"))) {
                const XdotoolWindow settings = openSettings(env);
                ASSERT_FALSE(settings.id.isEmpty()) << "no settings window";
                if (window.endsWith(QLatin1String("Stats")))
                    selectSettingsTab(settings, QStringLiteral("Stats"));
            } else if (window == QLatin1String("popover")) {
                ASSERT_FALSE(openPopover(env).id.isEmpty()) << "no popover";
            } else {
                ASSERT_TRUE(waitFor([] { return !windowNamed(QStringLiteral("Welcome to Dorvali"), 600).id.isEmpty(); },
                                      10000)) << "no first-run window";
            }
            {
                XTestKeys keys(rig.x.display());
                ASSERT_TRUE(keys.ok());
                typeLetters(keys, 50);
                ASSERT_TRUE(waitFor([&] {
                    return storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1) >= 50;
                }, 20000));
                typeLetters(keys, 26);
                // The server flushes its clients' events one after another
                // before it answers the next request: after a second round
                // trip every event of those keys has left it.
                keys.sync();
            }
            // At once: the last keys are still on their way into the program
            // and are counted on its way out, with every view still there.
            rig.x.crash();
            const int status = rig.program->waitForExit(15000);
            EXPECT_EQ(status, 1) << "not the exit of a lost X connection: " << rig.program->output().toStdString();
            // Ctrl+Comma, which opened the settings window, is a tap too.
            const int opening = window.startsWith(QLatin1String("settings")) ? 1 : 0;
            EXPECT_EQ(storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1), 76 + opening)
                << rig.program->output().toStdString();
        }
    }
}

namespace {

// On the Quiet tab with two rule rows (no quiet reason above them): each
// row's name and its remove button.
QList<QPoint> ruleRowSpots()
{
    return {{200, 230}, {584, 230}, {200, 270}, {584, 270}};
}

// Whether some process has the FIFO open for reading (or waits in open() to
// read it): a non-blocking open for writing succeeds only then. It also lets
// a reader blocked in open() go on.
bool fifoHasReader(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

// Names and icons come from other programs' desktop entries and windows.
// Shown as rich text, a name such as `<img src="FIFO">` froze the program
// on hover (and `/dev/zero` grew it until it died); an icon that names a
// FIFO froze it as the Quiet tab opened. Names are shown as they are, in
// the rule rows and their tooltips, and an icon is read only from a
// regular file.
TEST(Hardening, NamesAndIconsFromOtherProgramsAreNeverInterpretedOrReadFromOddFiles)
{
    Rig rig;
    QTemporaryDir data;
    const QString imageFifo = data.path() + QStringLiteral("/image.fifo");
    const QString iconFifo = data.path() + QStringLiteral("/icon.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(imageFifo).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(iconFifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(data.path() + QStringLiteral("/applications")));
    {
        QFile entry(data.path() + QStringLiteral("/applications/evil.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=<img src=\"%1\"> Evil & Co\n"
                                   "Icon=%2\nExec=true\n")
                        .arg(imageFifo, iconFifo)
                        .toUtf8());
    }
    // One rule names the entry, the other a bare window class (no entry).
    const QString windowClass = QStringLiteral("<img src=\"%1\">Bare").arg(imageFifo);
    QJsonObject rules{{QStringLiteral("evil"), QStringLiteral("mute")}, {windowClass, QStringLiteral("mute")}};
    writePreferences(rig, QJsonDocument(QJsonObject{{QStringLiteral("onboarded"), true},
                                                    {QStringLiteral("appRules"), rules}})
                              .toJson());
    const QMap<QString, QString> env =
        windowEnvironment(rig, {{QStringLiteral("XDG_DATA_HOME"), data.path()}});
    const QString problem = rig.start(env);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    const XdotoolWindow settings = openSettings(env);
    ASSERT_FALSE(settings.id.isEmpty()) << "no settings window";
    selectSettingsTab(settings, QStringLiteral("Quiet"));
    // Rest the pointer on every part of both rule rows, long enough for
    // each tooltip to show.
    for (const QPoint &p : ruleRowSpots())
        for (int dy = -6; dy <= 6; dy += 6) {
            const QPoint at = settings.geometry.topLeft() + p + QPoint(0, dy);
            xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
            QThread::msleep(900);
        }

    EXPECT_FALSE(fifoHasReader(iconFifo)) << "the icon FIFO was opened";
    EXPECT_FALSE(fifoHasReader(imageFifo)) << "a name was rendered as rich text";
    // Still answering: SIGTERM ends it at once with the statistics saved.
    EXPECT_EQ(rig.program->terminate(SIGTERM, 10000), 0) << rig.program->output().toStdString();
    EXPECT_FALSE(storedValue(rig.xdg.configHome(), QStringLiteral("tapsDay")).isUndefined());
}

// A sound server that takes the connection and never says a word. Every key
// used to wait 2 s for it on the main thread (a minute where SDL was tried
// after it), so taps were stored late, a second start went unanswered and
// SIGTERM took seconds. Nothing waits for the server now.
TEST(Hardening, ASoundServerThatNeverAnswersHoldsUpNoTap)
{
    const struct {
        const char *name;
        const char *output; // DORVALI_AUDIO_OUTPUT; null: chosen by what answers
    } outputs[] = {{"forced to the server", "pulse"}, {"chosen by what answers", nullptr}};
    for (const auto &o : outputs) {
        SCOPED_TRACE(o.name);
        Rig rig;
        SilentSoundServer server;
        ASSERT_TRUE(server.ok());
        QMap<QString, QString> env = liveEnvironment();
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
        env.insert(QStringLiteral("DORVALI_AUDIO_OUTPUT"), o.output ? QString::fromLatin1(o.output) : QString());
        const QString problem = rig.start(env);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        XTestKeys keys(rig.x.display());
        ASSERT_TRUE(keys.ok());

        // The 50th tap is saved: within seconds, not after 50 waits.
        typeLetters(keys, 50);
        EXPECT_TRUE(waitFor([&] {
            return storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1) >= 50;
        }, 20000)) << "the taps were not stored in time";
        // The server was tried (and the output given up after its time).
        EXPECT_TRUE(rig.program->waitForOutput(QStringLiteral("Dorvali audio failed to start: "), 15000))
            << rig.program->output().toStdString();

        // A second start is answered (it opens the running one's popover).
        {
            DorvaliProcess second(QStringLiteral(DORVALI_BINARY), env);
            EXPECT_EQ(second.waitForExit(15000), 0) << second.output().toStdString();
        }

        // SIGTERM right after more taps, whose first tries the server again:
        // well before the old 7 s, every tap stored.
        typeLetters(keys, 5);
        QElapsedTimer ending;
        ending.start();
        EXPECT_EQ(rig.program->terminate(SIGTERM, 60000), 0) << rig.program->output().toStdString();
        EXPECT_LT(ending.elapsed(), 4000) << "SIGTERM waited for the sound server";
        EXPECT_EQ(storedValue(rig.xdg.configHome(), QStringLiteral("totalTaps")).toInteger(-1), 55);
    }
}
