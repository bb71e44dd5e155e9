#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace dorvali {

class Clock;

// Something that moves on screen and wants a frame now and then.
class FrameClient {
public:
    virtual ~FrameClient() = default;
    // One frame: `now` is the monotonic time of the frame, read once for
    // every client.
    virtual void advanceFrame(double now) = 0;
};

// The one clock that paces every animation of the process. Clients ask for
// frames while they move and release them when they rest; the clock ticks
// only while some client wants frames. It rides on the toolkit's animation
// timer, so the toolkit's own animations (springs, pulses) land on the same
// frames and the process wakes once per frame whatever moves. Time comes
// from the injected clock; tests call tick() after moving it.
class FrameClock : public QObject {
    Q_OBJECT
public:
    explicit FrameClock(const Clock &clock, QObject *parent = nullptr);
    ~FrameClock() override;

    // Frames every 16 ms or so, until release().
    void request(FrameClient *client);
    void release(FrameClient *client);
    bool wants(const FrameClient *client) const;
    int clients() const { return int(clients_.size()); }
    // Whether the timer runs (it runs exactly while some client wants frames).
    bool running() const;

    // One frame for every client that wants one now.
    void tick();
    // How many frames have ticked (tests, benchmarks).
    quint64 frames() const { return frames_; }

private:
    class Driver;
    const Clock &clock_;
    std::vector<FrameClient *> clients_;
    std::unique_ptr<Driver> driver_;
    quint64 frames_ = 0;
};

// A callback on every frame of a clock's frame clock while started: what a
// 16 ms timer would do, on the frames everything else draws on.
class FrameTimer : private FrameClient {
public:
    FrameTimer(const Clock &clock, std::function<void()> onFrame);
    ~FrameTimer() override;
    FrameTimer(const FrameTimer &) = delete;
    FrameTimer &operator=(const FrameTimer &) = delete;

    void start();
    void stop();
    bool isActive() const;

private:
    void advanceFrame(double now) override;
    FrameClock &frames_;
    std::function<void()> onFrame_;
};

} // namespace dorvali
