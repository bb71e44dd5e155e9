#pragma once
#include "platform/FrontAppSource.h"
#include "platform/linux/DesktopEntryIndex.h"
#include <QByteArray>
#include <memory>

namespace dorvali {

class X11Connection;

// The frontmost application on X11: the window manager's _NET_ACTIVE_WINDOW
// on the root window, its WM_CLASS looked up among the desktop entries, and
// whether it is full-screen (_NET_WM_STATE_FULLSCREEN). Read through a
// connection of its own on the main thread.
class X11FrontAppSource final : public FrontAppSource {
public:
    explicit X11FrontAppSource(QByteArray display = {}, DesktopEntryIndex index = DesktopEntryIndex());
    ~X11FrontAppSource() override;

    std::optional<FrontApp> frontmost() override;
    bool isFullScreen() override;
    bool startWatching() override;

private:
    bool open();
    void readEvents();
    void refreshActive(bool notify);
    void refreshFullScreen(bool notify);
    unsigned long activeWindow();

    QByteArray displayName_;
    DesktopEntryIndex index_;
    std::unique_ptr<X11Connection> x_;
    unsigned long atomActive_ = 0, atomState_ = 0, atomFullScreen_ = 0;
    unsigned long window_ = 0;  // the active window being watched
    std::optional<FrontApp> app_;
    bool fullScreen_ = false;
    bool watching_ = false;
};

// Where no program may learn the active window (Wayland): nothing is frontmost.
class NoFrontAppSource final : public FrontAppSource {
public:
    std::optional<FrontApp> frontmost() override { return std::nullopt; }
    bool isFullScreen() override { return false; }
    bool startWatching() override { return false; }
};

} // namespace dorvali
