// The per-application rule end to end on a private X server and sound
// server, with the program's own services: a window of a known class opens,
// the Quiet tab's "Add an app…" menu lists it, choosing it adds a "Silent"
// rule, and while that window is active typed keys make no sound on the
// null sink; with another window active they sound again.
#include "MonitorRecorder.h"
#include "TestEnvironment.h"
#include "XTestKeys.h"
#include "core/model/AppModel.h"
#include "platform/Updater.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/X11AppCatalog.h"
#include "platform/linux/X11FrontAppSource.h"
#include "settings/QuietPage.h"
#include "settings/SettingsPages.h"
#include "stats/StatsTabs.h"
#include "settings/SettingsWindow.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Runs this thread's event loop while it waits, so timers and queued signals are still delivered,
// which a plain sleep would prevent. False means the time ran out. `done` is called over and over,
// so it must be cheap and must not change anything.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 8000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so a condition that became true in the last round of events counts even
    // when the time is up.
    return done();
}

// Plays the window manager: the client list and the active window on the root.
class FakeWindowManager {
public:
    // A connection of its own to the server named by DISPLAY, apart from Qt's. It is null when the
    // server can't be reached, and the setters use it unchecked, so test ok() first.
    FakeWindowManager() : dpy_(XOpenDisplay(nullptr)) {}
    ~FakeWindowManager()
    {
        if (dpy_)
            XCloseDisplay(dpy_);
    }
    bool ok() const { return dpy_ != nullptr; }
    // The order of `windows` is kept in the property; the first test relies on it to match entries
    // by index.
    void setClients(const QList<unsigned long> &windows) { setWindows("_NET_CLIENT_LIST", windows); }
    void activate(unsigned long window) { setWindows("_NET_ACTIVE_WINDOW", {window}); }
    // Sets an atom-list property (window type, state) on a window.
    void setAtoms(unsigned long window, const char *name, const char *atom)
    {
        Atom value = XInternAtom(dpy_, atom, False);
        // Format 32 means an array of C longs to Xlib, even where a long has 64 bits, so an Atom
        // can be passed as it is. Replace mode leaves one atom in the property: a second call with
        // the same name drops the first value.
        XChangeProperty(dpy_, window, XInternAtom(dpy_, name, False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&value), 1);
        // Waits until the server has handled the change, so a reader on another connection finds
        // it once this returns.
        XSync(dpy_, False);
    }

private:
    void setWindows(const char *name, const QList<unsigned long> &windows)
    {
        // Copied into an array of Window, the long-sized elements that format 32 expects. An empty
        // list gives a property with no elements, not a missing one.
        std::vector<Window> data(windows.begin(), windows.end());
        XChangeProperty(dpy_, DefaultRootWindow(dpy_), XInternAtom(dpy_, name, False), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(data.data()),
                        int(data.size()));
        XSync(dpy_, False);
    }
    Display *dpy_;
};

// `since` must come from MonitorRecorder::now(), the clock the callers use for their marks. An
// onset exactly at `since` counts.
int onsetsSince(const MonitorRecorder &recorder, double since)
{
    int n = 0;
    for (const auto &o : recorder.onsets())
        n += o.heard >= since ? 1 : 0;
    return n;
}

} // namespace

// Opens an xmessage window and returns its X id, or 0 on any failure. The caller owns the process,
// which goes on running. `name` sets only the instance part of the window's class; the class part
// stays "Xmessage", so one StartupWMClass line fits all these windows.
unsigned long startWindow(QProcess &process, const QString &name)
{
    process.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), name, name});
    if (!process.waitForStarted(3000))
        return 0;
    QByteArray found;
    // The window appears some time after the process has started; --sync makes xdotool wait for a
    // match instead of returning with none.
    if (runProgram(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--classname"), name},
                   10000, &found)
        != 0)
        return 0;
    // One decimal id per line, of which the first is taken. Text that is no number becomes 0, the
    // same value as the other failures.
    return found.split('\n').first().trimmed().toULong();
}

