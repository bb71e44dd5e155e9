/*
 * Works out animated values from the clock on demand: an entry keeps its start time and
 * parameters, and presentationValue() combines the entries still running with the model value. New
 * entries go through add(), which takes frames unless suspended and emits frame() at once. From
 * then on step() drops what has ended and emits frame() again.
 */
#include "mascot/anim/Animator.h"

#include "platform/Clock.h"

namespace dorvali {

Animator::Animator(const Clock &clock, QObject *parent) : QObject(parent), FrameDriven(clock) {}

Animator::~Animator() = default;

void Animator::advanceFrame(double) { step(); }

void Animator::setModelValue(const QString &property, double value)
{
    model_.insert(property, value);
}

double Animator::modelValue(const QString &property, double fallback) const
{
    return model_.value(property, fallback);
}

double Animator::valueOf(const Running &r, double now) const
{
    const double t = now - r.start;
    switch (r.kind) {
    case Running::Kind::keyframes:
        return r.track.value(t, r.from);
    case Running::Kind::spring:
        return r.offset * (1 - r.spring.progress(t));
    case Running::Kind::curve:
        return r.offset * (1 - r.curve.value(r.duration > 0 ? t / r.duration : 1));
    }
    return 0;
}

double Animator::presentationValue(const QString &property, double fallback) const
{
    const double now = clock_.monotonic();
    double base = modelValue(property, fallback);
    double additive = 0;
    quint64 latest = 0;
    for (const Running &r : animations_) {
        if (r.property != property || now - r.start >= r.duration)
            continue;
        if (r.additive) {
            additive += valueOf(r, now);
        } else if (r.order >= latest) {
            // The hash has no useful order, so the counter decides which absolute animation wins:
            // the one added last.
            latest = r.order;
            base = valueOf(r, now);
        }
    }
    return base + additive;
}

void Animator::add(const QString &key, Running r)
{
    r.order = ++counter_;
    animations_.insert(key, std::move(r));
    if (!suspended())
        takeFrames();
    // A slot of frame() may add an animation during a step; this nested signal must not count as a
    // step, and the outer flag is put back afterwards.
    const bool outer = stepping_;
    stepping_ = false;
    emit frame();
    stepping_ = outer;
}

void Animator::addKeyframes(const QString &key, const QString &property, const KeyframeTrack &track)
{
    Running r;
    r.property = property;
    r.from = presentationValue(property);
    r.start = clock_.monotonic();
    r.duration = track.duration();
    r.additive = false;
    r.track = track;
    r.kind = Running::Kind::keyframes;
    add(key, std::move(r));
}

Animator::Running Animator::moveModelValue(const QString &property, double target, double duration)
{
    Running r;
    r.property = property;
    // Read before the model value moves, so the drawing doesn't jump: from 2 to 10 the offset is
    // -8, and at half progress 10 - 8 × 0.5 = 6 is drawn.
    r.offset = presentationValue(property, target) - target;
    model_.insert(property, target);
    r.start = clock_.monotonic();
    r.duration = duration;
    r.additive = true;
    return r;
}

void Animator::springTo(const QString &property, double target, Spring spring)
{
    Running r = moveModelValue(property, target, spring.settlingTime());
    r.spring = spring;
    r.kind = Running::Kind::spring;
    add(property, std::move(r));
}

void Animator::easeTo(const QString &property, double target, double duration, TimingCurve curve)
{
    Running r = moveModelValue(property, target, duration);
    r.curve = curve;
    r.kind = Running::Kind::curve;
    add(property, std::move(r));
}

void Animator::removeAll()
{
    // Values drop to their model values at once, with no frame() to tell the owner.
    animations_.clear();
    stopFrames();
}

void Animator::step()
{
    const double now = clock_.monotonic();
    for (auto it = animations_.begin(); it != animations_.end();) {
        if (now - it->start >= it->duration)
            it = animations_.erase(it);
        else
            ++it;
    }
    // Stopping comes before the signal, so an animation added by a slot can take frames again.
    // This last frame() shows the resting values.
    if (animations_.isEmpty())
        stopFrames();
    const bool outer = stepping_;
    stepping_ = true;
    emit frame();
    stepping_ = outer;
}

} // namespace dorvali
