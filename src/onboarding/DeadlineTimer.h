#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace dorvali {

class Clock;

// Wakes the owner when its next deadline (monotonic seconds on the clock)
// has come: calls poll, then waits for the deadline after that. Idle while
// there is none; call rearm() after anything that may add one.
class DeadlineTimer : public QObject {
    Q_OBJECT
public:
    DeadlineTimer(const Clock &clock, std::function<std::optional<double>()> deadline,
                  std::function<void()> poll, QObject *parent = nullptr);
    void rearm();
    void stop() { timer_.stop(); }
    bool isActive() const { return timer_.isActive(); }

private:
    const Clock &clock_;
    std::function<std::optional<double>()> deadline_;
    std::function<void()> poll_;
    QTimer timer_;
};

} // namespace dorvali
