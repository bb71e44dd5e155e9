#include "platform/linux/X11PointerSource.h"
#include "platform/ScreenCoordinates.h"
#include <QGuiApplication>
#include <QScreen>
#include "platform/linux/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace dorvali {

X11PointerSource::X11PointerSource() : X11PointerSource(Options{}) {}

X11PointerSource::X11PointerSource(Options options) : options_(std::move(options))
{
    coalesce_.setSingleShot(true);
    QObject::connect(&coalesce_, &QTimer::timeout, &coalesce_, [this] { deliver(); });
}

X11PointerSource::~X11PointerSource() = default;

bool X11PointerSource::open()
{
    if (!x_) {
        auto x = std::make_unique<X11Connection>(options_.display);
        if (!x->isOpen())
            return false;
        x_ = std::move(x);
    }
    return !x_->isLost();
}

bool X11PointerSource::start()
{
    if (started_)
        return true;
    if (!open())
        return false;
    // XInput 2.2: raw motion then arrives during other clients' pointer
    // grabs too (a drag), which 2.0 withholds.
    xiOpcode_ = x_->xinputOpcode();
    if (xiOpcode_ <= 0)
        return false;
    Display *dpy = x_->display();
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
    XFlush(dpy);
    started_ = true;
    x_->watch([this] { readEvents(); });
    return true;
}

QPointF X11PointerSource::position()
{
    if (!open())
        return {};
    Display *dpy = x_->display();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int buttons = 0;
    XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rootX, &rootY, &winX, &winY, &buttons);

    qreal ratio = 1.0;
    QRectF primary;
    if (options_.primaryScreen) {
        primary = options_.primaryScreen();
        ratio = options_.devicePixelRatio ? options_.devicePixelRatio() : 1.0;
    } else if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               && QGuiApplication::platformName() == QLatin1String("xcb") && QGuiApplication::primaryScreen()) {
        QScreen *screen = QGuiApplication::primaryScreen();
        primary = screen->geometry();
        ratio = screen->devicePixelRatio();
    } else {
        primary = QRectF(0, 0, DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)));
    }
    if (ratio <= 0)
        ratio = 1.0;
    return toGlobalYUp(QPointF(rootX / ratio, rootY / ratio), primary);
}

void X11PointerSource::readEvents()
{
    Display *dpy = x_->display();
    bool any = false;
    while (!x_->isLost() && XPending(dpy) > 0) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == GenericEvent && ev.xcookie.extension == xiOpcode_ && ev.xcookie.evtype == XI_RawMotion)
            any = true;
    }
    if (any)
        moved();
}

void X11PointerSource::moved()
{
    if (coalesce_.isActive())
        return; // a notice is already due
    const qint64 since = sinceLast_.isValid() ? sinceLast_.elapsed() : options_.coalesceMs;
    if (since >= options_.coalesceMs)
        deliver();
    else
        coalesce_.start(int(options_.coalesceMs - since));
}

void X11PointerSource::deliver()
{
    sinceLast_.start();
    if (onMoved)
        onMoved();
}

} // namespace dorvali
