#include "X11Desktop.h"

#include <QElapsedTimer>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

namespace dorvali::test {

namespace {

Display *dpy(void *d) { return static_cast<Display *>(d); }

// Windows come and go while the test looks at them (a menu closing): a request
// about a window that is gone fails, and that is no reason to end the test.
int ignoreErrors(Display *, XErrorEvent *) { return 0; }

} // namespace

X11Desktop::X11Desktop(const QString &display)
{
    display_ = XOpenDisplay(display.toLocal8Bit().constData());
    XSetErrorHandler(ignoreErrors);
}

X11Desktop::~X11Desktop()
{
    if (display_) {
        if (target_)
            XDestroyWindow(dpy(display_), target_);
        XCloseDisplay(dpy(display_));
    }
}

QImage X11Desktop::grab(const QRect &area)
{
    if (!display_)
        return {};
    Display *d = dpy(display_);
    const Window root = DefaultRootWindow(d);
    XWindowAttributes attrs;
    XGetWindowAttributes(d, root, &attrs);
    const QRect r = area.isNull() ? QRect(0, 0, attrs.width, attrs.height)
                                  : area.intersected(QRect(0, 0, attrs.width, attrs.height));
    XImage *img = XGetImage(d, root, r.x(), r.y(), unsigned(r.width()), unsigned(r.height()), AllPlanes, ZPixmap);
    if (!img)
        return {};
    QImage out(r.size(), QImage::Format_RGB32);
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            out.setPixel(x, y, 0xff000000u | (XGetPixel(img, x, y) & 0xffffffu));
    XDestroyImage(img);
    return out;
}

std::optional<QRect> X11Desktop::findMapped(const QString &name)
{
    Display *d = dpy(display_);
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    std::optional<QRect> found;
    if (!XQueryTree(d, root, &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count && !found; ++i) {
        char *title = nullptr;
        if (XFetchName(d, children[i], &title) && title) {
            // The window may be gone by now: its attributes then fail to read.
            XWindowAttributes a;
            if (QString::fromUtf8(title) == name && XGetWindowAttributes(d, children[i], &a)
                && a.map_state == IsViewable)
                found = QRect(a.x, a.y, a.width, a.height);
            XFree(title);
        }
    }
    if (children)
        XFree(children);
    return found;
}

int X11Desktop::viewableWindows()
{
    Display *d = dpy(display_);
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count))
        return 0;
    int viewable = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
            ++viewable;
    }
    if (children)
        XFree(children);
    return viewable;
}

std::optional<QRect> X11Desktop::findWindow(const QString &name, int timeoutMs)
{
    if (!display_)
        return std::nullopt;
    QElapsedTimer t;
    t.start();
    do {
        if (auto r = findMapped(name))
            return r;
        QThread::msleep(50);
    } while (t.elapsed() < timeoutMs);
    return std::nullopt;
}

bool X11Desktop::waitUntilGone(const QString &name, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    do {
        if (!findMapped(name))
            return true;
        QThread::msleep(50);
    } while (t.elapsed() < timeoutMs);
    return false;
}

void X11Desktop::setBackground(QRgb rgb)
{
    Display *d = dpy(display_);
    XSetWindowBackground(d, DefaultRootWindow(d), rgb & 0xffffffu);
    XClearWindow(d, DefaultRootWindow(d));
    XSync(d, False);
}

bool X11Desktop::boundingShaped(unsigned long window)
{
    Display *d = dpy(display_);
    Bool bounding = False, clip = False;
    int x = 0, y = 0, cx = 0, cy = 0;
    unsigned w = 0, h = 0, cw = 0, ch = 0;
    return XShapeQueryExtents(d, window, &bounding, &x, &y, &w, &h, &clip, &cx, &cy, &cw, &ch) && bounding;
}

void X11Desktop::openClickTarget(const QRect &area)
{
    Display *d = dpy(display_);
    target_ = XCreateSimpleWindow(d, DefaultRootWindow(d), area.x(), area.y(), unsigned(area.width()),
                                  unsigned(area.height()), 0, 0, 0x3a6ea5);
    XSetWindowAttributes attrs;
    attrs.override_redirect = True;
    XChangeWindowAttributes(d, target_, CWOverrideRedirect, &attrs);
    XStoreName(d, target_, "click target");
    XSelectInput(d, target_, ButtonPressMask);
    XMapWindow(d, target_);
    XSync(d, False);
}

int X11Desktop::clicksReceived()
{
    Display *d = dpy(display_);
    XSync(d, False);
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == ButtonPress && e.xbutton.window == target_)
            ++clicks_;
    }
    return clicks_;
}

} // namespace dorvali::test
