#include "core/sound/CustomSound.h"
#include <algorithm>
#include <cmath>

namespace dorvali {

namespace {

double slider(double value, double fallback)
{
    if (!std::isfinite(value))
        return fallback;
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

Recipe CustomSound::recipe() const
{
    const CustomSound defaults;
    const double p = slider(pitch, defaults.pitch);
    const double bo = slider(body, defaults.body);
    const double br = slider(brightness, defaults.brightness);
    const double cl = slider(clack, defaults.clack);
    const double le = slider(length, defaults.length);

    Recipe r;
    double noiseFallback;
    if (bo > 0.03) {
        r.toneHz = 120.0 * std::pow(20.0, p);
        noiseFallback = 0.0;
    } else {
        r.toneHz = 0.0;
        noiseFallback = 0.1;
    }
    r.filterHz = std::pow(br, 1.6) * 6500.0 + 400.0;
    r.q = 3.0 * br + 0.8;
    r.decay = 0.09 * le + 0.015;
    r.toneDecay = 0.14 * le + 0.01;
    r.noise = cl > 0.02 ? cl : noiseFallback;
    r.wave = wave <= 0 ? Recipe::Wave::sine : wave == 1 ? Recipe::Wave::triangle : Recipe::Wave::square;
    r.bell = false;
    r.special = Recipe::Special::none();
    r.toneLevel = 1.4 * bo;
    return r;
}

size_t qHash(const CustomSound &s, size_t seed) noexcept
{
    return qHashMulti(seed, s.pitch, s.body, s.brightness, s.clack, s.length, s.wave, s.color);
}

} // namespace dorvali
