#pragma once
#include "platform/AppearanceSource.h"
#include "platform/linux/PortalSetting.h"

namespace dorvali {

// The desktop portal's appearance setting (org.freedesktop.appearance
// color-scheme: 1 = prefer dark) and its SettingChanged signal. False when no
// portal answers.
class PortalAppearanceSource final : public AppearanceSource {
public:
    explicit PortalAppearanceSource(QDBusConnection bus = QDBusConnection::sessionBus(),
                                    QString service = QStringLiteral("org.freedesktop.portal.Desktop"),
                                    int timeoutMs = 500);
    bool isDarkMode() override;
    void startWatching() override;

private:
    PortalSetting setting_;
};

} // namespace dorvali
