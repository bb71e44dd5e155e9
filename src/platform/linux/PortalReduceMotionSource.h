#pragma once
#include "platform/ReduceMotionSource.h"
#include "platform/linux/PortalSetting.h"

namespace dorvali {

// The desktop portal's org.gnome.desktop.interface enable-animations setting
// and its change signal: motion is reduced when animations are off. False
// (animations on) when no portal answers.
class PortalReduceMotionSource final : public ReduceMotionSource {
public:
    explicit PortalReduceMotionSource(QDBusConnection bus = QDBusConnection::sessionBus(),
                                      QString service = QStringLiteral("org.freedesktop.portal.Desktop"),
                                      int timeoutMs = 500);
    bool reduceMotion() override;
    void startWatching() override;

private:
    PortalSetting setting_;
};

} // namespace dorvali
