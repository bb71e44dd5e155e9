// The welcome step's bounce on a private X server, its frames put into the
// window through shared memory: the window shows, mid-bounce and at rest,
// exactly what the toolkit paints for that moment.
#include "OnboardingFixture.h"
#include "WaitFor.h"
#include "mascot/ZubWidget.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/OnboardingWidgets.h"
#include "onboarding/OnboardingWindowController.h"
#include "onboarding/WelcomePage.h"
#include "platform/FrameClock.h"
#include "platform/fake/FakeReduceMotionSource.h"
#include "platform/linux/X11BuddyWindowSystem.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Counts the paints a widget is sent.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The largest difference of the red, green or blue of two images within `rect`.
int largestDifference(const QImage &a, const QImage &b, const QRect &rect)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    const QRect r = rect & x.rect() & y.rect();
    if (r != rect)
        return 256;
    int worst = 0;
    for (int row = r.top(); row <= r.bottom(); ++row)
        for (int col = r.left(); col <= r.right(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

class WelcomeFramesLiveTest : public OnboardingTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        grant(false);
        makeModel();
        OnboardingServices s;
        s.clock = &fakes.clock;
        s.random = &fakes.random;
        s.log = &fakes.log;
        s.motion = &motion;
        s.framePresenter = [this](unsigned long w) { return windowSystem.framePresenter(w); };
        controller = std::make_unique<OnboardingWindowController>(*model, s);
        controller->showOnboarding();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        controller->view()->finishTransition();
        QApplication::processEvents();
        auto *welcome = qobject_cast<WelcomePage *>(controller->view()->currentPage());
        ASSERT_NE(welcome, nullptr);
        zub = welcome->zub()->zub();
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
        waitFor([&] { return (same = largestDifference(onScreen(), expected, zubPixels()) == 0); }, 3000);
        return same;
    }
    void frame(double seconds)
    {
        fakes.clock.advance(seconds);
        fakes.clock.frames().tick();
    }

    FakeReduceMotionSource motion;
    X11BuddyWindowSystem windowSystem;
    std::unique_ptr<OnboardingWindowController> controller;
    ZubWidget *zub = nullptr;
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
    fakes.clock.advance(1.5);
    controller->flow()->poll();
    QApplication::processEvents(); // the tick reaches Zub: he bounces
    for (int i = 0; i < 6; ++i)
        frame(1 / 60.0);
    zub->removeEventFilter(&paints);
    EXPECT_GE(zub->presentedFrames() - presented, 4);
    // The toolkit painted nothing of Zub (taking what lies under him sends a
    // paint that draws nothing).
    EXPECT_EQ(paints.paints, zub->backdropsTaken() - backdrops);
    EXPECT_TRUE(showsToolkitPicture());
    EXPECT_GT(largestDifference(onScreen(), rest, zubPixels()), 0); // he is not where he rests

    for (int i = 0; i < 40; ++i)
        frame(1 / 60.0);
    EXPECT_TRUE(showsToolkitPicture());
    EXPECT_EQ(largestDifference(onScreen(), rest, zubPixels()), 0);
}
