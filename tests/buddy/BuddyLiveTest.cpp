// Zub on a real desktop: the program on a private X server with a
// compositing manager, moved with xdotool, clicked through, hidden from its
// menu and bounced by keys sent with XTest.
#include "DorvaliProcess.h"
#include "TestEnvironment.h"
#include "WaitFor.h"
#include "X11Desktop.h"
#include "XTestKeys.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

using namespace dorvali::test;

namespace {

const QString kWindow = QStringLiteral("Zub");
// Xvfb's screen: the default place is 24 points from its right and bottom.
const QRect kDefault(1280 - 180 - 24, 800 - 244 - 24, 180, 244);

QString artifact(const QString &name)
{
    QDir().mkpath(QStringLiteral(BUDDY_ARTIFACTS_DIR));
    return QStringLiteral(BUDDY_ARTIFACTS_DIR "/%1.png").arg(name);
}

int xdotool(const QStringList &args) { return runProgram(QStringLiteral("xdotool"), args, 10000); }

// Whether a picture holds more than one colour: something is drawn in it.
bool notUniform(const QImage &image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// Waits until Zub's window at `area` shows a drawing (it has painted).
bool waitUntilPainted(X11Desktop &screen, const QRect &area)
{
    return waitFor([&] { return notUniform(screen.grab(area)); }, 10000);
}

// Waits until the window named `name` has its top left corner at `place`;
// returns where it is by then.
std::optional<QRect> waitUntilAt(X11Desktop &screen, const QString &name, const QPoint &place)
{
    std::optional<QRect> found;
    waitFor([&] {
        found = screen.findWindow(name, 0);
        return found && found->topLeft() == place;
    }, 10000);
    return found;
}

// The program as a user starts it, with real windows (the xcb platform).
struct Desk {
    Desk() = default;
    explicit Desk(const QString &screen) : x(screen) {}
    TempXdg xdg;
    XvfbServer x;
    std::unique_ptr<Helper> compositor;
    std::unique_ptr<DorvaliProcess> program;

    QString setUp(bool withCompositor = true)
    {
        if (!x.ok())
            return QStringLiteral("Xvfb did not start");
        if (withCompositor) {
            compositor = std::make_unique<Helper>(QStringLiteral("xcompmgr"), QStringList{});
            if (!compositor->ok())
                return QStringLiteral("xcompmgr did not start (is it installed?)");
        }
        return start();
    }
    QString start(const QMap<QString, QString> &extra = {})
    {
        QMap<QString, QString> env = liveEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        program = std::make_unique<DorvaliProcess>(QStringLiteral(DORVALI_BINARY), env);
        if (!program->ok() || !program->waitForOutput(QStringLiteral("Dorvali: key monitor started"), 20000))
            return QStringLiteral("dorvali did not start: ") + program->output();
        return {};
    }
    void stop() { program->terminate(SIGTERM); }
};

} // namespace

TEST(BuddyLive, AppearsAtTheDefaultPlaceMovesWithADragAndComesBackThereAfterARestart)
{
    Desk desk;
    const QString problem = desk.setUp();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    X11Desktop screen(desk.x.display());
    ASSERT_TRUE(screen.ok());
    const std::optional<QRect> shown = screen.findWindow(kWindow, 10000);
    ASSERT_TRUE(shown) << desk.program->output().toStdString();
    EXPECT_EQ(*shown, kDefault);
    ASSERT_TRUE(waitUntilPainted(screen, *shown));
    const QImage desktop = screen.grab();
    EXPECT_TRUE(desktop.save(artifact("live-default")));
    // The whole screen, with Zub's body drawn where the window is.
    EXPECT_EQ(desktop.size(), QSize(1280, 800));
    EXPECT_NE(desktop.pixel(shown->topLeft() + QPoint(90, 150)), desktop.pixel(10, 10));

    // Press on the body, move 300 left and 200 up, release. The drag starts
    // with the first movement (here 1 point up), which itself moves nothing.
    const QPoint grip = shown->topLeft() + QPoint(90, 150);
    ASSERT_EQ(xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y())}), 0);
    ASSERT_EQ(xdotool({"mousedown", "1"}), 0);
    xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y() - 1)});
    QThread::msleep(30);
    for (int i = 1; i <= 10; ++i) {
        xdotool({"mousemove", QString::number(grip.x() - 30 * i), QString::number(grip.y() - 20 * i)});
        QThread::msleep(30);
    }
    ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
    const std::optional<QRect> moved = waitUntilAt(screen, kWindow, kDefault.topLeft() + QPoint(-300, -199));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->topLeft(), kDefault.topLeft() + QPoint(-300, -199));
    desk.stop();

    // Stored in global coordinates (y up): x and the bottom edge's height.
    const QJsonValue stored = storedValue(desk.xdg.configHome(), QStringLiteral("ZubWindow"));
    EXPECT_EQ(stored.toString(), QStringLiteral("%1 %2 180 244").arg(kDefault.x() - 300).arg(24 + 199));

    ASSERT_TRUE(desk.start().isEmpty());
    const std::optional<QRect> again = screen.findWindow(kWindow, 10000);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->topLeft(), kDefault.topLeft() + QPoint(-300, -199));
}

