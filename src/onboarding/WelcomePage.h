#pragma once
#include "onboarding/OnboardingWidgets.h"

namespace dorvali {

struct OnboardingContext;

// The welcome step: Zub bouncing with the flow's idle counter, the tagline,
// the title, the pitch and three chips.
class WelcomePage : public CardPage {
    Q_OBJECT
public:
    WelcomePage(OnboardingContext &context, QWidget *parent = nullptr);
    ZubBox *zub() const { return zub_; }

private:
    ZubBox *zub_;
};

} // namespace dorvali
