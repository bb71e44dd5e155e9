#include "core/model/AppModel.h"
#include "core/sound/Noise.h"
#include "platform/Clock.h"
#include <algorithm>

namespace dorvali {

void AppModel::checkAchievements(bool typedNow, bool silent)
{
    const QDateTime now = services_.clock->now();

    Records r = records_;
    r.longestStreak = std::max(r.longestStreak, currentStreak());
    if (r.bestDayTaps < tapsToday_) {
        r.bestDayTaps = tapsToday_;
        r.bestDay = countingDay_;
    }
    setRecords(r);

    AchievementContext context;
    context.totalTaps = totalTaps_;
    context.tapsToday = tapsToday_;
    context.streak = currentStreak();
    // Speed badges follow the record on file, not the live rate.
    context.sustainedWPM = records_.bestWPM;
    context.hour = now.time().hour();
    context.typedNow = typedNow;
    context.keyboardsTried = records_.keyboardsTried;
    context.noisesTried = records_.noisesTried;
    context.goalMet = tapsToday_ >= dailyGoal_;
    context.focusSessions = records_.focusSessions;

    const QSet<Achievement> unlocked = unlockedAchievements(context);
    QList<Achievement> fresh;
    for (Achievement a : allAchievements()) {
        if (unlocked.contains(a) && !records_.earned.contains(achievementRawValue(a)))
            fresh.append(a);
    }
    if (fresh.isEmpty())
        return;

    const double earnedAt = double(now.toMSecsSinceEpoch()) / 1000.0;
    Records updated = records_;
    QSet<Hat> owned = ownedHats_;
    for (Achievement a : std::as_const(fresh)) {
        updated.earned.insert(achievementRawValue(a), earnedAt);
        const Hat reward = achievementRewardHat(a);
        if (reward != Hat::none)
            owned.insert(reward);
    }
    setRecords(updated);
    setOwnedHats(owned);
    saveStats();
    if (silent)
        return;

    QString text;
    if (fresh.size() == 1) {
        const Achievement last = fresh.last();
        text = QStringLiteral("🏅 ") + achievementTitle(last);
        const Hat reward = achievementRewardHat(last);
        if (reward != Hat::none)
            text += QStringLiteral(" · ") + hatDisplayName(reward) + QStringLiteral(" unlocked");
    } else {
        text = QStringLiteral("🏅 ") + QString::number(fresh.size()) + QStringLiteral(" new badges!");
    }
    presentBubble(text, 3.5);
    moods_.setEvent(Mood::proud, services_.clock->monotonic(), 3.0);
    refreshMood();
    playCelebration();
}

} // namespace dorvali
