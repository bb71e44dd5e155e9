#pragma once
#include "mascot/ZubView.h"
#include "mascot/anim/Animator.h"

#include <QTimer>
#include <QWidget>

namespace dorvali {

class Clock;
class Random;

// A live Zub for the places that embed one (popover header, settings,
// statistics, onboarding). Give it the fields with setView(); it plays the
// squash, the top's travel and the pops on each change of `tick`, springs
// the lean, the mood and the pill, and blinks by itself while shown. Nothing
// runs while Zub is still.
class ZubWidget : public QWidget {
    Q_OBJECT
public:
    ZubWidget(const Clock &clock, Random &random, QWidget *parent = nullptr);

    // Fields equal to the current ones change nothing (and repaint nothing).
    void setView(const ZubView &view);
    const ZubView &view() const { return view_; }
    // The fields with every animated value as it is drawn right now.
    ZubView presentedView() const;

    const Animator &animator() const { return animator_; }
    bool blinkScheduled() const { return blinkTimer_.isActive() || reopenTimer_.isActive(); }

    // The view's drawingSize(): its layout box with the margin that keeps
    // hats, extras and shadows whole. Zub's layout box is centred in the widget.
    QSize sizeHint() const override;

    // Timings of the key-press animations, in seconds.
    static constexpr double kSquashDuration = 0.42;
    static constexpr double kHopDuration = 0.36;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void playPress();
    void updateBlinkLoop();
    void closeEyes();
    void openEyes();

    const Clock &clock_;
    Random &random_;
    Animator animator_;
    ZubView view_;
    Mood fromMood_ = Mood::happy;
    Hat leavingHat_ = Hat::none;
    QTimer blinkTimer_;
    QTimer reopenTimer_;
    bool stopAfterBlink_ = false;
    bool hasView_ = false;
};

} // namespace dorvali
