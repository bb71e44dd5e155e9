// Loading and saving the preferences and reading the statistics at launch.
#include "core/Levels.h"
#include "core/model/AppModel.h"
#include "core/model/CustomSoundJson.h"
#include "core/model/DayKey.h"
#include "platform/Clock.h"
#include "platform/PreferencesStore.h"
#include <algorithm>

namespace dorvali {

namespace {

const QString kEnabled = QStringLiteral("enabled");
const QString kVolume = QStringLiteral("volume");
const QString kKeyboard = QStringLiteral("keyboard");
const QString kNoise = QStringLiteral("noise");
const QString kNoiseBinding = QStringLiteral("noiseBinding");
const QString kShowZub = QStringLiteral("showZub");
const QString kZubScale = QStringLiteral("zubScale");
const QString kStereo = QStringLiteral("stereo");
const QString kEventSounds = QStringLiteral("eventSounds");
const QString kModifierSounds = QStringLiteral("modifierSounds");
const QString kHat = QStringLiteral("hat");
const QString kZubSkin = QStringLiteral("zubSkin");
const QString kZubGlow = QStringLiteral("zubGlow");
const QString kMenuBarZub = QStringLiteral("menuBarZub");
const QString kSpeechBubbles = QStringLiteral("speechBubbles");
const QString kIdleAnimations = QStringLiteral("idleAnimations");
const QString kSeasonalOutfits = QStringLiteral("seasonalOutfits");
const QString kHideInScreenShare = QStringLiteral("hideInScreenShare");
const QString kHideOverFullScreen = QStringLiteral("hideOverFullScreen");
const QString kQuietOnCalls = QStringLiteral("quietOnCalls");
const QString kQuietHours = QStringLiteral("quietHours");
const QString kAppRules = QStringLiteral("appRules");
const QString kFocusMinutes = QStringLiteral("focusMinutes");
const QString kFocusSofter = QStringLiteral("focusSofter");
const QString kDailyGoal = QStringLiteral("dailyGoal");
const QString kCustomSound = QStringLiteral("customSound");
const QString kHistory = QStringLiteral("history");
const QString kTapsToday = QStringLiteral("tapsToday");
const QString kTapsDay = QStringLiteral("tapsDay");
const QString kTotalTaps = QStringLiteral("totalTaps");
const QString kRecords = QStringLiteral("records");
const QString kOwnedHats = QStringLiteral("ownedHats");

// Keeps the raw stored value of a key that could not be read under a side
// key, once: the first unreadable value is the one worth keeping, and the
// next save of the key itself would otherwise destroy it for good.
void keepUnreadable(PreferencesStore &store, const QString &key)
{
    const auto raw = store.storedValue(key);
    const QString side = key + QStringLiteral(".unreadable");
    if (raw && !store.storedValue(side))
        store.setValue(side, *raw);
}

// "history": day key → integer; one value of another type drops the whole map.
std::optional<QMap<QString, qint64>> readHistory(const PreferencesStore &store)
{
    const auto object = store.objectValue(kHistory);
    if (!object)
        return std::nullopt;
    QMap<QString, qint64> history;
    for (auto it = object->cbegin(); it != object->cend(); ++it) {
        qint64 n = 0;
        if (!PreferencesStore::asInteger(it.value(), &n))
            return std::nullopt;
        history.insert(it.key(), n);
    }
    return history;
}

QHash<QString, AppRule> readAppRules(const PreferencesStore &store)
{
    QHash<QString, AppRule> rules;
    const auto object = store.objectValue(kAppRules);
    if (!object)
        return rules;
    for (auto it = object->cbegin(); it != object->cend(); ++it)
        if (it.value().typeId() != QMetaType::QString)
            return {};
    for (auto it = object->cbegin(); it != object->cend(); ++it)
        if (const auto rule = AppRule::fromStored(it.value().toString()))
            rules.insert(it.key(), *rule);
    return rules;
}

} // namespace

void AppModel::registerDefaults()
{
    defaults().registerDefaults({
        {kEnabled, true},
        {kVolume, 0.8},
        {kKeyboard, QStringLiteral("clicky")},
        {kNoise, QStringLiteral("bubble")},
        {kNoiseBinding, QStringLiteral("space")},
        {kShowZub, true},
        {kStereo, true},
        {kEventSounds, true},
        {kModifierSounds, true},
        {kZubSkin, QStringLiteral("cream")},
        {kZubGlow, QStringLiteral("auto")},
        {kSpeechBubbles, true},
        {kIdleAnimations, true},
        {kSeasonalOutfits, true},
        {kQuietOnCalls, true},
        {kFocusMinutes, qlonglong(25)},
        {kFocusSofter, true},
        {kDailyGoal, qlonglong(2000)},
    });
}

void AppModel::load()
{
    PreferencesStore &store = defaults();
    const QString today = dayKey(services_.clock->now().date());

    // 1. Sound and window basics.
    enabled_ = store.boolValue(kEnabled);
    volume_ = store.doubleValue(kVolume);
    keyboardID_ = store.stringValue(kKeyboard).value_or(QStringLiteral("clicky"));
    noiseID_ = store.stringValue(kNoise).value_or(QStringLiteral("bubble"));
    noiseBinding_ = noiseBindingFromRaw(store.stringValue(kNoiseBinding).value_or(QString()))
                        .value_or(NoiseBinding::space);
    showZub_ = store.boolValue(kShowZub);
    const double scale = store.doubleValue(kZubScale);
    zubScale_ = scale == 0.0 ? 1.0 : std::clamp(scale, 0.5, 1.5);

    // 2. The saved counting day and the history.
    const QString savedDay = store.stringValue(kTapsDay).value_or(today);
    QMap<QString, qint64> history;
    if (const auto read = readHistory(store)) {
        history = *read;
    } else if (store.storedValue(kHistory)) {
        keepUnreadable(store, kHistory);
    }

    // 3. A stale day is folded into the history.
    if (savedDay != today) {
        const qint64 stale = store.intValue(kTapsToday);
        if (stale >= 1)
            history.insert(savedDay, stale);
        // When the clock or the time zone went back onto a day the history
        // already holds, today's count continues from that day's total, so
        // the next save keeps it instead of overwriting it with a smaller one.
        tapsToday_ = history.value(today, 0);
    } else {
        tapsToday_ = store.intValue(kTapsToday);
    }

    // 4.
    countingDay_ = today;
    totalTaps_ = store.intValue(kTotalTaps);

    // 5. The remaining preferences.
    stereo_ = store.boolValue(kStereo);
    eventSounds_ = store.boolValue(kEventSounds);
    modifierSounds_ = store.boolValue(kModifierSounds);
    zubSkin_ = store.stringValue(kZubSkin) == QStringLiteral("keyboard") ? ZubSkin::keyboard
                                                                       : ZubSkin::cream;
    zubGlow_ = zubGlowFromRaw(store.stringValue(kZubGlow).value_or(QString()))
                   .value_or(ZubGlow::automatic);
    menuBarZub_ = store.boolValue(kMenuBarZub);
    speechBubbles_ = store.boolValue(kSpeechBubbles);
    idleAnimations_ = store.boolValue(kIdleAnimations);
    seasonalOutfits_ = store.boolValue(kSeasonalOutfits);
    hideInScreenShare_ = store.boolValue(kHideInScreenShare);
    hideOverFullScreen_ = store.boolValue(kHideOverFullScreen);
    quietOnCalls_ = store.boolValue(kQuietOnCalls);
    quietHours_ = QuietHours();
    if (const auto data = store.dataValue(kQuietHours))
        quietHours_ = QuietHours::fromJson(*data).value_or(QuietHours());
    appRules_ = readAppRules(store);
    const qint64 minutes = store.intValue(kFocusMinutes);
    focusMinutes_ = std::find(std::begin(focusLengths), std::end(focusLengths), minutes)
                            != std::end(focusLengths)
                        ? int(minutes)
                        : 25;
    focusSofter_ = store.boolValue(kFocusSofter);
    dailyGoal_ = std::max<qint64>(store.intValue(kDailyGoal), 100);
    customSound_ = CustomSound();
    if (const auto data = store.dataValue(kCustomSound))
        customSound_ = customSoundFromJson(*data).value_or(CustomSound());

    // 6. The records and the owned hats.
    records_ = Records();
    if (const auto data = store.dataValue(kRecords); data && Records::fromJson(*data)) {
        records_ = *Records::fromJson(*data);
    } else if (store.storedValue(kRecords)) {
        keepUnreadable(store, kRecords);
    }
    if (const auto names = store.arrayValue(kOwnedHats)) {
        ownedHats_.clear();
        for (const QVariant &name : *names)
            if (name.typeId() == QMetaType::QString)
                if (const auto hat = hatFromRaw(name.toString()))
                    ownedHats_.insert(*hat);
    } else {
        ownedHats_ = legacyHats(legacyLevelForTaps(totalTaps_));
    }

    // 7. The chosen hat, if it may be worn.
    hat_ = hatFromRaw(store.stringValue(kHat).value_or(QString())).value_or(Hat::none);
    if (!hatAvailable(hat_))
        hat_ = Hat::none;

    // 8, 9.
    history_ = history;
    records_.keyboardsTried.insert(keyboardID_);
    records_.noisesTried.insert(noiseID_);
}

void AppModel::saveSettings()
{
    PreferencesStore &store = defaults();
    store.setBool(kEnabled, enabled_);
    store.setDouble(kVolume, volume_);
    store.setString(kKeyboard, keyboardID_);
    store.setString(kNoise, noiseID_);
    store.setString(kNoiseBinding, noiseBindingRawValue(noiseBinding_));
    store.setBool(kShowZub, showZub_);
    store.setDouble(kZubScale, zubScale_);
    store.setBool(kStereo, stereo_);
    store.setBool(kEventSounds, eventSounds_);
    store.setBool(kModifierSounds, modifierSounds_);
    store.setString(kHat, hatRawValue(hat_));
    store.setString(kZubSkin, zubSkinRawValue(zubSkin_));
    store.setString(kZubGlow, zubGlowRawValue(zubGlow_));
    store.setBool(kMenuBarZub, menuBarZub_);
    store.setBool(kSpeechBubbles, speechBubbles_);
    store.setBool(kIdleAnimations, idleAnimations_);
    store.setBool(kSeasonalOutfits, seasonalOutfits_);
    store.setBool(kHideInScreenShare, hideInScreenShare_);
    store.setBool(kHideOverFullScreen, hideOverFullScreen_);
    store.setBool(kQuietOnCalls, quietOnCalls_);
    store.setData(kQuietHours, quietHours_.toJson());
    QVariantMap rules;
    for (auto it = appRules_.cbegin(); it != appRules_.cend(); ++it)
        rules.insert(it.key(), it.value().toStored());
    store.setObject(kAppRules, rules);
    store.setInt(kFocusMinutes, focusMinutes_);
    store.setBool(kFocusSofter, focusSofter_);
    store.setInt(kDailyGoal, dailyGoal_);
    store.setData(kCustomSound, customSoundToJson(customSound_));
}

} // namespace dorvali
