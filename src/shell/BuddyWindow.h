#pragma once

namespace dorvali {

class AppModel;

// What the application needs of the floating buddy window's controller.
class BuddyWindow {
public:
    virtual ~BuddyWindow() = default;
    // Whether the window has been built (it is built on first show).
    virtual bool hasPanel() const = 0;
    // Builds the window on first use, brings it to the front and publishes
    // the buddy's frame.
    virtual void showPanel() = 0;
    // Hides the window when there is one.
    virtual void orderOut() = 0;
    virtual void applyScale(double scale, bool saveFrame, bool evenWhenUnchanged) = 0;
    // Window options: sharing type (0 = left out of screen captures, 1 =
    // readable) and the placement bits (all desktops 0x1, stationary 0x10,
    // beside full-screen windows 0x100).
    virtual void setPanelOptions(int sharingType, unsigned collectionBehavior) = 0;
};

// The two window options the model asks for.
struct BuddyWindowOptions {
    int sharingType;
    unsigned collectionBehavior;
    bool operator==(const BuddyWindowOptions &) const = default;
};
BuddyWindowOptions buddyWindowOptions(const AppModel &model);

// Used until the floating window exists: has no panel and does nothing.
class NoBuddyWindow final : public BuddyWindow {
public:
    bool hasPanel() const override { return false; }
    void showPanel() override {}
    void orderOut() override {}
    void applyScale(double, bool, bool) override {}
    void setPanelOptions(int, unsigned) override {}
};

} // namespace dorvali
