#pragma once
#include "core/sound/SoundBuffer.h"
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
// Threads: schedule(), setGain() and collect() run on the main thread;
// render() on the audio thread. They meet through a single-producer,
// single-consumer command ring and atomics only, so render() never locks,
// allocates or frees. Buffers a voice may still read are kept alive on the
// main thread until the audio thread has moved past them (collect()).
class Mixer {
public:
    explicit Mixer(int voices);
    ~Mixer();
    Mixer(const Mixer &) = delete;
    Mixer &operator=(const Mixer &) = delete;

    int voiceCount() const { return voiceCount_; }

    // Main thread: play `buffer` on `voice` from its start, cutting off what
    // that voice was playing. `pan` −1…+1 (clamped). False when the command
    // ring is full (the sound is dropped).
    bool schedule(int voice, SoundBuffer buffer, float pan);
    // Main thread: master gain, clamped to 0…1; non-finite gives 0.
    void setGain(double gain);
    float gain() const { return targetGain_.load(std::memory_order_relaxed); }
    // Main thread, only while no audio thread runs (output closed): the next
    // block starts at the current gain instead of gliding from an old one.
    void settleGain() { appliedGain_ = targetGain_.load(std::memory_order_relaxed); }
    // Main thread: releases buffers that no voice can read any more.
    void collect();
    // Main thread: buffers still held for the voices (for tests).
    size_t heldBufferCount() const;

    // Audio thread: writes `frames` interleaved stereo frames to `out`.
    void render(float *out, int frames);

    // Left and right gains of a pan, equal-power law (cos/sin of a quarter turn).
    static void panGains(float pan, float *left, float *right);

private:
    struct Command {
        int voice;
        const float *samples;
        int64_t length;
        float left;
        float right;
    };
    struct Voice {
        const float *samples = nullptr;
        int64_t length = 0;
        int64_t position = 0;
        float left = 0;
        float right = 0;
    };
    struct Retired {
        uint64_t sequence;
        SoundBuffer buffer;
    };

    static constexpr uint64_t ringSize = 256;

    const int voiceCount_;
    // Audio-thread state.
    std::vector<Voice> voices_;
    float appliedGain_ = 0.8f;
    // Command ring.
    Command ring_[ringSize];
    std::atomic<uint64_t> written_{0};
    std::atomic<uint64_t> read_{0};
    std::atomic<float> targetGain_{0.8f};
    // Main-thread state: what each voice was last given, and buffers replaced
    // by commands the audio thread may not have taken yet.
    std::vector<SoundBuffer> held_;
    std::deque<Retired> retired_;
};

} // namespace dorvali
