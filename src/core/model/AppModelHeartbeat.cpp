#include "core/QuietRules.h"
#include "core/model/AppModel.h"
#include "core/sound/Noise.h"
#include "core/sound/SoundEngine.h"
#include "platform/Clock.h"

namespace dorvali {

int AppModel::minuteOfDay(const QDateTime &t)
{
    const QTime time = t.time();
    return time.isValid() ? time.hour() * 60 + time.minute() : 0;
}

void AppModel::heartbeatTick()
{
    const QDateTime now = services_.clock->now();
    const double mono = services_.clock->monotonic();

    // Permission poll: start or stop the key monitor on a change.
    const bool granted = monitor_ ? monitor_->hasPermission() : false;
    if (granted != hasPermission_) {
        setHasPermission(granted);
        updateMonitor();
    }

    // Midnight. The wall clock is read once per tick: every reading of the
    // local time asks the C library to check the time zone file again.
    rollOverDayIfNeeded(now);

    // End of a focus phase or of its break.
    if (focus_ && focus_->endsAt <= now) {
        if (focus_->phase == FocusSession::Phase::rest) {
            setFocus(std::nullopt);
            presentBubble(QStringLiteral("Break’s over. Another round?"), 4.0);
        } else {
            ++records_.focusSessions;
            emit changed(Field::records);
            setFocus(FocusSession{FocusSession::Phase::rest, now.addSecs(300), 5});
            moods_.inFocus = false;
            moods_.setEvent(Mood::party, mono, 4.0);
            refreshMood();
            presentBubble(QStringLiteral("Focus done! Take 5 ☕"), 4.0);
            // The end of a focus phase is celebrated whether or not key sounds are on.
            playCelebration();
            checkAchievements(false, true);
        }
    }

    // A new speed record, once typing has paused (on the steady clock).
    if (pendingRecord_ && mono - moods_.lastKey > 1.5) {
        const int speed = *pendingRecord_;
        pendingRecord_.reset();
        moods_.setEvent(Mood::proud, mono, 4.0);
        refreshMood();
        presentBubble(QStringLiteral("New best: ") + QString::number(speed) + QStringLiteral(" wpm!"),
                      2.8);
        checkAchievements(false, false);
    }

    // The season, whenever the minute changed.
    const int minute = minuteOfDay(now);
    if (minute != lastMinute_) {
        lastMinute_ = minute;
        const std::optional<Season> s = currentSeason(now.date());
        if (s != season_) {
            setSeason(s);
            collectSeasonalOutfit();
        }
    }

    updateFocusLabel();
    updateMicInUse();
    applyQuiet(now);
    refreshMood(now);
}

void AppModel::startFocus(std::optional<int> minutes)
{
    const int n = minutes.value_or(focusMinutes_);
    const QDateTime now = services_.clock->now();
    setFocus(FocusSession{FocusSession::Phase::focus, now.addSecs(qint64(n) * 60), n});
    moods_.inFocus = true;
    presentBubble(QStringLiteral("Focus for ") + QString::number(n)
                      + QStringLiteral(" min. You got this!"),
                  2.8);
    applyQuiet();
    refreshMood();
}

void AppModel::stopFocus()
{
    setFocus(std::nullopt);
    moods_.inFocus = false;
    applyQuiet();
    refreshMood();
}

QString AppModel::focusLabelText(const FocusSession &session) const
{
    const QString remaining = session.remainingText(services_.clock->now());
    if (session.phase == FocusSession::Phase::rest)
        return QStringLiteral("Break ") + remaining;
    return remaining;
}

void AppModel::updateFocusLabel()
{
    const std::optional<QString> label =
        focus_ ? std::optional<QString>(focusLabelText(*focus_)) : std::nullopt;
    if (label != focusLabel_)
        setFocusLabel(label);
}

void AppModel::setAppRule(const std::optional<AppRule> &rule, const QString &bundleID)
{
    QHash<QString, AppRule> rules = appRules_;
    if (rule)
        rules.insert(bundleID, *rule);
    else
        rules.remove(bundleID);
    const bool differs = rules != appRules_;
    appRules_ = rules;
    prepareSoundBanks();
    saveSettings();
    applyQuiet();
    // Observers hear of the new rules after they were saved and applied.
    if (differs)
        emit changed(Field::appRules);
}

void AppModel::applyQuiet() { applyQuiet(services_.clock->now()); }

void AppModel::applyQuiet(const QDateTime &now)
{
    QuietInputs in;
    in.micInUse = micInUse_;
    if (frontApp_) {
        const auto rule = appRules_.constFind(frontApp_->bundleID);
        if (rule != appRules_.cend() && rule->kind == AppRule::Kind::mute)
            in.mutedAppName = frontApp_->name;
    }
    in.quietHoursEnabled = quietHours_.enabled;
    in.quietStart = quietHours_.start;
    in.quietEnd = quietHours_.end;
    in.quietHoursMute = quietHours_.mode == QuietHours::Mode::mute;
    in.minuteOfDay = minuteOfDay(now);
    in.focusPhaseRunning = focus_ && focus_->phase == FocusSession::Phase::focus;
    in.focusSofter = focusSofter_;

    const QuietOutcome out = evaluateQuiet(in);
    if (out.reason != quietReason_)
        setQuietReason(out.reason);
    muted_ = out.muted;
    volumeFactor_ = out.volumeFactor;
    if (sound_)
        sound_->setVolume(double(float(volumeFactor_ * volume_)));
}

} // namespace dorvali
