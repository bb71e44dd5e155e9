#pragma once
#include <QString>
#include <functional>

namespace dorvali {

// The sound output: 48,000 Hz, two interleaved float channels, pulled in small
// blocks from a render callback that runs on the device's own real-time
// thread. All methods are called from the main thread.
class AudioDevice {
public:
    // Fills `frames` stereo frames (2 × frames floats) at `out`. Runs on the
    // audio thread: it must not allocate, lock for long, log or call Qt.
    using RenderCallback = std::function<void(float *out, int frames)>;

    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;

    virtual ~AudioDevice() = default;

    // Opens the default output, paused. On failure returns false and puts a
    // readable reason into `error`. Opening an open device does nothing.
    virtual bool open(RenderCallback callback, QString *error) = 0;
    virtual bool isOpen() const = 0;
    // Starts or pauses pulling from the callback.
    virtual void start() = 0;
    virtual void pause() = 0;
    // True while open and started (and not lost).
    virtual bool isRunning() const = 0;
    // True when the output went away while open (sound server restarted,
    // card unplugged); the owner closes it and opens it again.
    virtual bool isLost() const = 0;
    // Releases the output; no audio thread runs afterwards.
    virtual void close() = 0;
};

} // namespace dorvali