TEST(BuddyLive, ClicksOutsideZubReachTheWindowBelow)
{
    Desk desk;
    ASSERT_TRUE(desk.x.ok());
    desk.compositor = std::make_unique<Helper>(QStringLiteral("xcompmgr"), QStringList{});
    ASSERT_TRUE(desk.compositor->ok()) << "xcompmgr did not start (is it installed?)";
    X11Desktop screen(desk.x.display());
    ASSERT_TRUE(screen.ok());
    screen.openClickTarget(kDefault.adjusted(-40, -40, 40, 40));
    ASSERT_TRUE(desk.start().isEmpty());
    ASSERT_TRUE(screen.findWindow(kWindow, 10000));
    ASSERT_TRUE(waitUntilPainted(screen, kDefault));

    // The window's top corner is outside the hit area: the click goes through.
    const QPoint corner = kDefault.topLeft() + QPoint(6, 6);
    xdotool({"mousemove", QString::number(corner.x()), QString::number(corner.y()), "click", "1"});
    EXPECT_TRUE(waitFor([&] { return screen.clicksReceived() >= 1; }));
    EXPECT_EQ(screen.clicksReceived(), 1);
    // On Zub's body the window takes it. A click on the corner after it, which
    // the server hands out in order, shows when the body's click has been routed.
    const QPoint body = kDefault.topLeft() + QPoint(90, 150);
    xdotool({"mousemove", QString::number(body.x()), QString::number(body.y()), "click", "1"});
    xdotool({"mousemove", QString::number(corner.x()), QString::number(corner.y()), "click", "1"});
    EXPECT_TRUE(waitFor([&] { return screen.clicksReceived() >= 2; }));
    EXPECT_EQ(screen.clicksReceived(), 2) << "the click on Zub's body reached the window below";
    const QImage shot = screen.grab(kDefault.adjusted(-60, -60, 60, 60));
    EXPECT_TRUE(shot.save(artifact("live-click-through")));
    // The window below shows around Zub, and Zub's body on top of it.
    EXPECT_EQ(shot.pixel(30, 30) & 0xffffffu, 0x3a6ea5u);
    EXPECT_NE(shot.pixel(60 + 90, 60 + 150) & 0xffffffu, 0x3a6ea5u);
}

TEST(BuddyLive, RightClickHideZubHidesItAndStoresShowZubOff)
{
    Desk desk;
    const QString problem = desk.setUp();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    X11Desktop screen(desk.x.display());
    ASSERT_TRUE(screen.findWindow(kWindow, 10000));
    ASSERT_TRUE(waitUntilPainted(screen, kDefault));
    const int windows = screen.viewableWindows();
    const QPoint body = kDefault.topLeft() + QPoint(90, 150);
    xdotool({"mousemove", QString::number(body.x()), QString::number(body.y()), "click", "3"});
    ASSERT_TRUE(waitFor([&] { return screen.viewableWindows() > windows; })) << "no menu appeared";
    EXPECT_TRUE(screen.grab(QRect(600, 300, 680, 500)).save(artifact("live-context-menu")));

    // The menu holds the keyboard: the last item is "Hide Zub".
    XTestKeys keys(desk.x.display());
    ASSERT_TRUE(keys.ok());
    keys.tap(QStringLiteral("Up"));
    keys.tap(QStringLiteral("Return"));
    EXPECT_TRUE(screen.waitUntilGone(kWindow, 3000));
    desk.stop();
    EXPECT_EQ(storedValue(desk.xdg.configHome(), QStringLiteral("showZub")), QJsonValue(false));
}

