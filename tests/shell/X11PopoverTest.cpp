// The popover on a real X server: keys and global shortcuts while it holds
// the keyboard, its edge next to the tray when its content changes size, the
// picker's list and Escape, and its screenshots.
#include "ShellFixture.h"
#include "TestEnvironment.h"

#include "platform/linux/X11HotkeyRegistry.h"
#include "platform/linux/Xi2KeySource.h"
#include "shell/GlobalShortcuts.h"
#include "shell/MenuView.h"
#include "shell/PopoverWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace dorvali;
using namespace dorvali::test;

namespace {

template <typename F>
bool waitFor(F cond, int ms = 8000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QTest::qWait(20);
    return cond();
}

int xdotool(const QStringList &args) { return runProgram(QStringLiteral("xdotool"), args, 10000); }

// S with Ctrl and Alt.
const HotkeyCombo kCtrlAltS{1, HotkeyCombo::controlBit | HotkeyCombo::optionBit};

// Opens a popover next to an icon at the bottom right of the screen (a
// bottom panel) and waits until it has painted.
bool openAtBottom(PopoverWindow &popover)
{
    bool painted = false;
    QObject::connect(&popover, &PopoverWindow::painted, [&] { painted = true; });
    popover.showNear(QRect(1200, 776, 24, 24));
    return waitFor([&] { return painted && popover.isActiveWindow(); }) || painted;
}

} // namespace

class X11PopoverTest : public ShellModelTest {};

// The popup grabs the keyboard while it is open; XInput 2.2 raw events still
// reach the key monitor, so each key sounds, counts and moves the popover.
TEST_F(X11PopoverTest, KeysTypedWhileItIsOpenSoundCountAndMoveItsCounters)
{
    const QByteArray display = qgetenv("DISPLAY");
    Xi2KeySource source(display);
    Xi2Permission permission(&source, display);
    AppServices services = fakes.services();
    services.keys = &source;
    services.permission = &permission;
    AppModel m(services);
    m.setEnabled(true);
    ASSERT_TRUE(m.hasPermission());

    PopoverWindow popover(m);
    ASSERT_TRUE(openAtBottom(popover));
    QTest::qWait(200);
    const qint64 taps = m.tapsToday();
    const int sounds = scheduledSounds(m);
    const QString goal = popover.menu()->goalText()->text();

    ASSERT_EQ(xdotool({"key", "--delay", "20", "a", "s", "d", "f", "space"}), 0);
    ASSERT_TRUE(waitFor([&] { return m.tapsToday() == taps + 5; }))
        << "counted " << m.tapsToday() - taps << " of 5";
    EXPECT_EQ(scheduledSounds(m), sounds + 5);
    EXPECT_NE(popover.menu()->goalText()->text(), goal);
    EXPECT_TRUE(popover.isVisible()); // typing does not close it
    popover.dismiss();
}

// The popup's keyboard grab keeps the system grabs from firing, so the
// popover recognises the combinations itself: each shortcut fires once with
// the popover open, and once (through the grab) with it closed.
TEST_F(X11PopoverTest, GlobalShortcutsFireOnceWithThePopoverOpenAndClosed)
{
    AppModel &m = make();
    X11HotkeyRegistry registry(fakes.store, &fakes.log);
    ASSERT_TRUE(registry.isConnected());
    registry.setCombination(shortcut::toggleSound, kCtrlAltS);
    registerGlobalShortcuts(registry, m);
    int fired = 0;
    registry.onKeyUp(shortcut::toggleSound, [&] { ++fired; });
    m.setEnabled(true);

    PopoverWindow popover(m);
    popover.setHotkeys(&registry);
    ASSERT_TRUE(openAtBottom(popover));
    QTest::qWait(200);
    ASSERT_EQ(xdotool({"key", "ctrl+alt+s"}), 0);
    ASSERT_TRUE(waitFor([&] { return fired >= 1; }));
    QTest::qWait(300);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(m.enabled());
    EXPECT_TRUE(popover.isVisible());

    popover.dismiss();
    ASSERT_TRUE(waitFor([&] { return !popover.isVisible(); }));
    QTest::qWait(200);
    ASSERT_EQ(xdotool({"key", "ctrl+alt+s"}), 0);
    ASSERT_TRUE(waitFor([&] { return fired >= 2; }));
    QTest::qWait(300);
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(m.enabled());

    // Other keys typed into the popover fire nothing.
    ASSERT_TRUE(openAtBottom(popover));
    QTest::qWait(200);
    ASSERT_EQ(xdotool({"key", "ctrl+alt+d", "s"}), 0);
    QTest::qWait(300);
    EXPECT_EQ(fired, 2);
    popover.dismiss();
}

// A focus timer makes the popover taller and "Stop" shorter again: the edge
// next to the tray icon stays where it is, and the popover stays on screen.
TEST_F(X11PopoverTest, EdgeNextToTheTrayStaysWhenAFocusStartsAndStops)
{
    AppModel &m = make();
    m.setHasPermission(true);
    PopoverWindow popover(m);
    ASSERT_TRUE(openAtBottom(popover));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int bottom = popover.geometry().bottom();
    EXPECT_LT(bottom, 776); // above the icon of a bottom panel

    m.setFocusSofter(true); // adds the quiet reason's row too
    m.startFocus(25);
    ASSERT_TRUE(waitFor([&] { return popover.menu()->focusText()->isVisible(); }));
    QTest::qWait(100);
    EXPECT_EQ(popover.geometry().bottom(), bottom);
    EXPECT_TRUE(screen.contains(popover.geometry()));

    popover.menu()->focusStopButton()->click();
    ASSERT_TRUE(waitFor([&] { return !popover.menu()->focusText()->isVisible(); }));
    QTest::qWait(100);
    EXPECT_EQ(popover.geometry().bottom(), bottom);
    popover.dismiss();
}

// Escape on the open "Plays on" list closes the list and leaves the popover open.
TEST_F(X11PopoverTest, EscapeOnThePickersListClosesOnlyTheList)
{
    AppModel &m = make();
    PopoverWindow popover(m);
    ASSERT_TRUE(openAtBottom(popover));
    QTest::qWait(200);
    QComboBox *picker = popover.menu()->bindingPicker();
    const QPoint c = picker->mapToGlobal(picker->rect().center());
    xdotool({"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"});
    ASSERT_TRUE(waitFor([&] { return picker->view()->isVisible(); }));
    QTest::qWait(200);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitFor([&] { return !picker->view()->isVisible(); }));
    QTest::qWait(300);
    EXPECT_TRUE(popover.isVisible());
    // A second Escape closes the popover.
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return !popover.isVisible(); }));
}
