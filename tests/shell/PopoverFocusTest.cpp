// The popover with the keyboard and the wheel: every control Tab reaches
// shows the brand's focus ring, and a wheel over a slider that does not
// have the focus leaves its value alone.
#include "FocusWalk.h"
#include "ShellFixture.h"
#include "shell/MenuView.h"
#include "shell/PopoverWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace dorvali;
using namespace dorvali::test;

namespace {

class PopoverFocusTest : public ShellModelTest {
protected:
    std::unique_ptr<PopoverWindow> popover;
    PopoverWindow &open()
    {
        popover = std::make_unique<PopoverWindow>(*model);
        popover->showNear(QRect(100, 0, 24, 24));
        QApplication::setActiveWindow(popover.get());
        QCoreApplication::processEvents();
        return *popover;
    }
    // <build>/artifacts/shell/<name>@<ratio>x.png, the window as the screen
    // shows it: the run with QT_SCALE_FACTOR=2 (see CMakeLists.txt) writes
    // the 2x picture. (Drawn through a painter instead, the rows that fade,
    // a graphics effect, land out of place.)
    void shoot(const QString &name)
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QDir().mkpath(QStringLiteral(SHELL_ARTIFACTS_DIR));
        const QPixmap image = popover->grab();
        EXPECT_TRUE(image.save(QStringLiteral(SHELL_ARTIFACTS_DIR "/%1@%2x.png")
                                   .arg(name)
                                   .arg(qRound(image.devicePixelRatio()))));
    }
};

} // namespace

// Tab all the way round: first with the permission missing and no timer (the
// banner's button, the focus lengths), then with a focus timer running (Stop).
TEST_F(PopoverFocusTest, EveryTabStopShowsTheRing)
{
    fakes.permission.preflightGranted = false;
    fakes.permission.probeGranted = false;
    make();
    for (bool running : {false, true}) {
        SCOPED_TRACE(running ? "focus timer running" : "no timer");
        if (running)
            model->startFocus(25);
        open();
        const QList<FocusStop> stops = walkTab(popover.get());
        EXPECT_GE(stops.size(), 20);
        EXPECT_EQ(faintStops(stops), "");
        popover->dismiss();
    }
    // The new rings: Stop, the volume slider, the noise picker.
    open();
    popover->menu()->focusStopButton()->setFocus(Qt::TabFocusReason);
    shoot(QStringLiteral("popover-focus-stop"));
    popover->menu()->volumeSlider()->setFocus(Qt::TabFocusReason);
    shoot(QStringLiteral("popover-focus-volume"));
    popover->menu()->bindingPicker()->setFocus(Qt::TabFocusReason);
    shoot(QStringLiteral("popover-focus-binding"));
}

// A wheel over the volume and size sliders moves them only once they have
// the keyboard focus (the popover does not scroll: the wheel does nothing).
TEST_F(PopoverFocusTest, TheWheelMovesOnlyTheFocusedSlider)
{
    make();
    model->setVolume(0.5);
    model->setZubScale(1.0);
    fakes.store.clearLog();
    open();
    MenuView *menu = popover->menu();
    for (QSlider *slider : {menu->volumeSlider(), menu->sizeSlider()}) {
        SCOPED_TRACE(slider->accessibleName().toStdString());
        const QPoint at = slider->mapTo(popover.get(), slider->rect().center());
        menu->setFocus();
        turnWheel(popover.get(), at, 5);
        EXPECT_DOUBLE_EQ(model->volume(), 0.5);
        EXPECT_DOUBLE_EQ(model->zubScale(), 1.0);
        EXPECT_TRUE(fakes.store.writes.isEmpty()) << fakes.store.writes.join(' ').toStdString();
        slider->setFocus(Qt::TabFocusReason);
        turnWheel(popover.get(), at, 1);
        EXPECT_FALSE(fakes.store.writes.isEmpty()) << "the focused slider ignored the wheel";
        model->setVolume(0.5);
        model->setZubScale(1.0);
        fakes.store.clearLog();
    }
}
