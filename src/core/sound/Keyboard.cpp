#include "core/sound/Keyboard.h"
#include "core/Color.h"

namespace dorvali {

namespace {

using W = Recipe::Wave;
using S = Recipe::Special;

Keyboard make(const char *id, const char *name, const char *blurb, uint32_t top, uint32_t side,
              double filterHz, double q, double decay, double noise, double toneHz, W wave,
              double toneDecay, bool bell, S special)
{
    return Keyboard{QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(blurb), top,
                    side,
                    Recipe{filterHz, q, decay, noise, toneHz, wave, toneDecay, bell, special, 1.0}};
}

QList<Keyboard> buildAll()
{
    return {
        make("classic", "Classic", "The honest, office-grade clack.", 0x3C3C44, 0x202026,
             1300, 2.2, 0.06, 0.85, 200, W::sine, 0.04, false, S::none()),
        make("creamy", "Creamy", "Soft, rounded and warm.", 0xF7ECDC, 0xE2CCAD,
             900, 1.2, 0.07, 0.9, 180, W::sine, 0.05, false, S::none()),
        make("clicky", "Clicky", "A sharp, confident click.", 0x5D92F7, 0x3563D8,
             3600, 4.0, 0.03, 1.0, 2200, W::square, 0.012, false, S::none()),
        make("bouncy", "Bouncy", "Springy little boings.", 0xF8AACB, 0xE27AA6,
             1200, 2.0, 0.02, 0.2, 520, W::sine, 0.09, false, S::none()),
        make("softie", "Softie", "Pillowy, dampened, cosy.", 0xC9ABF8, 0x9A77E6,
             600, 0.7, 0.06, 0.6, 0, W::sine, 0.05, false, S::none()),
        make("mechanical", "Mechanical", "Crisp tactile bump.", 0x4B4B54, 0x2A2A31,
             1600, 3.0, 0.05, 0.8, 260, W::triangle, 0.03, false, S::none()),
        make("twinkle", "Twinkle", "Tiny marbles on a glass desk.", 0x9CADF8, 0x6F7FE6,
             6000, 2.0, 0.015, 0.2, 3200, W::sine, 0.12, true, S::none()),
        make("dreamy", "Dreamy", "Plays a lullaby as you type.", 0xEEAAF1, 0xB58AF0,
             0, 1.0, 0.05, 0, 0, W::sine, 0.9, false, S::tonal(Recipe::Tonal::chime)),
        make("pixel", "Pixel", "Chunky 8-bit blips.", 0x88D65C, 0x55A535,
             0, 1.0, 0.05, 0, 880, W::square, 0.09, false, S::arcade()),
        make("retro", "Retro", "Hollow, knocky, rhythmic.", 0xF1E5D2, 0xD2BFA2,
             1500, 5.0, 0.03, 0.3, 620, W::sine, 0.07, false, S::none()),
    };
}

} // namespace

const QList<Keyboard> &Keyboard::all()
{
    static const QList<Keyboard> keyboards = buildAll();
    return keyboards;
}

const Keyboard &Keyboard::named(const QString &id)
{
    const QList<Keyboard> &list = all();
    for (const Keyboard &k : list) {
        if (k.id == id)
            return k;
    }
    return list.at(2);
}

Keyboard Keyboard::custom(const CustomSound &sound)
{
    return Keyboard{QStringLiteral("custom"), QStringLiteral("Mine"),
                    QString::fromUtf8("Your own sound. Tune it in Settings \u203A Sounds."),
                    sound.color, mixHex(sound.color, 0x000000, 0.22), sound.recipe()};
}

size_t qHash(const Keyboard &k, size_t seed) noexcept
{
    return qHashMulti(seed, k.id, k.name, k.blurb, k.topHex, k.sideHex, k.recipe);
}

} // namespace dorvali
