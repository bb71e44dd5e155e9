// Frames put into a window through shared memory, on a private X server: a
// rectangle lands at its place in windows of either depth the toolkit makes,
// a long run of frames ends on the last one, and a window that goes away
// makes the presenter give up instead of waiting for it.
#include "TestEnvironment.h"
#include "WaitFor.h"
#include "X11Desktop.h"
#include "platform/linux/X11FramePresenter.h"

#include <QImage>
#include <QPainter>
#include <QThread>
#include <gtest/gtest.h>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace dorvali;
using namespace dorvali::test;

namespace {

const QRect kWindow(100, 80, 64, 48);

// A plain top-level window of `depth` bits (24: the screen's own visual; 32:
// with alpha, as translucent windows are), mapped, black.
Window openWindow(Display *d, int depth)
{
    XVisualInfo info{};
    if (!XMatchVisualInfo(d, DefaultScreen(d), depth, TrueColor, &info))
        return 0;
    XSetWindowAttributes a{};
    a.colormap = XCreateColormap(d, DefaultRootWindow(d), info.visual, AllocNone);
    a.border_pixel = 0;
    a.background_pixel = 0;
    a.override_redirect = True;
    const Window w = XCreateWindow(d, DefaultRootWindow(d), kWindow.x(), kWindow.y(), unsigned(kWindow.width()),
                                   unsigned(kWindow.height()), 0, depth, InputOutput, info.visual,
                                   CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect, &a);
    XMapWindow(d, w);
    XSync(d, False);
    return w;
}

QImage filled(QRgb colour)
{
    QImage image(kWindow.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace

TEST(FramePresenterLive, FramesLandAtTheirPlaceAndTheLastOfARunStays)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    X11Desktop screen(x.display());
    Display *d = XOpenDisplay(x.display().toLatin1().constData());
    ASSERT_TRUE(d);
    for (const int depth : {24, 32}) {
        SCOPED_TRACE(depth);
        const Window w = openWindow(d, depth);
        ASSERT_TRUE(w);
        std::unique_ptr<X11FramePresenter> presenter = X11FramePresenter::create(x.display().toLatin1(), w);
        ASSERT_TRUE(presenter);

        // A green block inside a red frame: only the block is put, 4 pixels right of where it is drawn.
        QImage frame = filled(qRgb(255, 0, 0));
        QPainter(&frame).fillRect(QRect(10, 5, 20, 10), QColor(0, 255, 0));
        ASSERT_TRUE(presenter->present(frame, QRect(10, 5, 20, 10), QPoint(14, 5)));
        EXPECT_TRUE(waitFor([&] { return screen.grab(kWindow).pixel(14, 5) == qRgb(0, 255, 0); }, 5000));
        const QImage shot = screen.grab(kWindow);
        EXPECT_EQ(shot.pixel(33, 14), qRgb(0, 255, 0));
        EXPECT_EQ(shot.pixel(13, 5), qRgb(0, 0, 0)); // the red was never put
        EXPECT_EQ(shot.pixel(34, 15), qRgb(0, 0, 0));

        // Frames as fast as they come, more than the segments in flight.
        const QImage red = filled(qRgb(255, 0, 0)), blue = filled(qRgb(0, 0, 255));
        for (int i = 0; i < 60; ++i)
            ASSERT_TRUE(presenter->present(i % 2 ? blue : red, QRect(QPoint(), kWindow.size()), QPoint()));
        EXPECT_TRUE(waitFor([&] { return screen.grab(kWindow) == filled(qRgb(0, 0, 255)).convertToFormat(QImage::Format_RGB32); },
                            5000));
        XDestroyWindow(d, w);
        XSync(d, False);
    }
    XCloseDisplay(d);
}

TEST(FramePresenterLive, AWindowThatWentAwayEndsThePresenterWithoutAWait)
{
    XvfbServer x;
    ASSERT_TRUE(x.ok());
    Display *d = XOpenDisplay(x.display().toLatin1().constData());
    ASSERT_TRUE(d);
    const Window w = openWindow(d, 32);
    ASSERT_TRUE(w);
    std::unique_ptr<X11FramePresenter> presenter = X11FramePresenter::create(x.display().toLatin1(), w);
    ASSERT_TRUE(presenter);
    const QImage frame = filled(qRgb(0, 0, 255));
    ASSERT_TRUE(presenter->present(frame, QRect(QPoint(), kWindow.size()), QPoint()));
    XDestroyWindow(d, w);
    XSync(d, False);
    // The server's refusal comes back with a later frame: from then on every frame says no.
    bool refused = false;
    for (int i = 0; i < 50 && !refused; ++i) {
        refused = !presenter->present(frame, QRect(QPoint(), kWindow.size()), QPoint());
        QThread::msleep(20);
    }
    EXPECT_TRUE(refused);
    EXPECT_FALSE(presenter->present(frame, QRect(QPoint(), kWindow.size()), QPoint()));
    // No window, no presenter.
    EXPECT_FALSE(X11FramePresenter::create(x.display().toLatin1(), w));
    XCloseDisplay(d);
}
