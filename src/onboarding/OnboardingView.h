#pragma once
#include "onboarding/OnboardingStep.h"
#include "platform/FrameClock.h"

#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QAbstractButton;
class QShortcut;

namespace dorvali {

class BrandButton;
class DeadlineTimer;
class OnboardingFlow;
struct OnboardingContext;

// The row of progress dots: the current step's is a wide gradient capsule.
class ProgressDots : public QWidget {
    Q_OBJECT
public:
    explicit ProgressDots(QWidget *parent = nullptr);
    void setCurrent(int index, const QString &accessibleLabel);
    int current() const { return current_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int current_ = 0;
};

// The one view of the first-run window: the current step's page over the
// brand backdrop, the animated change from one step to the next, and the
// footer with the progress dots, Back and the step's primary button.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    OnboardingView(OnboardingContext &context, bool reduceMotion, QWidget *parent = nullptr);
    ~OnboardingView() override;

    OnboardingFlow &flow() const;
    QWidget *currentPage() const { return page_; }
    BrandButton *primaryButton() const { return primary_; }
    QAbstractButton *backButton() const { return back_; }
    ProgressDots *dots() const { return dots_; }
    bool returnPressesPrimary() const;

    void setReduceMotion(bool reduce) { reduceMotion_ = reduce; }
    bool reduceMotion() const { return reduceMotion_; }
    // A change of step in progress, and how far it is (0 … 1).
    bool transitioning() const { return transitioning_; }
    double transitionProgress() const;
    // Ends a change of step at once.
    void finishTransition();
    // Where the entering and the leaving page are drawn now, relative to
    // their place (they slide; with reduced motion they only fade).
    QPoint enteringOffset() const;
    QPoint leavingOffset() const;

    // Wakes the flow for its idle ticker and its delayed move; runs while
    // the view is shown.
    DeadlineTimer *flowTimer() const { return flowTimer_; }

    static constexpr QSize kSize{600, 640};
    // How far pages reach beyond the step area (into the window's margins).
    static constexpr QMargins kBleed{40, 34, 40, 30};

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makePage(OnboardingStep step);
    void showStep(OnboardingStep step, bool forward);
    void updateFooter();
    void layoutPages();
    QRect pageRect() const;
    friend class StepTransition;

    OnboardingContext &context_;
    bool reduceMotion_;
    QWidget *stepArea_; // where the pages' content goes
    QWidget *footer_ = nullptr;
    QWidget *page_ = nullptr;
    // During a change of step both pages are drawn from pictures taken when
    // it began, by the overlay, and the new page is shown when it ends.
    class StepTransition *overlay_ = nullptr;
    QPixmap leavingShot_, enteringShot_;
    bool transitioning_ = false;
    bool forward_ = true;
    double transitionStart_ = 0;
    std::unique_ptr<FrameTimer> frame_;
    QPixmap backdrop_;
    ProgressDots *dots_;
    QAbstractButton *back_;
    BrandButton *primary_;
    DeadlineTimer *flowTimer_;
    QShortcut *returnKey_;
    QShortcut *enterKey_;
};

} // namespace dorvali
