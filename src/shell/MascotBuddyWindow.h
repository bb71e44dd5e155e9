#pragma once
#include "mascot/buddy/ZubWindowController.h"
#include "shell/BuddyWindow.h"

namespace dorvali {

// The floating buddy window as the application sees it.
class MascotBuddyWindow final : public BuddyWindow {
public:
    MascotBuddyWindow(AppModel &model, BuddyWindowSystem &system, const Clock &clock, Random &random)
        : controller_(model, system, clock, random) {}

    bool hasPanel() const override { return controller_.hasPanel(); }
    void showPanel() override { controller_.showPanel(); }
    void orderOut() override { controller_.orderOut(); }
    void applyScale(double scale, bool saveFrame, bool evenWhenUnchanged) override
    {
        controller_.applyScale(scale, saveFrame, !evenWhenUnchanged);
    }
    void setPanelOptions(int sharingType, unsigned collectionBehavior) override
    {
        controller_.setPanelOptions(sharingType, collectionBehavior);
    }
    ZubWindowController &controller() { return controller_; }

private:
    ZubWindowController controller_;
};

} // namespace dorvali
