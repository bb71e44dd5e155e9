#include "core/Hat.h"
#include "core/Achievement.h"

namespace dorvali {

static const char *const hatNames[hatCount] = {
    "none", "bow", "partyHat", "sunglasses", "beanie", "headphones", "flower", "cap",
    "crown", "catEars", "wizard", "chef", "pirate", "topHat", "halo", "nerdGlasses",
    "laurel", "nightcap", "propeller", "headband", "santa", "witch", "heartGlasses"};

static const char *const hatDisplayNames[hatCount] = {
    "No hat", "Bow", "Party hat", "Sunglasses", "Beanie", "Headphones", "Flower", "Cap",
    "Crown", "Cat ears", "Wizard hat", "Chef\u2019s hat", "Pirate hat", "Top hat", "Halo",
    "Nerd glasses", "Laurel", "Nightcap", "Propeller cap", "Headband", "Santa hat",
    "Witch hat", "Heart glasses"};

// The unlock rule as two parallel tables: kind and value.
using K = HatUnlock::Kind;
static const K unlockKinds[hatCount] = {
    K::free, K::level, K::level, K::level, K::level, K::level, K::level, K::level,
    K::level, K::level, K::level, K::level, K::level, K::level, K::level,
    K::award, K::award, K::award, K::award, K::award, K::season, K::season, K::season};
static const int unlockValues[hatCount] = {
    0, 2, 3, 5, 7, 9, 11, 13, 15, 18, 21, 24, 27, 30, 40,
    int(Achievement::speed100), int(Achievement::streak7), int(Achievement::nightOwl),
    int(Achievement::explorer), int(Achievement::deepWork),
    int(Season::winter), int(Season::halloween), int(Season::valentine)};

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

HatUnlock hatUnlock(Hat hat) { return {unlockKinds[int(hat)], unlockValues[int(hat)]}; }

QString hatGroupRawValue(HatGroup group)
{
    switch (group) {
    case HatGroup::level: return QStringLiteral("Level hats");
    case HatGroup::award: return QStringLiteral("Award hats");
    case HatGroup::season: return QStringLiteral("Seasonal");
    }
    return {};
}

std::optional<HatGroup> hatGroupFromRaw(const QString &raw)
{
    for (HatGroup g : allHatGroups)
        if (raw == hatGroupRawValue(g))
            return g;
    return std::nullopt;
}

HatGroup hatGroup(Hat hat)
{
    switch (unlockKinds[int(hat)]) {
    case K::award: return HatGroup::award;
    case K::season: return HatGroup::season;
    default: return HatGroup::level;
    }
}

QString hatDisplayName(Hat hat) { return QString::fromUtf8(hatDisplayNames[int(hat)]); }

QString hatUnlockText(Hat hat)
{
    const HatUnlock rule = hatUnlock(hat);
    switch (rule.kind) {
    case K::free:
        return {};
    case K::level:
        return QStringLiteral("Level ") + QString::number(rule.value);
    case K::award:
        return achievementTitle(Achievement(rule.value));
    case K::season:
        switch (Season(rule.value)) {
        case Season::winter: return QStringLiteral("December");
        case Season::halloween: return QStringLiteral("Late October");
        case Season::valentine: return QString::fromUtf8("Feb 7\u201314");
        }
    }
    return {};
}

Hat seasonHat(std::optional<Season> season)
{
    if (!season)
        return Hat::none;
    switch (*season) {
    case Season::winter: return Hat::santa;
    case Season::halloween: return Hat::witch;
    case Season::valentine: return Hat::heartGlasses;
    }
    return Hat::none;
}

} // namespace dorvali
