/*
 * Opens the first-run window on fake services and lets a test drive its time by hand. Opening
 * settles the page transition first; after that each frame and each idle tick comes from moving
 * the shared fake clock. Tests choose the presenter that receives the frames, and can count the
 * paints that still reach a widget.
 */
#pragma once
#include "ImageDifference.h"
#include "OnboardingFixture.h"
#include "mascot/ZubWidget.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/OnboardingWidgets.h"
#include "onboarding/OnboardingWindowController.h"
#include "onboarding/WelcomePage.h"
#include "platform/FrameClock.h"
#include "platform/FramePresenter.h"
#include "platform/fake/FakeReduceMotionSource.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <functional>
#include <memory>

namespace dorvali::test {

// Counts the paints a widget is sent.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the widget, so counting does not stop the paint.
        return false;
    }
};

// The first-run window on its welcome step, on the fake clock, its frames
// handed to `presenters`.
class WelcomeWindowTest : public OnboardingTest {
protected:
    void openWelcome(std::function<std::unique_ptr<FramePresenter>(unsigned long)> presenters)
    {
        grant(false);
        makeModel();
        OnboardingServices s;
        s.clock = &fakes.clock;
        s.random = &fakes.random;
        s.log = &fakes.log;
        s.motion = &motion;
        s.framePresenter = std::move(presenters);
        controller = std::make_unique<OnboardingWindowController>(*model, s);
        controller->showOnboarding();
        QApplication::processEvents();
        controller->view()->finishTransition();
        QApplication::processEvents();
        // On another step the cast gives null and zub stays null, so tests that need it must check
        // it first.
        if (auto *welcome = qobject_cast<WelcomePage *>(controller->view()->currentPage()))
            zub = welcome->zub()->zub();
    }
    void frame(double seconds)
    {
        // Time moves before the tick, so the frame's callbacks see the new time.
        fakes.clock.advance(seconds);
        fakes.clock.frames().tick();
    }
    // The flow's next idle tick, which reaches Zub: he bounces.
    void bounce()
    {
        const qint64 tick = controller->flow()->idleTick();
        fakes.clock.advance(1.5);
        controller->flow()->poll();
        ASSERT_EQ(controller->flow()->idleTick(), tick + 1);
        QApplication::processEvents();
    }

    FakeReduceMotionSource motion;
    // Declared after the motion source it was given a pointer to, so it is destroyed before it.
    std::unique_ptr<OnboardingWindowController> controller;
    ZubWidget *zub = nullptr;
};

} // namespace dorvali::test
