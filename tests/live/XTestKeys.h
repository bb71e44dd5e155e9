#pragma once
#include <QString>

namespace dorvali::test {

// Sends synthetic key events to an X server through the XTest extension, on
// its own connection. Keys are named by X keysym names ("a", "space", "Return",
// "BackSpace", "Shift_L", "Caps_Lock").
class XTestKeys {
public:
    explicit XTestKeys(const QString &display);
    ~XTestKeys();
    XTestKeys(const XTestKeys &) = delete;
    XTestKeys &operator=(const XTestKeys &) = delete;

    bool ok() const { return display_ != nullptr; }
    // Press or release without waiting; flush() sends what is queued.
    void press(const QString &key);
    void release(const QString &key);
    void flush();
    // Press and release, then wait until the server has taken both.
    void tap(const QString &key);
    // Flush and wait until the server has processed every request.
    void sync();

private:
    unsigned keycode(const QString &key);
    void *display_ = nullptr;
};

} // namespace dorvali::test
