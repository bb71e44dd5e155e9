#pragma once
#include "platform/AudioDevice.h"
#include <vector>

namespace dorvali {

// An output that a test drives: it can refuse to open, go missing, and has
// its render callback pulled by hand with pull().
class FakeAudioDevice final : public AudioDevice {
public:
    using AudioDevice::open;
    bool open(RenderCallback callback, QString *error) override;
    bool isOpen() const override { return open_; }
    void start() override;
    void pause() override;
    bool isRunning() const override { return open_ && started_ && !lost_; }
    bool isLost() const override { return open_ && lost_; }
    void close() override;

    // Calls the render callback for `frames` frames, as the audio thread
    // would, and returns the interleaved stereo output (empty when closed).
    std::vector<float> pull(int frames);

    // Test controls.
    bool failOpen = false;
    QString failError = QStringLiteral("no output device");
    void loseDevice() { lost_ = true; }

    // Counters.
    int openAttempts = 0;
    int opens = 0;
    int starts = 0;
    int pauses = 0;
    int closes = 0;

private:
    RenderCallback callback_;
    bool open_ = false;
    bool started_ = false;
    bool lost_ = false;
};

} // namespace dorvali
