#pragma once
#include "platform/FramePresenter.h"

#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace dorvali {

// Frames through MIT-SHM on a connection of its own. Each frame's rectangle
// is copied into one of two shared segments and put into the window; the
// server says when it has read a segment, and that news is picked up when a
// frame finds no segment free, without a wait or a wake-up of its own. Only
// when both segments are still being read does a frame wait for the server.
//
// Nothing reads the connection between frames, so it costs nothing while
// nothing moves. Requests on it are not ordered with the toolkit's; the
// window's owner keeps what the toolkit flushes current (see ZubLayerView).
//
// Main thread only.
class X11FramePresenter final : public FramePresenter {
public:
    // Null when the display cannot be reached, has no MIT-SHM, or the window
    // has a pixel layout other than 32 bits a pixel, least significant byte
    // first (the toolkit's premultiplied ARGB).
    static std::unique_ptr<X11FramePresenter> create(const QByteArray &display, unsigned long window);
    ~X11FramePresenter() override;

    bool present(const QImage &image, const QRect &source, const QPoint &target) override;

    // Frames that had to wait for the server because both segments were in use (benchmarks).
    int waits() const { return waits_; }

private:
    struct Segment {
        uint32_t id = 0;      // the server's name for it, 0 when not attached
        unsigned char *data = nullptr;
        std::size_t size = 0;
        bool busy = false;    // put, and the server has not said it has read it
    };

    X11FramePresenter() = default;
    bool attach(Segment &segment, std::size_t size);
    void detach(Segment &segment);
    // Takes the completions (and errors) the server has sent so far; with
    // `wait`, blocks for one event first.
    bool drainEvents(bool wait);
    Segment *freeSegment();

    xcb_connection_t *connection_ = nullptr;
    uint32_t window_ = 0;
    uint32_t gc_ = 0;
    uint8_t depth_ = 0;
    uint8_t completionEvent_ = 0;
    std::array<Segment, 2> segments_;
    bool failed_ = false;
    int waits_ = 0;
};

} // namespace dorvali
