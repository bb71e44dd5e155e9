#pragma once
#include "mascot/anim/KeyframeTrack.h"
#include "mascot/anim/Spring.h"
#include "mascot/anim/TimingCurve.h"
#include "mascot/anim/FrameDriven.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

namespace dorvali {

class Clock;

// Animates named double values. Each value has a model value (where it rests)
// and a presentation value (what is drawn now). Animations are keyed by name:
// a new animation under a key replaces the one there. Key-frame animations set
// the presentation value outright; spring and eased animations are additive:
// they add an offset that decays to zero on top of the model value, so
// overlapping changes blend smoothly. Finished animations are removed and the
// value returns to its model value. The process's frame clock drives all of
// them, only while something moves and the animator is not suspended;
// frame() tells the owner to redraw.
class Animator : public QObject, public FrameDriven {
    Q_OBJECT
public:
    explicit Animator(const Clock &clock, QObject *parent = nullptr);
    ~Animator() override;

    void setModelValue(const QString &property, double value);
    double modelValue(const QString &property, double fallback = 0) const;
    double presentationValue(const QString &property, double fallback = 0) const;

    // Plays `track` on `property`, starting from its present value.
    void addKeyframes(const QString &key, const QString &property, const KeyframeTrack &track);
    // Moves the model value to `target` and springs the presentation there
    // from where it is now.
    void springTo(const QString &property, double target, Spring spring);
    // The same with a timing curve over a fixed duration.
    void easeTo(const QString &property, double target, double duration, TimingCurve curve);

    void removeAll();
    bool isAnimating() const override { return !animations_.isEmpty(); }
    void step() override;
    // Whether the frame() being emitted is a step (a frame of the clock, or
    // a test's step) rather than the one a newly added animation emits.
    bool stepping() const { return stepping_; }

signals:
    void frame();

private:
    struct Running {
        QString property;
        double start;
        double duration;
        bool additive;
        // Absolute: the track from `from`. Additive: offset × (1 − progress).
        KeyframeTrack track;
        double from = 0;
        double offset = 0;
        enum class Kind { keyframes, spring, curve } kind;
        Spring spring = Spring(1, 1);
        TimingCurve curve = TimingCurve::linear();
        quint64 order = 0;
    };

    // An additive animation that starts where `property` is drawn now, after
    // moving its model value to `target`.
    Running moveModelValue(const QString &property, double target, double duration);
    void add(const QString &key, Running r);
    double valueOf(const Running &r, double now) const;
    void advanceFrame(double now) override;

    QHash<QString, double> model_;
    QHash<QString, Running> animations_;
    quint64 counter_ = 0;
    bool stepping_ = false;
};

} // namespace dorvali
