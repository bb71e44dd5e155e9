#include "mascot/hats/HatDrawings.h"

namespace dorvali {

HatDrawing hatDrawing(Hat hat, double s)
{
    switch (hat) {
    case Hat::none: return HatDrawing{};
    case Hat::bow: return bowDrawing(s);
    case Hat::partyHat: return partyHatDrawing(s);
    case Hat::sunglasses: return sunglassesDrawing(s);
    case Hat::beanie: return beanieDrawing(s);
    case Hat::headphones: return headphonesDrawing(s);
    case Hat::flower: return flowerDrawing(s);
    case Hat::cap: return capDrawing(s);
    case Hat::crown: return crownDrawing(s);
    case Hat::catEars: return catEarsDrawing(s);
    case Hat::wizard: return wizardDrawing(s);
    case Hat::chef: return chefDrawing(s);
    case Hat::pirate: return pirateDrawing(s);
    case Hat::topHat: return topHatDrawing(s);
    case Hat::halo: return haloDrawing(s);
    case Hat::nerdGlasses: return nerdGlassesDrawing(s);
    case Hat::laurel: return laurelDrawing(s);
    case Hat::nightcap: return nightcapDrawing(s);
    case Hat::propeller: return propellerDrawing(s);
    case Hat::headband: return headbandDrawing(s);
    case Hat::santa: return santaDrawing(s);
    case Hat::witch: return witchDrawing(s);
    case Hat::heartGlasses: return heartGlassesDrawing(s);
    }
    return HatDrawing{};
}

} // namespace dorvali
