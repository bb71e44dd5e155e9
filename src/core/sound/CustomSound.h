#pragma once
#include "core/sound/Recipe.h"
#include <cstdint>

namespace dorvali {

// The user's own keyboard sound: five sliders (each meant to be 0…1), the
// tone wave index and the keycap colour. A plain value; the member
// initialisers are the defaults used when nothing readable is stored.
struct CustomSound {
    double pitch = 0.42;      // tone pitch, 120 Hz to 2400 Hz
    double body = 0.45;       // tone strength; 0.03 or less: no tone
    double brightness = 0.5;  // filter centre and sharpness of the clack
    double clack = 0.75;      // noise level; 0.02 or less: none
    double length = 0.35;     // decay of noise and tone
    int wave = 0;             // 0 sine, 1 triangle, 2 square
    uint32_t color = 0xFFC46B; // keycap colour 0xRRGGBB of the "Mine" keyboard

    // The synthesis recipe of this sound. Slider values outside 0…1 (say from
    // a hand-edited file) are clamped here and a non-finite one takes its
    // default; the stored values themselves are left alone.
    Recipe recipe() const;

    friend bool operator==(const CustomSound &a, const CustomSound &b) = default;
};

size_t qHash(const CustomSound &sound, size_t seed = 0) noexcept;

} // namespace dorvali
