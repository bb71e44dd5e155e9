#pragma once
#include "platform/BuddyWindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace dorvali {

// The buddy window's needs on X11, through the toolkit's own display
// connection: EWMH state hints (above, sticky, skip taskbar and pager,
// utility type), an input shape from the SHAPE extension, and the owner of
// the _NET_WM_CM_Sn selection as the sign of a compositing manager (followed
// through XFixes selection events on the toolkit's connection, so it costs
// nothing until the owner changes), and animation frames put through shared
// memory. Without an X11 display it behaves like PlainBuddyWindowSystem.
class X11BuddyWindowSystem final : public BuddyWindowSystem, private QAbstractNativeEventFilter {
public:
    X11BuddyWindowSystem();
    ~X11BuddyWindowSystem() override;
    void prepareWindow(unsigned long window) override;
    bool compositing() override;
    void setInputRegion(unsigned long window, const QRect &region) override;
    // Frames through shared memory on a connection of their own
    // (X11FramePresenter); DORVALI_FRAMES=toolkit leaves them to the toolkit.
    std::unique_ptr<FramePresenter> framePresenter(unsigned long window) override;

private:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    void compositorChanged();

    void *display_ = nullptr; // Display*, owned by the toolkit
    bool shape_ = false;      // the SHAPE extension with input shapes
    unsigned long cmSelection_ = 0; // the _NET_WM_CM_Sn atom
    int fixesEvent_ = -1;           // XFixes' first event code, -1 without XFixes
    bool compositing_ = true;       // as last told
    bool checkQueued_ = false;
    QObject context_; // the queued check goes with this
};

} // namespace dorvali
