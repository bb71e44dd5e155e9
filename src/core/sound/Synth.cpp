#include "core/sound/Synth.h"
#include <algorithm>
#include <array>
#include <cmath>

namespace dorvali {

double SplitMix64::next()
{
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) * 0x1.0p-53;
}

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr double rate = synth::sampleRate;
constexpr int cap = synth::maxSamples;

// A duration in seconds as a sample count: truncated, and saturated to
// 0…57,600 so that odd values can neither overflow nor run past the buffer.
int sampleCount(double seconds)
{
    const double n = seconds * rate;
    if (!(n > 0))
        return 0;
    if (n >= cap)
        return cap;
    return int(n);
}

double noiseEnvelope(double t, double d) { return std::exp(-6.9 * t / d); }

double toneEnvelope(double t, double d)
{
    if (t < 0.004)
        return t / 0.004;
    return std::exp(-6.9 * (t - 0.004) / d);
}

} // namespace

const std::vector<double> &EnvelopeCache::get(Shape shape, double decay, int count)
{
    const int n = std::clamp(count, 0, cap);
    std::lock_guard lock(mutex_);
    const auto key = std::make_tuple(int(shape), decay, n);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        auto values = std::make_unique<std::vector<double>>(size_t(n));
        for (int i = 0; i < n; ++i) {
            const double t = i / rate;
            (*values)[size_t(i)] = shape == Shape::noise ? noiseEnvelope(t, decay) : toneEnvelope(t, decay);
        }
        it = cache_.emplace(key, std::move(values)).first;
    }
    return *it->second;
}

namespace {

// An oscillator whose phase (in cycles) starts at 0; each step first adds
// the increment, then reads the wave.
class Oscillator {
public:
    double step(double hz, Recipe::Wave wave)
    {
        phase_ += hz / rate;
        const double frac = phase_ - std::floor(phase_);
        switch (wave) {
        case Recipe::Wave::sine: return std::sin(twoPi * frac);
        case Recipe::Wave::triangle: return 4.0 * std::abs(frac - 0.5) - 1.0;
        case Recipe::Wave::square: return frac < 0.5 ? 1.0 : -1.0;
        }
        return 0.0;
    }

private:
    double phase_ = 0.0;
};

// Adds a tone of `hz` with the tone envelope of `decay` at `level` for
// (decay + 0.05) s, from sample 0; returns that sample count.
int addTone(std::vector<float> &buf, double hz, Recipe::Wave wave, double decay, double level,
            EnvelopeCache &envs)
{
    const int n = sampleCount(decay + 0.05);
    const std::vector<double> &env = envs.get(EnvelopeCache::Shape::tone, decay, n);
    Oscillator osc;
    for (int i = 0; i < std::min(n, cap); ++i)
        buf[size_t(i)] += float(env[size_t(i)] * osc.step(hz, wave) * level);
    return n;
}

bool lowAndLong(KeyKind kind) { return kind == KeyKind::space || kind == KeyKind::enter; }

void addNoise(std::vector<float> &buf, const Recipe &r, KeyKind kind, double d, SplitMix64 &rng,
              int &len, EnvelopeCache &envs)
{
    double fc = r.filterHz * d;
    double decay = r.decay;
    if (lowAndLong(kind)) {
        fc *= 0.7;
        decay *= 1.6;
    } else if (kind == KeyKind::modifier) {
        fc *= 0.82;
        decay *= 1.2;
    }
    const double w0 = twoPi * std::min(fc, 21600.0) / rate;
    const double alpha = std::sin(w0) / (2.0 * r.q);
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0;
    const double b1 = 0.0;
    const double b2 = -alpha / a0;
    const double fb1 = 2.0 * std::cos(w0) / a0;
    const double fb2 = (1.0 - alpha) / a0;

    const int n = sampleCount(decay + 0.02);
    const std::vector<double> &env = envs.get(EnvelopeCache::Shape::noise, decay, n);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int i = 0; i < std::min(n, cap); ++i) {
        const double x = 2.0 * rng.next() - 1.0;
        const double y = b0 * x + b1 * x1 + b2 * x2 + fb1 * y1 - fb2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        buf[size_t(i)] += float(env[size_t(i)] * r.noise * y);
    }
    len = n;
}

void addPlainTone(std::vector<float> &buf, const Recipe &r, KeyKind kind, double d, int &len,
                  EnvelopeCache &envs)
{
    if (!(r.toneHz > 0))
        return;
    double f = r.toneHz * d;
    if (lowAndLong(kind))
        f *= 0.75;
    else if (kind == KeyKind::modifier)
        f *= 0.85;
    const double dt = lowAndLong(kind) ? r.toneDecay * 1.4 : r.toneDecay;
    const double level = (r.bell ? 0.25 : 0.35) * r.toneLevel;

    len = std::max(len, addTone(buf, f, r.wave, dt, level, envs));

    if (r.bell) {
        const double fb = d * r.toneHz * 2.4;
        const double db = r.toneDecay * 0.5;
        len = std::max(len, addTone(buf, fb, Recipe::Wave::sine, db, 0.08, envs));
    }
}

