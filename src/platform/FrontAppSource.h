#pragma once
#include <QString>
#include <functional>
#include <optional>

namespace dorvali {

// The application that owns the active window. `bundleId` is its stable
// identity (the desktop-entry id, else the window class); `name` is a display
// name from another program: show it as plain text only.
struct FrontApp {
    QString bundleId;
    QString name;
    QString icon; // icon name or path from the desktop entry; may be empty

    friend bool operator==(const FrontApp &, const FrontApp &) = default;
};

class FrontAppSource {
public:
    virtual ~FrontAppSource() = default;
    // The current frontmost application, or none (no active window, or a
    // session where it cannot be known).
    virtual std::optional<FrontApp> frontmost() = 0;
    // Whether the active window is full-screen.
    virtual bool isFullScreen() = 0;
    // Begins watching. False when activations cannot be watched here.
    virtual bool startWatching() = 0;

    // Another application became frontmost (or none is): called on the main
    // thread when the identity changes.
    std::function<void(const std::optional<FrontApp> &)> onActivated;
    // The active window entered or left full-screen.
    std::function<void(bool)> onFullScreenChanged;
};

} // namespace dorvali
