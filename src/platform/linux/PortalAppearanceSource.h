#pragma once
#include "platform/AppearanceSource.h"
#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <optional>

namespace dorvali {

// The desktop portal's appearance setting (org.freedesktop.appearance
// color-scheme: 1 = prefer dark) and its SettingChanged signal. False when no
// portal answers.
class PortalAppearanceSource final : public QObject, public AppearanceSource {
    Q_OBJECT
public:
    explicit PortalAppearanceSource(QDBusConnection bus = QDBusConnection::sessionBus(),
                                    QString service = QStringLiteral("org.freedesktop.portal.Desktop"),
                                    int timeoutMs = 500);
    bool isDarkMode() override;
    void startWatching() override;

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    std::optional<uint> read();

    QDBusConnection bus_;
    QString service_;
    int timeoutMs_;
    bool watching_ = false;
    std::optional<bool> known_; // kept up to date while watching
};

} // namespace dorvali