void addPop(std::vector<float> &buf, KeyKind kind, double d, int &len)
{
    double f0 = 420.0 * d;
    if (lowAndLong(kind))
        f0 *= 0.7;
    const int n = 5280;
    Oscillator osc;
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        const double f = f0 * std::pow(140.0 / f0, std::min(1.0, t / 0.06));
        buf[size_t(i)] += float(osc.step(f, Recipe::Wave::sine) * toneEnvelope(t, 0.06) * 0.6);
    }
    len = std::max(len, n);
}

void addDrip(std::vector<float> &buf, KeyKind kind, SplitMix64 &rng, int &len)
{
    double f0 = 700.0 + 500.0 * rng.next();
    if (lowAndLong(kind))
        f0 *= 0.7;
    const double ratio = (2.6 * f0) / f0;
    const int n = sampleCount(0.12 + 0.05); // 8,159: the sum lands just below 0.17
    Oscillator osc;
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        const double f = f0 * std::pow(ratio, std::min(1.0, t / 0.12));
        buf[size_t(i)] += float(osc.step(f, Recipe::Wave::sine) * toneEnvelope(t, 0.12) * 0.45);
    }
    len = std::max(len, n);
}

void addArcade(std::vector<float> &buf, const Recipe &r, KeyKind kind, double d, int &len)
{
    double f1 = d * r.toneHz;
    if (lowAndLong(kind))
        f1 *= 0.5;
    Oscillator first;
    for (int i = 0; i < 4800; ++i) {
        const double t = i / rate;
        buf[size_t(i)] += float(toneEnvelope(t, 0.05) * first.step(f1, Recipe::Wave::square) * 0.12);
    }
    // The second blip, a fifth up, starts 45 ms in with its own phase and time.
    const double f2 = 1.5 * f1;
    const int start = 2160;
    Oscillator second;
    for (int i = 0; i < 5760; ++i) {
        const double t = i / rate;
        buf[size_t(start + i)] +=
            float(toneEnvelope(t, 0.07) * second.step(f2, Recipe::Wave::square) * 0.1);
    }
    len = std::max(len, start + 5760);
}

void addNote(std::vector<float> &buf, const Recipe &r, KeyKind kind, std::optional<int> note,
             int &len, EnvelopeCache &envs)
{
    static constexpr std::array<int, 10> chime = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
    static constexpr std::array<int, 10> piano = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16};
    const bool isChime = r.special.voice == Recipe::Tonal::chime;
    const auto &scale = isChime ? chime : piano;

    const int k = note ? *note : (kind == KeyKind::space ? 0 : 12);
    int s;
    if (std::find(scale.begin(), scale.end(), k) != scale.end())
        s = k;
    else
        s = scale[size_t(((k % 10) + 10) % 10)];

    double f = std::pow(2.0, s / 12.0) * (isChime ? 784.0 : 523.25);
    if (kind == KeyKind::deleteKey)
        f /= 2.0;

    const int n = addTone(buf, f, r.wave, r.toneDecay, 0.35, envs);
    const double fp = f * (isChime ? 2.76 : 2.0);
    const int np = addTone(buf, fp, Recipe::Wave::sine, r.toneDecay * 0.4, 0.08, envs);
    len = std::max({len, n, np});
}

} // namespace

std::vector<float> renderUnscaled(const Recipe &recipe, KeyKind kind, uint64_t seed,
                                  std::optional<int> note, std::vector<float> &scratch,
                                  EnvelopeCache &envs)
{
    // The parts add into a zeroed working buffer of the longest length; the
    // result is a copy of just the kept samples.
    scratch.assign(size_t(cap), 0.0f);
    std::vector<float> &buf = scratch;
    SplitMix64 rng(seed);
    int len = 0;

    const double d = (rng.next() - 0.5) * 0.12 + 1.0;

    if (recipe.noise > 0)
        addNoise(buf, recipe, kind, d, rng, len, envs);

    switch (recipe.special.kind) {
    case Recipe::Special::Kind::none: addPlainTone(buf, recipe, kind, d, len, envs); break;
    case Recipe::Special::Kind::pop: addPop(buf, kind, d, len); break;
    case Recipe::Special::Kind::drip: addDrip(buf, kind, rng, len); break;
    case Recipe::Special::Kind::arcade: addArcade(buf, recipe, kind, d, len); break;
    case Recipe::Special::Kind::tonal: addNote(buf, recipe, kind, note, len, envs); break;
    }

    const size_t kept = size_t(std::max(1, std::min(len, cap)));
    return std::vector<float>(buf.begin(), buf.begin() + ptrdiff_t(kept));
}

std::vector<float> applyKindGain(std::vector<float> samples, KeyKind kind)
{
    const float gain = kind == KeyKind::enter ? 1.15f : kind == KeyKind::modifier ? 0.6f : 1.0f;
    for (float &s : samples) {
        const float v = s * gain;
        s = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
    }
    return samples;
}

std::vector<float> render(const Recipe &recipe, KeyKind kind, uint64_t seed, std::optional<int> note,
                          std::vector<float> &scratch)
{
    EnvelopeCache envs;
    return applyKindGain(renderUnscaled(recipe, kind, seed, note, scratch, envs), kind);
}

std::vector<float> render(const Recipe &recipe, KeyKind kind, uint64_t seed, std::optional<int> note)
{
    std::vector<float> scratch;
    return render(recipe, kind, seed, note, scratch);
}

} // namespace dorvali
