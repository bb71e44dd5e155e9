// The first-run window on a private X server. The welcome step's bounce,
// its frames put into the window through shared memory: the window shows,
// mid-bounce and at rest, exactly what the toolkit paints for that moment.
// The permission step's changes with a window manager, as the screen shows
// them, and the buddies' pills: pictures under artifacts/onboarding/ named
// live-*, at the run's scale (1x, and 2x in the @2x run).
#include "ExposeWindow.h"
#include "WaitFor.h"
#include "WelcomeFramesFixture.h"
#include "TestEnvironment.h"
#include "onboarding/PermissionPage.h"
#include "platform/linux/X11BuddyWindowSystem.h"
#include "shell/BrandButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// The first-run window's pixels as the X server has them.
class LiveWindowTest : public WelcomeWindowTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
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
    // A widget's place in the window's pixels.
    QRect pixelsOf(const QWidget *w) const
    {
        const double dpr = w->devicePixelRatioF();
        const QRect r(w->mapTo(controller->window(), QPoint()), w->size());
        return QRect(r.topLeft() * dpr, r.size() * dpr);
    }

    Display *display = nullptr;
};

class WelcomeFramesLiveTest : public LiveWindowTest {
protected:
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openWelcome([this](unsigned long w) { return windowSystem.framePresenter(w); });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        ASSERT_NE(zub, nullptr);
        ASSERT_TRUE(zub->presenting());
    }
    QRect zubPixels() const { return pixelsOf(zub); }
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

namespace {

// The permission step with a window manager, drawn by the toolkit alone.
class PermissionLiveTest : public LiveWindowTest {
protected:
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(wm.ok()) << "openbox did not start (`make deps` installs it)";
        fakes.store.preset(onboardingKeys::step(), qint64(2));
        openWelcome({});
        ASSERT_TRUE(waitUntilExposedUnderWindowManager(*controller->window()));
        page = qobject_cast<PermissionPage *>(controller->view()->currentPage());
        ASSERT_NE(page, nullptr);
        footer = controller->view()->primaryButton()->parentWidget();
    }
    // Where the waiting line's spinner, which turns on its own, is now.
    QList<QRect> spinnerPixels() const
    {
        QList<QRect> rects;
        for (const Spinner *s : controller->window()->findChildren<Spinner *>())
            if (s->isVisible())
                rects.append(pixelsOf(s));
        return rects;
    }
    // The window's pixels with the spinner left out: where it is now, or
    // where it was when a picture of the page was taken before a change
    // (which may have taken the spinner away since).
    QImage still(QImage image) const { return still(std::move(image), spinnerPixels()); }
    static QImage still(QImage image, const QList<QRect> &spinners)
    {
        if (image.isNull())
            return image;
        QPainter p(&image);
        for (const QRect &r : spinners)
            p.fillRect(r, Qt::black);
        return image;
    }
    QImage stillOnScreen() const { return still(onScreen()); }
    // The screen shows the toolkit's picture of the whole window.
    bool caughtUp() const
    {
        bool same = false;
        waitFor([&] {
            QImage expected = toolkit();
            expected.setDevicePixelRatio(1);
            expected = still(expected);
            return (same = largestDifference(stillOnScreen(), expected, expected.rect(), false) <= 1);
        }, 3000);
        return same;
    }
    // The page above the footer, whose button title changes with the step.
    QRect pageAboveFooter() const
    {
        const QRect pagePixels = pixelsOf(page);
        return pagePixels.intersected(QRect(0, 0, pagePixels.right() + 1, pixelsOf(footer).top()));
    }
    void save(const QImage &image, const QString &name) const
    {
        QDir().mkpath(QStringLiteral(ONBOARDING_ARTIFACTS_DIR));
        const int scale = int(controller->window()->devicePixelRatio());
        EXPECT_TRUE(image.save(QStringLiteral(ONBOARDING_ARTIFACTS_DIR "/live-%1@%2x.png").arg(name).arg(scale)));
    }

    WindowManager wm;
    PermissionPage *page = nullptr;
    QWidget *footer = nullptr;
};

} // namespace

// Asking for keyboard access and the access arriving both start a fade whose
// first frame on screen is the page as it was, over the window's backdrop;
// once it has run, the waiting and the granted forms show (the granted one
// with Zub over his "0 wpm" pill).
TEST_F(PermissionLiveTest, ChangesStartFromThePageAsItWasAndEndOnTheNewForm)
{
    for (int i = 0; i < 3; ++i)
        frame(1);
    ASSERT_TRUE(caughtUp());
    save(onScreen(), QStringLiteral("3-permission-not-asked"));
    struct Change {
        const char *name;
        std::function<void()> make;
        std::function<bool()> shown;
    } changes[] = {
        {"3-permission-waiting", [&] { controller->view()->primaryButton()->click(); },
         [&] { return page->showsWaiting(); }},
        {"3-permission-granted", [&] { permissionArrives(true); }, [&] { return page->showsGrantedForm(); }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        const QImage before = onScreen();
        const QList<QRect> spinnersBefore = spinnerPixels();
        c.make();
        ASSERT_TRUE(c.shown());
        ASSERT_EQ(page->changeProgress(), 0.0);
        // No frame has run: the footer's new title is on screen, the page
        // looks as it did.
        QImage first;
        ASSERT_TRUE(waitFor([&] {
            first = onScreen();
            return largestDifference(first, before, pixelsOf(footer), false) > 0;
        }, 3000));
        EXPECT_LE(largestDifference(still(first, spinnersBefore), still(before, spinnersBefore),
                                    pageAboveFooter(), false),
                  1);
        save(first, QString::fromLatin1(c.name) + QStringLiteral("-first-frame"));
        frame(1);
        frame(1 / 60.0);
        ASSERT_EQ(page->changeProgress(), 1.0);
        ASSERT_TRUE(caughtUp());
        EXPECT_GT(largestDifference(stillOnScreen(), still(before), pageAboveFooter(), false), 40);
        save(onScreen(), QString::fromLatin1(c.name));
    }

    // The buddies of the other steps over their pills, as the screen shows them.
    const struct {
        OnboardingStep step;
        const char *name;
    } steps[] = {{OnboardingStep::welcome, "1-welcome"}, {OnboardingStep::demo, "2-demo"},
                 {OnboardingStep::tryIt, "4-try-it"}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        controller->flow()->moveTo(s.step);
        controller->view()->finishTransition();
        QApplication::processEvents();
        ASSERT_TRUE(caughtUp());
        save(onScreen(), QString::fromLatin1(s.name));
    }
}
