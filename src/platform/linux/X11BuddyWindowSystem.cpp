#include "platform/linux/X11BuddyWindowSystem.h"
#include "platform/LogCategories.h"
#include "platform/linux/X11FramePresenter.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <cstdint>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

namespace dorvali {

namespace {

Display *dpy(void *d) { return static_cast<Display *>(d); }

// XFixes' selection notice as it comes off the wire (the toolkit hands over
// raw xcb events).
struct SelectionNotice {
    uint8_t responseType;
    uint8_t subtype;
    uint16_t sequence;
    uint32_t window;
    uint32_t owner;
    uint32_t selection;
    uint32_t timestamp;
    uint32_t selectionTimestamp;
};

} // namespace

X11BuddyWindowSystem::X11BuddyWindowSystem()
{
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        display_ = x11->display();
    if (display_) {
        int event = 0, error = 0, major = 0, minor = 0;
        // Input shapes came with version 1.1 of the extension.
        shape_ = XShapeQueryExtension(dpy(display_), &event, &error)
                 && XShapeQueryVersion(dpy(display_), &major, &minor) && (major > 1 || (major == 1 && minor >= 1));

        Display *d = dpy(display_);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(d));
        cmSelection_ = XInternAtom(d, name.constData(), False);
        if (XFixesQueryExtension(d, &event, &error)) {
            fixesEvent_ = event;
            XFixesSelectSelectionInput(d, DefaultRootWindow(d), cmSelection_,
                                       XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                           | XFixesSelectionClientCloseNotifyMask);
            XFlush(d);
            qGuiApp->installNativeEventFilter(this);
        }
        compositing_ = compositing();
    }
}

X11BuddyWindowSystem::~X11BuddyWindowSystem()
{
    if (fixesEvent_ >= 0 && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool X11BuddyWindowSystem::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *notice = static_cast<const SelectionNotice *>(message);
    if ((notice->responseType & 0x7f) != fixesEvent_ + XFixesSelectionNotify || notice->selection != cmSelection_)
        return false;
    // Asked again once the events in hand are through: a compositor that
    // restarts gives up the selection and takes it again in one go.
    if (!checkQueued_) {
        checkQueued_ = true;
        QTimer::singleShot(0, &context_, [this] { compositorChanged(); });
    }
    return false; // the toolkit follows the compositor too
}

void X11BuddyWindowSystem::compositorChanged()
{
    checkQueued_ = false;
    const bool now = compositing();
    if (now == compositing_)
        return;
    compositing_ = now;
    qCDebug(lcBuddy) << (now ? "a compositing manager started" : "the compositing manager stopped");
    if (onCompositingChanged)
        onCompositingChanged(now);
}

void X11BuddyWindowSystem::prepareWindow(unsigned long window)
{
    if (!display_ || !window)
        return;
    Display *d = dpy(display_);
    // Set before the window is mapped; the toolkit keeps these when it adds its own.
    Atom states[] = {
        XInternAtom(d, "_NET_WM_STATE_ABOVE", False),
        XInternAtom(d, "_NET_WM_STATE_STICKY", False),
        XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False),
        XInternAtom(d, "_NET_WM_STATE_SKIP_PAGER", False),
    };
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(states), 4);
    unsigned long allDesktops = 0xFFFFFFFFul;
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_DESKTOP", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&allDesktops), 1);
    Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE_UTILITY", False);
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&type), 1);
    XFlush(d);
}

bool X11BuddyWindowSystem::compositing()
{
    if (!display_)
        return true;
    Display *d = dpy(display_);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(d));
    return XGetSelectionOwner(d, XInternAtom(d, name.constData(), False)) != 0;
}

void X11BuddyWindowSystem::setInputRegion(unsigned long window, const QRect &region)
{
    if (!display_ || !window || !shape_) {
        qCDebug(lcBuddy) << "input region not set:" << (shape_ ? "no window" : "no input shapes");
        return;
    }
    qCDebug(lcBuddy) << "input region" << region;
    XRectangle r;
    r.x = short(region.x());
    r.y = short(region.y());
    r.width = ushort(std::max(region.width(), 0));
    r.height = ushort(std::max(region.height(), 0));
    XShapeCombineRectangles(dpy(display_), window, ShapeInput, 0, 0, &r, 1, ShapeSet, Unsorted);
    XFlush(dpy(display_));
}

std::unique_ptr<FramePresenter> X11BuddyWindowSystem::framePresenter(unsigned long window)
{
    if (!display_ || qEnvironmentVariable("DORVALI_FRAMES") == QLatin1String("toolkit"))
        return nullptr;
    return X11FramePresenter::create(QByteArray(XDisplayString(dpy(display_))), window);
}

} // namespace dorvali
