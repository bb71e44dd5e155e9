#pragma once
#include <QString>

namespace dorvali {

class PreferencesStore;

// Onboarding's progress in the preferences.
namespace onboardingKeys {
inline QString step() { return QStringLiteral("onboardingStep"); }
inline QString asked() { return QStringLiteral("onboardingAsked"); }
inline QString onboarded() { return QStringLiteral("onboarded"); }
} // namespace onboardingKeys

// Records that onboarding is over: "onboarded" true, then the step and the
// asked flag removed.
void finishOnboarding(PreferencesStore &store);

} // namespace dorvali
