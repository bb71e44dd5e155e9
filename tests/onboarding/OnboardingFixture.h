#pragma once
#include "ShellFixture.h"
#include "core/model/AppModel.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingKeys.h"

#include <memory>

namespace dorvali::test {

// A model on fakes and the flow made over it, with the store preset first.
class OnboardingTest : public ::testing::Test {
protected:
    FakeShellServices fakes;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<OnboardingFlow> flow;

    // Permission as the key monitor will read it at start-up.
    void grant(bool granted)
    {
        fakes.permission.preflightGranted = granted;
        fakes.permission.probeGranted = granted;
    }
    AppModel &makeModel()
    {
        model = std::make_unique<AppModel>(fakes.services());
        fakes.store.clearLog();
        return *model;
    }
    OnboardingFlow &makeFlow()
    {
        if (!model)
            makeModel();
        flow = std::make_unique<OnboardingFlow>(*model, fakes.clock);
        return *flow;
    }
    std::optional<QVariant> stored(const QString &key) const { return fakes.store.storedValue(key); }
    // The heartbeat's poll after the system granted or withdrew access.
    void permissionArrives(bool granted)
    {
        grant(granted);
        model->heartbeatTick();
    }
    void advance(double seconds)
    {
        fakes.clock.advance(seconds);
        flow->poll();
    }
};

} // namespace dorvali::test