TEST(RunningApps, NormalWindowsOfTheClientListNamedLikeTheFrontmostApp)
{
    QTemporaryDir data;
    QDir().mkpath(data.filePath(QStringLiteral("applications")));
    {
        // The inner scope closes the file, so its text is on disk before an index reads the
        // folder. The file's base name is the id expected below.
        QFile entry(data.filePath(QStringLiteral("applications/org.example.Probe.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Probe Notes\nStartupWMClass=Xmessage\n");
    }
    const QStringList folders{data.filePath(QStringLiteral("applications"))};
    FakeWindowManager wm;
    ASSERT_TRUE(wm.ok());
    QProcess a, dock, hidden;
    // The three names differ so that each search finds its own window.
    const unsigned long normal = startWindow(a, QStringLiteral("plain"));
    const unsigned long panel = startWindow(dock, QStringLiteral("dock"));
    const unsigned long skipped = startWindow(hidden, QStringLiteral("hidden"));
    ASSERT_TRUE(normal && panel && skipped);
    wm.setAtoms(panel, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK");
    wm.setAtoms(skipped, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR");
    wm.setClients({normal, panel, skipped, 0x7ffffff0ul}); // the last one is gone already

    X11AppCatalog catalog({}, DesktopEntryIndex(folders));
    const QList<RunningWindow> windows = catalog.runningWindows();
    // A window that is gone keeps its place in the result, without an id, so the indexes still
    // follow the client list.
    ASSERT_EQ(windows.size(), 4);
    EXPECT_TRUE(windows[0].normal);
    EXPECT_FALSE(windows[1].normal);
    EXPECT_FALSE(windows[2].normal);
    EXPECT_EQ(windows[0].id, QStringLiteral("org.example.Probe"));
    EXPECT_EQ(windows[0].name, QStringLiteral("Probe Notes"));
    EXPECT_FALSE(windows[3].id.has_value());
    EXPECT_EQ(catalog.installedApp(QStringLiteral("org.example.Probe"))->name, QStringLiteral("Probe Notes"));

    // The frontmost-application source names the same window the same way.
    X11FrontAppSource front({}, DesktopEntryIndex(folders));
    wm.activate(normal);
    const auto app = front.frontmost();
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->bundleId, *windows[0].id);
    // xmessage stays open until it is dismissed, so each one is killed and then waited for.
    for (QProcess *p : {&a, &dock, &hidden}) {
        p->kill();
        p->waitForFinished(3000);
    }
}

TEST(QuietEndToEnd, SilentRuleMadeInTheMenuSilencesThatWindowOnly)
{
    for (const char *tool : {"xmessage", "xdotool", "pulseaudio"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            << tool << " is needed";
    TempXdg xdg;
    // The probe's desktop entry, and no other installed applications.
    QTemporaryDir data;
    QDir().mkpath(data.filePath(QStringLiteral("applications")));
    {
        QFile entry(data.filePath(QStringLiteral("applications/org.example.Probe.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Probe Notes\nExec=false\n"
                    "StartupWMClass=Xmessage\n");
    }
    // With the home folder holding just the probe's entry and the system path leading to a folder
    // that was never made, the menu can't pick up programs of the machine. Set before the catalog
    // is built below.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("XDG_DATA_DIRS", data.filePath(QStringLiteral("none")).toUtf8());
    qputenv("XDG_SESSION_TYPE", "x11");
    qunsetenv("WAYLAND_DISPLAY");
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.ok()) << "the private sound server did not start";
    // SDL picks its backend when audio is initialised, so this has to be set before the services
    // start.
    qputenv("SDL_AUDIODRIVER", "pulseaudio");
    MonitorRecorder recorder;
    ASSERT_TRUE(recorder.start());
    QThread::msleep(2500); // the null sink leaves its long idle latency
    FakeWindowManager wm;
    ASSERT_TRUE(wm.ok());

    QProcess probe;
    probe.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("probe"),
                                             QStringLiteral("quiet here")});
    ASSERT_TRUE(probe.waitForStarted(3000));
    QByteArray found;
    ASSERT_EQ(runProgram(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--sync"),
                          QStringLiteral("--classname"), QStringLiteral("probe")},
                         10000, &found),
              0);
    const unsigned long probeWindow = found.split('\n').first().trimmed().toULong();
    ASSERT_NE(probeWindow, 0ul);

    {
        // Destruction runs in reverse order: the delegate goes before the catalog, updater and
        // services that its settings window was given pointers to. Keep it declared last of these.
        LinuxServices platform(false);
        Updater updater(QString(), QStringLiteral("0"));
        X11AppCatalog apps;
        ShellServices shell;
        shell.tray = false;
        shell.fillSettings = [&](AppModel &model) -> QWidget * {
            return makeSettingsWindow(
                {&model, &updater, nullptr, &apps, makeStatsPage, makeAwardsPage});
        };
        AppDelegate delegate(platform.services(), shell);
        delegate.applicationDidFinishLaunching();
        AppModel &model = delegate.model();
        ASSERT_TRUE(waitUntil([&] { return model.hasPermission() && model.enabled(); }));

        delegate.openSettings();
        // An unchecked cast, which holds because fillSettings above returns what
        // makeSettingsWindow built.
        auto *window = static_cast<SettingsWindow *>(delegate.settingsWindow());
        window->selectTab(SettingsTab::Quiet);
        auto *quiet = static_cast<QuietPage *>(window->page(SettingsTab::Quiet));
        ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
        // The program's own settings window serves as the other application; on X11 winId() is the
        // window's X id.
        const unsigned long other = window->winId();
        wm.setClients({probeWindow, other});

        // The menu lists the probe by its desktop entry's name; choose it.
        QAction *choice = nullptr;
        for (QAction *a : quiet->addAppMenu()->actions())
            if (a->text() == QStringLiteral("Probe Notes"))
                choice = a;
        ASSERT_NE(choice, nullptr);
        choice->trigger();
        // The rule is stored under the desktop entry's id, not the window class or the shown name.
        EXPECT_EQ(model.appRules().value(QStringLiteral("org.example.Probe")), AppRule::mute());
        EXPECT_EQ(quiet->ruleRowIds(), QStringList({QStringLiteral("org.example.Probe")}));

        XTestKeys keys(qEnvironmentVariable("DISPLAY"));
        ASSERT_TRUE(keys.ok());
        // Taps `n` keys, each once the one before is counted and, where the
        // keys sound, heard and over; then waits until the recording reaches
        // 0.7 s past the last key, so that a late sound would be in it.
        auto type = [&](int n, bool sounding) {
            // The target is counted from this start: with 7 taps already made, the three keys wait
            // for 8, 9 and 10. Waits that time out are not reported here; the counts checked after
            // each call show the shortfall.
            const qint64 taps = model.tapsToday();
            const double from = MonitorRecorder::now();
            for (int i = 0; i < n; ++i) {
                keys.tap(QStringLiteral("a"));
                waitUntil([&] { return model.tapsToday() >= taps + i + 1; }, 15000);
                if (sounding)
                    waitUntil([&] {
                        // Besides the new onset, 0.1 s of recorded quiet must follow the last
                        // sound, so that the next key's onset stands apart from this one's tail.
                        return onsetsSince(recorder, from) >= i + 1
                            && recorder.latestTime() - recorder.lastSoundTime() > 0.1;
                    }, 15000);
            }
            // Taken after the last key's waits, so the 0.7 s start no earlier than its tap.
            const double last = MonitorRecorder::now();
            waitUntil([&] { return recorder.latestTime() >= last + 0.7; }, 15000);
        };

        // The probe in front: counted, but silent.
        wm.activate(probeWindow);
        // Typing before the mute has taken effect would let a sound through, so both the front
        // application and the muted state are awaited.
        ASSERT_TRUE(waitUntil([&] {
            return model.frontApp() && model.frontApp()->bundleID == QStringLiteral("org.example.Probe")
                && model.muted();
        }));
        const qint64 tapsBefore = model.tapsToday();
        const double silentFrom = MonitorRecorder::now();
        type(3, false);
        // Shows that the silence isn't due to lost keys: each one was still counted.
        EXPECT_EQ(model.tapsToday(), tapsBefore + 3);
        EXPECT_EQ(onsetsSince(recorder, silentFrom), 0);

        // Another window in front: the keys sound again.
        wm.activate(other);
        ASSERT_TRUE(waitUntil([&] { return !model.muted(); }));
        // Marked only once the mute is lifted, so nothing from the silent part falls into this
        // count.
        const double loudFrom = MonitorRecorder::now();
        type(3, true);
        QString onsets;
        // Lists the onsets of the whole recording, so earlier ones come out negative: heard at
        // 12.350 with loudFrom at 12.100 prints 0.250, heard at 11.900 prints -0.200.
        for (const auto &o : recorder.onsets())
            onsets += QStringLiteral(" %1").arg(o.heard - loudFrom, 0, 'f', 3);
        EXPECT_EQ(onsetsSince(recorder, loudFrom), 3) << "onsets, in seconds after the first key:"
                                                      << onsets.toStdString();
        window->close();
    }
    probe.kill();
    probe.waitForFinished(3000);
}
