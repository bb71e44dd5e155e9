#pragma once
#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>

namespace dorvali {

// One setting of the desktop portal (org.freedesktop.portal.Settings): read
// with ReadOne (Read on older portals, which wrap the value once more), and,
// once watched, kept up to date from the SettingChanged signal. The value is
// unwrapped from its variants; nothing when no portal answers.
class PortalSetting : public QObject {
    Q_OBJECT
public:
    PortalSetting(QDBusConnection bus, QString service, QString group, QString key, int timeoutMs,
                  QObject *parent = nullptr);
    // Asks the portal, or gives the value last signalled while watching.
    std::optional<QVariant> value();
    void startWatching();

    // Called on the main thread after the setting changed.
    std::function<void()> onChange;

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    std::optional<QVariant> read();

    QDBusConnection bus_;
    QString service_, group_, key_;
    int timeoutMs_;
    bool watching_ = false;
    std::optional<std::optional<QVariant>> known_;
};

} // namespace dorvali