TEST(BuddyLive, KeysMakeZubPlayPresses)
{
    Desk desk;
    const QString problem = desk.setUp();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    X11Desktop screen(desk.x.display());
    const std::optional<QRect> shown = screen.findWindow(kWindow, 10000);
    ASSERT_TRUE(shown);
    QThread::msleep(600);
    XTestKeys keys(desk.x.display());
    ASSERT_TRUE(keys.ok());

    // Frames across one press, side by side, for the eye; the press changes them.
    const int frames = 10;
    QImage strip(shown->width() * frames, shown->height(), QImage::Format_RGB32);
    QPainter p(&strip);
    const QImage rest = screen.grab(*shown);
    keys.tap(QStringLiteral("a"));
    int changed = 0;
    for (int i = 0; i < frames; ++i) {
        const QImage now = screen.grab(*shown);
        if (now != rest)
            ++changed;
        p.drawImage(i * shown->width(), 0, now);
        QThread::msleep(40);
    }
    p.end();
    EXPECT_TRUE(strip.save(artifact("live-press-strip")));
    EXPECT_GT(changed, 0);
}

TEST(BuddyLive, WithoutACompositorTheWindowIsShapedAndSaysSo)
{
    Desk desk;
    const QString problem = desk.setUp(false);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    X11Desktop screen(desk.x.display());
    ASSERT_TRUE(screen.findWindow(kWindow, 10000));
    EXPECT_TRUE(desk.program->waitForOutput(
        QStringLiteral("Dorvali: no compositing manager, Zub uses a shaped window"), 5000));
    ASSERT_TRUE(waitUntilPainted(screen, kDefault));
    const QImage shot = screen.grab(kDefault.adjusted(-20, -20, 20, 20));
    EXPECT_TRUE(shot.save(artifact("live-shaped")));
    // The window's top corner is cut away: the desktop's black shows, not the window's.
    const QRgb desktop = shot.pixel(0, 0);
    EXPECT_EQ(shot.pixel(20 + 1, 20 + 1), desktop);
    EXPECT_NE(shot.pixel(20 + 90, 20 + 150), desktop);
    EXPECT_EQ(desk.program->output().count(QStringLiteral("no compositing manager")), 1);
}

TEST(BuddyLive, AtDevicePixelRatioTwoTheWindowKeepsItsPlaceInPoints)
{
    Desk desk;
    ASSERT_TRUE(desk.x.ok());
    desk.compositor = std::make_unique<Helper>(QStringLiteral("xcompmgr"), QStringList{});
    ASSERT_TRUE(desk.compositor->ok()) << "xcompmgr did not start (is it installed?)";
    ASSERT_TRUE(desk.start({{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}}).isEmpty());
    X11Desktop screen(desk.x.display());
    const std::optional<QRect> shown = screen.findWindow(kWindow, 10000);
    ASSERT_TRUE(shown);
    // 640 × 400 points on the 1280 × 800 pixel screen: 24 points from the corner.
    EXPECT_EQ(*shown, QRect((640 - 180 - 24) * 2, (400 - 244 - 24) * 2, 360, 488));
    ASSERT_TRUE(waitUntilPainted(screen, *shown));
    const QImage shot = screen.grab(shown->adjusted(-40, -40, 40, 40));
    EXPECT_TRUE(shot.save(artifact("live-default@2x")));
    // Zub's body drawn at twice the size: its middle, in pixels, is not the desktop.
    EXPECT_EQ(shot.size(), QSize(360 + 80, 488 + 80));
    EXPECT_NE(shot.pixel(40 + 180, 40 + 300), shot.pixel(0, 0));
}

