// A wheel over the settings window: over a control that does not have the
// keyboard focus it scrolls the page and changes nothing; over the focused
// control it moves the value.
#include "FocusWalk.h"
#include "SettingsFixture.h"
#include "formkit/FormKit.h"
#include "settings/CustomSoundEditor.h"
#include "settings/GeneralPage.h"
#include "settings/QuietPage.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsWindow.h"
#include "settings/SoundSettings.h"
#include "settings/ZubSettings.h"
#include "stats/StatsTabs.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimeEdit>

using namespace dorvali;
using namespace dorvali::test;

namespace {

class WheelTest : public SettingsTest {
protected:
    std::unique_ptr<SettingsWindow> open()
    {
        return showSettings({&make(), nullptr, nullptr, nullptr, makeStatsPage, makeAwardsPage});
    }
    // Brings w into the page's view; the centre of it in the window.
    static QPoint inView(SettingsWindow &window, QWidget *w)
    {
        if (auto *area = qobject_cast<SettingsPage *>(window.page(window.currentTab())))
            area->scrollArea()->ensureWidgetVisible(w, 0, 0);
        QCoreApplication::processEvents();
        return w->mapTo(&window, w->rect().center());
    }
};

QScrollBar *pageBar(SettingsWindow &window)
{
    auto *page = qobject_cast<SettingsPage *>(window.page(window.currentTab()));
    return page ? page->scrollArea()->verticalScrollBar() : nullptr;
}

// What a wheel could move: sliders, steppers, pickers, time fields.
bool isValueControl(QWidget *w)
{
    if (qobject_cast<QScrollBar *>(w))
        return false;
    return qobject_cast<QAbstractSlider *>(w) || qobject_cast<QComboBox *>(w)
           || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<FormStepper *>(w)
           || qobject_cast<SegmentedPicker *>(w);
}

} // namespace

// The pointer rests on the custom sound's Length row and the wheel turns
// ten clicks: the page scrolls, "Mine" keeps its length and nothing is stored.
TEST_F(WheelTest, OverTheCustomSoundRowsTheWheelScrollsThePage)
{
    auto window = open();
    model->setKeyboardID(QStringLiteral("custom"));
    fakes.store.clearLog();
    auto *page = qobject_cast<SoundSettings *>(showTab(*window, SettingsTab::Sounds));
    ASSERT_NE(page, nullptr);
    QScrollBar *bar = pageBar(*window);
    ASSERT_NE(bar, nullptr);
    FormSlider *length = page->editor()->sliders().last();
    ASSERT_TRUE(length->isVisibleTo(window.get()));
    bar->setValue(0);
    const QPoint at = inView(*window, length->slider());
    const int scrolled = bar->value();
    ASSERT_LT(scrolled, bar->maximum()) << "the page has no room left to scroll";
    turnWheel(window.get(), at, 10);
    EXPECT_GT(bar->value(), scrolled) << "the page stayed in place";
    EXPECT_DOUBLE_EQ(model->customSound().length, 0.35);
    EXPECT_TRUE(fakes.store.writes.isEmpty()) << fakes.store.writes.join(' ').toStdString();
}

// Every value control of every page, the pointer on it and none focused:
// the wheel stores nothing, whether the page scrolls or not (General and
// About fit their frame).
TEST_F(WheelTest, WithoutTheFocusNoControlTakesTheWheel)
{
    auto window = open();
    model->setKeyboardID(QStringLiteral("custom")); // the editor's sliders and tone
    model->setQuietHours({true, 22 * 60, 7 * 60, QuietHours::Mode::softer}); // the time fields
    fakes.store.clearLog();
    for (const SettingsTabInfo &t : SettingsWindow::tabList()) {
        SCOPED_TRACE(t.label.toStdString());
        QWidget *page = showTab(*window, t.tab);
        ASSERT_NE(page, nullptr);
        int tried = 0;
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!isValueControl(w) || !w->isVisibleTo(window.get()) || !w->isEnabled())
                continue;
            if (QScrollBar *bar = pageBar(*window))
                bar->setValue(0);
            const QPoint at = inView(*window, w);
            if (QWidget *f = QApplication::focusWidget())
                f->clearFocus();
            turnWheel(window.get(), at, 3);
            turnWheel(window.get(), at, -6);
            ++tried;
            EXPECT_TRUE(fakes.store.writes.isEmpty())
                << w->metaObject()->className() << " '" << w->accessibleName().toStdString()
                << "' stored " << fakes.store.writes.join(' ').toStdString();
            fakes.store.clearLog();
        }
        if (t.tab == SettingsTab::General) {
            EXPECT_GE(tried, 3) << "the sliders and the goal stepper";
        }
    }
}

// With the keyboard focus on it, the wheel moves the control as before.
TEST_F(WheelTest, TheFocusedControlTakesTheWheel)
{
    auto window = open();
    model->setQuietHours({true, 22 * 60, 7 * 60, QuietHours::Mode::softer});
    model->setVolume(0.5);
    model->setZubGlow(ZubGlow::automatic);
    fakes.store.clearLog();
    struct Case {
        SettingsTab tab;
        const char *what;
        std::function<QWidget *(QWidget *)> control;
        QString key;
    } cases[] = {
        {SettingsTab::General, "volume",
         [](QWidget *p) -> QWidget * { return static_cast<GeneralPage *>(p)->volume()->slider(); },
         QStringLiteral("volume")},
        {SettingsTab::Zub, "glow",
         [](QWidget *p) -> QWidget * { return static_cast<ZubSettings *>(p)->glow(); },
         QStringLiteral("zubGlow")},
        {SettingsTab::Quiet, "from",
         [](QWidget *p) -> QWidget * { return static_cast<QuietPage *>(p)->from()->editor(); },
         QStringLiteral("quietHours")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *w = c.control(showTab(*window, c.tab));
        const QPoint at = inView(*window, w);
        w->setFocus(Qt::TabFocusReason);
        turnWheel(window.get(), at, 1);
        EXPECT_TRUE(fakes.store.writes.contains(c.key)) << fakes.store.writes.join(' ').toStdString();
        fakes.store.clearLog();
    }
}
