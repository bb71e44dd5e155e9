#pragma once
#include "platform/Clock.h"
#include <QList>
#include <QObject>
#include <QPointer>

namespace dorvali {

// A clock that stands still until a test moves it. advance() moves all three
// clocks together and runs the delayed work that became due, in order;
// setNow() moves wall time alone (a clock or time-zone step).
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 10), QTime(10, 0), QTimeZone("UTC")))
        : now_(start) {}
    QDateTime now() const override
    {
        ++wallReads;
        return now_;
    }
    double monotonic() const override { return mono_; }
    double boottime() const override { return boot_; }

    void advance(double seconds)
    {
        now_ = now_.addMSecs(qint64(seconds * 1000.0));
        mono_ += seconds;
        boot_ += seconds;
        runDueWork();
    }
    // Time passing while the machine sleeps: wall and boot time move, monotonic does not.
    void sleepFor(double seconds)
    {
        now_ = now_.addMSecs(qint64(seconds * 1000.0));
        boot_ += seconds;
    }
    void setNow(const QDateTime &t) { now_ = t; }

    void callAfter(double seconds, QObject *context, std::function<void()> work) override
    {
        pending_.append({mono_ + seconds, context, std::move(work)});
    }
    // Readings of the wall clock so far: each costs the real clock a check
    // of the time zone file.
    mutable int wallReads = 0;

    // Delayed work not run yet.
    int pendingWork() const { return int(pending_.size()); }

private:
    struct Delayed {
        double due;
        QPointer<QObject> context;
        std::function<void()> work;
    };
    void runDueWork()
    {
        for (;;) {
            qsizetype next = -1;
            for (qsizetype i = 0; i < pending_.size(); ++i)
                if (pending_[i].due <= mono_ && (next < 0 || pending_[i].due < pending_[next].due))
                    next = i;
            if (next < 0)
                return;
            const Delayed d = pending_.takeAt(next);
            if (d.context)
                d.work();
        }
    }

    QList<Delayed> pending_;
    QDateTime now_;
    double mono_ = 1000.0;
    double boot_ = 1000.0;
};

} // namespace dorvali
