#pragma once
#include "mascot/anim/Spring.h"
#include "mascot/anim/TimingCurve.h"

#include <vector>

namespace dorvali {

// A sequence of key frames for one value. Each segment moves from where the
// previous one ended to its target in its duration, either along a timing
// curve or with a spring; the last segment ends exactly on its target.
class KeyframeTrack {
public:
    struct Segment {
        enum class Kind { curve, spring } kind;
        double target;
        double duration;
        TimingCurve curve = TimingCurve::easeInEaseOut();
        Spring spring = Spring(0.5, 1);
    };

    KeyframeTrack &cubic(double target, double duration,
                         TimingCurve curve = TimingCurve::easeInEaseOut());
    KeyframeTrack &linear(double target, double duration);
    KeyframeTrack &spring(double target, double duration, Spring spring);

    double duration() const;
    // Value `t` seconds after the start, starting from `from`.
    double value(double t, double from) const;
    double finalValue(double from) const;
    const std::vector<Segment> &segments() const { return segments_; }

private:
    std::vector<Segment> segments_;
};

} // namespace dorvali
