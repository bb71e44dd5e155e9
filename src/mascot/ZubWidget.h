#pragma once
#include "mascot/ZubView.h"
#include "mascot/anim/Animator.h"
#include "mascot/anim/BlinkLoop.h"

#include <QWidget>

namespace dorvali {

class Clock;
class Random;

// A live Zub for the places that embed one (popover header, settings,
// statistics, onboarding). Give it the fields with setView(); it plays the
// squash, the top's travel and the pops on each change of `tick`, springs
// the lean, the mood and the pill, and blinks by itself while shown. Nothing
// runs while Zub is still, and no frame is drawn while the widget is hidden:
// its animations go on in time and it shows them as they are when it is
// shown again.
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
    bool blinkScheduled() const { return blink_.scheduled(); }
    const BlinkLoop &blinkLoop() const { return blink_; }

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
    void setEyes(bool closed);
    // Hidden in a window that has been shown (a closed popover, a page not shown).
    bool offScreen() const;

    const Clock &clock_;
    Random &random_;
    Animator animator_;
    ZubView view_;
    Mood fromMood_ = Mood::happy;
    Hat leavingHat_ = Hat::none;
    BlinkLoop blink_;
    bool hasView_ = false;
};

} // namespace dorvali
