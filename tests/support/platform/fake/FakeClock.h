#pragma once
#include "platform/Clock.h"

namespace dorvali {

// A clock that stands still until a test moves it. advance() moves all three
// clocks together; setNow() moves wall time alone (a clock or time-zone step).
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 10), QTime(10, 0), QTimeZone("UTC")))
        : now_(start) {}
    QDateTime now() const override { return now_; }
    double monotonic() const override { return mono_; }
    double boottime() const override { return boot_; }

    void advance(double seconds)
    {
        now_ = now_.addMSecs(qint64(seconds * 1000.0));
        mono_ += seconds;
        boot_ += seconds;
    }
    // Time passing while the machine sleeps: wall and boot time move, monotonic does not.
    void sleepFor(double seconds)
    {
        now_ = now_.addMSecs(qint64(seconds * 1000.0));
        boot_ += seconds;
    }
    void setNow(const QDateTime &t) { now_ = t; }

private:
    QDateTime now_;
    double mono_ = 1000.0;
    double boot_ = 1000.0;
};

} // namespace dorvali
