#include "platform/linux/SystemRandom.h"

namespace dorvali {

SystemRandom::SystemRandom() : engine_(std::random_device{}()) {}

double SystemRandom::uniform(double lo, double hi)
{
    if (!(hi > lo))
        return lo;
    return std::uniform_real_distribution<double>(lo, std::nextafter(hi, hi + 1.0))(engine_);
}

int64_t SystemRandom::uniformInt(int64_t lo, int64_t hi)
{
    if (hi <= lo)
        return lo;
    return std::uniform_int_distribution<int64_t>(lo, hi)(engine_);
}

} // namespace dorvali
