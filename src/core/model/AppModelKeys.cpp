#include "core/Levels.h"
#include "core/model/AppModel.h"
#include "core/model/StoredKeys.h"
#include "core/model/DayKey.h"
#include "core/sound/Noise.h"
#include "core/sound/SoundEngine.h"
#include "platform/Clock.h"
#include "platform/PreferencesStore.h"
#include <algorithm>
#include <limits>

namespace dorvali {

// Counters read back from storage may already stand at the top of their
// range; they stay there instead of wrapping around to a negative count.
static qint64 plusOne(qint64 v)
{
    return v == std::numeric_limits<qint64>::max() ? v : v + 1;
}

static bool noisePlaysFor(NoiseBinding binding, KeyKind kind)
{
    switch (binding) {
    case NoiseBinding::none: return false;
    case NoiseBinding::space: return kind == KeyKind::space;
    case NoiseBinding::enter: return kind == KeyKind::enter;
    case NoiseBinding::deleteKey: return kind == KeyKind::deleteKey;
    case NoiseBinding::all: return kind != KeyKind::modifier;
    }
    return false;
}

void AppModel::play(const Recipe &recipe, KeyKind kind, int code, bool random, float pan)
{
    if (sound_ && !silent_)
        sound_->play(recipe, kind, code, random, pan);
}

void AppModel::playCelebration()
{
    // The sparkle is rendered at start-up; it is never replaced by the fallback.
    if (eventSounds_ && !muted_ && sound_)
        sound_->play(Noise::named(QStringLiteral("sparkle")).recipe, KeyKind::enter, 0, true, 0.0f,
                     SoundEngine::NotReady::playWhenReady);
}

void AppModel::handleKey(const KeyStroke &stroke)
{
    if (!enabled_)
        return;
    if (!muted_) {
        const Recipe &recipe = noisePlaysFor(noiseBinding_, stroke.kind)
                                   ? Noise::named(noiseID_).recipe
                                   : currentKeyboard().recipe;
        play(recipe, stroke.kind, stroke.code, false, stereo_ ? stroke.pan : 0.0f);
    }

    // Durations (rhythm, speed, idle) run on the steady clock; the day and
    // hour come from the wall clock.
    const QDateTime now = services_.clock->now();
    const double mono = services_.clock->monotonic();

    moods_.capsLock = stroke.capsLock;
    moods_.key(mono, stroke.kind == KeyKind::deleteKey);
    setTick(plusOne(tick_));
    setLastPan(stroke.pan);
    rollOverDayIfNeeded(now);
    setTapsToday(plusOne(tapsToday_));

    // Counting a tap always changes the record, so it is updated in place
    // instead of copied.
    records_.addHourlyTap(countingDay_, now.time().hour());
    emit changed(Field::records);

    const int levelBefore = levelForTaps(totalTaps_);
    setTotalTaps(plusOne(totalTaps_));
    if (levelForTaps(totalTaps_) > levelBefore)
        levelUp();

    if (tapsToday_ == dailyGoal_) {
        moods_.setEvent(Mood::goal, mono, 5.0);
        refreshMood();
        presentBubble(QStringLiteral("Daily goal reached! ") + services_.locale.toString(dailyGoal_)
                          + QStringLiteral(" taps"),
                      2.8);
        playCelebration();
        checkAchievements(false, false);
    }

    const int speed = moods_.wpm(mono);
    if (speed >= 30) {
        const qint64 previousBest = records_.bestWPM;
        const qint64 dayBefore = records_.dayBestWPM.value(countingDay_, -1);
        const bool beaten = records_.recordWPM(speed, countingDay_);
        if (beaten || records_.dayBestWPM.value(countingDay_, -1) != dayBefore)
            emit changed(Field::records);
        // A first best after a best below 30 is stored without announcement.
        if (beaten && previousBest >= 30)
            pendingRecord_ = speed;
    }

    if (tapsToday_ % 25 == 0)
        checkAchievements(true, false);
    if (tapsToday_ % 50 == 0)
        saveStats();
    refreshMood(now);
}

void AppModel::handleModifier(const KeyStroke &stroke)
{
    if (!enabled_ || !modifierSounds_ || muted_)
        return;
    play(currentKeyboard().recipe, KeyKind::modifier, stroke.code, false,
         stereo_ ? stroke.pan : 0.0f);
}

void AppModel::handleCapsLock(bool on)
{
    moods_.capsLock = on;
    refreshMood();
}

void AppModel::rollOverDayIfNeeded() { rollOverDayIfNeeded(services_.clock->now()); }

void AppModel::rollOverDayIfNeeded(const QDateTime &now)
{
    const QString today = dayKey(now.date());
    if (today == countingDay_)
        return;
    if (tapsToday_ > 0) {
        QMap<QString, qint64> h = history_;
        h.insert(countingDay_, tapsToday_);
        setHistory(h);
        if (tapsToday_ > records_.bestDayTaps) { // a tie keeps the older best day
            Records r = records_;
            r.bestDayTaps = tapsToday_;
            r.bestDay = countingDay_;
            setRecords(r);
        }
    }
    // Normally a new day starts from nothing. When the clock or the time zone
    // moved back onto a day the history already holds, that day goes on from
    // its stored count, so the next save does not overwrite its real total.
    setTapsToday(history_.value(today, 0));
    setCountingDay(today);
    saveStats();
}

void AppModel::saveStats()
{
    const QDate today = services_.clock->now().date();
    const QString keep30 = dayKey(today.addDays(-30));
    const QString keep28 = dayKey(today.addDays(-28));

    QMap<QString, qint64> h = history_;
    h.insert(countingDay_, tapsToday_);
    h.removeIf([&](auto it) { return it.key() < keep30; });
    setHistory(h);

    Records r = records_;
    r.hourly.removeIf([&](auto it) { return it.key() < keep28; });
    r.dayBestWPM.removeIf([&](auto it) { return it.key() < keep28; });
    setRecords(r);

    PreferencesStore &store = defaults();
    QVariantMap historyValue;
    for (auto it = history_.cbegin(); it != history_.cend(); ++it)
        historyValue.insert(it.key(), QVariant(qlonglong(it.value())));
    store.setObject(storedKey::history, historyValue);
    store.setInt(storedKey::tapsToday, tapsToday_);
    store.setString(storedKey::tapsDay, countingDay_);
    store.setInt(storedKey::totalTaps, totalTaps_);
    const QByteArray json = records_.toJson();
    if (!json.isEmpty())
        store.setData(storedKey::records, json);
    QStringList hats;
    for (Hat hat : ownedHats_)
        hats.append(hatRawValue(hat));
    std::sort(hats.begin(), hats.end());
    store.setArray(storedKey::ownedHats, QVariant(hats).toList());
}

void AppModel::levelUp()
{
    const double mono = services_.clock->monotonic();
    moods_.setEvent(Mood::party, mono, 5.0);
    refreshMood();
    playCelebration();
    const int level = levelForTaps(totalTaps_);
    std::optional<Hat> newHat;
    for (Hat hat : allHats()) {
        const HatUnlock u = hatUnlock(hat);
        if (u.kind == HatUnlock::Kind::level && u.value == level) {
            newHat = hat;
            break;
        }
    }
    QString text = QStringLiteral("Level ") + QString::number(level) + QStringLiteral("!");
    if (newHat)
        text += QStringLiteral(" New hat: ") + hatDisplayName(*newHat);
    presentBubble(text, 3.5);
}

} // namespace dorvali
