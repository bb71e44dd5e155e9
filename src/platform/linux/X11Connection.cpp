#include "platform/linux/X11Connection.h"
#include "platform/LogCategories.h"
#include <QCoreApplication>
#include <QSocketNotifier>

#include <malloc.h>

// Xlib last: its macros clash with Qt names.
#include <X11/Xlib.h>
#include <X11/Xlibint.h> // the queue's spare entries
#include <X11/extensions/XInput2.h>

namespace dorvali {

namespace {

// The innermost error trap of this thread. Xlib's error handler is one per
// process and takes no context, so the traps find each other through this.
thread_local X11ErrorTrap *innermostTrap = nullptr;

int trapHandler(Display *dpy, XErrorEvent *e)
{
    void *previous = nullptr;
    if (X11ErrorTrap::record(dpy, e->error_code, &previous)) {
        qCDebug(lcX11) << "X error trapped: code" << int(e->error_code) << "request"
                       << int(e->request_code) << "minor" << int(e->minor_code) << "resource"
                       << Qt::hex << e->resourceid;
        return 0;
    }
    // Not ours: whoever handled errors before the first trap decides.
    auto handler = reinterpret_cast<XErrorHandler>(previous);
    return handler && handler != &trapHandler ? handler(dpy, e) : 0;
}

// Xlib's process-wide I/O error handler ends the process itself; this one
// returns, so that each connection's exit handler decides: ours report the
// loss, any other connection (Qt's) keeps Xlib's default, which exits.
int returnToExitHandler(Display *)
{
    return 0;
}

} // namespace

X11Connection::X11Connection(const QByteArray &display)
{
    display_ = XOpenDisplay(display.isEmpty() ? nullptr : display.constData());
    if (!display_)
        return;
    XSetIOErrorHandler(&returnToExitHandler);
    XSetIOErrorExitHandler(display_, &X11Connection::exitHandler, this);
    settle_.setSingleShot(true);
    settle_.setTimerType(Qt::CoarseTimer);
    settle_.setInterval(1000);
    QObject::connect(&settle_, &QTimer::timeout, &settle_, [this] {
        const int reads = readsSinceSettle_;
        readsSinceSettle_ = 0;
        burst_ = burst_ || reads > 0;
        releaseSpareQueue();
        if (reads > 0) {
            settle_.start(); // still reading: wait for a quiet second
            return;
        }
        // Reading has paused and everything it brought has been handled. The
        // toolkit's event reader may have queued as much in its own arena (a
        // window holding the keyboard gets every key): give that back too,
        // once per pause.
        if (burst_) {
            burst_ = false;
            malloc_trim(0);
        }
    });
}

X11Connection::~X11Connection()
{
    // May go from inside its own reader: the notifier leaves later.
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_.release()->deleteLater();
    }
    if (display_)
        XCloseDisplay(display_);
}

unsigned long X11Connection::rootWindow() const
{
    return display_ ? DefaultRootWindow(display_) : 0;
}

int X11Connection::xinputOpcode()
{
    if (!display_ || lost_)
        return -1;
    if (xiOpcode_ != 0)
        return xiOpcode_;
    int opcode = 0, event = 0, error = 0;
    int major = 2, minor = 2;
    if (XQueryExtension(display_, "XInputExtension", &opcode, &event, &error)
        && XIQueryVersion(display_, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 2)))
        xiOpcode_ = opcode;
    else
        xiOpcode_ = -1;
    return xiOpcode_;
}

bool X11Connection::hasXInput22(const QByteArray &display)
{
    X11Connection connection(display);
    return connection.xinputOpcode() > 0;
}

void X11Connection::watch(std::function<void()> read)
{
    read_ = std::move(read);
    if (!display_ || lost_ || notifier_)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        ++readsSinceSettle_;
        if (!settle_.isActive())
            settle_.start();
        // A copy: the reader may close this connection.
        if (auto read = read_; read && !lost_)
            read();
    });
}

int X11Connection::releaseSpareQueue()
{
    if (!display_ || lost_)
        return 0;
    LockDisplay(display_);
    int count = 0;
    for (_XQEvent *e = display_->qfree; e && count <= keptQueueEntries; e = e->next)
        ++count;
    int released = 0;
    if (count > keptQueueEntries) {
        // Entries are allocated one by one (_XEnq) and only ever reused.
        _XQEvent *e = display_->qfree;
        display_->qfree = nullptr;
        while (e) {
            _XQEvent *next = e->next;
            Xfree(e);
            e = next;
            ++released;
        }
    }
    UnlockDisplay(display_);
    if (released > 0)
        malloc_trim(0);
    return released;
}

void X11Connection::exitHandler(_XDisplay *, void *self)
{
    static_cast<X11Connection *>(self)->lost();
}

void X11Connection::lost()
{
    if (lost_)
        return;
    lost_ = true;
    // The socket stays readable at its end: stop listening, or the loop spins.
    if (notifier_)
        notifier_->setEnabled(false);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // Not from inside the Xlib call that noticed it: from the event loop.
    QMetaObject::invokeMethod(app, [hook = onLost] {
        if (hook)
            hook();
        else
            QCoreApplication::exit(1);
    }, Qt::QueuedConnection);
}

X11ErrorTrap::X11ErrorTrap(X11Connection &connection)
    : display_(connection.display()), outer_(innermostTrap),
      previous_(reinterpret_cast<void *>(XSetErrorHandler(&trapHandler)))
{
    innermostTrap = this;
}

X11ErrorTrap::~X11ErrorTrap()
{
    if (display_)
        XSync(display_, False);
    innermostTrap = outer_;
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
}

int X11ErrorTrap::error()
{
    if (display_)
        XSync(display_, False);
    return error_;
}

bool X11ErrorTrap::record(_XDisplay *dpy, int code, void **previous)
{
    X11ErrorTrap *outermost = nullptr;
    for (X11ErrorTrap *t = innermostTrap; t; t = t->outer_) {
        if (t->display_ == dpy) {
            if (t->error_ == 0)
                t->error_ = code;
            return true;
        }
        outermost = t;
    }
    *previous = outermost ? outermost->previous_ : nullptr;
    return false;
}

} // namespace dorvali
