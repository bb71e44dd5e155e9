#pragma once
#include <QDateTime>
#include <QTimeZone>
#include <functional>
#include <memory>

class QObject;

namespace dorvali {

class FrameClock;

// Time as the program sees it. Wall time answers calendar questions (day keys,
// hours, seasons, quiet hours, focus end times, earned dates); the monotonic
// clock measures durations and never steps; boot time also runs while the
// machine sleeps (speech-bubble expiry).
class Clock {
public:
    Clock();
    Clock(const Clock &) = delete;
    Clock &operator=(const Clock &) = delete;
    virtual ~Clock();
    // Wall time in the user's time zone.
    virtual QDateTime now() const = 0;
    // Seconds since an arbitrary start, steady, stopped while suspended.
    virtual double monotonic() const = 0;
    // Seconds since boot, counting time spent suspended.
    virtual double boottime() const = 0;

    // Runs `work` once, on the calling (main) thread, when `seconds` of
    // monotonic time have passed, unless `context` is gone by then. Delayed
    // work of the model goes through here, so that a test's clock runs it.
    virtual void callAfter(double seconds, QObject *context, std::function<void()> work);

    // The frame clock that paces every animation that runs on this clock.
    FrameClock &frames() const;

private:
    mutable std::unique_ptr<FrameClock> frames_;
};

} // namespace dorvali
