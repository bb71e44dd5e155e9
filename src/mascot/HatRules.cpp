#include "mascot/HatRules.h"

namespace dorvali {

bool hatHidesPops(Hat hat)
{
    switch (hat) {
    case Hat::partyHat: case Hat::beanie: case Hat::crown: case Hat::cap: case Hat::catEars:
    case Hat::wizard: case Hat::chef: case Hat::pirate: case Hat::topHat: case Hat::halo:
    case Hat::laurel: case Hat::nightcap: case Hat::propeller: case Hat::headphones:
    case Hat::santa: case Hat::witch:
        return true;
    case Hat::none: case Hat::bow: case Hat::sunglasses: case Hat::flower: case Hat::nerdGlasses:
    case Hat::headband: case Hat::heartGlasses:
        return false;
    }
    return false;
}

bool popsShown(Mood mood, Hat hat)
{
    return moodShowsPops(mood) && !hatHidesPops(hat);
}

std::optional<uint32_t> popTint(std::optional<Season> season)
{
    if (!season)
        return std::nullopt;
    switch (*season) {
    case Season::winter: return 0x4F9EE0;
    case Season::halloween: return 0xE8772E;
    case Season::valentine: return 0xE24F85;
    }
    return std::nullopt;
}

} // namespace dorvali
