#pragma once
#include "onboarding/OnboardingStrings.h"

#include <functional>

namespace dorvali {

class AppModel;
class Clock;
class OnboardingFlow;
class Random;

// What the pages of the first-run window are given.
struct OnboardingContext {
    AppModel &model;
    OnboardingFlow &flow;
    const Clock &clock;
    Random &random;
    // The permission step's prose for this session.
    PermissionStrings permission = PermissionStrings::inputGroup();
    // "Or restart Dorvali".
    std::function<void()> relaunch;
};

} // namespace dorvali