namespace {

// What `xprop` says of one property of a window, or of the root window.
QString xprop(const QString &window, const QString &property)
{
    QByteArray out;
    QStringList args = window.isEmpty() ? QStringList{QStringLiteral("-root")}
                                        : QStringList{QStringLiteral("-id"), window};
    args << property;
    runProgram(QStringLiteral("xprop"), args, 5000, &out);
    return QString::fromUtf8(out).trimmed();
}

// The id of the visible window named `name`, waiting up to `timeoutMs`.
QString windowId(const QString &name, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    do {
        QByteArray out;
        if (runProgram(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^" + name + "$"}, 5000,
                       &out)
                == 0
            && !out.trimmed().isEmpty())
            return QString::fromUtf8(out.trimmed().split('\n').first());
        QThread::msleep(50);
    } while (t.elapsed() < timeoutMs);
    return {};
}

// The window state a user relies on: above others, on every desktop, out of the taskbar and pager.
void expectFloatingOnEveryDesktop(const QString &id)
{
    const QString state = xprop(id, QStringLiteral("_NET_WM_STATE"));
    // (Every desktop is _NET_WM_DESKTOP's all-desktops value; not every
    // window manager also lists the sticky state.)
    for (const char *atom : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_TRUE(state.contains(QLatin1String(atom))) << atom << " missing: " << state.toStdString();
    EXPECT_TRUE(xprop(id, QStringLiteral("_NET_WM_DESKTOP")).endsWith(QStringLiteral("= 4294967295")))
        << xprop(id, QStringLiteral("_NET_WM_DESKTOP")).toStdString();
}

} // namespace

// The window manager forgets a window's state when it is hidden; showing Zub
// again (here with the global shortcut, after "Hide Zub") must bring it back.
TEST(BuddyLive, AfterHideAndShowZubIsStillOnEveryDesktopAndOutOfTheTaskbar)
{
    Desk desk;
    ASSERT_TRUE(desk.x.ok());
    WindowManager wm;
    ASSERT_TRUE(wm.ok()) << "openbox did not start (`make deps` installs it)";
    desk.compositor = std::make_unique<Helper>(QStringLiteral("xcompmgr"), QStringList{});
    ASSERT_TRUE(desk.compositor->ok());
    // Ctrl + Alt + S shows and hides Zub.
    QDir().mkpath(desk.xdg.configHome() + QStringLiteral("/dorvali"));
    {
        QFile f(desk.xdg.configHome() + QStringLiteral("/dorvali/preferences.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"globalShortcut_toggleZub": "{\"carbonKeyCode\":1,\"carbonModifiers\":6144}"})");
    }
    ASSERT_TRUE(desk.start().isEmpty());
    const QString id = windowId(kWindow, 10000);
    ASSERT_FALSE(id.isEmpty()) << desk.program->output().toStdString();
    QThread::msleep(300);
    expectFloatingOnEveryDesktop(id);

    XTestKeys keys(desk.x.display());
    ASSERT_TRUE(keys.ok());
    auto shortcut = [&] {
        keys.press(QStringLiteral("Control_L"));
        keys.press(QStringLiteral("Alt_L"));
        keys.tap(QStringLiteral("s"));
        keys.release(QStringLiteral("Alt_L"));
        keys.release(QStringLiteral("Control_L"));
        keys.sync();
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 0) { // from its menu
            xdotool({"mousemove", "--window", id, "90", "150", "click", "3"});
            QThread::msleep(500);
            keys.tap(QStringLiteral("Up"));
            QThread::msleep(150);
            keys.tap(QStringLiteral("Return"));
        } else {
            shortcut();
        }
        QElapsedTimer t;
        t.start();
        while (!windowId(kWindow, 0).isEmpty() && t.elapsed() < 3000)
            QThread::msleep(50);
        ASSERT_TRUE(windowId(kWindow, 0).isEmpty()) << "Zub did not hide";
        QThread::msleep(200);
        shortcut();
        ASSERT_EQ(windowId(kWindow, 5000), id) << desk.program->output().toStdString();
        QThread::msleep(500);
        expectFloatingOnEveryDesktop(id);
    }
}

namespace {

// A picture of `area` once what it shows holds still (a speech bubble has
// popped in, a fade has ended), or the last one taken when it keeps moving.
QImage settledShot(X11Desktop &screen, const QRect &area)
{
    QImage last = screen.grab(area);
    for (int i = 0; i < 40; ++i) {
        QThread::msleep(100);
        QImage now = screen.grab(area);
        if (now == last)
            return now;
        last = std::move(now);
    }
    return last;
}

} // namespace

// Zub's window in a window manager's frame, on a desktop whose compositing
// manager starts or stops while the program runs: translucent with its soft
// shadow while one runs, cut to Zub's outline while none does, never a black
// box around Zub. The program starts with and without one; screenshots at
// both scales.
TEST(BuddyLive, InAWindowManagerZubFollowsACompositorThatStartsAndStops)
{
    const QRgb background = 0x3a6ea5;
    for (int scale : {1, 2}) {
        for (bool atStart : {true, false}) {
            SCOPED_TRACE(QStringLiteral("scale %1, compositor at start %2").arg(scale).arg(atStart).toStdString());
            // A screen as large in points at either scale; the first-run
            // window is done with, so nothing but the desktop lies below Zub.
            Desk desk(QStringLiteral("%1x%2x24").arg(1280 * scale).arg(800 * scale));
            ASSERT_TRUE(desk.x.ok());
            QDir().mkpath(desk.xdg.configHome() + QStringLiteral("/dorvali"));
            {
                QFile f(desk.xdg.configHome() + QStringLiteral("/dorvali/preferences.json"));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(R"({"onboarded": true})");
            }
            WindowManager wm;
            ASSERT_TRUE(wm.ok()) << "openbox did not start (`make deps` installs it)";
            X11Desktop screen(desk.x.display());
            screen.setBackground(background);
            auto compositor = [&](bool on) {
                if (!on) {
                    desk.compositor.reset();
                    return;
                }
                desk.compositor = std::make_unique<Helper>(QStringLiteral("xcompmgr"), QStringList{});
                ASSERT_TRUE(desk.compositor->ok()) << "xcompmgr did not start (is it installed?)";
            };
            compositor(atStart);
            ASSERT_TRUE(desk.start({{QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale)}}).isEmpty());
            const QString id = windowId(kWindow, 10000);
            ASSERT_FALSE(id.isEmpty()) << desk.program->output().toStdString();
            const unsigned long window = id.toULong(nullptr, 0);
            // 24 points from the screen's right and bottom edges, in the frame's place.
            const QRect shown(QPoint(1280 - 180 - 24, 800 - 244 - 24) * scale, QSize(180, 244) * scale);
            ASSERT_TRUE(waitUntilPainted(screen, shown));
            // The window's clear bottom corner (no speech bubble reaches it),
            // the desktop just outside the window, Zub's body.
            const QPoint corner = shown.bottomLeft() + QPoint(3, -3) * scale;
            const QPoint outside = shown.bottomLeft() + QPoint(-10, 10) * scale;
            const QPoint body = shown.topLeft() + QPoint(90, 150) * scale;
            auto pixel = [&](const QPoint &p) { return screen.grab(QRect(p, QSize(1, 1))).pixel(0, 0) & 0xffffffu; };
            auto hex = [](QRgb rgb) { return QString::number(rgb, 16).toStdString(); };
            // What the desktop shows of Zub with and without a compositor; a
            // screenshot of the first run of each.
            auto expectShown = [&](bool composited, const QString &shot) {
                if (composited) {
                    EXPECT_TRUE(waitFor([&] { return !screen.boundingShaped(window); }, 5000))
                        << "still cut to Zub's outline under a compositor: no soft edges or shadow";
                    EXPECT_TRUE(waitFor([&] { return pixel(corner) == pixel(outside); }, 5000))
                        << hex(pixel(corner)) << " in the clear corner, " << hex(pixel(outside)) << " outside";
                } else {
                    EXPECT_TRUE(waitFor([&] { return screen.boundingShaped(window); }, 5000));
                    EXPECT_TRUE(waitFor([&] { return pixel(corner) == background; }, 5000))
                        << "the window's clear corner shows " << hex(pixel(corner)) << ", not the desktop";
                }
                EXPECT_NE(pixel(body), pixel(outside)) << "Zub is not drawn";
                if (atStart) {
                    const QImage picture =
                        settledShot(screen, shown.adjusted(-20 * scale, -20 * scale, 20 * scale, 20 * scale));
                    EXPECT_TRUE(picture.save(artifact(shot + (scale == 1 ? QString() : QStringLiteral("@2x")))));
                }
            };

            expectShown(atStart, atStart ? QStringLiteral("live-wm-composited") : QString());
            compositor(!atStart);
            expectShown(!atStart, QStringLiteral("live-wm-no-compositor"));
            compositor(atStart);
            expectShown(atStart, QStringLiteral("live-wm-compositor-back"));
            // Said each time the window had to be shaped: when the compositor
            // went, and at the start without one.
            const qsizetype said = atStart ? 1 : 2;
            EXPECT_TRUE(waitFor([&] {
                return desk.program->output().count(QStringLiteral("no compositing manager, Zub uses a shaped window"))
                       == said;
            }, 5000)) << desk.program->output().toStdString();
            // Still above others, on every desktop, out of the taskbar and pager.
            expectFloatingOnEveryDesktop(id);
        }
    }
}

