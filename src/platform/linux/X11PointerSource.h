#pragma once
#include "platform/PointerSource.h"
#include <QByteArray>
#include <QElapsedTimer>
#include <QRectF>
#include <QTimer>
#include <functional>
#include <memory>

namespace dorvali {

class X11Connection;

// The pointer on X11: XInput2 raw motion of all master pointers on the root
// window (moves and drags alike), coalesced to at most one notice per ~16 ms,
// the position read with a pointer query and converted into global
// coordinates (origin bottom left of the primary screen, y up).
class X11PointerSource final : public PointerSource {
public:
    struct Options {
        QByteArray display;                 // empty: $DISPLAY
        // The primary screen in desktop coordinates (the units Qt places
        // windows in) and the ratio of X pixels to those units. Unset: the
        // application's primary screen, else the whole X screen at ratio 1.
        std::function<QRectF()> primaryScreen;
        std::function<qreal()> devicePixelRatio;
        int coalesceMs = 16;
    };
    X11PointerSource();
    explicit X11PointerSource(Options options);
    ~X11PointerSource() override;

    bool start() override;
    QPointF position() override;

private:
    void readEvents();
    void moved();
    void deliver();
    bool open();

    Options options_;
    std::unique_ptr<X11Connection> x_;
    int xiOpcode_ = 0;
    bool started_ = false;
    QTimer coalesce_;
    QElapsedTimer sinceLast_;
};

// Where the pointer cannot be followed (Wayland without X): never moves.
class NoPointerSource final : public PointerSource {
public:
    bool start() override { return false; }
    QPointF position() override { return {}; }
};

} // namespace dorvali
