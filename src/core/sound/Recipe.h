#pragma once
#include <QHashFunctions>
#include <cstddef>
#include <functional>

namespace dorvali {

// The synthesis parameters of one sound. A plain value: equality and hashing
// take all ten fields (the tonal voice included); it keys the engine's banks.
struct Recipe {
    // Oscillator of the tone and of tonal notes; the custom sound stores the index.
    enum class Wave { sine, triangle, square };
    // The two melodic voices.
    enum class Tonal { chime, piano };

    // Which special generator replaces the plain tone. `voice` only matters
    // for `tonal`: two specials are equal when their kinds are equal and, for
    // `tonal`, their voices are too.
    struct Special {
        enum class Kind { tonal, none, pop, drip, arcade };
        Kind kind = Kind::none;
        Tonal voice = Tonal::chime;

        static constexpr Special tonal(Tonal v) { return {Kind::tonal, v}; }
        static constexpr Special none() { return {Kind::none, Tonal::chime}; }
        static constexpr Special pop() { return {Kind::pop, Tonal::chime}; }
        static constexpr Special drip() { return {Kind::drip, Tonal::chime}; }
        static constexpr Special arcade() { return {Kind::arcade, Tonal::chime}; }

        bool isTonal() const { return kind == Kind::tonal; }
        friend bool operator==(const Special &a, const Special &b)
        {
            return a.kind == b.kind && (a.kind != Kind::tonal || a.voice == b.voice);
        }
    };

    double filterHz = 0;  // centre of the noise band-pass in Hz (0: no noise)
    double q = 1;         // quality factor of the band-pass
    double decay = 0.05;  // seconds for the noise to fall by 6.9 nepers
    double noise = 0;     // level of the noise part; 0 switches it off
    double toneHz = 0;    // tone frequency; 0 switches the plain tone off
    Wave wave = Wave::sine;
    double toneDecay = 0.05; // seconds, decay of the tone part
    bool bell = false;    // adds a bell partial and lowers the tone
    Special special = Special::none();
    double toneLevel = 1.0; // multiplier of the plain tone's level

    bool isTonal() const { return special.isTonal(); }
    friend bool operator==(const Recipe &a, const Recipe &b) = default;
};

size_t qHash(const Recipe &recipe, size_t seed = 0) noexcept;

} // namespace dorvali

template <>
struct std::hash<dorvali::Recipe> {
    size_t operator()(const dorvali::Recipe &r) const noexcept { return dorvali::qHash(r, 0); }
};
