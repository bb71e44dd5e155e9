#pragma once
#include <QtGlobal>
#include <optional>

namespace dorvali {

// The five steps of the first-run window, in the order they are shown. The
// raw values are what "onboardingStep" stores.
enum class OnboardingStep { welcome = 0, demo = 1, permission = 2, tryIt = 3, done = 4 };

inline constexpr int kOnboardingStepCount = 5;

inline int rawValue(OnboardingStep step) { return int(step); }

// The step for 0 to 4; nothing for any other value, negative ones included.
inline std::optional<OnboardingStep> onboardingStep(qint64 raw)
{
    if (raw < 0 || raw >= kOnboardingStepCount)
        return std::nullopt;
    return OnboardingStep(int(raw));
}

// Where a restart lands, from the stored step, the permission and whether
// the permission had been asked for.
struct RestoredStep {
    OnboardingStep step = OnboardingStep::welcome;
    bool justGranted = false;
    friend bool operator==(const RestoredStep &, const RestoredStep &) = default;
};
RestoredStep restoreStep(qint64 stored, bool hasPermission, bool asked);

} // namespace dorvali
