#include "mascot/ZubWidget.h"

#include "mascot/Pops.h"
#include "platform/Clock.h"
#include "platform/Random.h"

#include <QPainter>
#include <QWindow>
#include <cmath>

namespace dorvali {

namespace {

const QString kSquashX = QStringLiteral("squashX");
const QString kSquashY = QStringLiteral("squashY");
const QString kHop = QStringLiteral("hop");
const QString kTravel = QStringLiteral("topTravel");
const QString kLean = QStringLiteral("lean");
const QString kMood = QStringLiteral("moodProgress");
const QString kPill = QStringLiteral("pill");
const QString kBlink = QStringLiteral("blink");
const QString kHat = QStringLiteral("hatAppearance");
QString popKey(int i) { return QStringLiteral("pop%1").arg(i); }

const Spring kSpringA(0.5, 1);
const Spring kSpringB(0.5, 0.7);
const Spring kLeanSpring(0.35, 0.45);
const Spring kMoodSpring(0.35, 0.5);
const Spring kPillSpring(0.3, 1);
const Spring kTravelSpring(0.22, 0.45);

} // namespace

ZubWidget::ZubWidget(const Clock &clock, Random &random, QWidget *parent)
    : QWidget(parent), clock_(clock), random_(random), animator_(clock), blink_(random)
{
    setAttribute(Qt::WA_TranslucentBackground);
    for (const QString &k : {kSquashX, kSquashY})
        animator_.setModelValue(k, 1);
    for (int i = 0; i < 3; ++i)
        animator_.setModelValue(popKey(i), 1);
    animator_.setModelValue(kMood, 1);
    animator_.setModelValue(kPill, view_.pillVisible() ? 1 : 0);
    connect(&animator_, &Animator::frame, this, qOverload<>(&QWidget::update));

    blink_.wanted = [this] { return isVisible() && view_.runsOwnBlink(); };
    blink_.onEyes = [this](bool closed) { setEyes(closed); };
}

bool ZubWidget::offScreen() const
{
    // A widget whose window was never shown is drawn on demand (grabs, tests).
    return !isVisible() && window()->windowHandle();
}

void ZubWidget::setView(const ZubView &next)
{
    if (hasView_ && next.sameFields(view_))
        return; // nothing to draw anew
    const ZubView old = view_;
    view_ = next;
    view_.blinkState = old.blinkState;
    view_.animation = ZubAnimationState{};
    if (!hasView_) {
        // The first fields are where Zub starts: nothing to animate from.
        hasView_ = true;
        animator_.setModelValue(kLean, next.lean);
        animator_.setModelValue(kPill, next.pillVisible() ? 1 : 0);
        updateGeometry();
        updateBlinkLoop();
        update();
        return;
    }

    if (next.tick != old.tick)
        playPress();
    if (next.lean != old.lean)
        animator_.springTo(kLean, next.lean, kLeanSpring);
    else
        animator_.setModelValue(kLean, next.lean);
    if (next.mood != old.mood) {
        fromMood_ = old.mood;
        animator_.setModelValue(kMood, 0);
        animator_.springTo(kMood, 1, kMoodSpring);
    }
    if (next.hat != old.hat && (next.showsWornHatOnBand() || old.showsWornHatOnBand())) {
        // The hat taken off fades and shrinks as the new one fades and grows in.
        leavingHat_ = old.showsWornHatOnBand() ? old.hat : Hat::none;
        animator_.setModelValue(kHat, 0);
        animator_.springTo(kHat, 1, kMoodSpring);
    }
    if (next.pillVisible() != old.pillVisible())
        animator_.springTo(kPill, next.pillVisible() ? 1 : 0, kPillSpring);
    if (next.sizeHintChanged(old))
        updateGeometry();
    updateBlinkLoop();
    update();
}

void ZubWidget::playPress()
{
    KeyframeTrack y, x, hop, travel;
    y.cubic(0.95, 0.05).spring(1.025, 0.12, kSpringA).spring(1.0, 0.25, kSpringB);
    x.cubic(1.03, 0.05).spring(0.99, 0.12, kSpringA).spring(1.0, 0.25, kSpringB);
    hop.cubic(0, 0.06).cubic(3, 0.1).spring(0, 0.2, kSpringA);
    travel.cubic(0.06 * view_.size, 0.045).spring(0, 0.22, kTravelSpring);
    animator_.addKeyframes(kSquashY, kSquashY, y);
    animator_.addKeyframes(kSquashX, kSquashX, x);
    animator_.addKeyframes(kHop, kHop, hop);
    animator_.addKeyframes(kTravel, kTravel, travel);
    for (int i = 0; i < 3; ++i) {
        KeyframeTrack pop;
        pop.cubic(Pops::peakStretch(i), 0.07).spring(1.0, 0.3, kSpringB);
        animator_.addKeyframes(popKey(i), popKey(i), pop);
    }
}

ZubView ZubWidget::presentedView() const
{
    ZubView v = view_;
    ZubAnimationState &a = v.animation;
    a.squashX = animator_.presentationValue(kSquashX, 1);
    a.squashY = animator_.presentationValue(kSquashY, 1);
    a.hop = animator_.presentationValue(kHop, 0);
    a.topTravel = animator_.presentationValue(kTravel, 0);
    for (int i = 0; i < 3; ++i)
        a.popStretch[size_t(i)] = animator_.presentationValue(popKey(i), 1);
    v.lean = animator_.presentationValue(kLean, view_.lean);
    const double mood = animator_.presentationValue(kMood, 1);
    if (mood < 1 && fromMood_ != view_.mood) {
        a.fromMood = fromMood_;
        a.moodProgress = mood;
    }
    a.hatAppearance = animator_.presentationValue(kHat, 1);
    if (a.hatAppearance < 1 && leavingHat_ != Hat::none)
        a.leavingHat = leavingHat_;
    a.pillAppearance = std::clamp(animator_.presentationValue(kPill, view_.pillVisible() ? 1 : 0), 0.0, 1.0);
    if (v.runsOwnBlink())
        a.blinkAmount = std::clamp(animator_.presentationValue(kBlink, view_.blinkState ? 1 : 0), 0.0, 1.0);
    return v;
}

QSize ZubWidget::sizeHint() const
{
    // The drawing's margin stays inside the widget, so nothing is cut.
    const QSizeF s = view_.drawingSize();
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void ZubWidget::paintEvent(QPaintEvent *)
{
    const ZubView v = presentedView();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF s = v.layoutSize();
    p.translate((width() - s.width()) / 2, (height() - s.height()) / 2);
    v.paint(p);
}

void ZubWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Back on screen: whatever moved meanwhile is drawn as it is now.
    animator_.setSuspended(false);
    updateBlinkLoop();
}

void ZubWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    animator_.setSuspended(offScreen());
    // A blink under way still opens the eyes before the loop ends.
    updateBlinkLoop();
}

void ZubWidget::updateBlinkLoop()
{
    blink_.update();
    if (!blink_.scheduled() && view_.blinkState) {
        view_.blinkState = false;
        animator_.setModelValue(kBlink, 0);
    }
}

void ZubWidget::setEyes(bool closed)
{
    view_.blinkState = closed;
    if (closed)
        animator_.easeTo(kBlink, 1, 0.06, TimingCurve::easeIn());
    else
        animator_.easeTo(kBlink, 0, 0.08, TimingCurve::easeOut());
}

} // namespace dorvali
