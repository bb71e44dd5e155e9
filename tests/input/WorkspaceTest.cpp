#include "InputTestSupport.h"
#include "TestEnvironment.h"
#include "platform/ScreenCoordinates.h"
#include "platform/linux/DesktopEntryIndex.h"
#include "platform/linux/EvdevKeySource.h"
#include "platform/linux/KeyCaptureFactory.h"
#include "platform/linux/X11FrontAppSource.h"
#include "platform/linux/X11PointerSource.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace dorvali;
using dorvali::test::spin;
using dorvali::test::waitFor;

// ---- coordinates ---------------------------------------------------------------

TEST(ScreenCoordinates, DesktopToGlobalWithTheOriginBottomLeftOfThePrimaryScreen)
{
    struct Case {
        QRectF primary;
        QPointF desktop, global;
    };
    const Case cases[] = {
        {{0, 0, 1280, 800}, {0, 800}, {0, 0}},          // bottom left corner
        {{0, 0, 1280, 800}, {0, 0}, {0, 800}},          // top left
        {{0, 0, 1280, 800}, {100, 200}, {100, 600}},
        {{0, 0, 1280, 800}, {1500, 900}, {1500, -100}}, // a screen right of and below the primary
        {{1920, 0, 1280, 1024}, {1920, 1024}, {0, 0}},  // primary placed right of another screen
        {{1920, 0, 1280, 1024}, {0, 10}, {-1920, 1014}},
        {{0, 300, 1600, 900}, {800, 300}, {800, 900}},  // primary lower than the desktop top
    };
    for (const Case &c : cases) {
        EXPECT_EQ(toGlobalYUp(c.desktop, c.primary), c.global);
        EXPECT_EQ(fromGlobalYUp(c.global, c.primary), c.desktop);
    }
    // Rectangles keep their size; the desktop bottom edge becomes the origin.
    const QRectF primary(0, 0, 1280, 800);
    const QRectF window(100, 50, 180, 244);
    EXPECT_EQ(rectToGlobalYUp(window, primary), QRectF(100, 506, 180, 244));
    EXPECT_EQ(rectFromGlobalYUp(rectToGlobalYUp(window, primary), primary), window);
    // Moving the pointer up on screen moves it up in global coordinates.
    EXPECT_GT(toGlobalYUp({10, 100}, primary).y(), toGlobalYUp({10, 101}, primary).y());
}

// ---- desktop entries -----------------------------------------------------------

namespace {

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(DesktopEntryIndex, NamesTheApplicationOfAWindowClass)
{
    QTemporaryDir user, system;
    writeFile(user.filePath("org.example.Notes.desktop"),
              "[Desktop Entry]\nType=Application\nName=Notes\nName[de]=Notizen\nIcon=notes\n"
              "StartupWMClass=Xmessage\n\n[Desktop Action new]\nName=Other\n");
    writeFile(system.filePath("firefox-esr.desktop"),
              "[Desktop Entry]\nType=Application\nName=Firefox ESR\nIcon=firefox-esr\n");
    writeFile(system.filePath("kde/konsole.desktop"), "[Desktop Entry]\nName=Konsole\nStartupWMClass=konsole\n");
    writeFile(system.filePath("org.example.Notes.desktop"),
              "[Desktop Entry]\nName=Hidden by the user's entry\nStartupWMClass=Other\n");
    writeFile(system.filePath("a-link.desktop"), "[Desktop Entry]\nType=Link\nName=Link\nStartupWMClass=Link\n");
    writeFile(system.filePath("nameless.desktop"), "[Desktop Entry]\nStartupWMClass=Nameless\n");
    DesktopEntryIndex index({user.path(), system.path()});

    struct Case {
        const char *wmClass;
        FrontApp app;
    };
    const Case cases[] = {
        {"Xmessage", {"org.example.Notes", "Notes", "notes"}},     // by StartupWMClass
        {"xmessage", {"org.example.Notes", "Notes", "notes"}},     // letter case aside
        {"firefox-esr", {"firefox-esr", "Firefox ESR", "firefox-esr"}}, // by id
        {"Firefox-esr", {"firefox-esr", "Firefox ESR", "firefox-esr"}},
        {"konsole", {"kde-konsole", "Konsole", ""}},               // sub-folder joins the id
        {"Other", {"Other", "Other", ""}},                          // overridden entry is gone
        {"Link", {"Link", "Link", ""}},                             // not an application
        {"Nameless", {"nameless", "Nameless", ""}},
        {"Unknown-App", {"Unknown-App", "Unknown-App", ""}},        // no entry: the class
    };
    for (const Case &c : cases) {
        const auto app = index.appForClass(QString::fromLatin1(c.wmClass));
        ASSERT_TRUE(app.has_value()) << c.wmClass;
        EXPECT_EQ(app->bundleId, c.app.bundleId) << c.wmClass;
        EXPECT_EQ(app->name, c.app.name) << c.wmClass;
        EXPECT_EQ(app->icon, c.app.icon) << c.wmClass;
    }
    EXPECT_FALSE(index.appForClass(QString()).has_value());
}

// ---- the frontmost application and the pointer on a real X server ----------------

namespace {

bool haveTools(std::initializer_list<const char *> tools)
{
    for (const char *t : tools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(t)).isEmpty())
            return false;
    return true;
}

int run(const QString &program, const QStringList &args, QByteArray *out = nullptr)
{
    return test::runProgram(program, args, 10000, out);
}

// Sets a window property the way a window manager would.
void setProperty(const QString &target, const char *format, const char *name, const QString &value)
{
    QStringList args = target == QLatin1String("root") ? QStringList{QStringLiteral("-root")}
                                                        : QStringList{QStringLiteral("-id"), target};
    args << QStringLiteral("-f") << QString::fromLatin1(name) << QString::fromLatin1(format)
         << QStringLiteral("-set") << QString::fromLatin1(name) << value;
    EXPECT_EQ(run(QStringLiteral("xprop"), args), 0) << args.join(' ').toStdString();
}

} // namespace

