#pragma once
#include "platform/BuddyWindowSystem.h"

namespace dorvali {

// The buddy window's needs on X11, through the toolkit's own display
// connection: EWMH state hints (above, sticky, skip taskbar and pager,
// utility type), an input shape from the SHAPE extension, and the owner of
// the _NET_WM_CM_Sn selection as the sign of a compositing manager, and
// animation frames put through shared memory. Without
// an X11 display it behaves like PlainBuddyWindowSystem.
class X11BuddyWindowSystem final : public BuddyWindowSystem {
public:
    X11BuddyWindowSystem();
    void prepareWindow(unsigned long window) override;
    bool compositing() override;
    void setInputRegion(unsigned long window, const QRect &region) override;
    // Frames through shared memory on a connection of their own
    // (X11FramePresenter); DORVALI_FRAMES=toolkit leaves them to the toolkit.
    std::unique_ptr<FramePresenter> framePresenter(unsigned long window) override;

private:
    void *display_ = nullptr; // Display*, owned by the toolkit
    bool shape_ = false;      // the SHAPE extension with input shapes
};

} // namespace dorvali
