// The settings window on a real X server, worked with the keyboard: the
// switch that has the keyboard shows its ring over the brand backdrop.
#include "FakeAppServices.h"
#include "WaitFor.h"
#include "core/model/AppModel.h"
#include "core/model/AppRule.h"
#include "platform/fake/FakeAppCatalog.h"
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
#include <QToolButton>
#include <gtest/gtest.h>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Pixels of the solid ring colour in `area` of `with` where `without` showed
// something else: a faint or see-through ring blends into the backdrop and
// the control and leaves none.
int ringPixels(const QImage &with, const QImage &without, const QRect &area)
{
    const QColor violet(139, 108, 240);
    auto near = [](const QColor &a, const QColor &b, int within) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                   + std::abs(a.blue() - b.blue()) <= within;
    };
    int ring = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ring += near(with.pixelColor(x, y), violet, 45)
                    && !near(without.pixelColor(x, y), violet, 90);
    return ring;
}

QImage grab(QWidget *window)
{
    QTest::qWait(150);
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
}

} // namespace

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
    const QRect r(focused->mapTo(window.get(), QPoint(0, 0)) * dpr, focused->size() * dpr);
    EXPECT_GT(ringPixels(with, without, r), (r.width() + r.height()) / 2) << "the ring hardly shows";
}

// The Quiet page's borderless buttons, "Add an app…" and a rule's remove
// button, show the same ring when Tab reaches them.
TEST(SettingsX11Screenshots, FocusRingOnBorderlessButtons)
{
    AppDelegate::forceLightAppearance();
    FakeAppServices fakes;
    AppModel model(fakes.allServices());
    model.setAppRule(AppRule::mute(), QStringLiteral("org.example.Tool"));
    FakeAppCatalog apps;
    apps.installed.insert(QStringLiteral("org.example.Tool"),
                          InstalledApp{QStringLiteral("org.example.Tool"), QStringLiteral("Tool"), {}});
    std::unique_ptr<SettingsWindow> window(makeSettingsWindow({&model, nullptr, nullptr, &apps}));
    window->selectTab(SettingsTab::Quiet);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(waitFor([&] { return window->isActiveWindow(); }));
    const int dpr = qRound(window->devicePixelRatio());
    window->tabs()->tabBar()->setFocus(Qt::TabFocusReason);
    const QImage without = grab(window.get());
    int checked = 0;
    for (int i = 0; i < 30 && checked < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto *button = qobject_cast<QToolButton *>(QApplication::focusWidget());
        if (!button || (button->accessibleName() != QStringLiteral("Remove rule for Tool")
                        && button->text() != QStringLiteral("Add an app\u2026")))
            continue;
        ++checked;
        const QImage with = grab(window.get());
        const QRect r(button->mapTo(window.get(), QPoint(0, 0)) * dpr, button->size() * dpr);
        EXPECT_GT(ringPixels(with, without, r), (r.width() + r.height()) / 2)
            << button->accessibleName().toStdString() << " " << button->text().toStdString();
        EXPECT_TRUE(with.save(QStringLiteral("%1/x11-focus-ring-quiet-%2-x%3.png")
                                  .arg(QStringLiteral(SETTINGS_ARTIFACTS_DIR))
                                  .arg(checked)
                                  .arg(dpr)));
    }
    EXPECT_EQ(checked, 2) << "Tab did not reach both buttons";
}
