#pragma once
#include <QPointF>
#include <functional>

namespace dorvali {

// The pointer anywhere on the desktop. Positions are global coordinates with
// the origin at the bottom left of the primary screen and y growing upward.
class PointerSource {
public:
    virtual ~PointerSource() = default;
    // Begins watching. False when pointer movement cannot be watched here;
    // `onMoved` is never called then.
    virtual bool start() = 0;
    // Where the pointer is now.
    virtual QPointF position() = 0;

    // The pointer moved (coalesced to about one call per frame), main thread.
    std::function<void()> onMoved;
};

} // namespace dorvali
