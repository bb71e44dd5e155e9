#include "core/model/AppModel.h"
#include "core/Levels.h"
#include "core/model/DayKey.h"
#include "core/sound/Noise.h"
#include "core/sound/SoundEngine.h"
#include "platform/Clock.h"
#include <QTimer>

namespace dorvali {

AppModel::AppModel(const AppServices &services, QObject *parent)
    : QObject(parent), services_(services), moods_(services.clock->monotonic())
{
    const QDate today = services_.clock->now().date();
    countingDay_ = dayKey(today);
    season_ = currentSeason(today);
    systemDark_ = services_.isDarkMode ? services_.isDarkMode() : false;
    if (services_.audio)
        sound_ = std::make_unique<SoundEngine>(16, *services_.audio, *services_.clock,
                                               *services_.log, *services_.random);
    startUp();
}

AppModel::~AppModel() = default;

// ---- preferences ----

#define DORVALI_PREFERENCE_SETTER(T, name, setter, key, fallback, registered, rule, effect)      \
    void AppModel::setter(PreferenceParam<T> v)                                                    \
    {                                                                                              \
        assignPreference(name##_, v, Field::name);                                                 \
        effect();                                                                                  \
    }
#define DORVALI_HAND_WRITTEN_SETTER(...)
DORVALI_PREFERENCES(DORVALI_PREFERENCE_SETTER, DORVALI_HAND_WRITTEN_SETTER)
#undef DORVALI_PREFERENCE_SETTER
#undef DORVALI_HAND_WRITTEN_SETTER

void AppModel::applyEnabled()
{
    updateMonitor();
    applyQuiet();
}

void AppModel::tryKeyboard()
{
    prepareSoundBanks();
    Records r = records_;
    r.keyboardsTried.insert(keyboardID_);
    setRecords(r);
    checkAchievements(false, false);
}

void AppModel::tryNoise()
{
    prepareSoundBanks();
    Records r = records_;
    r.noisesTried.insert(noiseID_);
    setRecords(r);
    checkAchievements(false, false);
}

void AppModel::tellShowZub()
{
    if (onShowZubChanged_)
        onShowZubChanged_(showZub_);
}

void AppModel::tellZubScale()
{
    if (onZubScaleChanged_)
        onZubScaleChanged_(zubScale_);
}

void AppModel::setHat(Hat v)
{
    assign(hat_, v, Field::hat);
    enforceWearingRule();
    saveSettings();
}

void AppModel::enforceWearingRule()
{
    if (!hatAvailable(hat_))
        setHat(Hat::none);
}

void AppModel::dropBubbleWhenSilenced()
{
    if (!speechBubbles_ && bubble_)
        setBubble(std::nullopt);
}

void AppModel::tellZubWindowOptions()
{
    if (onZubWindowOptionsChanged_)
        onZubWindowOptionsChanged_();
}

void AppModel::applyCallRule()
{
    updateMicInUse();
    applyQuiet();
}

void AppModel::setQuietHoursTime(const QuietHours &v)
{
    const bool differs = !(quietHours_ == v);
    quietHours_ = v;
    saveSettings();
    applyQuiet();
    if (differs)
        emit changed(Field::quietHours);
}

void AppModel::applyRules()
{
    prepareSoundBanks();
    applyQuiet();
}

void AppModel::setCustomSound(const CustomSound &v)
{
    if (customSound_ == v)
        return;
    const Recipe old = customSound_.recipe();
    assign(customSound_, v, Field::customSound);
    // A new colour alone keeps the sound, and its bank with it.
    if (sound_ && !(old == customSound_.recipe())) {
        sound_->removeBank(old);
        // While "Mine" is what keys play, its new bank is rendered at once on
        // the bank worker (a slider drag withdraws the values it passed over
        // before they are rendered); otherwise the next preview asks for it.
        if (currentKeyboard().id == QLatin1String("custom") || keyboardID_ == QLatin1String("custom"))
            sound_->prepareBank(customSound_.recipe());
    }
    saveSettings();
}

// ---- statistics and live state ----

void AppModel::setHistory(const QMap<QString, qint64> &v) { assign(history_, v, Field::history); }
void AppModel::setCountingDay(const QString &v) { assign(countingDay_, v, Field::countingDay); }
void AppModel::setHasPermission(bool v) { assign(hasPermission_, v, Field::hasPermission); }
void AppModel::setTapsToday(qint64 v) { assign(tapsToday_, v, Field::tapsToday); }
void AppModel::setMood(Mood v) { assign(mood_, v, Field::mood); }
void AppModel::setWpm(int v) { assign(wpm_, v, Field::wpm); }
void AppModel::setTick(qint64 v) { assign(tick_, v, Field::tick); }
void AppModel::setLastPan(float v) { assign(lastPan_, v, Field::lastPan); }
void AppModel::setTotalTaps(qint64 v) { assign(totalTaps_, v, Field::totalTaps); }
void AppModel::setRecords(const Records &v) { assign(records_, v, Field::records); }
void AppModel::setOwnedHats(const QSet<Hat> &v) { assign(ownedHats_, v, Field::ownedHats); }
void AppModel::setSeason(std::optional<Season> v) { assign(season_, v, Field::season); }

void AppModel::setFocus(const std::optional<FocusSession> &v)
{
    assign(focus_, v, Field::focus);
    updateFocusLabel();
}

void AppModel::setFocusLabel(const std::optional<QString> &v) { assign(focusLabel_, v, Field::focusLabel); }
void AppModel::setBubble(const std::optional<Bubble> &v) { assign(bubble_, v, Field::bubble); }
void AppModel::setLook(const std::optional<QSizeF> &v) { assign(look_, v, Field::look); }
void AppModel::setMicInUse(bool v) { assign(micInUse_, v, Field::micInUse); }

void AppModel::setFrontApp(const std::optional<FrontApp> &v)
{
    frontApp_ = v;
    prepareSoundBanks();
    emit changed(Field::frontApp);
}

void AppModel::setQuietReason(const std::optional<QString> &v) { assign(quietReason_, v, Field::quietReason); }
void AppModel::setSystemDark(bool v) { assign(systemDark_, v, Field::systemDark); }
void AppModel::setLoginTick(qint64 v) { assign(loginTick_, v, Field::loginTick); }

void AppModel::setOnShowZubChanged(ShowZubHook hook)
{
    onShowZubChanged_ = std::move(hook);
    emit changed(Field::onShowZubChanged);
}

void AppModel::setOnZubScaleChanged(ZubScaleHook hook)
{
    onZubScaleChanged_ = std::move(hook);
    emit changed(Field::onZubScaleChanged);
}

void AppModel::setOnZubWindowOptionsChanged(WindowOptionsHook hook)
{
    onZubWindowOptionsChanged_ = std::move(hook);
    emit changed(Field::onZubWindowOptionsChanged);
}

QMetaObject::Connection AppModel::observe(QObject *context, FieldSet fields,
                                         std::function<void(Field)> onChange)
{
    return connect(this, &AppModel::changed, context,
                   [fields, onChange = std::move(onChange)](Field f) {
                       if (fields.contains(f))
                           onChange(f);
                   });
}

// ---- probes ----

void AppModel::refreshSystemDark()
{
    const bool dark = services_.isDarkMode ? services_.isDarkMode() : false;
    if (dark != systemDark_)
        setSystemDark(dark);
}

void AppModel::updateMicInUse()
{
    bool inUse = quietOnCalls_ && enabled_;
    if (inUse)
        inUse = services_.isMicrophoneInUse ? services_.isMicrophoneInUse() : false;
    if (inUse != micInUse_)
        setMicInUse(inUse);
}

} // namespace dorvali
