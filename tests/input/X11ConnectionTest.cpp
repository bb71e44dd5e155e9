// The one way the X sources talk to the server: XInput version, errors
// trapped around requests, and the server going away under a connection.
#include "InputTestSupport.h"
#include "TestEnvironment.h"
#include "WaitFor.h"
#include "platform/linux/DisplaySession.h"
#include "platform/linux/X11Connection.h"
#include "platform/linux/X11FrontAppSource.h"
#include "platform/linux/X11PointerSource.h"
#include "platform/linux/Xi2KeySource.h"
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace dorvali;
using dorvali::test::spin;
using dorvali::test::waitFor;

namespace {

int fatalErrors = 0;
int countFatal(Display *, XErrorEvent *)
{
    ++fatalErrors;
    return 0;
}

} // namespace

TEST(X11Connection, TrapsErrorsOfItsOwnRequestsOnlyAndAnnouncesXInput22)
{
    dorvali::test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.ok()) << "Xvfb did not start";
    X11Connection a(xvfb.display().toUtf8()), b(xvfb.display().toUtf8());
    ASSERT_TRUE(a.isOpen() && b.isOpen());
    EXPECT_GT(a.xinputOpcode(), 0);
    EXPECT_TRUE(X11Connection::hasXInput22(xvfb.display().toUtf8()));

    // Stand-in for whoever handled errors before (Qt, or Xlib's default that
    // would end the process).
    fatalErrors = 0;
    const XErrorHandler before = XSetErrorHandler(countFatal);
    const Window gone = 0x3fffff; // no such window
    {
        X11ErrorTrap outer(a);
        {
            X11ErrorTrap inner(b);
            XMapWindow(a.display(), gone); // a's error, caught by the outer trap
            XMapWindow(b.display(), gone);
            EXPECT_EQ(inner.error(), BadWindow);
        }
        EXPECT_EQ(outer.error(), BadWindow);
    }
    X11ErrorTrap clean(a);
    XSync(a.display(), False);
    EXPECT_EQ(clean.error(), 0);
    EXPECT_EQ(fatalErrors, 0);
    // Errors outside any trap still reach the handler from before.
    XMapWindow(b.display(), gone);
    XSync(b.display(), False);
    EXPECT_EQ(fatalErrors, 1);
    XSetErrorHandler(before);
}

TEST(X11Connection, AServerThatGoesAwayIsReportedInsteadOfEndingTheProcess)
{
    dorvali::test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.ok()) << "Xvfb did not start";
    const QByteArray display = xvfb.display().toUtf8();
    X11Connection watched(display);
    ASSERT_TRUE(watched.isOpen());
    int lost = 0, reads = 0;
    watched.onLost = [&] { ++lost; };
    watched.watch([&] {
        ++reads;
        XPending(watched.display());
    });
    // Every X source on a server that dies under it.
    Xi2KeySource keys(display);
    ASSERT_TRUE(keys.start());
    X11PointerSource::Options options;
    options.display = display;
    X11PointerSource pointer(options);
    ASSERT_TRUE(pointer.start());
    X11FrontAppSource front(display);
    ASSERT_TRUE(front.startWatching());

    xvfb.crash();
    ASSERT_TRUE(waitFor([&] { return lost == 1; }));
    EXPECT_TRUE(watched.isLost());
    spin(200);
    EXPECT_EQ(lost, 1);
    // Still alive here; later requests fail quietly.
    EXPECT_FALSE(front.frontmost().has_value());
    EXPECT_FALSE(front.isFullScreen());
    (void)pointer.position();
    keys.drain();
    keys.stop();
}

TEST(X11Connection, SpareQueueEntriesOfABacklogAreGivenBack)
{
    dorvali::test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.ok()) << "Xvfb did not start";
    X11Connection x(xvfb.display().toUtf8());
    ASSERT_TRUE(x.isOpen());
    // A backlog: property changes sent while nobody reads, then read at once.
    XSelectInput(x.display(), x.rootWindow(), PropertyChangeMask);
    XSync(x.display(), False);
    X11Connection sender(xvfb.display().toUtf8());
    const Atom atom = XInternAtom(sender.display(), "DORVALI_TEST", False);
    for (int i = 0; i < 3000; ++i)
        XChangeProperty(sender.display(), sender.rootWindow(), atom, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&i), 1);
    XSync(sender.display(), False);
    XSync(x.display(), False); // every event is in the queue now
    EXPECT_GE(XPending(x.display()), 3000);
    while (XPending(x.display()) > 0) {
        XEvent ev;
        XNextEvent(x.display(), &ev);
    }
    EXPECT_GE(x.releaseSpareQueue(), 3000);
    EXPECT_EQ(x.releaseSpareQueue(), 0);
    // Still works afterwards.
    XChangeProperty(sender.display(), sender.rootWindow(), atom, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&xvfb), 1);
    XSync(sender.display(), False);
    XSync(x.display(), False);
    EXPECT_EQ(XPending(x.display()), 1);
}

TEST(DisplaySession, WaylandOrNoDisplayIsNoX11Session)
{
    struct Case {
        const char *session, *wayland, *display;
        DisplaySession expected;
    };
    for (const Case &c : {Case{"x11", "", ":0", DisplaySession::x11}, Case{"", "", ":0", DisplaySession::x11},
                          Case{"wayland", "", ":0", DisplaySession::other},
                          Case{"x11", "wayland-0", ":0", DisplaySession::other},
                          Case{"tty", "", "", DisplaySession::other}})
        EXPECT_EQ(displaySessionFor(QString::fromUtf8(c.session), QString::fromUtf8(c.wayland),
                                    QString::fromUtf8(c.display)),
                  c.expected)
            << c.session << "/" << c.wayland << "/" << c.display;
}
