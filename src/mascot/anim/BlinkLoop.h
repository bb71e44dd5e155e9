#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

namespace dorvali {

class Random;

// Zub's blink, for every view that shows Zub: sleeps a random 2 … 5.5 s,
// closes the eyes for 0.11 s, opens them and sleeps again, for as long as
// `wanted` holds. Nothing wakes in between: two single-shot timers, one of
// them running at a time.
class BlinkLoop : public QObject {
    Q_OBJECT
public:
    explicit BlinkLoop(Random &random, QObject *parent = nullptr);

    // Whether the loop should go on (the view is shown, it draws its own eyes).
    std::function<bool()> wanted;
    // The eyes close (true) or open (false).
    std::function<void(bool closed)> onEyes;

    // Starts the sleep toward the next blink when wanted and not yet under
    // way; stops it when no longer wanted. A blink under way still opens the
    // eyes, and the loop then asks again.
    void update();
    // Closes the eyes now, when wanted; they open 0.11 s later.
    void blinkNow();

    bool scheduled() const { return wait_.isActive() || reopen_.isActive(); }
    bool closed() const { return reopen_.isActive(); }
    const QTimer &waitTimer() const { return wait_; }

    static constexpr int kClosedMs = 110;

private:
    Random &random_;
    QTimer wait_, reopen_;
};

} // namespace dorvali
