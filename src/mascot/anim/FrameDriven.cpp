#include "mascot/anim/FrameDriven.h"

#include "platform/Clock.h"

namespace dorvali {

FrameDriven::FrameDriven(const Clock &clock) : clock_(clock) {}

FrameDriven::~FrameDriven() { stopFrames(); }

bool FrameDriven::timerRunning() const { return clock_.frames().wants(this); }

void FrameDriven::takeFrames() { clock_.frames().request(this); }

void FrameDriven::stopFrames() { clock_.frames().release(this); }

void FrameDriven::setSuspended(bool suspended)
{
    if (suspended == suspended_)
        return;
    suspended_ = suspended;
    if (suspended_) {
        stopFrames();
    } else {
        // Whatever ended while away is dropped at once; what still runs goes on.
        if (isAnimating())
            takeFrames();
        step();
    }
}

} // namespace dorvali
