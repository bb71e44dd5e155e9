#pragma once
#include "core/model/AppRule.h"
#include <QHash>
#include <QString>
#include <type_traits>

namespace dorvali {

// Per-application rules keyed by the application's identity.
using AppRules = QHash<QString, AppRule>;

// How a setter takes a value of type T: small values by value, the rest by
// reference.
template <typename T>
using PreferenceParam = std::conditional_t<std::is_scalar_v<T>, T, const T &>;

} // namespace dorvali

// Every stored preference, once, in the order they are written. From each
// line come the model's field, member, getter and setter, the setter's side
// effect, the preference table's row (stored key, fall-back, whether the
// fall-back is also the key's registered default, load rule) and the key in
// preferenceKeys(). Adding a preference is one line here and the control on
// the page that shows it.
//
//   P(type, name, setter, "stored key", fall-back, registered, load rule, side effect)
//
// P rows get the plain setter: the assignment rule (an equal value notifies
// nobody), the save of every preference, then the side effect, a private
// member function of AppModel, also for an equal value. H rows (same columns,
// no side effect) have a setter written by hand in AppModel.cpp because their
// order differs. The load rules are in AppModelPersistence.cpp.
#define DORVALI_PREFERENCES(P, H)                                                                  \
    P(bool, enabled, setEnabled, "enabled", true, yes, asBool(), applyEnabled)                     \
    /* Not clamped: the engine clamps what it plays. */                                            \
    P(double, volume, setVolume, "volume", 0.8, yes, asDouble(), applyQuiet)                       \
    /* An id that names no keyboard or noise stays; it is resolved when used. */                   \
    P(QString, keyboardID, setKeyboardID, "keyboard", QStringLiteral("clicky"), yes, asString(),   \
      tryKeyboard)                                                                                 \
    P(QString, noiseID, setNoiseID, "noise", QStringLiteral("bubble"), yes, asString(), tryNoise)  \
    P(NoiseBinding, noiseBinding, setNoiseBinding, "noiseBinding", NoiseBinding::space, yes,       \
      asRaw(noiseBindingFromRaw, noiseBindingRawValue), noSideEffect)                              \
    P(bool, showZub, setShowZub, "showZub", true, yes, asBool(), tellShowZub)                      \
    P(double, zubScale, setZubScale, "zubScale", 1.0, no, asDouble(scaleInRange), tellZubScale)    \
    P(bool, stereo, setStereo, "stereo", true, yes, asBool(), noSideEffect)                        \
    P(bool, eventSounds, setEventSounds, "eventSounds", true, yes, asBool(), noSideEffect)         \
    P(bool, modifierSounds, setModifierSounds, "modifierSounds", true, yes, asBool(),              \
      noSideEffect)                                                                                \
    /* The chosen hat (not the worn one, see wornHat()); the wearing rule is */                    \
    /* applied once the statistics are read, and by the setter before it saves. */                 \
    H(Hat, hat, setHat, "hat", Hat::none, no, asRaw(hatFromRaw, hatRawValue))                      \
    P(ZubSkin, zubSkin, setZubSkin, "zubSkin", ZubSkin::cream, yes,                                \
      asRaw(zubSkinFromRaw, zubSkinRawValue), noSideEffect)                                        \
    P(ZubGlow, zubGlow, setZubGlow, "zubGlow", ZubGlow::automatic, yes,                            \
      asRaw(zubGlowFromRaw, zubGlowRawValue), refreshSystemDark)                                   \
    P(bool, menuBarZub, setMenuBarZub, "menuBarZub", false, no, asBool(), noSideEffect)            \
    P(bool, speechBubbles, setSpeechBubbles, "speechBubbles", true, yes, asBool(),                 \
      dropBubbleWhenSilenced)                                                                      \
    P(bool, idleAnimations, setIdleAnimations, "idleAnimations", true, yes, asBool(),              \
      noSideEffect)                                                                                \
    P(bool, seasonalOutfits, setSeasonalOutfits, "seasonalOutfits", true, yes, asBool(),           \
      noSideEffect)                                                                                \
    P(bool, hideInScreenShare, setHideInScreenShare, "hideInScreenShare", false, no, asBool(),     \
      tellZubWindowOptions)                                                                        \
    P(bool, hideOverFullScreen, setHideOverFullScreen, "hideOverFullScreen", false, no, asBool(),  \
      tellZubWindowOptions)                                                                        \
    P(bool, quietOnCalls, setQuietOnCalls, "quietOnCalls", true, yes, asBool(), applyCallRule)     \
    P(QuietHours, quietHours, setQuietHours, "quietHours", QuietHours(), no,                       \
      asJson<QuietHours>(&QuietHours::fromJson, &QuietHours::toJson), applyQuiet)                  \
    P(AppRules, appRules, setAppRules, "appRules", AppRules(), no, asAppRules(), applyRules)       \
    P(int, focusMinutes, setFocusMinutes, "focusMinutes", 25, yes, asInt<int>(focusLength),        \
      noSideEffect)                                                                                \
    P(bool, focusSofter, setFocusSofter, "focusSofter", true, yes, asBool(), applyQuiet)           \
    /* The floor applies when loading only; assigning a smaller goal keeps it until then. */       \
    P(qint64, dailyGoal, setDailyGoal, "dailyGoal", qint64(2000), yes,                             \
      asInt<qint64>(goalFloor), noSideEffect)                                                      \
    /* An equal value does nothing at all, not even save. */                                       \
    H(CustomSound, customSound, setCustomSound, "customSound", CustomSound(), no,                  \
      asJson<CustomSound>(&customSoundFromJson, &customSoundToJson))
