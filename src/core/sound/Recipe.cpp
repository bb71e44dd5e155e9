#include "core/sound/Recipe.h"

namespace dorvali {

size_t qHash(const Recipe &r, size_t seed) noexcept
{
    // The voice takes part only for tonal recipes, matching equality.
    const int voice = r.special.isTonal() ? int(r.special.voice) : -1;
    return qHashMulti(seed, r.filterHz, r.q, r.decay, r.noise, r.toneHz, int(r.wave),
                      r.toneDecay, r.bell, int(r.special.kind), voice, r.toneLevel);
}

} // namespace dorvali
