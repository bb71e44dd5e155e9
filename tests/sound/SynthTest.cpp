#include "SoundTestHelpers.h"
#include "core/sound/CustomSound.h"
#include "core/sound/Keyboard.h"
#include "core/sound/Noise.h"
#include "core/sound/Synth.h"
#include <gtest/gtest.h>
#include <limits>

using namespace dorvali;
using dorvali::test::peak;
using dorvali::test::zeroCrossingHz;

namespace {

Recipe keyboard(const char *id) { return Keyboard::named(QString::fromLatin1(id)).recipe; }
Recipe noise(const char *id) { return Noise::named(QString::fromLatin1(id)).recipe; }

TEST(SplitMix64, FirstDrawsOfSeedOne)
{
    SplitMix64 rng(1);
    EXPECT_NEAR(rng.next(), 0.745782, 5e-7);
    EXPECT_NEAR(rng.next(), 0.971003, 5e-7);
    EXPECT_NEAR(rng.next(), 0.444359, 5e-7);
}

TEST(SplitMix64, JitterAndFirstNoiseInput)
{
    SplitMix64 one(1);
    EXPECT_NEAR((one.next() - 0.5) * 0.12 + 1.0, 1.029494, 5e-7);
    EXPECT_NEAR(2.0 * one.next() - 1.0, 0.942006, 5e-7);
    SplitMix64 eight(8);
    EXPECT_NEAR((eight.next() - 0.5) * 0.12 + 1.0, 1.013434, 5e-7);
}

TEST(Render, SameInputsGiveBitIdenticalSamplesAndSeedsDiffer)
{
    const Recipe r = keyboard("classic");
    EXPECT_EQ(render(r, KeyKind::key, 1), render(r, KeyKind::key, 1));
    EXPECT_NE(render(r, KeyKind::key, 1), render(r, KeyKind::key, 8));
}

TEST(Render, LengthsOfBuiltInSounds)
{
    struct Case {
        const char *what;
        Recipe recipe;
        KeyKind kind;
        std::optional<int> note;
        size_t length;
    };
    const Case cases[] = {
        {"classic key: tone outlasts noise", keyboard("classic"), KeyKind::key, {}, 4320},
        {"classic space: noise outlasts tone", keyboard("classic"), KeyKind::space, {}, 5568},
        {"dreamy note: main note", keyboard("dreamy"), KeyKind::key, 4, 45600},
        {"twinkle key: tone over bell, 8159 not 8160", keyboard("twinkle"), KeyKind::key, {}, 8159},
        {"pixel key", keyboard("pixel"), KeyKind::key, {}, 7920},
        {"pixel space (an octave lower)", keyboard("pixel"), KeyKind::space, {}, 7920},
        {"bubble pop", noise("bubble"), KeyKind::key, {}, 5280},
        {"slime drip", noise("slime"), KeyKind::key, {}, 8159},
    };
    for (const Case &c : cases)
        EXPECT_EQ(render(c.recipe, c.kind, 1, c.note).size(), c.length) << c.what;
}

TEST(Render, FirstSamplesFollowTheFilterAndToneFormulas)
{
    // "classic", key, seed 1, worked out step by step: the jitter from the
    // first draw, then one draw per noise sample through the band-pass, plus
    // the 200 Hz sine under its 4 ms attack.
    const Recipe r = keyboard("classic");
    SplitMix64 rng(1);
    const double d = (rng.next() - 0.5) * 0.12 + 1.0;
    const double twoPi = 6.283185307179586;
    const double w0 = twoPi * (1300.0 * d) / 48000.0;
    const double alpha = std::sin(w0) / (2.0 * 2.2);
    const double a0 = 1.0 + alpha;
    double x[3], y[3];
    for (double &v : x)
        v = 2.0 * rng.next() - 1.0;
    y[0] = (alpha / a0) * x[0];
    y[1] = (alpha / a0) * x[1] + (2.0 * std::cos(w0) / a0) * y[0];
    y[2] = (alpha / a0) * x[2] + (-alpha / a0) * x[0] + (2.0 * std::cos(w0) / a0) * y[1]
        - ((1.0 - alpha) / a0) * y[0];

    const auto s = render(r, KeyKind::key, 1);
    ASSERT_GE(s.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const double t = i / 48000.0;
        const double noise = std::exp(-6.9 * t / 0.06) * 0.85 * y[i];
        const double phase = (i + 1) * (200.0 * d) / 48000.0;
        const double tone = (t / 0.004) * std::sin(twoPi * (phase - std::floor(phase))) * 0.35;
        EXPECT_FLOAT_EQ(s[size_t(i)], float(noise) + float(tone)) << i;
    }
    EXPECT_NE(s[0], 0.0f); // the noise starts at once, the tone from silence
}

TEST(Render, ARecipeWithoutSoundGivesOneSilentSample)
{
    Recipe r;
    r.noise = 0;
    r.toneHz = 0;
    r.special = Recipe::Special::none();
    EXPECT_EQ(render(r, KeyKind::key, 1), std::vector<float>{0.0f});
}

TEST(Render, EveryBuiltInSoundStaysWithinRange)
{
    for (const Keyboard &k : Keyboard::all()) {
        for (KeyKind kind : allKeyKinds) {
            const auto s = render(k.recipe, kind, 22, k.recipe.isTonal() ? std::optional<int>(7) : std::nullopt);
            EXPECT_TRUE(dorvali::test::allFiniteWithin(s, 1.0f)) << k.id.toStdString();
            EXPECT_GE(s.size(), 1u);
            EXPECT_LE(s.size(), 57600u);
        }
    }
}

TEST(Render, ArcadeSecondBlipStartsAt2160)
{
    const auto s = render(keyboard("pixel"), KeyKind::key, 1);
    // The first blip has died away (< 0.0005) before the second one starts.
    EXPECT_LT(peak(s, 2000, 2160), 0.001f);
    // 4 ms later the second blip is at full level (0.1).
    EXPECT_NEAR(peak(s, 2160 + 192, 2160 + 400), 0.1f, 0.01f);
}

TEST(Render, ArcadeSpaceBlipsAreAnOctaveLower)
{
    const double key = zeroCrossingHz(render(keyboard("pixel"), KeyKind::key, 1), 200, 2000);
    const double space = zeroCrossingHz(render(keyboard("pixel"), KeyKind::space, 1), 200, 2000);
    EXPECT_NEAR(key / space, 2.0, 0.05);
}

TEST(Render, TonalPitches)
{
    const Recipe dreamy = keyboard("dreamy");
    // Delete plays an octave down: note 12 sounds at the base, 784 Hz.
    EXPECT_NEAR(zeroCrossingHz(render(dreamy, KeyKind::deleteKey, 12, 12), 480, 9600), 784.0, 8.0);
    EXPECT_NEAR(zeroCrossingHz(render(dreamy, KeyKind::key, 12, 12), 480, 9600), 1568.0, 12.0);
    // Without a note: space plays step 0, other kinds step 12.
    EXPECT_NEAR(zeroCrossingHz(render(dreamy, KeyKind::space, 1), 480, 9600), 784.0, 8.0);
    EXPECT_EQ(render(dreamy, KeyKind::enter, 1), render(dreamy, KeyKind::enter, 1, 12));
    // Note 3 is not on the chime scale: it plays the entry at index 3, step 7.
    EXPECT_EQ(render(dreamy, KeyKind::key, 5, 3), render(dreamy, KeyKind::key, 5, 7));
    // Notes take no jitter from the seed.
    EXPECT_EQ(render(dreamy, KeyKind::key, 1, 4), render(dreamy, KeyKind::key, 8, 4));

    Recipe piano = dreamy;
    piano.special = Recipe::Special::tonal(Recipe::Tonal::piano);
    EXPECT_NEAR(zeroCrossingHz(render(piano, KeyKind::space, 1, 0), 480, 9600), 523.25, 8.0);
    // Step 5 is on the piano scale (a fourth up).
    EXPECT_NEAR(zeroCrossingHz(render(piano, KeyKind::key, 1, 5), 480, 9600), 523.25 * std::pow(2.0, 5 / 12.0), 8.0);
}

TEST(Render, DripTakesItsPitchFromTheDrawAfterTheNoise)
{
    // Seed 1: the second draw is 0.971003, so the drip starts at 1185.5 Hz
    // (the third draw would give 922 Hz). Over the first 10 ms the rising
    // pitch averages about 4 % above its start.
    const auto s = render(noise("slime"), KeyKind::key, 1);
    const double f0 = 700.0 + 500.0 * 0.971003;
    EXPECT_NEAR(zeroCrossingHz(s, 0, 480), f0 * 1.04, 60.0);
}

TEST(Render, DripWithNoiseDrawsItsPitchAfterTheLastNoiseSample)
{
    Recipe r = noise("slime");
    r.filterHz = 900;
    r.decay = 0.02;
    r.noise = 0.3;
    const int noiseSamples = int((0.02 + 0.02) * 48000);
    SplitMix64 rng(1);
    for (int i = 0; i < 1 + noiseSamples; ++i)
        rng.next(); // the jitter, then one per noise sample
    const double f0 = 700.0 + 500.0 * rng.next(); // 871 Hz (the second draw would give 1186 Hz)

    // After the noise has ended only the drip sounds; 42 to 52 ms in it has
    // risen by about 2.6^(46.7 / 120).
    const auto s = render(r, KeyKind::key, 1);
    ASSERT_EQ(s.size(), 8159u);
    EXPECT_NEAR(zeroCrossingHz(s, 2000, 2480), f0 * std::pow(2.6, 0.0467 / 0.12), 80.0);
}

TEST(Render, KindGains)
{
    const Recipe r = keyboard("classic");
    // Space and Return shape the sound alike; Return is 1.15 times louder and clipped.
    const auto space = render(r, KeyKind::space, 15);
    const auto enter = render(r, KeyKind::enter, 15);
    ASSERT_EQ(space.size(), enter.size());
    for (size_t i = 0; i < space.size(); ++i)
        ASSERT_EQ(enter[i], std::clamp(space[i] * 1.15f, -1.0f, 1.0f)) << i;
    EXPECT_LE(peak(render(r, KeyKind::modifier, 15)), 0.6f);
}

TEST(Render, NoiseCentreIsCappedAt21600Hz)
{
    Recipe a = keyboard("classic");
    a.filterHz = 40000;
    Recipe b = a;
    b.filterHz = 90000;
    EXPECT_EQ(render(a, KeyKind::key, 1), render(b, KeyKind::key, 1));
}

TEST(Render, OutOfRangeDurationsSaturate)
{
    Recipe r = keyboard("classic");
    r.decay = 1e300;
    r.toneDecay = std::numeric_limits<double>::infinity();
    const auto s = render(r, KeyKind::key, 1);
    EXPECT_EQ(s.size(), 57600u);
    EXPECT_TRUE(dorvali::test::allFiniteWithin(s, 1.0f));

    r.decay = std::numeric_limits<double>::quiet_NaN();
    r.toneDecay = -5;
    EXPECT_EQ(render(r, KeyKind::key, 1).size(), 1u);
}

} // namespace
