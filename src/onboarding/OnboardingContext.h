#pragma once
#include "onboarding/OnboardingStrings.h"

#include <functional>
#include <memory>

namespace dorvali {

class AppModel;
class Clock;
class FramePresenter;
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
    // Puts the window's animation frames past the toolkit; null or answering
    // null: the toolkit paints them.
    std::function<std::shared_ptr<FramePresenter>()> framePresenter;
};

} // namespace dorvali
