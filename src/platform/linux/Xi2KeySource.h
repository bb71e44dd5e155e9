#pragma once
#include "platform/InputPermission.h"
#include "platform/KeyEventSource.h"
#include "platform/linux/Xi2KeyDecoder.h"
#include <QByteArray>
#include <memory>

namespace dorvali {

class X11Connection;

// Key capture in X11 sessions: raw key events of all master keyboards, on the
// root window, through a connection of its own, read on the main thread.
// Nothing is grabbed; the events still reach their windows.
class Xi2KeySource final : public KeyEventSource {
public:
    // `display` is the X display name; empty means $DISPLAY.
    explicit Xi2KeySource(QByteArray display = {});
    ~Xi2KeySource() override;

    bool start() override;
    void stop() override;
    bool isRunning() const override { return x_ != nullptr; }

    // Reads at once what the server sent so far (before a shutdown).
    void drain() override;

private:
    void readEvents();

    QByteArray displayName_;
    std::unique_ptr<X11Connection> x_;
    int xiOpcode_ = 0;
    int xkbEventBase_ = -1;
    Xi2KeyDecoder decoder_;
};

// X11 has no permission model: access is granted when the display opens and
// has XInput 2.2. A positive answer is kept.
class Xi2Permission final : public InputPermission {
public:
    explicit Xi2Permission(const Xi2KeySource *source, QByteArray display = {})
        : source_(source), display_(std::move(display)) {}
    bool preflight() override;
    bool probe() override { return preflight(); }
    void request() override {}
    void openSettings() override {}

private:
    const Xi2KeySource *source_;
    QByteArray display_;
    bool granted_ = false;
};

} // namespace dorvali
