#include "core/sound/Noise.h"

namespace dorvali {

namespace {

using W = Recipe::Wave;
using S = Recipe::Special;

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

Noise make(const char *id, const char *name, const char *blurb, uint32_t color, double filterHz,
           double q, double decay, double noise, double toneHz, W wave, double toneDecay,
           bool bell, S special)
{
    return Noise{QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(blurb), color,
                 Recipe{filterHz, q, decay, noise, toneHz, wave, toneDecay, bell, special, 1.0}};
}

QList<Noise> buildAll()
{
    return {
        make("bubble", "Bubble", "Bubble wrap, forever.", rgb(180, 155, 255),
             900, 3.0, 0.02, 0.3, 0, W::sine, 0.05, false, S::pop()),
        make("marshmallow", "Marshmallow", "A squish you can almost feel.", rgb(234, 223, 214),
             500, 0.6, 0.08, 0.5, 0, W::sine, 0.05, false, S::none()),
        make("squeeze", "Squeeze", "Rubber-toy squeaks.", rgb(242, 122, 166),
             0, 1.0, 0.05, 0, 900, W::triangle, 0.12, false, S::none()),
        make("winter", "Winter", "Frosty little bells.", rgb(111, 180, 234),
             7000, 1.0, 0.02, 0.1, 2600, W::sine, 0.5, true, S::none()),
        make("sparkle", "Sparkle", "A twinkle on every tap.", rgb(245, 184, 46),
             0, 1.0, 0.05, 0, 0, W::sine, 0.9, false, S::tonal(Recipe::Tonal::chime)),
        make("slime", "Slime", "Gloopy, drippy, gross. Lovely.", rgb(108, 198, 58),
             0, 1.0, 0.05, 0, 0, W::sine, 0.05, false, S::drip()),
    };
}

} // namespace

const QList<Noise> &Noise::all()
{
    static const QList<Noise> noises = buildAll();
    return noises;
}

const Noise &Noise::named(const QString &id)
{
    const QList<Noise> &list = all();
    for (const Noise &n : list) {
        if (n.id == id)
            return n;
    }
    return list.at(0);
}

size_t qHash(const Noise &n, size_t seed) noexcept
{
    return qHashMulti(seed, n.id, n.name, n.blurb, n.color, n.recipe);
}

} // namespace dorvali
