#pragma once
#include "core/KeyKind.h"
#include "core/sound/Recipe.h"
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <optional>
#include <vector>

namespace dorvali {

namespace synth {
inline constexpr int sampleRate = 48000;
// Longest sound: 1.2 s.
inline constexpr int maxSamples = 57600;
} // namespace synth

// Renders one sound: up to 1.2 s of mono samples at 48 kHz in −1…+1, at
// least one sample. The same inputs always give the same samples; all
// variation comes from `seed`. `note` is the semitone step of a tonal recipe.
std::vector<float> render(const Recipe &recipe, KeyKind kind, uint64_t seed,
                          std::optional<int> note = std::nullopt);
// The same, using `scratch` as the working buffer (for rendering many sounds
// without a large allocation each).
std::vector<float> render(const Recipe &recipe, KeyKind kind, uint64_t seed, std::optional<int> note,
                          std::vector<float> &scratch);

// The two halves of render(): the summed parts before the kind's gain, and
// the gain (1.15 for enter, 0.6 for modifier, else 1) with the limit to ±1.
// Envelope curves by shape, decay and length, computed once and shared by
// the sounds of one bank (its variations differ in pitch and noise, not in
// their decays). Safe to use from several threads.
class EnvelopeCache {
public:
    enum class Shape { noise, tone };
    const std::vector<double> &get(Shape shape, double decay, int count);

private:
    std::mutex mutex_;
    std::map<std::tuple<int, double, int>, std::unique_ptr<std::vector<double>>> cache_;
};

std::vector<float> renderUnscaled(const Recipe &recipe, KeyKind kind, uint64_t seed,
                                  std::optional<int> note, std::vector<float> &scratch,
                                  EnvelopeCache &envs);
std::vector<float> applyKindGain(std::vector<float> samples, KeyKind kind);

// The SplitMix64 generator the synthesiser draws from.
class SplitMix64 {
public:
    explicit SplitMix64(uint64_t seed) : state_(seed + 0x9E3779B97F4A7C15ull) {}
    // A double in [0, 1).
    double next();

private:
    uint64_t state_;
};

} // namespace dorvali
