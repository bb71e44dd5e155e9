#pragma once
#include "platform/AudioSource.h"
#include <QString>
#include <cstdint>
#include <functional>

namespace dorvali {

// The sound output: 48,000 Hz, two interleaved float channels, pulled in small
// blocks from a render callback that runs on the device's own real-time
// thread. The methods are never called from the audio thread, nor from two
// threads at once: the sound engine opens, starts, pauses and closes the
// device on its output thread, and calls the quick ones (isRunning(),
// soundQueued()) on the main thread only while it holds the device's mutex
// (health() may be read anywhere). open() and start() may wait for a sound
// server; the others must not.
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
    // The same with a source that can render a span again; an output that
    // has no use for that pulls it like a render callback. Nothing renders
    // yet, so the source starts afresh (a muted output starts muted).
    virtual bool open(AudioSource &source, QString *error)
    {
        if (!isOpen())
            source.restart();
        return open([&source](float *out, int frames) { source.render(out, frames, true); }, error);
    }
    virtual bool isOpen() const = 0;
    // Starts or pauses pulling from the callback. A start may find the
    // output gone and fail to open it again: it is then not running, and
    // startError() says why.
    virtual void start() = 0;
    virtual QString startError() const { return QString(); }
    virtual void pause() = 0;
    // True while open and started (and not lost).
    virtual bool isRunning() const = 0;
    // True when the output went away while open (sound server restarted,
    // card unplugged); the owner closes it and opens it again.
    virtual bool isLost() const = 0;
    // Releases the output; no audio thread runs afterwards.
    virtual void close() = 0;

    // A new sound went into the render callback's source. An output that
    // keeps a queue ahead of the sound server re-renders the part not yet
    // played, so the sound starts now rather than behind the queue.
    virtual void soundQueued() {}
    // Whether the idle pause keeps this output open, merely paused (a paused
    // stream that costs nothing and starts faster than a new one).
    virtual bool staysOpenWhilePaused() const { return false; }

    // Counted by the audio thread since the device was made, read anywhere.
    struct Health {
        uint64_t lateBlocks = 0; // blocks asked for later than the output needed them
        uint64_t underruns = 0;  // the sound server ran out of sound to play
    };
    virtual Health health() const { return {}; }
};

} // namespace dorvali
