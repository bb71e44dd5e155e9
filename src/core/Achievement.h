#pragma once
#include "core/Hat.h"
#include <QHashFunctions>
#include <QSet>
#include <QString>
#include <array>
#include <optional>

namespace dorvali {

// The badges, in the order new badges are processed. The raw value of
// each is its case name; earned badges are stored by it.
enum class Achievement {
    firstThousand, tenThousand, hundredThousand, million, streak3, streak7, streak30,
    speed60, speed100, speed130, marathon, goalGetter, nightOwl, earlyBird, explorer,
    noiseMaker, deepWork
};

inline constexpr int achievementCount = 17;
std::array<Achievement, achievementCount> allAchievements();

inline size_t qHash(Achievement a, size_t seed = 0) { return ::qHash(int(a), seed); }

QString achievementRawValue(Achievement a);
std::optional<Achievement> achievementFromRaw(const QString &raw);
QString achievementTitle(Achievement a);
QString achievementDetail(Achievement a);
// Name of the symbol drawn on the badge card.
QString achievementSymbol(Achievement a);
// The award hat that comes with the badge, or Hat::none.
Hat achievementRewardHat(Achievement a);

// What the unlock rule looks at.
struct AchievementContext {
    qint64 totalTaps = 0;
    qint64 tapsToday = 0;
    qint64 streak = 0;
    qint64 sustainedWPM = 0;
    int hour = 0;             // hour of day of the check, 0…23
    bool typedNow = false;    // the check runs because of a key press
    QSet<QString> keyboardsTried;
    QSet<QString> noisesTried;
    bool goalMet = false;
    qint64 focusSessions = 0;
};

// Every badge whose condition holds in the context, earned before or not.
QSet<Achievement> unlockedAchievements(const AchievementContext &context);

} // namespace dorvali
