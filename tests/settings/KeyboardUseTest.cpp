// The settings window with the keyboard alone: Tab reaches every control of
// every page, Escape and Ctrl+W close the window, digits typed into a time
// field replace its hour or minute.
#include "Screenshots.h"
#include "SettingsFixture.h"
#include "formkit/FormSlider.h"
#include "formkit/FormTimeField.h"
#include "settings/GeneralPage.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsWindow.h"
#include "shell/MenuView.h"
#include "shell/ToggleSwitch.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>

using namespace dorvali;
using namespace dorvali::test;

namespace {

class KeyboardUseTest : public SettingsTest {
protected:
    std::unique_ptr<SettingsWindow> open()
    {
        SettingsContext context;
        context.model = &make();
        return showSettings(context);
    }
};

// Whether a user would take w for something to operate: buttons, switches,
// sliders, pickers, fields, and the custom controls that show a hand.
bool isControl(QWidget *w)
{
    if (qobject_cast<QScrollBar *>(w))
        return false; // the page scrolls to the focused control
    if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSlider *>(w)
        || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
        || qobject_cast<QLineEdit *>(w))
        return true;
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

QString describe(QWidget *w)
{
    QString s = QString::fromLatin1(w->metaObject()->className());
    if (!w->accessibleName().isEmpty())
        s += QStringLiteral(" '%1'").arg(w->accessibleName());
    else if (!w->objectName().isEmpty())
        s += QStringLiteral(" #%1").arg(w->objectName());
    return s;
}

// Presses Tab until the focus comes round again; what took it.
QSet<QWidget *> tabAround(QWidget *window)
{
    QSet<QWidget *> reached;
    QWidget *first = nullptr;
    for (int i = 0; i < 400; ++i) {
        QWidget *f = QApplication::focusWidget();
        QTest::keyClick(f ? f : window, Qt::Key_Tab);
        f = QApplication::focusWidget();
        if (!f)
            break;
        if (f == first)
            break;
        if (!first)
            first = f;
        reached.insert(f);
    }
    return reached;
}

} // namespace

TEST_F(KeyboardUseTest, TabReachesEveryControlOfEveryPage)
{
    auto window = open();
    for (const SettingsTabInfo &t : SettingsWindow::tabList()) {
        SCOPED_TRACE(t.label.toStdString());
        QWidget *page = showTab(*window, t.tab);
        ASSERT_NE(page, nullptr);
        window->tabs()->tabBar()->setFocus(Qt::OtherFocusReason);
        const QSet<QWidget *> reached = tabAround(window.get());
        EXPECT_TRUE(reached.contains(window->tabs()->tabBar()));
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!isControl(w) || !w->isVisibleTo(window.get()) || !w->isEnabled())
                continue;
            // A control inside a composite one (a stepper's arrows, a field's
            // clear button) is worked through the composite; the page's
            // scrolling area, which Tab also reaches, works none of them.
            bool ok = false;
            for (QWidget *a = w; a && a != page && !ok && !qobject_cast<QAbstractScrollArea *>(a);
                 a = a->parentWidget())
                ok = reached.contains(a);
            EXPECT_TRUE(ok) << describe(w).toStdString() << " is not reached by Tab";
        }
    }
}

TEST_F(KeyboardUseTest, EscapeAndCtrlWCloseTheWindow)
{
    for (const QKeyCombination keys :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        auto window = open();
        window->selectTab(SettingsTab::Quiet);
        // From a control of the page, as from the window itself.
        QWidget *control = window->page(SettingsTab::Quiet)->findChild<ToggleSwitch *>();
        ASSERT_NE(control, nullptr);
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, keys.key(), keys.keyboardModifiers());
        EXPECT_FALSE(window->isVisible()) << QKeySequence(keys).toString().toStdString();
    }
}

TEST_F(KeyboardUseTest, TypedDigitsReplaceTheHourOrTheMinute)
{
    struct Case {
        const char *how;
        Qt::FocusReason reason;
        QTimeEdit::Section section; // where the caret is put first (None: as focus leaves it)
        const char *typed;
        int minute; // what the field then holds
    } cases[] = {
        {"tab in, hour and minute", Qt::TabFocusReason, QTimeEdit::NoSection, "0730", 7 * 60 + 30},
        {"tab in, hour only", Qt::TabFocusReason, QTimeEdit::NoSection, "09", 9 * 60 + 45},
        {"click on the hour", Qt::MouseFocusReason, QTimeEdit::HourSection, "08", 8 * 60 + 45},
        {"click on the minute", Qt::MouseFocusReason, QTimeEdit::MinuteSection, "15", 22 * 60 + 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        QWidget host;
        FormTimeField field(QStringLiteral("From"), &host);
        int edited = -1;
        QObject::connect(&field, &FormTimeField::edited, [&](int m) { edited = m; });
        field.setValue(22 * 60 + 45);
        host.show();
        QApplication::setActiveWindow(&host);
        QTimeEdit *edit = field.editor();
        edit->setFocus(c.reason);
        QFocusEvent in(QEvent::FocusIn, c.reason);
        QCoreApplication::sendEvent(edit, &in);
        if (c.section != QTimeEdit::NoSection) {
            // A click puts the caret inside the section, after its digits.
            edit->setCurrentSection(c.section);
            QLineEdit *line = edit->findChild<QLineEdit *>();
            ASSERT_NE(line, nullptr);
            line->deselect();
            line->setCursorPosition(c.section == QTimeEdit::HourSection ? 2 : 5);
        }
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->time(), QTime(c.minute / 60, c.minute % 60))
            << edit->time().toString().toStdString();
        EXPECT_EQ(edited, c.minute);
    }
}

// An arrow key moves a slider a hundredth of its range, in the popover as in
// the settings window.
TEST_F(KeyboardUseTest, AnArrowKeyMovesEverySliderTheSameStep)
{
    AppModel &m = make();
    MenuView popover(m);
    GeneralPage general(m);
    struct Case {
        const char *what;
        QSlider *slider;
        double (AppModel::*value)() const;
    } cases[] = {
        {"popover volume", popover.volumeSlider(), &AppModel::volume},
        {"popover size", popover.sizeSlider(), &AppModel::zubScale},
        {"settings volume", general.volume()->slider(), &AppModel::volume},
        {"settings size", general.zubSize()->slider(), &AppModel::zubScale},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m.setVolume(0.5);
        m.setZubScale(1.0);
        const double before = (m.*c.value)();
        QTest::keyClick(c.slider, Qt::Key_Right);
        EXPECT_NEAR((m.*c.value)() - before, 0.01, 1e-9);
        QTest::keyClick(c.slider, Qt::Key_Left);
        EXPECT_NEAR((m.*c.value)(), before, 1e-9);
    }
}
