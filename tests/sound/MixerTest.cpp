#include "core/sound/Mixer.h"
#include <cmath>
#include <numbers>
#include <gtest/gtest.h>
#include <atomic>
#include <limits>
#include <thread>

using namespace dorvali;

namespace {

// The mixer's clock, in the test's hands: sounds scheduled one after the
// other count as scheduled together unless a test moves it.
std::atomic<int64_t> mixerNs{0};
int64_t mixerNow() { return mixerNs.load(); }

SoundBuffer constant(float value, size_t n)
{
    return std::make_shared<const std::vector<float>>(n, value);
}

SoundBuffer sine(double hz, size_t n)
{
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = float(0.9 * std::sin(6.283185307179586 * hz * double(i) / 48000.0));
    return std::make_shared<const std::vector<float>>(std::move(s));
}

std::vector<float> pull(Mixer &m, int frames)
{
    std::vector<float> out(size_t(frames) * 2, 123.0f);
    m.render(out.data(), frames);
    return out;
}

TEST(Mixer, PanGainsFollowTheEqualPowerLaw)
{
    const struct {
        float pan;
        float left;
        float right;
    } cases[] = {
        {-1.0f, 1.0f, 0.0f},
        {0.0f, float(std::sqrt(0.5)), float(std::sqrt(0.5))},
        {1.0f, 0.0f, 1.0f},
        {0.6f, float(std::cos(1.6 * std::numbers::pi / 4)), float(std::sin(1.6 * std::numbers::pi / 4))},
        {3.0f, 0.0f, 1.0f}, // clamped
    };
    for (const auto &c : cases) {
        float l, r;
        Mixer::panGains(c.pan, &l, &r);
        EXPECT_NEAR(l, c.left, 1e-6) << c.pan;
        EXPECT_NEAR(r, c.right, 1e-6) << c.pan;
        EXPECT_NEAR(l * l + r * r, 1.0, 1e-6);
    }
}

TEST(Mixer, ScheduledBufferComesOutWithPanAndMasterGain)
{
    Mixer m(16, &mixerNow);
    m.setGain(0.5);
    pull(m, 64); // the gain glides to its new value over one block
    ASSERT_TRUE(m.schedule(3, constant(0.4f, 100), -0.5f));
    float l, r;
    Mixer::panGains(-0.5f, &l, &r);
    const auto out = pull(m, 128);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(out[2 * i], 0.4f * l * 0.5f) << i;
        ASSERT_EQ(out[2 * i + 1], 0.4f * r * 0.5f) << i;
    }
    for (int i = 100; i < 128; ++i) {
        ASSERT_EQ(out[2 * i], 0.0f);
        ASSERT_EQ(out[2 * i + 1], 0.0f);
    }
    EXPECT_EQ(pull(m, 16), std::vector<float>(32, 0.0f)); // finished, silent
}

