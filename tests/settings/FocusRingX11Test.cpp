// The settings window on a real X server, worked with the keyboard: the
// switch that has the keyboard shows its ring over the brand backdrop.
#include "FakeAppServices.h"
#include "WaitFor.h"
#include "core/model/AppModel.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsWindow.h"
#include "shell/AppDelegate.h"
#include "shell/ToggleSwitch.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace dorvali;
using namespace dorvali::test;

// Tab from the tab bar onto the General page's first switch; the window as
// the X server shows it, with the ring and without. The run with
// QT_SCALE_FACTOR=2 (see CMakeLists.txt) writes the 2x picture.
TEST(SettingsX11Screenshots, FocusRingOnASwitch)
{
    AppDelegate::forceLightAppearance();
    FakeAppServices fakes;
    AppModel model(fakes.allServices());
    std::unique_ptr<SettingsWindow> window(makeSettingsWindow({&model}));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(waitFor([&] { return window->isActiveWindow(); }));
    window->tabs()->tabBar()->setFocus(Qt::TabFocusReason);
    ToggleSwitch *focused = nullptr;
    for (int i = 0; i < 20 && !focused; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focused = qobject_cast<ToggleSwitch *>(QApplication::focusWidget());
    }
    ASSERT_NE(focused, nullptr) << "Tab never reached a switch";
    QTest::qWait(150);
    const int dpr = qRound(window->devicePixelRatio());
    const QImage with = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    const QString dir = QStringLiteral(SETTINGS_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(with.save(QStringLiteral("%1/x11-focus-ring-switch-x%2.png").arg(dir).arg(dpr)));
    window->tabs()->tabBar()->setFocus(Qt::TabFocusReason);
    QTest::qWait(150);
    const QImage without = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    // Around the switch, the ring is drawn in the solid brand violet where
    // the window showed something else: a faint or see-through ring blends
    // into the backdrop and the switch and leaves no such pixels.
    const QRect r(focused->mapTo(window.get(), QPoint(0, 0)) * dpr, focused->size() * dpr);
    const QColor violet(139, 108, 240);
    auto near = [](const QColor &a, const QColor &b, int within) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                   + std::abs(a.blue() - b.blue()) <= within;
    };
    int ring = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ring += near(with.pixelColor(x, y), violet, 45)
                    && !near(without.pixelColor(x, y), violet, 90);
    EXPECT_GT(ring, (r.width() + r.height()) / 2) << "the ring hardly shows";
}
