#pragma once
#include "onboarding/OnboardingWidgets.h"

namespace dorvali {

class MenuBarMock;
struct OnboardingContext;

// The closing step: the mock top panel with the pulsing tray icon, the
// title, a caption and three tips.
class DonePage : public CardPage {
    Q_OBJECT
public:
    DonePage(OnboardingContext &context, QWidget *parent = nullptr);
    MenuBarMock *mock() const { return mock_; }

private:
    MenuBarMock *mock_;
};

} // namespace dorvali
