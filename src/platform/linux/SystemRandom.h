#pragma once
#include "platform/Random.h"
#include <cmath>
#include <random>

namespace dorvali {

class SystemRandom final : public Random {
public:
    SystemRandom();
    double uniform(double lo, double hi) override;
    int64_t uniformInt(int64_t lo, int64_t hi) override;

private:
    std::mt19937_64 engine_;
};

} // namespace dorvali
