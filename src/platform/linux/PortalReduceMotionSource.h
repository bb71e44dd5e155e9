#pragma once
#include "platform/ReduceMotionSource.h"
#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <optional>

namespace dorvali {

// The desktop portal's org.gnome.desktop.interface enable-animations setting
// and its SettingChanged signal: motion is reduced when animations are off.
// False (animations on) when no portal answers.
class PortalReduceMotionSource final : public QObject, public ReduceMotionSource {
    Q_OBJECT
public:
    explicit PortalReduceMotionSource(QDBusConnection bus = QDBusConnection::sessionBus(),
                                      QString service = QStringLiteral("org.freedesktop.portal.Desktop"),
                                      int timeoutMs = 500);
    bool reduceMotion() override;
    void startWatching() override;

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    std::optional<bool> readAnimations();

    QDBusConnection bus_;
    QString service_;
    int timeoutMs_;
    bool watching_ = false;
    std::optional<bool> known_; // reduce motion, kept up to date while watching
};

} // namespace dorvali