TEST(X11FrontAppSource, FollowsTheActiveWindowAndFullScreen)
{
    if (!haveTools({"xprop", "xmessage", "xdotool"}))
        GTEST_FAIL() << "xprop, xmessage and xdotool are needed (`make deps` installs what tools/debian-packages.txt lists)";
    test::XvfbServer xvfb;
    if (!xvfb.ok())
        GTEST_FAIL() << "Xvfb did not start (`make deps` installs what tools/debian-packages.txt lists)";
    QTemporaryDir apps;
    writeFile(apps.filePath("org.example.Notes.desktop"),
              "[Desktop Entry]\nType=Application\nName=Notes <b>bold</b>\nIcon=notes\nStartupWMClass=Xmessage\n");

    QProcess window;
    window.start(QStringLiteral("xmessage"), {QStringLiteral("-display"), xvfb.display(), QStringLiteral("hello")});
    ASSERT_TRUE(window.waitForStarted(3000));
    QByteArray found;
    ASSERT_EQ(run(QStringLiteral("xdotool"),
                  {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--classname"),
                   QStringLiteral("xmessage")},
                  &found),
              0);
    const QString id = QString::fromLatin1(found.split('\n').first().trimmed());
    ASSERT_FALSE(id.isEmpty());

    {
        X11FrontAppSource source(xvfb.display().toUtf8(), DesktopEntryIndex({apps.path()}));
        EXPECT_FALSE(source.frontmost().has_value()); // no active window yet
        std::vector<std::optional<FrontApp>> activations;
        std::vector<bool> fullScreen;
        source.onActivated = [&](const std::optional<FrontApp> &a) { activations.push_back(a); };
        source.onFullScreenChanged = [&](bool f) { fullScreen.push_back(f); };
        ASSERT_TRUE(source.startWatching());

        setProperty(QStringLiteral("root"), "32x", "_NET_ACTIVE_WINDOW", id);
        ASSERT_TRUE(waitFor([&] { return activations.size() == 1; }));
        ASSERT_TRUE(activations[0].has_value());
        EXPECT_EQ(activations[0]->bundleId, QStringLiteral("org.example.Notes"));
        EXPECT_EQ(activations[0]->name, QStringLiteral("Notes <b>bold</b>")); // plain text, as given
        EXPECT_EQ(source.frontmost(), activations[0]);
        EXPECT_FALSE(source.isFullScreen());

        // The same window again is no new activation.
        setProperty(QStringLiteral("root"), "32x", "_NET_ACTIVE_WINDOW", id);
        spin(150);
        EXPECT_EQ(activations.size(), 1u);

        setProperty(id, "32a", "_NET_WM_STATE", QStringLiteral("_NET_WM_STATE_FULLSCREEN"));
        ASSERT_TRUE(waitFor([&] { return fullScreen.size() == 1; }));
        EXPECT_TRUE(fullScreen[0]);
        EXPECT_TRUE(source.isFullScreen());
        setProperty(id, "32a", "_NET_WM_STATE", QStringLiteral("_NET_WM_STATE_ABOVE"));
        ASSERT_TRUE(waitFor([&] { return fullScreen.size() == 2; }));
        EXPECT_FALSE(fullScreen[1]);

        // The window goes away; then nothing is active.
        window.kill();
        window.waitForFinished(3000);
        setProperty(QStringLiteral("root"), "32x", "_NET_ACTIVE_WINDOW", id); // a stale id: ignored safely
        setProperty(QStringLiteral("root"), "32x", "_NET_ACTIVE_WINDOW", QStringLiteral("0"));
        ASSERT_TRUE(waitFor([&] { return activations.size() == 2; }));
        EXPECT_FALSE(activations[1].has_value());
        EXPECT_FALSE(source.frontmost().has_value());
    }
}

