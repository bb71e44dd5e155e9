#pragma once
#include <cstdint>

namespace dorvali {

// Source of random numbers where behaviour draws them, so tests can pin them.
class Random {
public:
    virtual ~Random() = default;
    // Uniform in the closed range [lo, hi].
    virtual double uniform(double lo, double hi) = 0;
    // Uniform integer in [lo, hi].
    virtual int64_t uniformInt(int64_t lo, int64_t hi) = 0;
};

} // namespace dorvali
