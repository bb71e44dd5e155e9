#include "FocusWalk.h"
#include "LayoutChecks.h"
#include "OnboardingFixture.h"
#include "WelcomeFramesFixture.h"
#include "WaitFor.h"
#include "core/sound/Keyboard.h"
#include "onboarding/DeadlineTimer.h"
#include "onboarding/DemoStage.h"
#include "onboarding/DonePage.h"
#include "onboarding/MenuBarMock.h"
#include "onboarding/OnboardingStrings.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/OnboardingWidgets.h"
#include "onboarding/OnboardingWindowController.h"
#include "onboarding/PermissionPage.h"
#include "onboarding/TryItPage.h"
#include "onboarding/WelcomePage.h"
#include "mascot/StatusPill.h"
#include "mascot/ZubWidget.h"
#include "mascot/anim/Animator.h"
#include "mascot/anim/Spring.h"
#include "platform/fake/FakeReduceMotionSource.h"
#include "shell/BrandButton.h"
#include "shell/KeyTile.h"
#include "shell/ToggleSwitch.h"

#include <algorithm>
#include <functional>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace dorvali;
using namespace dorvali::test;
using Step = OnboardingStep;

namespace {

QImage renderAt(QWidget &w, qreal dpr)
{
    QImage img((QSizeF(w.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// <build>/artifacts/onboarding/<name>@1x.png and @2x.png
void saveShots(QWidget &w, const QString &name)
{
    QDir().mkpath(QStringLiteral(ONBOARDING_ARTIFACTS_DIR));
    for (int dpr : {1, 2}) {
        const QImage img = renderAt(w, dpr);
        ASSERT_FALSE(img.isNull());
        ASSERT_TRUE(img.save(QStringLiteral(ONBOARDING_ARTIFACTS_DIR "/%1@%2x.png").arg(name).arg(dpr)));
    }
}

} // namespace

class OnboardingWindowTest : public OnboardingTest {
protected:
    FakeReduceMotionSource motion;
    std::unique_ptr<OnboardingWindowController> controller;
    int relaunches = 0;

    OnboardingWindowController &open(bool reduceMotion = false)
    {
        if (!model)
            makeModel();
        motion.reduce = reduceMotion;
        OnboardingServices s;
        s.clock = &fakes.clock;
        s.random = &fakes.random;
        s.log = &fakes.log;
        s.motion = &motion;
        s.relaunch = [this] {
            ++relaunches;
            return false;
        };
        controller = std::make_unique<OnboardingWindowController>(*model, s);
        controller->showOnboarding();
        QApplication::processEvents();
        return *controller;
    }
    OnboardingView &view() { return *controller->view(); }
    OnboardingFlow &theFlow() { return *controller->flow(); }
    void settle()
    {
        view().finishTransition();
        QApplication::processEvents();
    }
    template <typename Page>
    Page *page()
    {
        return qobject_cast<Page *>(view().currentPage());
    }
    void shoot(const QString &name) { saveShots(*controller->window(), name); }
    // The window on the permission step without keyboard access, at rest.
    PermissionPage *openAskingForAccess()
    {
        grant(false);
        fakes.store.preset(onboardingKeys::step(), qint64(2));
        open();
        settle();
        return page<PermissionPage>();
    }
};

TEST_F(OnboardingWindowTest, WindowIsMadeOnceAndTitled)
{
    grant(true);
    OnboardingWindowController &c = open();
    OnboardingWindow *w = c.window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Welcome to Dorvali"));
    EXPECT_EQ(w->size(), QSize(600, 640));
    c.showOnboarding();
    EXPECT_EQ(c.window(), w);
    EXPECT_TRUE(w->isVisible());
    // Opening stores nothing.
    EXPECT_TRUE(fakes.store.writes.isEmpty());
    EXPECT_TRUE(fakes.store.removals.isEmpty());
}

TEST_F(OnboardingWindowTest, ClosingFinishesOnlyWithAccess)
{
    for (bool permission : {false, true}) {
        grant(permission);
        model.reset();
        fakes.store.preset(onboardingKeys::step(), qint64(2));
        fakes.store.preset(onboardingKeys::asked(), true);
        fakes.store.values(); // keep
        makeModel();
        open();
        controller->window()->close();
        EXPECT_EQ(stored(onboardingKeys::onboarded()).has_value(), permission);
        EXPECT_EQ(stored(onboardingKeys::step()).has_value(), !permission);
        EXPECT_EQ(stored(onboardingKeys::asked()).has_value(), !permission);
        controller.reset();
        fakes.store.remove(onboardingKeys::onboarded());
    }
}

TEST_F(OnboardingWindowTest, StartTypingFinishesAndClosesEvenWithoutAccess)
{
    grant(true);
    fakes.store.preset(onboardingKeys::step(), qint64(4));
    open();
    ASSERT_EQ(theFlow().step(), Step::done);
    permissionArrives(false);
    view().primaryButton()->click();
    EXPECT_EQ(stored(onboardingKeys::onboarded()), QVariant(true));
    EXPECT_EQ(stored(onboardingKeys::step()), std::nullopt);
    EXPECT_FALSE(controller->window()->isVisible());
}

TEST_F(OnboardingWindowTest, EveryStepDrawnAndFooterFollows)
{
    grant(true);
    open();
    struct Shot {
        Step step;
        const char *name;
        const char *title;
        bool back;
    };
    const Shot shots[] = {
        {Step::welcome, "1-welcome", "Get Started", false},
        {Step::demo, "2-demo", "Continue", true},
        {Step::permission, "3-permission-granted", "Continue", true},
        {Step::tryIt, "4-try-it", "Continue", true},
        {Step::done, "5-done", "Start Typing", true},
    };
    for (const Shot &s : shots) {
        theFlow().moveTo(s.step);
        settle();
        EXPECT_EQ(view().primaryButton()->text(), QString::fromUtf8(s.title));
        EXPECT_EQ(view().backButton()->isVisible(), s.back);
        EXPECT_EQ(view().dots()->current(), rawValue(s.step));
        EXPECT_EQ(view().returnPressesPrimary(), s.step != Step::tryIt);
        shoot(QString::fromUtf8(s.name));
    }
    EXPECT_EQ(view().dots()->accessibleName(), QStringLiteral("Step 5 of 5"));
}

namespace {

// What the first-run window's buddy should look like in its widget now: the
// figure as it moves, drawn without a pill, and under it the typing-speed
// pill reading "0 wpm" (no stopwatch) at full size and opacity.
QImage buddyWithZeroWpmPill(const ZubWidget &zub, qreal dpr)
{
    ZubView figure = zub.presentedView();
    ZubView noPill = zub.presentedView();
    for (ZubView *v : {&figure, &noPill}) {
        v->pillText.reset();
        v->wpm = 0;
    }
    noPill.showsPill = false;
    QImage img((QSizeF(zub.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF layout = figure.layoutSize();
    p.translate((zub.width() - layout.width()) / 2, (zub.height() - layout.height()) / 2);
    noPill.paint(p);
    StatusPill{0, std::nullopt}.paint(p, figure.pillRect(), 1, 1);
    return img;
}

} // namespace

// Every buddy of the first-run window stands over the typing-speed pill,
// which reads "0 wpm" there: no label of its own, so no stopwatch.
TEST_F(OnboardingWindowTest, BuddiesShowTheWpmPillAtZero)
{
    grant(true);
    open();
    for (Step step : {Step::welcome, Step::demo, Step::permission, Step::tryIt}) {
        SCOPED_TRACE(rawValue(step));
        theFlow().moveTo(step);
        settle();
        const QList<ZubBox *> boxes = view().currentPage()->findChildren<ZubBox *>();
        ASSERT_EQ(boxes.size(), 1);
        ZubWidget &zub = *boxes.front()->zub();
        EXPECT_FALSE(zub.view().pillText.has_value());
        EXPECT_TRUE(zub.view().showsPill);
        EXPECT_EQ(zub.view().wpm, 0);
        for (qreal dpr : {1.0, 2.0}) {
            QImage drawn((QSizeF(zub.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            drawn.setDevicePixelRatio(dpr);
            drawn.fill(Qt::transparent);
            zub.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
            const QImage expected = buddyWithZeroWpmPill(zub, dpr);
            EXPECT_LE(largestDifference(drawn, expected, expected.rect()), 2) << "at " << dpr << "x";
        }
    }
}

TEST_F(OnboardingWindowTest, PermissionStepInItsThreeStates)
{
    grant(false);
    fakes.store.preset(onboardingKeys::step(), qint64(2));
    open();
    auto *p = page<PermissionPage>();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->showsGrantedForm());
    EXPECT_FALSE(p->showsWaiting());
    EXPECT_FALSE(p->instructionDone(0));
    EXPECT_EQ(view().primaryButton()->text(), QStringLiteral("Open Keyboard Access Help"));
    shoot(QStringLiteral("3-permission-not-asked"));

    // Each change fades in: the shots are taken once it has run.
    const auto changeDone = [&] {
        fakes.clock.advance(0.7);
        return dorvali::test::waitFor([&] { return p->changeProgress() == 1.0; }, 5000);
    };
    view().primaryButton()->click();
    ASSERT_TRUE(changeDone());
    EXPECT_TRUE(p->showsWaiting());
    EXPECT_TRUE(p->instructionDone(0));
    EXPECT_FALSE(p->instructionDone(1));
    EXPECT_EQ(view().primaryButton()->text(), QStringLiteral("Open Keyboard Access Help Again"));
    shoot(QStringLiteral("3-permission-waiting"));
    p->restartLink()->click();
    EXPECT_EQ(relaunches, 1);
    EXPECT_TRUE(fakes.log.lines.contains(QStringLiteral("Dorvali: relaunch failed")));

    permissionArrives(true);
    QApplication::processEvents();
    EXPECT_TRUE(p->showsGrantedForm());
    EXPECT_EQ(p->title(), QStringLiteral("I can hear you now!"));
    EXPECT_EQ(view().primaryButton()->text(), QStringLiteral("Continue"));
    ASSERT_TRUE(changeDone()); // the check has replaced the keyboard, Zub has come
    ASSERT_EQ(page<PermissionPage>(), p) << "still the permission step, before its 1.4 s";
    shoot(QStringLiteral("3-permission-granted-now"));
    fakes.clock.advance(0.7);
    theFlow().poll();
    settle();
    ASSERT_NE(page<TryItPage>(), nullptr);
    EXPECT_TRUE(page<TryItPage>()->showsGrantedLine());
    shoot(QStringLiteral("4-try-it-just-granted"));
}

TEST_F(OnboardingWindowTest, TryItOffersTheTenKeyboardsAndTurnsSoundsOn)
{
    grant(true);
    fakes.store.preset(onboardingKeys::step(), qint64(3));
    makeModel();
    model->setEnabled(false);
    open();
    auto *p = page<TryItPage>();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->showsGrantedLine());
    ASSERT_EQ(p->tiles().size(), 10);
    for (KeyTile *t : p->tiles())
        EXPECT_NE(t->name(), QStringLiteral("Mine"));
    ASSERT_TRUE(p->soundsOffLink()->isVisibleTo(p));
    shoot(QStringLiteral("4-try-it-sounds-off"));

    // A tile plays a preview even while sounds are off.
    const int before = scheduledSounds(*model);
    KeyTile *last = p->tiles().last();
    last->click();
    EXPECT_EQ(model->keyboardID(), Keyboard::all().last().id);
    EXPECT_EQ(scheduledSounds(*model), before + 1);
    EXPECT_EQ(p->currentName(), Keyboard::all().last().name);
    EXPECT_TRUE(last->isSelected());

    p->soundsOffLink()->click();
    EXPECT_TRUE(model->enabled());
    EXPECT_FALSE(p->soundsOffLink()->isVisibleTo(p));

    // "Mine" chosen elsewhere: no tile selected, the card shows it.
    model->setKeyboardID(QStringLiteral("custom"));
    for (KeyTile *t : p->tiles())
        EXPECT_FALSE(t->isSelected());
    EXPECT_EQ(p->currentName(), QStringLiteral("Mine"));

    EXPECT_EQ(TryItPage::headerMood(Mood::sleepy), Mood::happy);
    EXPECT_EQ(TryItPage::headerMood(Mood::asleep), Mood::happy);
    EXPECT_EQ(TryItPage::headerMood(Mood::fire), Mood::fire);

    // The typed text lives as long as the window's flow.
    p->field()->setPlainText(QStringLiteral("hello"));
    theFlow().moveTo(Step::done);
    theFlow().back();
    settle();
    EXPECT_EQ(page<TryItPage>()->field()->toPlainText(), QStringLiteral("hello"));
}

TEST_F(OnboardingWindowTest, DemoFramesAndItsSoundAlsoWhileSoundsAreOff)
{
    grant(true);
    fakes.store.preset(onboardingKeys::step(), qint64(1));
    makeModel();
    model->setEnabled(false);
    open();
    auto *demo = page<DemoStage>();
    ASSERT_NE(demo, nullptr);
    EXPECT_TRUE(demo->cardHighlighted(0));
    EXPECT_EQ(demo->cardCaption(1), model->keyboard(model->keyboardID()).name + QStringLiteral(" sound, or any of 10."));
    shoot(QStringLiteral("2-demo-frame-0-start"));

    const int before = scheduledSounds(*model) - int(demo->script().tick());
    auto run = [&](qint64 keys) {
        while (demo->script().tick() < keys || !demo->script().pressed()) {
            const double due = *demo->script().nextDeadline();
            fakes.clock.advance(std::max(0.0, due - fakes.clock.monotonic()));
            demo->script().poll();
        }
        fakes.clock.advance(0.06); // the key is fully down
        QApplication::processEvents();
    };
    run(4);
    EXPECT_TRUE(demo->cardHighlighted(1));
    EXPECT_GT(demo->keyboard()->downAmount(QLatin1Char('l')), 0.8);
    EXPECT_EQ(scheduledSounds(*model), before + 4);
    shoot(QStringLiteral("2-demo-frame-1-hello"));
    run(17);
    EXPECT_TRUE(demo->cardHighlighted(2));
    shoot(QStringLiteral("2-demo-frame-2-sweating"));
    run(21);
    EXPECT_EQ(demo->script().mood(), Mood::fire);
    shoot(QStringLiteral("2-demo-frame-3-fire"));

    // Another keyboard recolours the keys and renames the card at once.
    model->setKeyboardID(Keyboard::all().at(3).id);
    EXPECT_EQ(demo->cardCaption(1), Keyboard::all().at(3).name + QStringLiteral(" sound, or any of 10."));
    shoot(QStringLiteral("2-demo-frame-4-other-keyboard"));

    // The switch silences it from the next key.
    demo->soundSwitch()->click();
    const int silent = scheduledSounds(*model);
    run(24);
    EXPECT_EQ(scheduledSounds(*model), silent);

    // Leaving and coming back starts over.
    theFlow().back();
    theFlow().primary();
    settle();
    auto *again = page<DemoStage>();
    ASSERT_NE(again, nullptr);
    EXPECT_LE(again->script().tick(), 1); // its first key may have gone down already
    EXPECT_TRUE(again->script().typed().size() <= 1);
    EXPECT_TRUE(again->script().soundOn());
}

TEST_F(OnboardingWindowTest, PulseRingFrames)
{
    grant(true);
    fakes.store.preset(onboardingKeys::step(), qint64(4));
    open();
    auto *done = page<DonePage>();
    ASSERT_NE(done, nullptr);
    MenuBarMock *mock = done->mock();
    EXPECT_TRUE(mock->pulsing());
    EXPECT_EQ(mock->accessibleName(), QStringLiteral("Dorvali is in the tray, near the clock"));
    EXPECT_DOUBLE_EQ(MenuBarMock::ringScale(0), 0.85);
    EXPECT_DOUBLE_EQ(MenuBarMock::ringScale(1), 1.25);
    EXPECT_DOUBLE_EQ(MenuBarMock::ringOpacity(0), 0.8);
    EXPECT_DOUBLE_EQ(MenuBarMock::ringOpacity(1), 0);
    for (double t : {0.0, 0.35, 0.7}) {
        mock->setPulse(t);
        saveShots(*mock, QStringLiteral("5-done-pulse-%1").arg(int(t * 100)));
    }
}

TEST_F(OnboardingWindowTest, StepChangesSlideOrFade)
{
    for (bool reduce : {false, true}) {
        grant(true);
        controller.reset();
        model.reset();
        fakes.store.remove(onboardingKeys::step());
        open(reduce);
        theFlow().primary();
        ASSERT_TRUE(view().transitioning());
        fakes.clock.advance(0.1);
        if (reduce) {
            EXPECT_EQ(view().enteringOffset(), QPoint());
            EXPECT_EQ(view().leavingOffset(), QPoint());
        } else {
            EXPECT_GT(view().enteringOffset().x(), 0); // comes in from the trailing edge
            EXPECT_LT(view().leavingOffset().x(), 0);  // leaves towards the leading edge
        }
        EXPECT_GT(view().transitionProgress(), 0);
        EXPECT_LT(view().transitionProgress(), 1);
        view().update();
        shoot(QStringLiteral("transition-%1").arg(reduce ? QStringLiteral("fade") : QStringLiteral("slide")));
        fakes.clock.advance(3);
        dorvali::test::waitFor([&] { return !view().transitioning(); }, 5000);
        EXPECT_FALSE(view().transitioning());
        // Back slides the other way.
        theFlow().back();
        fakes.clock.advance(0.1);
        if (!reduce) {
            EXPECT_LT(view().enteringOffset().x(), 0);
            EXPECT_GT(view().leavingOffset().x(), 0);
        }
        settle();
    }
    // The desktop's setting followed while the window is open.
    motion.watching = true;
    motion.setReduce(false);
    EXPECT_FALSE(view().reduceMotion());
}

// The window wakes the flow itself: the idle ticker bounces Zub on the
// welcome step, and the move after a grant happens without anyone polling.
TEST_F(OnboardingWindowTest, TheWindowDrivesTheFlowsTimedWork)
{
    grant(false);
    open();
    ASSERT_TRUE(view().flowTimer()->isActive());
    auto wake = [&](double seconds, const std::function<bool()> &done) {
        fakes.clock.advance(seconds);
        view().flowTimer()->rearm(); // the deadline has come: due at once
        dorvali::test::waitFor(done, 5000);
    };
    wake(1.5, [&] { return theFlow().idleTick() == 1; });
    EXPECT_EQ(theFlow().idleTick(), 1);
    EXPECT_EQ(page<WelcomePage>()->zub()->zub() != nullptr, true);

    theFlow().moveTo(Step::permission);
    settle();
    permissionArrives(true);
    wake(1.4, [&] { return theFlow().step() == Step::tryIt; });
    EXPECT_EQ(theFlow().step(), Step::tryIt);

    // Closed without finishing: nothing runs while it is hidden.
    theFlow().moveTo(Step::welcome);
    permissionArrives(false);
    controller->window()->close();
    EXPECT_FALSE(view().flowTimer()->isActive());
}

// Left alone on the welcome step the window sleeps: between the idle ticks
// only the flow's deadline and Zub's blink wait, and a closed window has
// nothing waiting at all.
TEST_F(OnboardingWindowTest, TheWelcomeStepSleepsBetweenItsTicks)
{
    grant(false);
    open();
    settle();
    ASSERT_NE(page<WelcomePage>(), nullptr);
    ZubWidget *zub = page<WelcomePage>()->zub()->zub();
    ASSERT_NE(zub, nullptr);
    auto nothingElseRuns = [&] {
        EXPECT_FALSE(view().transitioning());
        for (QTimer *t : controller->window()->findChildren<QTimer *>())
            EXPECT_FALSE(t->isActive()) << t->parent()->metaObject()->className();
    };

    fakes.clock.advance(1.5);
    view().flowTimer()->rearm(); // the tick is due: at once
    dorvali::test::waitFor([&] { return theFlow().idleTick() == 1; }, 5000);
    ASSERT_EQ(theFlow().idleTick(), 1);
    EXPECT_TRUE(zub->animator().timerRunning()); // Zub bounces

    // The bounce over, its frames stop until the next tick.
    fakes.clock.advance(1.0);
    dorvali::test::waitFor([&] { return !zub->animator().isAnimating() && !zub->animator().timerRunning(); }, 5000);
    EXPECT_FALSE(zub->animator().isAnimating());
    EXPECT_FALSE(zub->animator().timerRunning());
    EXPECT_TRUE(view().flowTimer()->isActive());
    nothingElseRuns();

    controller->window()->close();
    QApplication::processEvents();
    EXPECT_FALSE(view().flowTimer()->isActive());
    EXPECT_FALSE(zub->blinkScheduled());
    EXPECT_FALSE(zub->animator().timerRunning());
    nothingElseRuns();
}

// Every step at the window's own size: each piece inside its card and clear
// of the card's padding, nothing outside the step, no text cut short.
TEST_F(OnboardingWindowTest, EveryStepFitsItsCards)
{
    grant(false);
    open();
    const auto faults = [&] {
        settle();
        QApplication::processEvents();
        // Zub's drawing keeps a clear margin around the figure that may
        // reach past the frame it stands on.
        return layoutFaults(view().currentPage(), {}, {QStringLiteral("dorvali::ZubWidget")})
            .join(QLatin1Char('\n'))
            .toStdString();
    };
    for (Step step : {Step::welcome, Step::demo, Step::permission}) {
        theFlow().moveTo(step);
        EXPECT_EQ(faults(), "") << "step " << rawValue(step);
    }
    view().primaryButton()->click(); // asked: the waiting area shows
    fakes.clock.advance(1);
    QTest::qWait(40);
    EXPECT_EQ(faults(), "") << "permission, waiting";
    permissionArrives(true);
    fakes.clock.advance(1);
    QTest::qWait(40);
    EXPECT_EQ(faults(), "") << "permission, granted";
    for (Step step : {Step::tryIt, Step::done}) {
        theFlow().moveTo(step);
        EXPECT_EQ(faults(), "") << "step " << rawValue(step);
    }
    model->setEnabled(false); // the sounds-off link on the try-it step
    theFlow().moveTo(Step::tryIt);
    EXPECT_EQ(faults(), "") << "try-it, sounds off";
}

// Tab all the way round on every step, in each of the permission step's
// forms and with the try-it step's sounds-off link: every control the
// keyboard reaches shows the brand's focus ring.
TEST_F(OnboardingWindowTest, EveryTabStopOfEveryStepShowsTheRing)
{
    grant(false);
    makeModel();
    model->setEnabled(false); // the try-it step's link
    open();
    QWidget *window = controller->window();
    QApplication::setActiveWindow(window);
    const auto walk = [&](const char *what) {
        SCOPED_TRACE(what);
        settle();
        const QList<FocusStop> stops = walkTab(window);
        EXPECT_GE(stops.size(), 1);
        EXPECT_EQ(faintStops(stops), "");
    };
    for (Step step : {Step::welcome, Step::demo, Step::permission}) {
        theFlow().moveTo(step);
        walk(qPrintable(QStringLiteral("step %1").arg(rawValue(step))));
    }
    view().primaryButton()->click(); // asked: the restart link shows
    fakes.clock.advance(1);
    QTest::qWait(40);
    walk("permission, waiting");
    permissionArrives(true);
    fakes.clock.advance(1);
    QTest::qWait(40);
    walk("permission, granted");
    for (Step step : {Step::tryIt, Step::done}) {
        theFlow().moveTo(step);
        walk(qPrintable(QStringLiteral("step %1").arg(rawValue(step))));
    }
    view().backButton()->setFocus(Qt::TabFocusReason);
    shoot(QStringLiteral("focus-back"));
}

namespace {

// Every element a screen reader can reach under `root`, depth first.
void collectAccessible(QAccessibleInterface *iface, QList<QAccessibleInterface *> &out)
{
    if (!iface)
        return;
    out.append(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        collectAccessible(iface->child(i), out);
}

} // namespace

// Zub and the permission badge are decoration: they are not in the
// accessibility tree at all (an empty name would still leave an unnamed
// element); each tip of the closing step reads as one element; Zub's pill
// reads "0 wpm" on the pages that show it at rest.
TEST_F(OnboardingWindowTest, AccessibilityTreeLeavesDecorationOut)
{
    grant(false);
    open();
    for (Step step : {Step::welcome, Step::demo, Step::permission, Step::tryIt, Step::done}) {
        theFlow().moveTo(step);
        settle();
        QWidget *page = view().currentPage();
        QList<QAccessibleInterface *> tree;
        collectAccessible(QAccessible::queryAccessibleInterface(page), tree);
        QList<QObject *> objects;
        for (QAccessibleInterface *i : tree)
            objects.append(i->object());
        for (ZubBox *zub : page->findChildren<ZubBox *>()) {
            EXPECT_FALSE(objects.contains(zub)) << "step " << rawValue(step);
            EXPECT_FALSE(objects.contains(zub->zub())) << "step " << rawValue(step);
            if (step != Step::demo) {
                const ZubView &v = zub->zub()->view();
                EXPECT_TRUE(v.pillVisible()) << "step " << rawValue(step);
                EXPECT_EQ(StatusPill({v.wpm, v.pillText}).label(), QStringLiteral("0 wpm"))
                    << "step " << rawValue(step);
            }
        }
        for (QObject *o : objects) {
            if (o) {
                EXPECT_FALSE(o->property("dorvaliAccessibleHidden").toBool())
                    << o->metaObject()->className() << " on step " << rawValue(step);
            }
        }
        if (step == Step::permission) {
            const auto badges = page->findChildren<QWidget *>();
            EXPECT_TRUE(std::any_of(badges.cbegin(), badges.cend(), [](QWidget *w) {
                return w->property("dorvaliAccessibleHidden").toBool() && w->size() == QSize(120, 110);
            })) << "the header badge is left out";
        }
        if (step == Step::done) {
            const DoneStrings s;
            for (const auto &tip : s.tips) {
                const QString sentence = tip.title + QStringLiteral(", ") + tip.caption;
                const auto row = std::find_if(tree.cbegin(), tree.cend(), [&](QAccessibleInterface *i) {
                    return i->text(QAccessible::Name) == sentence;
                });
                ASSERT_NE(row, tree.cend()) << sentence.toStdString();
                EXPECT_EQ((*row)->childCount(), 0) << "read as one element";
                EXPECT_FALSE(std::any_of(tree.cbegin(), tree.cend(), [&](QAccessibleInterface *i) {
                    return i->text(QAccessible::Name) == tip.title;
                })) << "the title is not read again on its own";
            }
            const auto mock = std::find_if(tree.cbegin(), tree.cend(), [&](QAccessibleInterface *i) {
                return i->object() == page->findChild<MenuBarMock *>();
            });
            ASSERT_NE(mock, tree.cend());
            EXPECT_EQ((*mock)->childCount(), 0);
        }
    }
}

// The picture of the page that fades out when the request is made or the
// access arrives shows the page over the window's own backdrop: the first
// frame of the change looks exactly like the page just before it, with no
// flat grey under it.
TEST_F(OnboardingWindowTest, PermissionChangeStartsFromThePageOverItsBackdrop)
{
    auto *p = openAskingForAccess();
    ASSERT_NE(p, nullptr);
    // The page above the footer (whose button title changes with the step).
    const QRect pageArea = QRect(p->mapTo(&view(), QPoint()), p->size())
                               .intersected(QRect(0, 0, view().width(), view().dots()->parentWidget()->y()));
    auto pageNow = [&] { return renderAt(view(), 1).copy(pageArea); };
    struct Change {
        const char *name;
        std::function<void()> make;
    } changes[] = {
        {"asked", [&] { view().primaryButton()->click(); }},
        {"granted", [&] { permissionArrives(true); }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        const QImage before = pageNow();
        c.make();
        QApplication::processEvents();
        ASSERT_EQ(p->changeProgress(), 0.0);
        const QImage first = pageNow();
        EXPECT_LE(largestDifference(first, before, before.rect()), 2);
        int grey = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                grey += first.pixel(x, y) == qRgb(239, 239, 239);
        EXPECT_EQ(grey, 0) << "pixels of flat window grey";
        fakes.clock.advance(1);
        QTest::qWait(40);
        ASSERT_EQ(p->changeProgress(), 1.0);
    }
}

// Asking and the access arriving spring (response 0.4 s, damping 1): what
// the change brings fades in along the spring while a picture of the page
// before, the waiting area included, fades out over it.
TEST_F(OnboardingWindowTest, PermissionChangesSpring)
{
    auto *p = openAskingForAccess();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->changeProgress(), 1.0) << "nothing moves on its own";
    const auto ghosts = [&] {
        int n = 0;
        for (QWidget *w : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            n += w->isVisible() && w->property("dorvaliAccessibleHidden").toBool() && w->size() == p->size();
        return n;
    };
    const Spring spring(0.4, 1.0);

    view().primaryButton()->click(); // asked: the waiting area comes
    EXPECT_EQ(p->changeProgress(), 0.0);
    EXPECT_EQ(ghosts(), 1);
    fakes.clock.advance(0.1);
    QTest::qWait(40);
    EXPECT_NEAR(p->changeProgress(), spring.progress(0.1), 1e-9);
    fakes.clock.advance(1);
    QTest::qWait(40);
    EXPECT_EQ(p->changeProgress(), 1.0);
    EXPECT_EQ(ghosts(), 0);
    EXPECT_TRUE(p->showsWaiting());

    permissionArrives(true); // the granted form comes, the waiting area goes
    QApplication::processEvents();
    EXPECT_TRUE(p->showsGrantedForm());
    EXPECT_LT(p->changeProgress(), 1.0);
    EXPECT_EQ(ghosts(), 1) << "the waiting area fades out with the rest";
    fakes.clock.advance(0.2);
    QTest::qWait(40);
    EXPECT_NEAR(p->changeProgress(), spring.progress(0.2), 1e-9);
    shoot(QStringLiteral("3-permission-granted-springing"));
    fakes.clock.advance(1);
    QTest::qWait(40);
    EXPECT_EQ(ghosts(), 0);
}
