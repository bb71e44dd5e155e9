#pragma once

namespace dorvali {

// A damped spring of unit mass described by its response (the period of the
// undamped oscillation, seconds) and its damping fraction (1 = critically
// damped, below 1 overshoots). progress(t) is the analytic step response:
// the share of the way from start to target after t seconds, starting at rest.
class Spring {
public:
    constexpr Spring(double response, double dampingFraction)
        : response_(response), damping_(dampingFraction) {}

    double response() const { return response_; }
    double dampingFraction() const { return damping_; }
    double stiffness() const;
    double dampingCoefficient() const;

    // 0 at t = 0, tends to 1.
    double progress(double t) const;
    // The largest progress ever reached minus 1 (0 for damping ≥ 1).
    double overshoot() const;
    // Time after which the motion stays within `epsilon` of the target.
    double settlingTime(double epsilon = 0.001) const;

private:
    double response_, damping_;
};

} // namespace dorvali
