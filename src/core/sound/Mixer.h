#pragma once
#include "core/ThreadRole.h"
#include "core/sound/SoundBuffer.h"
#include "platform/AudioSource.h"
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace dorvali {

// Sums a fixed set of voices into interleaved stereo. Each voice holds one
// immutable mono buffer, a read position and left/right gains from its pan
// (equal-power law); the sum is scaled by the master gain and clamped to ±1.
//
// Each voice remembers the frame of the mixer's timeline at which it began,
// so the output of any span since the last voice began is a pure function of
// the voice table: an output that keeps a queue ahead of the sound server can
// rewind() to the server's read position and render the unplayed part again
// with a new voice in it.
//
// A sound starts when the audio side takes it from the ring, unless it has
// waited longer than `staleAfterNs` since it was scheduled (the output was
// opening, failing, or waiting on a sound server): such a sound is dropped
// and counted, never played late. Sounds taken together keep the spacing of
// their keys, so a few that waited for the output do not sound as one.
//
// Threads: schedule(), setGain() and collect() run on the main thread;
// render(), rewind(), dropNewSounds() and the audio-thread queries on the
// audio side: the output's audio thread, or the thread that opens and closes
// the output while none runs (one thread at a time). They meet through a
// single-producer, single-consumer command ring and atomics only, so render()
// never locks, allocates or frees. Buffers a voice may still read are kept
// alive on the main thread until the audio side has moved past them
// (collect()).
class Mixer final : public AudioSource {
public:
    explicit Mixer(int voices) : Mixer(voices, &steadyNow) {}
    ~Mixer() override;
    Mixer(const Mixer &) = delete;
    Mixer &operator=(const Mixer &) = delete;

    int voiceCount() const { return voiceCount_; }

    // A monotonic clock in nanoseconds, read on both threads; it must not
    // lock or allocate.
    using Now = int64_t (*)();
    static int64_t steadyNow();
    // How long a sound may wait to start.
    static constexpr int64_t staleAfterNs = 50'000'000;

    explicit Mixer(int voices, Now now);

    // Main thread: play `buffer` on `voice` from its start, cutting off what
    // that voice was playing. `pan` −1…+1 (clamped). False when the command
    // ring is full (the sound is dropped).
    bool schedule(int voice, SoundBuffer buffer, float pan);
    // Main thread: master gain, clamped to 0…1; non-finite gives 0.
    void setGain(double gain);
    float gain() const { return targetGain_.load(std::memory_order_relaxed); }
    // Main thread: releases buffers that no voice can read any more.
    void collect();
    // Main thread: buffers still held for the voices (for tests).
    size_t heldBufferCount() const;

    // Audio thread: writes `frames` interleaved stereo frames to `out`, from
    // the current frame of the timeline on, and moves it on by `frames`.
    // New sounds start at the first frame written, unless `takeSounds` is
    // false (they then wait in the ring).
    void render(float *out, int frames, bool takeSounds) override;
    void render(float *out, int frames) { render(out, frames, true); }
    // Audio thread: the frame the next render() starts at.
    int64_t frame() const override { return frame_; }
    // Audio thread: moves the timeline back to `frame` (never before the
    // start of the newest voice, nor more than `rewindLimit` frames back) so
    // that what follows is rendered again; returns the frame it went to.
    int64_t rewind(int64_t frame) override;
    // Audio thread, before the first frame of a new stream: the next block
    // starts at the current gain instead of gliding from the last one.
    void restart() override;
    // Audio thread: whether sounds wait in the ring.
    bool hasNewSounds() const override
    {
        return written_.load(std::memory_order_acquire) != read_.load(std::memory_order_relaxed);
    }
    // Audio side, on the thread that opens and closes the output while no
    // output pulls: forgets the sounds that wait in the ring (they never
    // reached an output, and would play long after their keys); returns how
    // many. Their voices fall silent, since the buffers those voices played
    // are released by the next collect().
    uint64_t dropNewSounds();
    // Sounds the audio side dropped for having waited too long (any thread).
    uint64_t staleSounds() const { return stale_.load(std::memory_order_relaxed); }
    // Sounds scheduled and not yet taken by the audio thread.
    uint64_t pendingCount() const
    {
        return written_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire);
    }
    // Blocks rendered since creation (any thread; a re-rendered span counts
    // again).
    uint64_t blocksRendered() const { return blocksRendered_.load(std::memory_order_relaxed); }

    static constexpr int64_t rewindLimit = 48000; // 1 s

    // Left and right gains of a pan, equal-power law (cos/sin of a quarter turn).
    static void panGains(float pan, float *left, float *right);

private:
    struct Command {
        int voice;
        const float *samples;
        int64_t length;
        float left;
        float right;
        int64_t queuedAt; // ns of `now_`
    };
    struct Voice {
        const float *samples = nullptr;
        int64_t length = 0;
        int64_t start = 0; // frame of the timeline where sample 0 plays
        float left = 0;
        float right = 0;
    };
    // The gain at the start of one rendered span, so that a rewind glides
    // from where the first rendering did.
    struct GainMark {
        int64_t frame = 0;
        float gain = 0;
    };
    struct Retired {
        uint64_t sequence;
        SoundBuffer buffer;
    };

    static constexpr uint64_t ringSize = 256;
    static constexpr int64_t framesPerSecond = 48000;

    const int voiceCount_;
    const Now now_;
    std::atomic<uint64_t> stale_{0};
    // Audio-thread state.
    std::vector<Voice> voices_;
    float appliedGain_ = 0.8f;
    int64_t frame_ = 0;
    int64_t newestStart_ = 0;
    static constexpr size_t gainMarks = 64;
    GainMark gainMarks_[gainMarks];
    uint64_t gainMarkCount_ = 0;
    std::atomic<uint64_t> blocksRendered_{0};
    // Command ring.
    Command ring_[ringSize];
    std::atomic<uint64_t> written_{0};
    std::atomic<uint64_t> read_{0};
    std::atomic<float> targetGain_{0.8f};
    // Main-thread state: what each voice was last given, and buffers replaced
    // by commands the audio thread may not have taken yet.
    std::vector<SoundBuffer> held_;
    std::deque<Retired> retired_;
    ThreadRole mainRole_;
    ExclusiveRole audioRole_;
};

} // namespace dorvali