TEST(Mixer, BlockBoundariesDoNotChangeTheOutput)
{
    // The same sound pulled in one block or in 256-frame blocks (and odd
    // ones) is the same stream: no click, reset or NaN where blocks meet.
    auto run = [](std::initializer_list<int> blocks) {
        Mixer m(16, &mixerNow);
        m.schedule(0, sine(440, 3000), 0.2f);
        m.schedule(1, sine(1234, 2000), -0.7f);
        std::vector<float> all;
        for (int n : blocks) {
            auto out = pull(m, n);
            all.insert(all.end(), out.begin(), out.end());
        }
        return all;
    };
    const auto whole = run({4096});
    const auto blocks = run({256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256, 256});
    const auto odd = run({1, 255, 100, 3000, 740});
    EXPECT_EQ(whole, blocks);
    EXPECT_EQ(whole, odd);
    for (float v : whole)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(Mixer, ARewoundSpanWithANewSoundEqualsTheSoundStartedThere)
{
    // An output keeps 960 frames ahead, then a key comes when the server
    // reads frame 300: rendered again from there, the stream must be what a
    // mixer that started the key at frame 300 gives, sample for sample,
    // sounds already playing included.
    const SoundBuffer tail = sine(440, 3000);
    const SoundBuffer key = sine(1234, 2000);
    Mixer direct(16, &mixerNow);
    direct.schedule(0, tail, 0.2f);
    std::vector<float> expected = pull(direct, 300);
    direct.schedule(1, key, -0.7f);
    for (int n : {660, 1000}) {
        const auto more = pull(direct, n);
        expected.insert(expected.end(), more.begin(), more.end());
    }

    Mixer ahead(16, &mixerNow);
    ahead.schedule(0, tail, 0.2f);
    std::vector<float> played = pull(ahead, 300);
    pull(ahead, 660); // queued, never played
    ahead.schedule(1, key, -0.7f);
    EXPECT_TRUE(ahead.hasNewSounds());
    EXPECT_EQ(ahead.rewind(300), 300);
    EXPECT_EQ(ahead.frame(), 300);
    for (int n : {660, 1000}) {
        const auto more = pull(ahead, n);
        played.insert(played.end(), more.begin(), more.end());
    }
    EXPECT_FALSE(ahead.hasNewSounds());
    EXPECT_EQ(played, expected);

    // Never back before the newest sound's start (that would lose what the
    // voice it replaced played up to there), nor ahead, nor beyond the limit.
    EXPECT_EQ(ahead.rewind(100), 300);
    EXPECT_EQ(ahead.rewind(5000), ahead.frame());
    Mixer idle(1, &mixerNow);
    std::vector<float> scratch(2 * 48000);
    for (int i = 0; i < 3; ++i)
        idle.render(scratch.data(), 48000);
    EXPECT_EQ(idle.rewind(0), 3 * 48000 - Mixer::rewindLimit);
}

TEST(Mixer, ARewindGlidesFromTheGainThatSpanFirstHad)
{
    Mixer m(1, &mixerNow);
    m.setGain(1.0);
    pull(m, 64);
    m.schedule(0, constant(0.5f, 4000), 0.0f);
    const auto first = pull(m, 256);
    m.setGain(0.2);
    pull(m, 256);
    // Back into the first span: its gain was 1 then, the glide starts there.
    m.rewind(64);
    const auto again = pull(m, 16);
    EXPECT_FLOAT_EQ(again[0], first[0] * (1.0f + (0.2f - 1.0f) / 16.0f));
}

TEST(Mixer, GainChangeGlidesAcrossOneBlock)
{
    Mixer m(1, &mixerNow);
    m.setGain(1.0);
    pull(m, 8);
    m.schedule(0, constant(0.5f, 1000), -1.0f);
    m.setGain(0.0);
    const auto out = pull(m, 100);
    // Falls steadily from 0.5 to 0 instead of jumping.
    for (int i = 1; i < 100; ++i)
        ASSERT_LE(out[2 * i], out[2 * (i - 1)]);
    EXPECT_GT(out[0], 0.49f);
    EXPECT_EQ(out[2 * 99], 0.0f);
    EXPECT_EQ(pull(m, 10), std::vector<float>(20, 0.0f));
}

TEST(Mixer, MasterGainIsClampedAndSumIsLimited)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double set;
        float gain;
    } cases[] = {{0.3, 0.3f}, {1.7, 1.0f}, {-0.5, 0.0f}, {nan, 0.0f},
                 {std::numeric_limits<double>::infinity(), 0.0f}};
    for (const auto &c : cases) {
        Mixer m(2, &mixerNow);
        m.setGain(c.set);
        EXPECT_EQ(m.gain(), c.gain) << c.set;
    }

    Mixer m(4, &mixerNow);
    m.setGain(1.0);
    pull(m, 4);
    for (int v = 0; v < 4; ++v)
        m.schedule(v, constant(1.0f, 10), 0.0f);
    const auto out = pull(m, 10);
    for (float v : out)
        EXPECT_EQ(v, 1.0f);
}

TEST(Mixer, NaNSamplesComeOutAsSilence)
{
    Mixer m(1, &mixerNow);
    m.schedule(0, constant(std::numeric_limits<float>::quiet_NaN(), 10), 0.0f);
    for (float v : pull(m, 10))
        EXPECT_EQ(v, 0.0f);
}

TEST(Mixer, ScheduleInterruptsTheVoice)
{
    Mixer m(2, &mixerNow);
    m.setGain(1.0);
    pull(m, 1);
    m.schedule(0, constant(0.25f, 1000), -1.0f);
    pull(m, 50);
    m.schedule(0, constant(0.5f, 1000), -1.0f);
    const auto out = pull(m, 10);
    EXPECT_EQ(out[0], 0.5f); // the new sound from its start, the old one gone
}

TEST(Mixer, ReplacedBuffersLiveUntilTheAudioThreadMovesOn)
{
    Mixer m(1, &mixerNow);
    auto first = constant(0.1f, 500);
    std::weak_ptr<const std::vector<float>> watch = first;
    m.schedule(0, std::move(first), 0.0f);
    pull(m, 10);
    m.schedule(0, constant(0.2f, 500), 0.0f);
    // The audio thread may still be reading the first buffer: it stays.
    m.collect();
    EXPECT_FALSE(watch.expired());
    pull(m, 10); // takes the new schedule
    EXPECT_FALSE(watch.expired());
    m.collect();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(m.heldBufferCount(), 1u);
}

