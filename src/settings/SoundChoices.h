#pragma once
#include "core/sound/CustomSound.h"
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace dorvali {

// The choices of the Sounds tab and the custom-sound editor as plain rules.

// The id of the user keyboard "Mine".
inline const QString customKeyboardID() { return QStringLiteral("custom"); }
// "Use it" is offered while another keyboard (or an unknown id) is chosen.
bool showsUseIt(const QString &keyboardID);

// The five slider rows of the editor, in display order.
inline constexpr std::array<double CustomSound::*, 5> customSliderFields = {
    &CustomSound::pitch, &CustomSound::body, &CustomSound::brightness, &CustomSound::clack,
    &CustomSound::length};
// The sound with one slider row's field set to `value`.
CustomSound withSlider(CustomSound sound, int row, double value);

// The tone segment that shows a stored wave: 0 Smooth, 1 Hollow, 2 Buzzy;
// none for a wave outside 0…2 (kept as stored until a segment is picked).
std::optional<int> toneSegment(int wave);

// The eight keycap colours, two rows of four.
inline constexpr std::array<uint32_t, 8> keycapSwatches = {
    0xFFC46B, 0xFF8FA8, 0xB79CFF, 0x7CC4FF, 0x6FD6A8, 0xF4EFE6, 0x4B4B54, 0xFF7A59};
// The swatch of a colour, none when it is not one of the eight.
std::optional<int> swatchIndex(uint32_t color);

// The keycap's two colours: the top is the colour, the side the same moved
// 22 % toward black (as the "Mine" keyboard carries everywhere).
struct KeycapColors {
    uint32_t top;
    uint32_t side;
};
KeycapColors customKeycapColors(uint32_t color);

} // namespace dorvali
