#include "platform/linux/SysfsPowerSource.h"
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <libudev.h>

namespace dorvali {

namespace {

QString readValue(const QDir &supply, const char *name)
{
    QFile f(supply.filePath(QLatin1String(name)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.read(256)).trimmed();
}

} // namespace

SysfsPowerSource::SysfsPowerSource() : SysfsPowerSource(Options{}) {}

SysfsPowerSource::SysfsPowerSource(Options options) : options_(std::move(options))
{
    QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] { notify(); });
}

SysfsPowerSource::~SysfsPowerSource()
{
    notifier_.reset();
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
}

bool SysfsPowerSource::onACFromTree(const QString &root)
{
    const QDir dir(root);
    bool systemBattery = false;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QDir supply(dir.filePath(name));
        const QString type = readValue(supply, "type");
        if (type == QLatin1String("Mains") || type.startsWith(QLatin1String("USB"))) {
            if (readValue(supply, "online") == QLatin1String("1"))
                return true;
        } else if (type == QLatin1String("Battery")) {
            if (readValue(supply, "scope") == QLatin1String("Device"))
                continue; // a mouse's or a headset's battery
            if (readValue(supply, "present") == QLatin1String("0"))
                continue;
            systemBattery = true;
        }
    }
    return !systemBattery;
}

bool SysfsPowerSource::isOnAC()
{
    return onACFromTree(options_.root);
}

void SysfsPowerSource::startWatching()
{
    if (poll_.isActive() || notifier_)
        return;
    if (options_.useUdev && (udev_ = udev_new())) {
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (monitor_ && udev_monitor_filter_add_match_subsystem_devtype(monitor_, "power_supply", nullptr) >= 0
            && udev_monitor_enable_receiving(monitor_) >= 0) {
            notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
                bool any = false;
                while (udev_device *dev = udev_monitor_receive_device(monitor_)) {
                    udev_device_unref(dev);
                    any = true;
                }
                if (any)
                    notify();
            });
        }
    }
    poll_.setTimerType(Qt::CoarseTimer);
    poll_.start(notifier_ ? options_.pollMs : options_.fallbackPollMs);
}

void SysfsPowerSource::notify()
{
    if (onChange)
        onChange();
}

} // namespace dorvali
