#pragma once
#include "onboarding/OnboardingWidgets.h"

#include <QTimer>

class QAbstractButton;

namespace dorvali {

struct OnboardingContext;

// A small spinning arc (an indeterminate progress indicator); turns only
// while shown.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QTimer timer_;
    int angle_ = 0;
};

// The permission step: what keyboard access takes in this session, the
// waiting state with its help once asked, and the granted form.
class PermissionPage : public CardPage {
    Q_OBJECT
public:
    PermissionPage(OnboardingContext &context, QWidget *parent = nullptr);

    // Which pieces show now (for tests).
    bool showsGrantedForm() const;
    bool showsWaiting() const;
    bool instructionDone(int i) const;
    QString title() const;
    QAbstractButton *restartLink() const { return restart_; }

    void refresh();

private:
    OnboardingContext &context_;
    class PermissionBadge *badge_;
    QLabel *title_;
    QLabel *explanation_;
    ZubBox *zub_;
    QWidget *asking_;
    QWidget *waiting_;
    class NumberBadge *numbers_[3];
    QAbstractButton *restart_;
    static constexpr double kFadeDuration = 0.35;
    std::unique_ptr<FrameTimer> fadeTimer_;
    double fadeStart_ = 0;
};

} // namespace dorvali
