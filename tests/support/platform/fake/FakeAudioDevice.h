#pragma once
#include "platform/AudioDevice.h"
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace dorvali {

// An output that a test drives: it can refuse to open, go missing, keep its
// opener waiting, and has its render callback pulled by hand with pull().
// The sound engine calls it on its output thread: the test reads it once
// the engine has settled (settleOutput()), except for the counters, which
// may be read at any time. Its state is guarded by a mutex, since two
// engines alive at once in a test (a model and the one that loads what it
// saved) may each open it ahead of their first sound from threads of their own.
class FakeAudioDevice final : public AudioDevice {
public:
    using AudioDevice::open;
    bool open(RenderCallback callback, QString *error) override;
    bool isOpen() const override
    {
        std::lock_guard lock(stateMutex_);
        return open_;
    }
    void start() override;
    void pause() override;
    bool isRunning() const override
    {
        std::lock_guard lock(stateMutex_);
        return open_ && started_ && !lost_;
    }
    bool isLost() const override
    {
        std::lock_guard lock(stateMutex_);
        return open_ && lost_;
    }
    void close() override;

    // Calls the render callback for `frames` frames, as the audio thread
    // would, and returns the interleaved stereo output (empty when closed).
    std::vector<float> pull(int frames);

    // Test controls.
    bool failOpen = false;
    QString failError = QStringLiteral("no output device");
    void loseDevice()
    {
        std::lock_guard lock(stateMutex_);
        lost_ = true;
    }
    // From now on start() finds the output gone and cannot open it again
    // (a sound server that went away during the pause): it closes, and
    // startError() says `failError`.
    std::atomic<bool> failStart{false};
    QString startError() const override { return failStart ? failError : QString(); }
    // From now on open() waits, as for a sound server that took the
    // connection and does not answer, until letOpensGo() or for `ms` at most.
    void holdOpens(int ms);
    void letOpensGo();

    // Counters.
    std::atomic<int> openAttempts{0};
    std::atomic<int> opens{0};
    std::atomic<int> starts{0};
    std::atomic<int> pauses{0};
    std::atomic<int> closes{0};

private:
    mutable std::mutex stateMutex_;
    RenderCallback callback_;
    bool open_ = false;
    bool started_ = false;
    bool lost_ = false;
    std::mutex holdMutex_;
    std::condition_variable released_;
    bool hold_ = false; // guarded by holdMutex_
    int holdMs_ = 0;
};

} // namespace dorvali
