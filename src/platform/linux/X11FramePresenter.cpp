/*
 * Draws frames by copying them into shared memory that the X server reads directly. create()
 * checks at the start everything that could rule this way out, so present() has only to clip, find
 * a free segment, enlarge it if needed, copy the rows and send the put. A segment is busy from its
 * put until drainEvents() meets the matching completion event, and its bytes must not be touched
 * in between. failed_ is never cleared: once it is set, every later present() returns false and
 * the caller has to draw by other means.
 */
#include "platform/linux/X11FramePresenter.h"
#include "platform/LogCategories.h"

#include <QImage>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace dorvali {

namespace {

// Segments grow in steps of this, so a frame a little larger than the last
// does not make a new one.
constexpr std::size_t kSegmentStep = 64 * 1024;
// How long a frame waits for the server to give back a segment before the
// window is left to the toolkit.
constexpr int kWaitMs = 250;

} // namespace

std::unique_ptr<X11FramePresenter> X11FramePresenter::create(const QByteArray &display, unsigned long window)
{
    if (!window)
        return nullptr;
    // From here each early return destroys the half-built presenter, whose destructor closes the
    // connection. That also holds for a failed connect: xcb_connect returns an object that must be
    // disconnected even then.
    std::unique_ptr<X11FramePresenter> p(new X11FramePresenter);
    p->connection_ = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    xcb_connection_t *c = p->connection_;
    if (xcb_connection_has_error(c)) {
        qCDebug(lcBuddy) << "frames through the toolkit: no connection of their own to" << display;
        return nullptr;
    }
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present) {
        qCDebug(lcBuddy) << "frames through the toolkit: no MIT-SHM";
        return nullptr;
    }
    // Extension event numbers are handed out by the server at run time, so the completion's number
    // is the extension's first event plus its fixed offset.
    p->completionEvent_ = uint8_t(shm->first_event + XCB_SHM_COMPLETION);

    const xcb_setup_t *setup = xcb_get_setup(c);
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry) {
        qCDebug(lcBuddy) << "frames through the toolkit: no window" << Qt::hex << window;
        return nullptr;
    }
    p->depth_ = geometry->depth;
    std::free(geometry);
    // Depth alone does not settle the layout: a server may store depth 24 in 24 or in 32 bits a
    // pixel. Only the format listed for that depth tells, and present() copies four bytes a pixel
    // without converting.
    bool layout = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST && (p->depth_ == 24 || p->depth_ == 32);
    if (layout) {
        layout = false;
        for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
            if (it.data->depth == p->depth_)
                layout = it.data->bits_per_pixel == 32;
    }
    if (!layout) {
        qCDebug(lcBuddy) << "frames through the toolkit: window depth" << p->depth_ << "has another pixel layout";
        return nullptr;
    }

    p->window_ = uint32_t(window);
    p->gc_ = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    // The checked request waits for the server's answer, so a refusal is known here instead of
    // turning up later as an error event in drainEvents().
    xcb_generic_error_t *error =
        xcb_request_check(c, xcb_create_gc_checked(c, p->gc_, p->window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures));
    if (error) {
        qCDebug(lcBuddy) << "frames through the toolkit: no graphics context, X error" << int(error->error_code);
        std::free(error);
        // The server never made this context; with 0 the destructor does not ask to free it.
        p->gc_ = 0;
        return nullptr;
    }
    qCDebug(lcBuddy) << "frames put through shared memory, window depth" << p->depth_;
    return p;
}

X11FramePresenter::~X11FramePresenter()
{
    if (!connection_)
        return;
    if (!xcb_connection_has_error(connection_)) {
        for (Segment &s : segments_)
            detach(s);
        if (gc_)
            xcb_free_gc(connection_, gc_);
        xcb_flush(connection_);
    } else {
        // No request can reach the server any more, so only this process's mappings are undone.
        // The server drops its own side when the connection ends.
        for (Segment &s : segments_)
            if (s.data)
                shmdt(s.data);
    }
    xcb_disconnect(connection_);
}

// Expects a detached segment and fills it in only on success; on failure the segment stays as it
// was and nothing is left allocated.
bool X11FramePresenter::attach(Segment &segment, std::size_t size)
{
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void *data = shmat(id, nullptr, 0);
    if (data == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const uint32_t seg = xcb_generate_id(connection_);
    // Waiting for the reply means the server has attached before the id is removed below. The
    // final 1 makes the server's mapping read-only.
    xcb_generic_error_t *error = xcb_request_check(connection_, xcb_shm_attach_checked(connection_, seg, uint32_t(id), 1));
    // Gone from the system once both sides have let go, whatever happens to either.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        qCDebug(lcBuddy) << "shared segment refused, X error" << int(error->error_code);
        std::free(error);
        shmdt(data);
        return false;
    }
    segment.id = seg;
    segment.data = static_cast<unsigned char *>(data);
    segment.size = size;
    segment.busy = false;
    return true;
}

