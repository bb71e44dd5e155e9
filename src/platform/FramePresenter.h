#pragma once
#include <QRect>

class QImage;

namespace dorvali {

// Puts frames of an animation straight into a top-level window, beside the
// toolkit's own painting: the toolkit's repaint waits on the window system
// before it paints over what it sent the frame before, and wakes its event
// reader for it, once per frame. A presenter keeps frames in flight on its
// own and never waits while one is free.
class FramePresenter {
public:
    virtual ~FramePresenter() = default;
    // Shows `source` of `image` (premultiplied ARGB or RGB32) with its top
    // left corner at `target` in the window, in the window's native pixels.
    // False when the window can no longer be reached this way (the caller
    // paints through the toolkit from then on).
    virtual bool present(const QImage &image, const QRect &source, const QPoint &target) = 0;
};

} // namespace dorvali
