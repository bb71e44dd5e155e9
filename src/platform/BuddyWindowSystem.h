#pragma once
#include "platform/FramePresenter.h"

#include <QRect>
#include <functional>
#include <memory>

namespace dorvali {

// What the floating buddy window needs of the window system beyond the
// toolkit: placement hints, the region that takes the pointer, and whether a
// compositing manager draws translucent windows. Windows are named by their
// native id.
class BuddyWindowSystem {
public:
    virtual ~BuddyWindowSystem() = default;
    // Before each show of the window: keep it above others, on every
    // desktop, out of the taskbar and the pager, as a utility window. A
    // window manager drops this state when the window is hidden.
    virtual void prepareWindow(unsigned long window) = 0;
    // Whether a compositing manager runs (translucent windows blend with what
    // lies below); without one the window shapes itself.
    virtual bool compositing() = 0;
    // Called on the main thread when a compositing manager starts or stops
    // while the program runs, with whether one runs now. Desktops start and
    // restart theirs at any time: a window that stayed translucent after it
    // left would show black where it should be clear.
    std::function<void(bool)> onCompositingChanged;
    // The part of the window that takes pointer input, in native pixels from
    // its top-left corner; clicks anywhere else reach the windows below.
    virtual void setInputRegion(unsigned long window, const QRect &region) = 0;
    // A way to show animation frames in `window` without the toolkit's
    // repaint, or null where there is none (frames go through the toolkit).
    virtual std::unique_ptr<FramePresenter> framePresenter(unsigned long window)
    {
        (void)window;
        return nullptr;
    }
};

// For sessions without X11: no hints, and a compositor assumed.
class PlainBuddyWindowSystem : public BuddyWindowSystem {
public:
    void prepareWindow(unsigned long) override {}
    bool compositing() override { return true; }
    void setInputRegion(unsigned long, const QRect &) override {}
};

} // namespace dorvali
