#pragma once
#include <functional>
#include <optional>

namespace dorvali {

class PowerSource;
class SleepSource;

// Watches the power source and sleep and wake, and reports them through one
// callback on the main thread. Power changes are reported only when the
// machine really moved between external power and battery.
class SystemEvents {
public:
    enum class Event { chargerConnected, chargerDisconnected, willSleep, didWake };

    SystemEvents(PowerSource &power, SleepSource &sleep);
    // Takes back the callbacks it gave the sources, which may outlive it.
    ~SystemEvents();
    SystemEvents(const SystemEvents &) = delete;
    SystemEvents &operator=(const SystemEvents &) = delete;

    std::function<void(Event)> onEvent;

    // Begins watching. Called once.
    void start();
    // Whether the machine runs on external power now.
    bool isOnAC();
    // Last known power state; none until started.
    std::optional<bool> onAC() const { return onAC_; }

private:
    void powerChanged();

    PowerSource &power_;
    SleepSource &sleep_;
    std::optional<bool> onAC_;
    bool started_ = false;
};

} // namespace dorvali
