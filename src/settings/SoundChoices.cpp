/*
 * Small rules without widgets that turn stored sound values into what the editor shows, and slider
 * moves back into a sound.
 */
#include "settings/SoundChoices.h"
#include "core/Color.h"

namespace dorvali {

bool showsUseIt(const QString &keyboardID) { return keyboardID != customKeyboardID(); }

CustomSound withSlider(CustomSound sound, int row, double value)
{
    // A row outside 0…4 returns the sound unchanged.
    if (row >= 0 && row < int(customSliderFields.size()))
        sound.*customSliderFields[size_t(row)] = value;
    return sound;
}

std::optional<int> toneSegment(int wave)
{
    if (wave >= 0 && wave <= 2)
        return wave;
    return std::nullopt;
}

std::optional<int> swatchIndex(uint32_t color)
{
    for (size_t i = 0; i < keycapSwatches.size(); ++i)
        if (keycapSwatches[i] == color)
            return int(i);
    return std::nullopt;
}

KeycapColors customKeycapColors(uint32_t color)
{
    // Each channel keeps about 78 %: 255 becomes roughly 199.
    return {color, mixHex(color, 0x000000, 0.22)};
}

} // namespace dorvali
