#include "core/sound/Mixer.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace dorvali {

Mixer::Mixer(int voices, Now now)
    : voiceCount_(std::max(1, voices)), now_(now ? now : &steadyNow), voices_(size_t(voiceCount_)),
      held_(size_t(voiceCount_))
{
}

int64_t Mixer::steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Mixer::~Mixer() = default;

void Mixer::panGains(float pan, float *left, float *right)
{
    const double p = std::clamp(double(std::isfinite(pan) ? pan : 0.0f), -1.0, 1.0);
    const double angle = (p + 1.0) * std::numbers::pi / 4.0;
    *left = float(std::cos(angle));
    *right = float(std::sin(angle));
}

bool Mixer::schedule(int voice, SoundBuffer buffer, float pan)
{
    mainRole_.assertCurrent("Mixer::schedule");
    if (voice < 0 || voice >= voiceCount_ || !buffer)
        return false;
    const uint64_t w = written_.load(std::memory_order_relaxed);
    if (w - read_.load(std::memory_order_acquire) >= ringSize)
        return false;

    Command &c = ring_[w % ringSize];
    c.voice = voice;
    c.samples = buffer->data();
    c.length = int64_t(buffer->size());
    panGains(pan, &c.left, &c.right);
    c.queuedAt = now_();

    // The buffer this voice had may be read until the audio thread takes
    // this command (number w, taken once read_ passes w).
    if (held_[size_t(voice)])
        retired_.push_back({w + 1, std::move(held_[size_t(voice)])});
    held_[size_t(voice)] = std::move(buffer);

    written_.store(w + 1, std::memory_order_release);
    return true;
}

void Mixer::setGain(double gain)
{
    mainRole_.assertCurrent("Mixer::setGain");
    const double g = std::isfinite(gain) ? std::clamp(gain, 0.0, 1.0) : 0.0;
    targetGain_.store(float(g), std::memory_order_relaxed);
}

void Mixer::collect()
{
    mainRole_.assertCurrent("Mixer::collect");
    const uint64_t taken = read_.load(std::memory_order_acquire);
    while (!retired_.empty() && retired_.front().sequence <= taken)
        retired_.pop_front();
}

size_t Mixer::heldBufferCount() const
{
    size_t n = retired_.size();
    for (const SoundBuffer &b : held_)
        n += b ? 1 : 0;
    return n;
}

uint64_t Mixer::dropNewSounds()
{
    const ExclusiveRole::Scope audio(audioRole_, "Mixer::dropNewSounds");
    const uint64_t r = read_.load(std::memory_order_relaxed);
    const uint64_t w = written_.load(std::memory_order_acquire);
    // Each dropped sound replaced what its voice played, and that buffer is
    // given up as soon as the command counts as taken.
    for (uint64_t i = r; i < w; ++i)
        voices_[size_t(ring_[i % ringSize].voice)] = Voice{};
    read_.store(w, std::memory_order_release);
    return w - r;
}

void Mixer::restart()
{
    const ExclusiveRole::Scope audio(audioRole_, "Mixer::restart");
    appliedGain_ = targetGain_.load(std::memory_order_relaxed);
}

int64_t Mixer::rewind(int64_t frame)
{
    const ExclusiveRole::Scope audio(audioRole_, "Mixer::rewind");
    // (A sound taken after others may start a little ahead: no rewind then.)
    const int64_t to = std::clamp(frame, std::min(std::max(newestStart_, frame_ - rewindLimit), frame_), frame_);
    if (to == frame_)
        return to;
    // The gain as it stood when the span holding `to` was first rendered.
    for (uint64_t i = gainMarkCount_; i > 0 && gainMarkCount_ - i < gainMarks; --i) {
        const GainMark &m = gainMarks_[(i - 1) % gainMarks];
        if (m.frame <= to) {
            appliedGain_ = m.gain;
            break;
        }
    }
    frame_ = to;
    return to;
}

void Mixer::render(float *out, int frames, bool takeSounds)
{
    const ExclusiveRole::Scope audio(audioRole_, "Mixer::render");
    frames = std::max(0, frames);
    // Take the new schedules: they start at the first frame of this span.
    if (takeSounds) {
        uint64_t r = read_.load(std::memory_order_relaxed);
        const uint64_t w = written_.load(std::memory_order_acquire);
        if (r < w) {
            const int64_t now = now_();
            int64_t first = 0; // when the first sound taken now was scheduled
            bool any = false;
            for (; r < w; ++r) {
                const Command &c = ring_[r % ringSize];
                Voice &v = voices_[size_t(c.voice)];
                if (now - c.queuedAt > staleAfterNs) {
                    // Too late to be the key's sound. Its voice falls
                    // silent: the buffer it played is given up now.
                    v = Voice{};
                    stale_.fetch_add(1, std::memory_order_relaxed);
                    continue;
                }
                if (!any) {
                    first = c.queuedAt;
                    any = true;
                }
                v.samples = c.samples;
                v.length = c.length;
                // As far after the first as its key came after the first's.
                v.start = frame_ + std::max<int64_t>(0, c.queuedAt - first) * framesPerSecond / 1'000'000'000;
                v.left = c.left;
                v.right = c.right;
                newestStart_ = std::max(newestStart_, v.start);
            }
            read_.store(r, std::memory_order_release);
        }
    }
    gainMarks_[gainMarkCount_++ % gainMarks] = {frame_, appliedGain_};

    std::fill(out, out + 2 * size_t(frames), 0.0f);
    for (const Voice &v : voices_) {
        if (!v.samples)
            continue;
        // The part of the voice that falls in [frame_, frame_ + frames).
        const int64_t from = std::max<int64_t>(0, frame_ - v.start);
        if (from >= v.length)
            continue; // finished; the main thread still owns the memory
        const int64_t skip = std::max<int64_t>(0, v.start - frame_);
        const int64_t n = std::min<int64_t>(frames - skip, v.length - from);
        const float *s = v.samples + from;
        float *o = out + 2 * skip;
        for (int64_t i = 0; i < n; ++i) {
            o[2 * i] += s[i] * v.left;
            o[2 * i + 1] += s[i] * v.right;
        }
    }

    // Master gain, moved from the last block's value to the new one across
    // this block so that a volume change does not click.
    const float target = targetGain_.load(std::memory_order_relaxed);
    const float from = appliedGain_;
    const float step = frames > 0 ? (target - from) / float(frames) : 0.0f;
    for (int i = 0; i < frames; ++i) {
        const float g = (i + 1 == frames) ? target : from + step * float(i + 1);
        for (int ch = 0; ch < 2; ++ch) {
            float x = out[2 * i + ch] * g;
            if (!(x == x))
                x = 0.0f;
            out[2 * i + ch] = std::clamp(x, -1.0f, 1.0f);
        }
    }
    appliedGain_ = target;
    frame_ += frames;
    blocksRendered_.fetch_add(1, std::memory_order_relaxed);
}

} // namespace dorvali
