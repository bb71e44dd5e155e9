#include "platform/linux/PortalSetting.h"
#include <QDBusMessage>

namespace dorvali {

namespace {
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

QVariant unwrap(QVariant v)
{
    for (int depth = 0; depth < 3 && v.canConvert<QDBusVariant>(); ++depth)
        v = v.value<QDBusVariant>().variant();
    return v;
}
} // namespace

PortalSetting::PortalSetting(QDBusConnection bus, QString service, QString group, QString key, int timeoutMs,
                             QObject *parent)
    : QObject(parent), bus_(std::move(bus)), service_(std::move(service)), group_(std::move(group)),
      key_(std::move(key)), timeoutMs_(timeoutMs)
{
}

std::optional<QVariant> PortalSetting::read()
{
    if (!bus_.isConnected())
        return std::nullopt;
    for (const char *method : {"ReadOne", "Read"}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service_, path, settingsInterface, QString::fromLatin1(method));
        call << group_ << key_;
        const QDBusMessage reply = bus_.call(call, QDBus::Block, timeoutMs_);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return unwrap(reply.arguments().constFirst());
        // An older portal without ReadOne: try Read. Any other error: no answer.
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QVariant> PortalSetting::value()
{
    if (watching_ && known_)
        return *known_;
    const std::optional<QVariant> v = read();
    if (watching_)
        known_ = v;
    return v;
}

void PortalSetting::startWatching()
{
    if (watching_ || !bus_.isConnected())
        return;
    watching_ = bus_.connect(service_, path, settingsInterface, QStringLiteral("SettingChanged"), this,
                             SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void PortalSetting::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group != group_ || key != key_)
        return;
    known_ = std::optional<QVariant>(unwrap(value.variant()));
    if (onChange)
        onChange();
}

} // namespace dorvali
