#pragma once
#include "platform/Random.h"
#include <deque>

namespace dorvali {

// Returns queued fractions (0…1) mapped into the asked range; 0.5 when empty.
class FakeRandom final : public Random {
public:
    double uniform(double lo, double hi) override { return lo + (hi - lo) * take(); }
    int64_t uniformInt(int64_t lo, int64_t hi) override
    {
        return lo + int64_t((double(hi - lo)) * take() + 0.5);
    }
    std::deque<double> fractions;

private:
    double take()
    {
        if (fractions.empty())
            return 0.5;
        double f = fractions.front();
        fractions.pop_front();
        return f;
    }
};

} // namespace dorvali
