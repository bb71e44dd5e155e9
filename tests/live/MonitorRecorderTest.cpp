// The recorder of the private server's null-sink monitor, dating sounds
// whose moment of writing is known.
#include "MonitorRecorder.h"
#include "TestEnvironment.h"
#include "WaitFor.h"

#include "platform/AudioSource.h"
#include "platform/linux/PulseAudioDevice.h"

#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// Silence with a click each time it is armed, noting when the click was
// rendered into the output's buffer, just before the output writes it to
// the server. The click keeps its place on the timeline, so a span rendered
// again comes out the same.
struct ClickSource final : AudioSource {
    void render(float *out, int frames, bool takeSounds) override
    {
        if (takeSounds && armed.load()) {
            clickStart = at;
            written.store(MonitorRecorder::now());
            armed.store(false);
        }
        for (int i = 0; i < frames; ++i) {
            const int64_t p = at + i - clickStart;
            const bool inClick = clickStart >= 0 && p >= 0 && p < clickFrames;
            out[2 * i] = out[2 * i + 1] = inClick ? 0.5f * (1.0f - float(p) / clickFrames) : 0.0f;
        }
        at += frames;
    }
    int64_t frame() const override { return at; }
    int64_t rewind(int64_t to) override { return at = to; }
    bool hasNewSounds() const override { return armed.load(); }

    // 50 ms: loud still when the server has already read past its start.
    static constexpr int clickFrames = 2400;
    std::atomic<bool> armed{false};
    std::atomic<double> written{-1};
    int64_t at = 0;
    int64_t clickStart = -1;
};

} // namespace

TEST(MonitorRecorder, DatesEverySoundAfterItWasWritten)
{
    // Written at the server's read position, a click is mixed at the sink's
    // next turn and passed on to its monitor then: dated back from when its
    // chunk reached the recorder, it could come out before it was written.
    TempXdg xdg;
    PrivatePulse server;
    ASSERT_TRUE(server.ok()) << "no private sound server";
    MonitorRecorder recorder;
    ASSERT_TRUE(recorder.start()) << "cannot record the null sink's monitor";
    ASSERT_TRUE(waitFor([&] { return recorder.latestTime() > 0; }, 5000));
    // A null sink idles at a long latency until a low-latency client attaches.
    QThread::msleep(2500);

    ClickSource source;
    PulseAudioDevice device;
    QString error;
    ASSERT_TRUE(device.open(source, &error)) << error.toStdString();
    device.start();
    std::vector<double> written;
    for (int k = 0; k < 12; ++k) {
        source.armed.store(true);
        device.soundQueued();
        ASSERT_TRUE(waitFor([&] { return !source.armed.load(); }, 5000)) << "click " << k << " was not taken";
        written.push_back(source.written.load());
        // Clicks fall on every phase of the sink's period.
        QThread::msleep(unsigned(150 + 11 * k));
    }
    ASSERT_TRUE(waitFor([&] { return recorder.latestTime() > written.back() + 0.1; }, 5000));
    device.close();

    const std::vector<MonitorRecorder::Onset> onsets = recorder.onsets();
    ASSERT_EQ(onsets.size(), written.size());
    for (size_t k = 0; k < onsets.size(); ++k) {
        SCOPED_TRACE(k);
        // Milliseconds from the write.
        const double heard = (onsets[k].heard - written[k]) * 1e3;
        EXPECT_GE(heard, 0.0);
        // Nor did the sink pass it to its monitor before.
        const double passedBy = (onsets[k].passedBy - written[k]) * 1e3;
        EXPECT_GE(passedBy, 0.0);
    }
}
