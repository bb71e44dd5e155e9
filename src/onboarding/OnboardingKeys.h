#pragma once
#include "platform/StoredState.h"
#include <QString>

namespace dorvali {

class PreferencesStore;

// Onboarding's progress in the preferences.
namespace onboardingKeys {
inline QString step() { return storedKey::onboardingStep; }
inline QString asked() { return storedKey::onboardingAsked; }
inline QString onboarded() { return storedKey::onboarded; }
} // namespace onboardingKeys

// Records that onboarding is over: "onboarded" true, then the step and the
// asked flag removed.
void finishOnboarding(PreferencesStore &store);

} // namespace dorvali