TEST(X11PointerSource, ReportsCoalescedMovesInGlobalCoordinates)
{
    if (!haveTools({"xdotool"}))
        GTEST_FAIL() << "xdotool is needed (`make deps` installs what tools/debian-packages.txt lists)";
    test::XvfbServer xvfb;
    if (!xvfb.ok())
        GTEST_FAIL() << "Xvfb did not start (`make deps` installs what tools/debian-packages.txt lists)";
    X11PointerSource::Options options;
    options.display = xvfb.display().toUtf8();
    options.primaryScreen = [] { return QRectF(0, 0, 1280, 800); };
    X11PointerSource pointer(options);
    int moves = 0;
    pointer.onMoved = [&] { ++moves; };
    ASSERT_TRUE(pointer.start());

    // Relative moves go through the input devices, as a real mouse does
    // (absolute ones are warps, which move no device).
    ASSERT_EQ(run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")}),
              0);
    ASSERT_EQ(run(QStringLiteral("xdotool"), {QStringLiteral("mousemove_relative"), QStringLiteral("100"),
                                              QStringLiteral("200")}),
              0);
    ASSERT_TRUE(waitFor([&] { return moves >= 1; }));
    EXPECT_EQ(pointer.position(), QPointF(100, 600));

    // A burst of moves is delivered as fewer notices, ending at the last place.
    QStringList burst;
    for (int i = 0; i < 40; ++i)
        burst << QStringLiteral("mousemove_relative") << QStringLiteral("5") << QStringLiteral("3");
    moves = 0;
    ASSERT_EQ(run(QStringLiteral("xdotool"), burst), 0);
    ASSERT_TRUE(waitFor([&] { return moves >= 1; }));
    spin(100);
    EXPECT_LE(moves, 40);
    EXPECT_EQ(pointer.position(), QPointF(300, 480));

    X11PointerSource nowhere({QByteArray("no-such-host:93"), nullptr, nullptr, 16});
    EXPECT_FALSE(nowhere.start());
}

TEST(KeyCapture, WaylandSessionsReadEvdevAndKnowNoFrontmostApplicationOrPointer)
{
    struct Env {
        const char *name;
        QByteArray old;
        Env(const char *n, const char *value) : name(n), old(qgetenv(n)) { qputenv(n, value); }
        ~Env()
        {
            if (old.isNull())
                qunsetenv(name);
            else
                qputenv(name, old);
        }
    };
    Env session("XDG_SESSION_TYPE", "wayland");
    Env wayland("WAYLAND_DISPLAY", "wayland-0");
    const KeyCapture capture = createKeyCapture();
    EXPECT_EQ(capture.backend, KeyBackend::evdev);
    ASSERT_TRUE(capture.source && capture.permission);
    EXPECT_NE(dynamic_cast<EvdevKeySource *>(capture.source.get()), nullptr);

    NoFrontAppSource frontApps;
    EXPECT_FALSE(frontApps.startWatching());
    EXPECT_FALSE(frontApps.frontmost().has_value());
    NoPointerSource pointer;
    EXPECT_FALSE(pointer.start());
}

TEST(KeyCapture, AnX11DisplayThatDoesNotOpenFallsBackToEvdev)
{
    const QByteArray oldSession = qgetenv("XDG_SESSION_TYPE"), oldWayland = qgetenv("WAYLAND_DISPLAY"),
                     oldDisplay = qgetenv("DISPLAY");
    qputenv("XDG_SESSION_TYPE", "x11");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", ":93"); // nothing listens there
    const KeyCapture capture = createKeyCapture();
    EXPECT_EQ(capture.backend, KeyBackend::evdev);
    for (auto [name, old] : {std::pair{"XDG_SESSION_TYPE", oldSession}, {"WAYLAND_DISPLAY", oldWayland},
                             {"DISPLAY", oldDisplay}}) {
        if (old.isNull())
            qunsetenv(name);
        else
            qputenv(name, old);
    }
}
