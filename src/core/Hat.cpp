#include "core/Hat.h"

namespace dorvali {

static const char *const hatNames[hatCount] = {
    "none", "bow", "partyHat", "sunglasses", "beanie", "headphones", "flower", "cap",
    "crown", "catEars", "wizard", "chef", "pirate", "topHat", "halo", "nerdGlasses",
    "laurel", "nightcap", "propeller", "headband", "santa", "witch", "heartGlasses"};

std::array<Hat, hatCount> allHats()
{
    std::array<Hat, hatCount> hats{};
    for (int i = 0; i < hatCount; ++i)
        hats[i] = Hat(i);
    return hats;
}

QString hatRawValue(Hat hat) { return QString::fromLatin1(hatNames[int(hat)]); }

std::optional<Hat> hatFromRaw(const QString &raw)
{
    for (int i = 0; i < hatCount; ++i)
        if (raw == QLatin1String(hatNames[i]))
            return Hat(i);
    return std::nullopt;
}

} // namespace dorvali