TEST(Mixer, FullCommandRingDropsNewSounds)
{
    Mixer m(16, &mixerNow);
    int accepted = 0;
    for (int i = 0; i < 1000; ++i)
        accepted += m.schedule(i % 16, constant(0.1f, 10), 0.0f) ? 1 : 0;
    EXPECT_LT(accepted, 1000);
    EXPECT_GT(accepted, 16);
    pull(m, 10);
    m.collect();
    EXPECT_EQ(m.heldBufferCount(), 16u);
    EXPECT_TRUE(m.schedule(0, constant(0.1f, 10), 0.0f));
    EXPECT_FALSE(m.schedule(16, constant(0.1f, 10), 0.0f)); // no such voice
    EXPECT_FALSE(m.schedule(0, nullptr, 0.0f));
}

TEST(Mixer, AVoiceWhoseNewSoundIsDroppedFallsSilentAndLetsItsBufferGo)
{
    // The sound a voice plays, then a new one on that voice that never
    // reaches an output: the old buffer is given up with the new command,
    // so the voice must not read it any more.
    Mixer m(1, &mixerNow);
    m.setGain(1.0);
    auto first = constant(0.25f, 48000);
    std::weak_ptr<const std::vector<float>> watch = first;
    ASSERT_TRUE(m.schedule(0, std::move(first), 0.0f));
    EXPECT_NE(pull(m, 10)[0], 0.0f);
    ASSERT_TRUE(m.schedule(0, constant(0.5f, 48000), 0.0f));
    EXPECT_EQ(m.dropNewSounds(), 1u);
    m.collect();
    EXPECT_TRUE(watch.expired());
    for (float x : pull(m, 64))
        ASSERT_EQ(x, 0.0f);
}

TEST(Mixer, ASoundThatWaitedTooLongIsDroppedAndItsVoiceFallsSilent)
{
    Mixer m(2, &mixerNow);
    m.setGain(1.0);
    const struct {
        int64_t waitedMs;
        bool plays;
    } cases[] = {{0, true}, {49, true}, {51, false}, {2000, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.waitedMs);
        // Voice 0 plays a long sound; a new one for it waits.
        auto old = constant(0.25f, 480000);
        std::weak_ptr<const std::vector<float>> watch = old;
        m.schedule(0, std::move(old), 0.0f);
        pull(m, 1);
        const uint64_t staleBefore = m.staleSounds();
        m.schedule(0, constant(0.5f, 48000), 1.0f);
        mixerNs += c.waitedMs * 1'000'000;
        const auto out = pull(m, 4);
        m.collect();
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(out[1], c.plays ? 0.5f : 0.0f); // the new sound, or silence: never the old one
        EXPECT_EQ(m.staleSounds() - staleBefore, c.plays ? 0u : 1u);
    }
}

TEST(Mixer, SoundsTakenTogetherKeepTheSpacingOfTheirKeys)
{
    // Three keys 10 ms apart while no output pulled: they start 480 frames
    // apart, not summed on one frame; a fourth that waited too long is dropped.
    Mixer m(4, &mixerNow);
    m.setGain(1.0);
    pull(m, 1);
    m.schedule(3, constant(0.2f, 100), 0.0f);
    mixerNs += 60'000'000;
    for (int v = 0; v < 3; ++v) {
        m.schedule(v, constant(0.2f, 100), 1.0f);
        mixerNs += 10'000'000;
    }
    const auto out = pull(m, 1500);
    EXPECT_EQ(m.staleSounds(), 1u);
    float loudest = 0;
    for (size_t i = 0; i < out.size(); i += 2)
        loudest = std::max(loudest, out[i + 1]);
    EXPECT_FLOAT_EQ(loudest, 0.2f);
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        EXPECT_FLOAT_EQ(out[size_t(2 * (v * 480) + 1)], 0.2f);
        EXPECT_EQ(out[size_t(2 * (v * 480 + 200) + 1)], 0.0f);
    }
}

} // namespace

namespace {

TEST(MixerThreads, SchedulesFromOneThreadReachRendersOnAnother)
{
    // The main thread schedules while an audio thread renders and rewinds,
    // as a sound server output does: every sound arrives whole (run under
    // ThreadSanitizer by `make test-tsan`).
    Mixer m(16, &mixerNow);
    const SoundBuffer one = constant(0.01f, 64);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> out(2 * 128);
        while (!done.load(std::memory_order_acquire) || m.hasNewSounds()) {
            if (m.hasNewSounds())
                m.rewind(m.frame() - 64);
            m.render(out.data(), 128, true);
        }
    });
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        if (m.schedule(i % 16, one, 0.0f))
            ++accepted;
        if (i % 64 == 0)
            m.collect();
    }
    done.store(true, std::memory_order_release);
    audio.join();
    m.collect();
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(m.pendingCount(), 0u);
    EXPECT_LE(m.heldBufferCount(), 16u);
}

} // namespace
