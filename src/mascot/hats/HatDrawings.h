#pragma once
#include "core/Hat.h"
#include "mascot/hats/HatPiece.h"

namespace dorvali {

// The drawing of one hat at buddy size `s` (points). Hat::none gives an empty
// drawing with an empty box.
HatDrawing hatDrawing(Hat hat, double s);

// Level hats.
HatDrawing bowDrawing(double s);
HatDrawing partyHatDrawing(double s);
HatDrawing sunglassesDrawing(double s);
HatDrawing beanieDrawing(double s);
HatDrawing headphonesDrawing(double s);
HatDrawing flowerDrawing(double s);
HatDrawing capDrawing(double s);
HatDrawing crownDrawing(double s);
HatDrawing catEarsDrawing(double s);
HatDrawing wizardDrawing(double s);
HatDrawing chefDrawing(double s);
HatDrawing pirateDrawing(double s);
HatDrawing topHatDrawing(double s);
HatDrawing haloDrawing(double s);
// Award hats.
HatDrawing nerdGlassesDrawing(double s);
HatDrawing laurelDrawing(double s);
HatDrawing nightcapDrawing(double s);
HatDrawing propellerDrawing(double s);
HatDrawing headbandDrawing(double s);
// Seasonal outfits.
HatDrawing santaDrawing(double s);
HatDrawing witchDrawing(double s);
HatDrawing heartGlassesDrawing(double s);

} // namespace dorvali
