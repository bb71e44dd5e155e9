#include "core/Achievement.h"
#include "core/sound/Keyboard.h"
#include "core/sound/Noise.h"

namespace dorvali {

namespace {
struct Entry {
    const char *raw, *title, *detail, *symbol;
    Hat reward;
};
const Entry entries[achievementCount] = {
    {"firstThousand", "Warming up", "Type 1,000 keys", "hand.tap.fill", Hat::none},
    {"tenThousand", "Clacker", "Type 10,000 keys", "keyboard.fill", Hat::none},
    {"hundredThousand", "Keysmith", "Type 100,000 keys", "hammer.fill", Hat::none},
    {"million", "Millionaire", "Type a million keys", "sparkles", Hat::none},
    {"streak3", "Hat trick", "A 3-day streak", "flame", Hat::none},
    {"streak7", "Week strong", "A 7-day streak", "flame.fill", Hat::laurel},
    {"streak30", "Unstoppable", "A 30-day streak", "flame.circle.fill", Hat::none},
    {"speed60", "Quick fingers", "Hold 60 wpm for 10 seconds", "hare", Hat::none},
    {"speed100", "Speed demon", "Hold 100 wpm for 10 seconds", "hare.fill", Hat::nerdGlasses},
    {"speed130", "Lightning", "Hold 130 wpm for 10 seconds", "bolt.fill", Hat::none},
    {"marathon", "Marathon", "20,000 keys in one day", "figure.run", Hat::none},
    {"goalGetter", "Goal getter", "Reach your daily goal", "target", Hat::none},
    {"nightOwl", "Night owl", "Type between 3 and 4 am", "moon.stars.fill", Hat::nightcap},
    {"earlyBird", "Early bird", "Type between 5 and 6 am", "sunrise.fill", Hat::none},
    {"explorer", "Explorer", "Try all 10 keyboards", "map.fill", Hat::propeller},
    {"noiseMaker", "Noise maker", "Try all 6 special noises", "speaker.wave.3.fill", Hat::none},
    {"deepWork", "Deep work", "Finish a focus session", "brain.head.profile", Hat::headband},
};

template <typename List>
bool triedAll(const List &catalogue, const QSet<QString> &tried)
{
    for (const auto &entry : catalogue)
        if (!tried.contains(entry.id))
            return false;
    return true;
}
} // namespace

std::array<Achievement, achievementCount> allAchievements()
{
    std::array<Achievement, achievementCount> all{};
    for (int i = 0; i < achievementCount; ++i)
        all[size_t(i)] = Achievement(i);
    return all;
}

QString achievementRawValue(Achievement a) { return QString::fromLatin1(entries[int(a)].raw); }

std::optional<Achievement> achievementFromRaw(const QString &raw)
{
    for (int i = 0; i < achievementCount; ++i)
        if (raw == QLatin1String(entries[i].raw))
            return Achievement(i);
    return std::nullopt;
}

QString achievementTitle(Achievement a) { return QString::fromUtf8(entries[int(a)].title); }
QString achievementDetail(Achievement a) { return QString::fromUtf8(entries[int(a)].detail); }
QString achievementSymbol(Achievement a) { return QString::fromLatin1(entries[int(a)].symbol); }
Hat achievementRewardHat(Achievement a) { return entries[int(a)].reward; }

QSet<Achievement> unlockedAchievements(const AchievementContext &c)
{
    QSet<Achievement> set;
    auto add = [&](Achievement a, bool holds) {
        if (holds)
            set.insert(a);
    };
    add(Achievement::firstThousand, c.totalTaps >= 1000);
    add(Achievement::tenThousand, c.totalTaps >= 10000);
    add(Achievement::hundredThousand, c.totalTaps >= 100000);
    add(Achievement::million, c.totalTaps >= 1000000);
    add(Achievement::streak3, c.streak >= 3);
    add(Achievement::streak7, c.streak >= 7);
    add(Achievement::streak30, c.streak >= 30);
    add(Achievement::speed60, c.sustainedWPM >= 60);
    add(Achievement::speed100, c.sustainedWPM >= 100);
    add(Achievement::speed130, c.sustainedWPM >= 130);
    add(Achievement::marathon, c.tapsToday >= 20000);
    add(Achievement::goalGetter, c.goalMet);
    add(Achievement::nightOwl, c.typedNow && c.hour == 3);
    add(Achievement::earlyBird, c.typedNow && c.hour == 5);
    add(Achievement::explorer, triedAll(Keyboard::all(), c.keyboardsTried));
    add(Achievement::noiseMaker, triedAll(Noise::all(), c.noisesTried));
    add(Achievement::deepWork, c.focusSessions > 0);
    return set;
}

} // namespace dorvali
