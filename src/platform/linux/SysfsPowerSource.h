#pragma once
#include "platform/PowerSource.h"
#include <QString>
#include <QTimer>
#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace dorvali {

// The power source from /sys/class/power_supply: on external power when a
// Mains or USB supply is online; on battery when none is and a system battery
// (not a device's, like a mouse's) is present; on external power when there is
// no information. Changes come from a udev monitor on the power_supply
// subsystem, with a slow poll besides (and a quicker one without udev).
class SysfsPowerSource final : public PowerSource {
public:
    struct Options {
        QString root = QStringLiteral("/sys/class/power_supply");
        bool useUdev = true;
        int pollMs = 30000;         // with the udev monitor
        int fallbackPollMs = 5000;  // without it
    };
    SysfsPowerSource();
    explicit SysfsPowerSource(Options options);
    ~SysfsPowerSource() override;

    bool isOnAC() override;
    void startWatching() override;

    // The rule on a tree of supplies (a folder per supply).
    static bool onACFromTree(const QString &root);

private:
    void notify();

    Options options_;
    QTimer poll_;
    udev *udev_ = nullptr;
    udev_monitor *monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace dorvali
