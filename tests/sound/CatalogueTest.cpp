#include "core/Color.h"
#include "core/sound/CustomSound.h"
#include "core/sound/Keyboard.h"
#include "core/sound/Noise.h"
#include "core/sound/NoiseBinding.h"
#include "core/sound/Synth.h"
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <unordered_set>

using namespace dorvali;

namespace {

QStringList ids(const auto &list)
{
    QStringList out;
    for (const auto &e : list)
        out << e.id;
    return out;
}

TEST(Catalogue, KeyboardsAndNoisesInDisplayOrder)
{
    EXPECT_EQ(ids(Keyboard::all()),
              QStringList({"classic", "creamy", "clicky", "bouncy", "softie", "mechanical",
                           "twinkle", "dreamy", "pixel", "retro"}));
    EXPECT_EQ(ids(Noise::all()),
              QStringList({"bubble", "marshmallow", "squeeze", "winter", "sparkle", "slime"}));
    for (const Keyboard &k : Keyboard::all())
        EXPECT_EQ(k.recipe.toneLevel, 1.0);
}

TEST(Catalogue, SampleEntries)
{
    const Keyboard &twinkle = Keyboard::named("twinkle");
    EXPECT_EQ(twinkle.name, "Twinkle");
    EXPECT_EQ(twinkle.blurb, "Tiny marbles on a glass desk.");
    EXPECT_EQ(twinkle.topHex, 0x9CADF8u);
    EXPECT_EQ(twinkle.sideHex, 0x6F7FE6u);
    EXPECT_EQ(twinkle.recipe, (Recipe{6000, 2.0, 0.015, 0.2, 3200, Recipe::Wave::sine, 0.12, true,
                                      Recipe::Special::none(), 1.0}));
    EXPECT_EQ(Keyboard::named("dreamy").recipe.special, Recipe::Special::tonal(Recipe::Tonal::chime));

    const Noise &slime = Noise::named("slime");
    EXPECT_EQ(slime.name, "Slime");
    EXPECT_EQ(slime.blurb, "Gloopy, drippy, gross. Lovely.");
    EXPECT_EQ(slime.color, 0x6CC63Au); // 108, 198, 58
    EXPECT_EQ(slime.recipe.special, Recipe::Special::drip());
}

TEST(Catalogue, LookupFallBacks)
{
    for (const char *id : {"custom", "", "nope"})
        EXPECT_EQ(Keyboard::named(id).id, "clicky") << id;
    EXPECT_EQ(Noise::named("nope").id, "bubble");
    EXPECT_EQ(Noise::named("").id, "bubble");
    EXPECT_EQ(Noise::named("winter").id, "winter");
}

TEST(NoiseBinding, RawStringsAndLabels)
{
    const struct {
        NoiseBinding binding;
        const char *raw;
        const char *label;
    } cases[] = {
        {NoiseBinding::none, "none", "Nothing"},
        {NoiseBinding::space, "space", "Space"},
        {NoiseBinding::enter, "enter", "Return"},
        {NoiseBinding::deleteKey, "delete", "Delete"},
        {NoiseBinding::all, "all", "Every key"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(noiseBindingRawValue(c.binding), c.raw);
        EXPECT_EQ(noiseBindingLabel(c.binding), c.label);
        EXPECT_EQ(noiseBindingFromRaw(c.raw), c.binding);
    }
    for (const char *bad : {"", "None", "deleteKey", "every"})
        EXPECT_FALSE(noiseBindingFromRaw(bad).has_value()) << bad;
}

TEST(Recipe, EqualityAndHashCoverTheTonalVoice)
{
    Recipe chime = Keyboard::named("dreamy").recipe;
    Recipe piano = chime;
    piano.special = Recipe::Special::tonal(Recipe::Tonal::piano);
    EXPECT_NE(chime, piano);
    std::unordered_set<Recipe> set{chime, piano};
    EXPECT_EQ(set.size(), 2u);

    // The voice is no part of a non-tonal special.
    Recipe a = Keyboard::named("classic").recipe;
    Recipe b = a;
    b.special.voice = Recipe::Tonal::piano;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    Recipe c = a;
    c.toneLevel = 1.1;
    EXPECT_NE(a, c);
}

TEST(CustomSound, DefaultRecipe)
{
    const Recipe r = CustomSound{}.recipe();
    EXPECT_DOUBLE_EQ(r.toneHz, 120.0 * std::pow(20.0, 0.42));
    EXPECT_DOUBLE_EQ(r.filterHz, std::pow(0.5, 1.6) * 6500 + 400);
    EXPECT_DOUBLE_EQ(r.q, 2.3);
    EXPECT_DOUBLE_EQ(r.decay, 0.09 * 0.35 + 0.015);
    EXPECT_DOUBLE_EQ(r.toneDecay, 0.14 * 0.35 + 0.01);
    EXPECT_DOUBLE_EQ(r.noise, 0.75);
    EXPECT_EQ(r.wave, Recipe::Wave::sine);
    EXPECT_FALSE(r.bell);
    EXPECT_EQ(r.special, Recipe::Special::none());
    EXPECT_DOUBLE_EQ(r.toneLevel, 1.4 * 0.45);
}

TEST(CustomSound, ThresholdsAndWaveIndex)
{
    CustomSound s;
    s.body = 0.03; // strictly greater is needed for a tone
    s.clack = 0.02;
    Recipe r = s.recipe();
    EXPECT_EQ(r.toneHz, 0.0);
    EXPECT_EQ(r.noise, 0.1); // the faint fall-back click

    s.body = 0.031;
    r = s.recipe();
    EXPECT_GT(r.toneHz, 0.0);
    EXPECT_EQ(r.noise, 0.0);

    const struct {
        int index;
        Recipe::Wave wave;
    } waves[] = {{-3, Recipe::Wave::sine}, {0, Recipe::Wave::sine}, {1, Recipe::Wave::triangle},
                 {2, Recipe::Wave::square}, {7, Recipe::Wave::square}};
    for (const auto &w : waves) {
        s.wave = w.index;
        EXPECT_EQ(s.recipe().wave, w.wave) << w.index;
    }
}

TEST(CustomSound, OutOfRangeValuesAreClampedInTheRecipeOnly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    CustomSound wild;
    wild.pitch = 5;
    wild.body = 1e308;
    wild.brightness = -2;
    wild.clack = 7;
    wild.length = -3;
    CustomSound edges;
    edges.pitch = 1;
    edges.body = 1;
    edges.brightness = 0;
    edges.clack = 1;
    edges.length = 0;
    EXPECT_EQ(wild.recipe(), edges.recipe());
    EXPECT_EQ(wild.pitch, 5); // the stored value stays as stored

    CustomSound notANumber;
    notANumber.pitch = nan;
    notANumber.body = nan;
    notANumber.brightness = nan;
    notANumber.clack = inf; // non-finite values take their defaults
    notANumber.length = -inf;
    EXPECT_EQ(notANumber.recipe(), CustomSound{}.recipe());

    // A negative length used to make the envelope grow; now it decays as at 0.
    CustomSound longNegative;
    longNegative.length = -1000;
    const auto s = render(longNegative.recipe(), KeyKind::enter, 1);
    EXPECT_LT(s.size(), 57600u);
    EXPECT_LT(std::abs(s.back()), 0.01f);
}

TEST(CustomSound, MineKeyboard)
{
    CustomSound s;
    s.color = 0x3366CC;
    const Keyboard k = Keyboard::custom(s);
    EXPECT_EQ(k.id, "custom");
    EXPECT_EQ(k.name, "Mine");
    EXPECT_EQ(k.blurb, QString::fromUtf8("Your own sound. Tune it in Settings \xE2\x80\xBA Sounds."));
    EXPECT_EQ(k.topHex, 0x3366CCu);
    EXPECT_EQ(k.sideHex, mixHex(0x3366CC, 0x000000, 0.22));
    EXPECT_EQ(k.recipe, s.recipe());
}

} // namespace
