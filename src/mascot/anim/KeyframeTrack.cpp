#include "mascot/anim/KeyframeTrack.h"

namespace dorvali {

namespace {

// Share of the way through a segment. A spring that has not settled when its
// time is up is stretched so that it arrives exactly then: the motion keeps the
// spring's shape (and overshoot) and the next key frame starts without a jump.
double progress(const KeyframeTrack::Segment &s, double local)
{
    if (s.kind == KeyframeTrack::Segment::Kind::curve)
        return s.curve.value(local / s.duration);
    const double end = s.spring.progress(s.duration);
    return end > 1e-9 ? s.spring.progress(local) / end : local / s.duration;
}

} // namespace

KeyframeTrack &KeyframeTrack::cubic(double target, double duration, TimingCurve curve)
{
    segments_.push_back({Segment::Kind::curve, target, duration, curve});
    return *this;
}

KeyframeTrack &KeyframeTrack::linear(double target, double duration)
{
    return cubic(target, duration, TimingCurve::linear());
}

KeyframeTrack &KeyframeTrack::spring(double target, double duration, Spring s)
{
    segments_.push_back({Segment::Kind::spring, target, duration, TimingCurve::linear(), s});
    return *this;
}

double KeyframeTrack::duration() const
{
    double d = 0;
    for (const Segment &s : segments_)
        d += s.duration;
    return d;
}

double KeyframeTrack::finalValue(double from) const
{
    return segments_.empty() ? from : segments_.back().target;
}

double KeyframeTrack::value(double t, double from) const
{
    double start = from;
    double segmentStart = 0;
    for (const Segment &s : segments_) {
        const double local = t - segmentStart;
        if (local < s.duration) {
            if (local <= 0)
                return start;
            return start + (s.target - start) * progress(s, local);
        }
        start = s.target;
        segmentStart += s.duration;
    }
    return finalValue(from);
}

} // namespace dorvali
