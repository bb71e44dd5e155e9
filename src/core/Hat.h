#pragma once
#include "core/Season.h"
#include <QHashFunctions>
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

inline size_t qHash(Hat hat, size_t seed = 0) { return ::qHash(int(hat), seed); }

// How a hat is unlocked. value: the level number (level), the index of the
// badge in the Achievement enum (award), the index of the Season (season).
struct HatUnlock {
    enum class Kind { free, level, award, season };
    Kind kind;
    int value;
};
HatUnlock hatUnlock(Hat hat);

// The wardrobe's sections; the raw strings are their titles.
enum class HatGroup { level, award, season };
inline constexpr std::array<HatGroup, 3> allHatGroups = {HatGroup::level, HatGroup::award,
                                                         HatGroup::season};
QString hatGroupRawValue(HatGroup group);  // "Level hats", "Award hats", "Seasonal"
std::optional<HatGroup> hatGroupFromRaw(const QString &raw);
HatGroup hatGroup(Hat hat);

QString hatDisplayName(Hat hat);
// "Level N" for level hats, the badge's title for award hats, the season's
// text for seasonal outfits, empty for no hat.
QString hatUnlockText(Hat hat);

// The outfit of a season; no season wears none.
Hat seasonHat(std::optional<Season> season);

} // namespace dorvali
