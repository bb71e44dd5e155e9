// The welcome step's bounce on a private X server, its frames put into the
// window through shared memory: the window shows, mid-bounce and at rest,
// exactly what the toolkit paints for that moment.
#include "WaitFor.h"
#include "WelcomeFramesFixture.h"
#include "platform/linux/X11BuddyWindowSystem.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace dorvali;
using namespace dorvali::test;

namespace {

class WelcomeFramesLiveTest : public WelcomeWindowTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        openWelcome([this](unsigned long w) { return windowSystem.framePresenter(w); });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        ASSERT_NE(zub, nullptr);
        ASSERT_TRUE(zub->presenting());
    }
    void TearDown() override
    {
        controller.reset();
        if (display)
            XCloseDisplay(display);
    }

    // The window's pixels as the X server has them.
    QImage onScreen() const
    {
        QWidget *w = controller->window();
        const QSize size = w->size() * w->devicePixelRatio();
        XSync(display, False);
        XImage *x = XGetImage(display, Window(w->winId()), 0, 0, unsigned(size.width()), unsigned(size.height()),
                              AllPlanes, ZPixmap);
        if (!x)
            return {};
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int col = 0; col < size.width(); ++col)
                image.setPixel(col, y, QRgb(XGetPixel(x, col, y)) | 0xff000000u);
        XDestroyImage(x);
        return image;
    }
    // What the toolkit paints for the window now.
    QImage toolkit() const { return controller->window()->grab().toImage(); }
    QRect zubPixels() const
    {
        const double dpr = zub->devicePixelRatioF();
        const QRect r(zub->mapTo(controller->window(), QPoint()), zub->size());
        return QRect(r.topLeft() * dpr, r.size() * dpr);
    }
    // The screen has caught up with the toolkit's picture of Zub (the
    // presenter's connection is not ordered with ours).
    bool showsToolkitPicture() const
    {
        const QImage expected = toolkit();
        bool same = false;
        waitFor([&] { return (same = largestDifference(onScreen(), expected, zubPixels(), false) == 0); }, 3000);
        return same;
    }

    X11BuddyWindowSystem windowSystem;
    Display *display = nullptr;
};

} // namespace

TEST_F(WelcomeFramesLiveTest, TheWindowShowsWhatTheToolkitPaintsMidBounceAndAtRest)
{
    for (int i = 0; i < 4; ++i) {
        frame(1);
        QApplication::processEvents();
    }
    ASSERT_TRUE(showsToolkitPicture());
    const QImage rest = onScreen();

    const int presented = zub->presentedFrames();
    const int backdrops = zub->backdropsTaken();
    PaintCount paints;
    zub->installEventFilter(&paints);
    bounce();
    for (int i = 0; i < 6; ++i)
        frame(1 / 60.0);
    zub->removeEventFilter(&paints);
    EXPECT_GE(zub->presentedFrames() - presented, 4);
    // The toolkit painted nothing of Zub (taking what lies under him sends a
    // paint that draws nothing).
    EXPECT_EQ(paints.paints, zub->backdropsTaken() - backdrops);
    EXPECT_TRUE(showsToolkitPicture());
    EXPECT_GT(largestDifference(onScreen(), rest, zubPixels(), false), 0); // he is not where he rests

    for (int i = 0; i < 40; ++i)
        frame(1 / 60.0);
    EXPECT_TRUE(showsToolkitPicture());
    EXPECT_EQ(largestDifference(onScreen(), rest, zubPixels(), false), 0);
}