namespace {

// Visible tooltip windows of the program.
QStringList tooltipWindows(pid_t pid)
{
    QByteArray out;
    runProgram(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid", QString::number(pid)}, 5000, &out);
    QStringList tips;
    for (const QByteArray &line : out.split('\n')) {
        const QString id = QString::fromUtf8(line.trimmed());
        if (!id.isEmpty() && xprop(id, QStringLiteral("_NET_WM_WINDOW_TYPE")).contains(QStringLiteral("TOOLTIP")))
            tips << id;
    }
    return tips;
}

} // namespace

// Zub's window never becomes active; its tooltip still shows while the
// pointer rests on Zub, and not over the window's empty corners.
TEST(BuddyLive, ThePointerRestingOnZubShowsItsTooltip)
{
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        // A screen as large in points at either scale, so the first-run
        // window (stacked above, with no window manager) leaves Zub uncovered.
        Desk desk(QStringLiteral("%1x%2x24").arg(1280 * scale).arg(800 * scale));
        ASSERT_TRUE(desk.x.ok());
        desk.compositor = std::make_unique<Helper>(QStringLiteral("xcompmgr"), QStringList{});
        ASSERT_TRUE(desk.compositor->ok());
        ASSERT_TRUE(desk.start({{QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale)}}).isEmpty());
        X11Desktop screen(desk.x.display());
        const std::optional<QRect> shown = screen.findWindow(kWindow, 10000);
        ASSERT_TRUE(shown);
        QThread::msleep(300);

