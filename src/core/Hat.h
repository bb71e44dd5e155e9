#pragma once
#include <QString>
#include <array>
#include <optional>

namespace dorvali {

// The wardrobe in declaration order: no hat, 14 level hats, 5 award hats,
// 3 seasonal outfits. The raw string of each is its case name.
enum class Hat {
    none, bow, partyHat, sunglasses, beanie, headphones, flower, cap, crown, catEars,
    wizard, chef, pirate, topHat, halo, nerdGlasses, laurel, nightcap, propeller,
    headband, santa, witch, heartGlasses
};

inline constexpr int hatCount = 23;
std::array<Hat, hatCount> allHats();

QString hatRawValue(Hat hat);
std::optional<Hat> hatFromRaw(const QString &raw);

} // namespace dorvali
