// Zub on a real desktop: the program on a private X server with a
// compositing manager, moved with xdotool, clicked through, hidden from its
// menu and bounced by keys sent with XTest.
#include "DorvaliProcess.h"
#include "TestEnvironment.h"
#include "WaitFor.h"
#include "X11Desktop.h"
#include "XTestKeys.h"

#include <QDir>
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