        // Over an empty corner of the window: no tooltip.
        const QPoint corner = shown->topLeft() + QPoint(6, 6) * scale;
        xdotool({"mousemove", QString::number(corner.x()), QString::number(corner.y())});
        xdotool({"mousemove", QString::number(corner.x() + 1), QString::number(corner.y())});
        QThread::msleep(1500);
        EXPECT_TRUE(tooltipWindows(desk.program->pid()).isEmpty());

        const QPoint body = shown->topLeft() + QPoint(90, 150) * scale;
        xdotool({"mousemove", QString::number(body.x()), QString::number(body.y())});
        xdotool({"mousemove", QString::number(body.x() + 1), QString::number(body.y())});
        QElapsedTimer t;
        t.start();
        QStringList tips;
        while ((tips = tooltipWindows(desk.program->pid())).isEmpty() && t.elapsed() < 5000)
            QThread::msleep(100);
        ASSERT_EQ(tips.size(), 1);
        QThread::msleep(300);
        EXPECT_TRUE(screen.grab(QRect(shown->topLeft() - QPoint(300, 40) * scale, shown->size() + QSize(320, 60) * scale)
                                    .intersected(QRect(0, 0, 1280 * scale, 800 * scale)))
                        .save(artifact(scale == 1 ? "live-tooltip" : "live-tooltip@2x")));
    }
}
