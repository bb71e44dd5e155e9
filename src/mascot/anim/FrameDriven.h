#pragma once
#include "platform/FrameClock.h"

namespace dorvali {

class Clock;

// Something that moves on the process's frame clock: it takes frames while
// it moves, and none while suspended (its view is off screen). Time goes on
// while suspended; resuming shows where everything is by then and takes
// frames again if something still moves.
class FrameDriven : protected FrameClient {
public:
    explicit FrameDriven(const Clock &clock);
    ~FrameDriven() override;
    FrameDriven(const FrameDriven &) = delete;
    FrameDriven &operator=(const FrameDriven &) = delete;

    virtual bool isAnimating() const = 0;
    // Drops finished animations and stops taking frames when nothing moves.
    // Called on each frame; tests call it after moving a fake clock.
    virtual void step() = 0;

    // Whether frames are taken from the frame clock now.
    bool timerRunning() const;
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

protected:
    void takeFrames();
    void stopFrames();

    const Clock &clock_;

private:
    bool suspended_ = false;
};

} // namespace dorvali
