#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace dorvali::test {

// Average frequency of a mostly pure tone between two sample positions, from
// its zero crossings.
inline double zeroCrossingHz(const std::vector<float> &s, size_t from, size_t to, double rate = 48000)
{
    int crossings = 0;
    for (size_t i = from + 1; i < to && i < s.size(); ++i) {
        if ((s[i - 1] < 0) != (s[i] < 0))
            ++crossings;
    }
    return crossings / 2.0 / (double(to - from) / rate);
}

inline float peak(const std::vector<float> &s, size_t from = 0, size_t to = SIZE_MAX)
{
    float m = 0;
    for (size_t i = from; i < to && i < s.size(); ++i)
        m = std::max(m, std::abs(s[i]));
    return m;
}

inline bool allFiniteWithin(const std::vector<float> &s, float limit)
{
    for (float v : s) {
        if (!std::isfinite(v) || std::abs(v) > limit)
            return false;
    }
    return true;
}

} // namespace dorvali::test
