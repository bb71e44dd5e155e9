#pragma once
#include "TestEnvironment.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <optional>

namespace dorvali::test {

// A connection to a test's X server for looking at what is on screen: the
// root window as an image, a top-level window found by its name, and a plain
// window below others that records the clicks it receives.
class X11Desktop {
public:
    explicit X11Desktop(const QString &display);
    ~X11Desktop();
    X11Desktop(const X11Desktop &) = delete;
    X11Desktop &operator=(const X11Desktop &) = delete;
    bool ok() const { return display_ != nullptr; }

    // What the screen shows (as composited), or a part of it.
    QImage grab(const QRect &area = QRect());
    // The geometry of the mapped top-level window named `name`, waiting up to `timeoutMs`.
    std::optional<QRect> findWindow(const QString &name, int timeoutMs);
    // Whether no mapped window of that name is left after up to `timeoutMs`.
    bool waitUntilGone(const QString &name, int timeoutMs);
    // How many top-level windows are viewable now (a menu popping up adds one).
    int viewableWindows();
    // Paints the desktop (the root window's background) in `rgb`; a
    // compositing manager may paint its own over it while it runs.
    void setBackground(QRgb rgb);
    // Whether a window has a bounding shape: it is cut to an outline.
    bool boundingShaped(unsigned long window);

    // A window that counts button presses; mapped at `area`.
    void openClickTarget(const QRect &area);
    // Button presses the click target received so far (reads pending events).
    int clicksReceived();

private:
    std::optional<QRect> findMapped(const QString &name);
    void *display_ = nullptr;
    unsigned long target_ = 0;
    int clicks_ = 0;
};

} // namespace dorvali::test
