#include "platform/FrameClock.h"

#include "platform/Clock.h"

#include <QAbstractAnimation>
#include <algorithm>

namespace dorvali {

// An endless animation whose only job is to be ticked by the toolkit's
// animation timer.
class FrameClock::Driver : public QAbstractAnimation {
public:
    explicit Driver(FrameClock &owner) : owner_(owner) {}
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override
    {
        // The toolkit updates a newly started animation once at time 0: that
        // is not a frame yet.
        if (state() == Running && currentLoopTime() > 0)
            owner_.tick();
    }

private:
    FrameClock &owner_;
};

FrameClock::FrameClock(const Clock &clock, QObject *parent)
    : QObject(parent), clock_(clock), driver_(std::make_unique<Driver>(*this))
{
}

FrameClock::~FrameClock() { driver_->stop(); }

void FrameClock::request(FrameClient *client)
{
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end())
        clients_.push_back(client);
    if (driver_->state() != QAbstractAnimation::Running)
        driver_->start();
}

void FrameClock::release(FrameClient *client)
{
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
    if (clients_.empty())
        driver_->stop();
}

bool FrameClock::wants(const FrameClient *client) const
{
    return std::find(clients_.begin(), clients_.end(), client) != clients_.end();
}

bool FrameClock::running() const { return driver_->state() == QAbstractAnimation::Running; }

void FrameClock::tick()
{
    ++frames_;
    const double now = clock_.monotonic();
    // Clients come and go during the frame: each one that is still there when
    // its turn comes gets it.
    const std::vector<FrameClient *> due = clients_;
    for (FrameClient *c : due)
        if (wants(c))
            c->advanceFrame(now);
    if (clients_.empty())
        driver_->stop();
}

FrameTimer::FrameTimer(const Clock &clock, std::function<void()> onFrame)
    : frames_(clock.frames()), onFrame_(std::move(onFrame))
{
}

FrameTimer::~FrameTimer() { frames_.release(this); }

void FrameTimer::start() { frames_.request(this); }

void FrameTimer::stop() { frames_.release(this); }

bool FrameTimer::isActive() const { return frames_.wants(this); }

void FrameTimer::advanceFrame(double)
{
    if (onFrame_)
        onFrame_();
}

} // namespace dorvali
