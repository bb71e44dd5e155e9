#pragma once
#include "onboarding/OnboardingWidgets.h"

#include <QPixmap>
#include <QPointer>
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
    // A change of request or access springs (response 0.4 s, damping 1):
    // what the change brings fades in, and a picture of what was shown
    // before fades out over it.
    void startChange(const QPixmap &before, const QList<QWidget *> &arriving);
    // The page as it looks now, over the window's backdrop.
    QPixmap snapshot();
    void stepChange();
    std::unique_ptr<FrameTimer> springTimer_;
    double changeStart_ = 0;
    QList<QPointer<QWidget>> arriving_;
    QPointer<QWidget> ghost_;
    bool shownGranted_ = false;
    bool shownAsked_ = false;
    bool shown_ = false; // refresh has run once

public:
    // 0 … 1 through the running change (1 when none runs); for tests.
    double changeProgress() const;
};

} // namespace dorvali
