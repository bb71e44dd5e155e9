#include "platform/linux/PortalReduceMotionSource.h"
#include <QDBusMessage>

namespace dorvali {

namespace {
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString group = QStringLiteral("org.gnome.desktop.interface");
const QString key = QStringLiteral("enable-animations");

// Unwraps variants inside variants (the older Read method adds one) down to a Bool.
std::optional<bool> toBool(QVariant v)
{
    for (int depth = 0; depth < 3 && v.canConvert<QDBusVariant>(); ++depth)
        v = v.value<QDBusVariant>().variant();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return std::nullopt;
}

bool reduces(std::optional<bool> animations)
{
    return animations && !*animations;
}
} // namespace

PortalReduceMotionSource::PortalReduceMotionSource(QDBusConnection bus, QString service, int timeoutMs)
    : bus_(std::move(bus)), service_(std::move(service)), timeoutMs_(timeoutMs)
{
}

std::optional<bool> PortalReduceMotionSource::readAnimations()
{
    if (!bus_.isConnected())
        return std::nullopt;
    for (const char *method : {"ReadOne", "Read"}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service_, path, settingsInterface, QString::fromLatin1(method));
        call << group << key;
        const QDBusMessage reply = bus_.call(call, QDBus::Block, timeoutMs_);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return toBool(reply.arguments().constFirst());
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            return std::nullopt;
    }
    return std::nullopt;
}

bool PortalReduceMotionSource::reduceMotion()
{
    if (watching_ && known_)
        return *known_;
    const bool reduce = reduces(readAnimations());
    if (watching_)
        known_ = reduce;
    return reduce;
}

void PortalReduceMotionSource::startWatching()
{
    if (watching_ || !bus_.isConnected())
        return;
    watching_ = bus_.connect(service_, path, settingsInterface, QStringLiteral("SettingChanged"), this,
                             SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void PortalReduceMotionSource::settingChanged(const QString &changedGroup, const QString &changedKey,
                                              const QDBusVariant &value)
{
    if (changedGroup != group || changedKey != key)
        return;
    known_ = reduces(toBool(value.variant()));
    if (onChange)
        onChange();
}

} // namespace dorvali
