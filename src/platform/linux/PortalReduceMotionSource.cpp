#include "platform/linux/PortalReduceMotionSource.h"

namespace dorvali {

PortalReduceMotionSource::PortalReduceMotionSource(QDBusConnection bus, QString service, int timeoutMs)
    : setting_(std::move(bus), std::move(service), QStringLiteral("org.gnome.desktop.interface"),
               QStringLiteral("enable-animations"), timeoutMs)
{
    setting_.onChange = [this] {
        if (onChange)
            onChange();
    };
}

bool PortalReduceMotionSource::reduceMotion()
{
    const std::optional<QVariant> animations = setting_.value();
    return animations && animations->typeId() == QMetaType::Bool && !animations->toBool();
}

void PortalReduceMotionSource::startWatching()
{
    setting_.startWatching();
}

} // namespace dorvali
