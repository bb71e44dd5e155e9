#pragma once
#include <QByteArray>

namespace dorvali::test {

// Another X client that holds an active grab, as an open menu, a window
// switcher or a virtual-machine window does: while it lives, core key or
// pointer events go to it alone.
class X11Grabber {
public:
    enum class What { keyboard, pointer };
    X11Grabber(const QByteArray &display, What what);
    ~X11Grabber();
    X11Grabber(const X11Grabber &) = delete;
    X11Grabber &operator=(const X11Grabber &) = delete;

    // Whether the grab was granted.
    bool holds() const { return holds_; }

private:
    void *display_ = nullptr; // Display*
    What what_;
    bool holds_ = false;
};

} // namespace dorvali::test
