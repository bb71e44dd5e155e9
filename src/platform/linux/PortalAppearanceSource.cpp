#include "platform/linux/PortalAppearanceSource.h"

namespace dorvali {

PortalAppearanceSource::PortalAppearanceSource(QDBusConnection bus, QString service, int timeoutMs)
    : setting_(std::move(bus), std::move(service), QStringLiteral("org.freedesktop.appearance"),
               QStringLiteral("color-scheme"), timeoutMs)
{
    setting_.onChange = [this] {
        if (onChange)
            onChange();
    };
}

bool PortalAppearanceSource::isDarkMode()
{
    const std::optional<QVariant> scheme = setting_.value();
    if (!scheme || (scheme->typeId() != QMetaType::UInt && scheme->typeId() != QMetaType::Int))
        return false;
    return scheme->toUInt() == 1;
}

void PortalAppearanceSource::startWatching()
{
    setting_.startWatching();
}

} // namespace dorvali