void X11FramePresenter::detach(Segment &segment)
{
    if (segment.id)
        xcb_shm_detach(connection_, segment.id);
    if (segment.data)
        shmdt(segment.data);
    // Clearing the fields makes a second detach harmless, and size 0 makes the next frame that
    // picks this segment attach a new one.
    segment = Segment();
}

// Returns false once the presenter has failed. A waiting call must start with xcb's own event
// queue empty, because poll() sees only the socket and not events already read from it; present()
// ensures this by draining without a wait first.
bool X11FramePresenter::drainEvents(bool wait)
{
    for (;;) {
        if (wait) {
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            if (poll(&fd, 1, kWaitMs) <= 0) {
                qCDebug(lcBuddy) << "the X server kept both frames for" << kWaitMs << "ms";
                failed_ = true;
                return false;
            }
        }
        xcb_generic_event_t *event = xcb_poll_for_event(connection_);
        if (!event) {
            if (xcb_connection_has_error(connection_))
                failed_ = true;
            if (wait && !failed_)
                continue; // woke for a partial event
            return !failed_;
        }
        // One event ends the waiting; the rest is taken only as far as it has already arrived.
        wait = false;
        // The top bit only marks events sent by another client, so it is masked off. Type 0 is an
        // error, not an event.
        const uint8_t type = event->response_type & 0x7f;
        if (type == completionEvent_) {
            const auto *done = reinterpret_cast<const xcb_shm_completion_event_t *>(event);
            for (Segment &s : segments_)
                if (s.id == done->shmseg)
                    s.busy = false;
        } else if (type == 0) {
            // A put that failed sends no completion: its segment would stay
            // busy for good. The window is left to the toolkit (it went, or
            // changed under us).
            qCDebug(lcBuddy) << "frames back to the toolkit: X error"
                             << int(reinterpret_cast<const xcb_generic_error_t *>(event)->error_code);
            failed_ = true;
        }
        std::free(event);
    }
}

X11FramePresenter::Segment *X11FramePresenter::freeSegment()
{
    for (Segment &s : segments_)
        if (!s.busy)
            return &s;
    return nullptr;
}

bool X11FramePresenter::present(const QImage &frame, const QRect &source, const QPoint &target)
{
    if (failed_ || xcb_connection_has_error(connection_))
        return false;
    if (frame.format() != QImage::Format_ARGB32_Premultiplied && frame.format() != QImage::Format_RGB32)
        return false;
    // Clipping on the left or top moves the target by the same amount. A source at (-10, 0) of
    // 100x50 with target (20, 20) becomes (0, 0) of 90x50, put at (30, 20).
    const QRect r = source & frame.rect();
    const QPoint to = target + (r.topLeft() - source.topLeft());
    if (r.isEmpty())
        return true;
    // News from the server is read only when no segment is known to be free:
    // with two, every other frame.
    Segment *segment = freeSegment();
    if (!segment) {
        if (!drainEvents(false))
            return false;
        segment = freeSegment();
    }
    // An event need not be a completion, so this repeats until a segment is free or drainEvents()
    // gives up.
    while (!segment) {
        ++waits_;
        if (!drainEvents(true))
            return false;
        segment = freeSegment();
    }
    const std::size_t stride = std::size_t(r.width()) * 4;
    const std::size_t needed = stride * std::size_t(r.height());
    // Segments only grow. A 200x100 frame needs 80000 bytes and gets two steps, 131072; a later
    // 300x100 frame needs 120000 and still fits. Replacing the segment is possible here because it
    // is free, so the server is not reading it.
    if (segment->size < needed) {
        detach(*segment);
        if (!attach(*segment, (needed + kSegmentStep - 1) / kSegmentStep * kSegmentStep)) {
            failed_ = true;
            return false;
        }
    }
    // Rows are packed without gaps, since the put below declares an image exactly as wide as the
    // clipped rectangle, while the frame's own lines may be longer.
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(segment->data + std::size_t(y) * stride, frame.constScanLine(r.y() + y) + std::size_t(r.x()) * 4,
                    stride);
    // The 1 after the image format asks for a completion event; without it the segment would stay
    // busy forever.
    xcb_shm_put_image(connection_, window_, gc_, uint16_t(r.width()), uint16_t(r.height()), 0, 0,
                      uint16_t(r.width()), uint16_t(r.height()), int16_t(to.x()), int16_t(to.y()), depth_,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 1, segment->id, 0);
    segment->busy = true;
    // Nothing else sends the buffered put before the next frame, so it would not show until then.
    xcb_flush(connection_);
    if (xcb_connection_has_error(connection_))
        failed_ = true;
    return !failed_;
}

} // namespace dorvali
