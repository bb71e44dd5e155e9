#include "platform/linux/PortalAppearanceSource.h"
#include <QDBusArgument>
#include <QDBusMessage>

namespace dorvali {

namespace {
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString group = QStringLiteral("org.freedesktop.appearance");
const QString key = QStringLiteral("color-scheme");

// Unwraps variants inside variants (the older Read method adds one) down to a number.
std::optional<uint> toScheme(QVariant v)
{
    for (int depth = 0; depth < 3 && v.canConvert<QDBusVariant>(); ++depth)
        v = v.value<QDBusVariant>().variant();
    if (v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::Int)
        return v.toUInt();
    return std::nullopt;
}

bool isDark(std::optional<uint> scheme)
{
    return scheme && *scheme == 1;
}
} // namespace

PortalAppearanceSource::PortalAppearanceSource(QDBusConnection bus, QString service, int timeoutMs)
    : bus_(std::move(bus)), service_(std::move(service)), timeoutMs_(timeoutMs)
{
}

std::optional<uint> PortalAppearanceSource::read()
{
    if (!bus_.isConnected())
        return std::nullopt;
    for (const char *method : {"ReadOne", "Read"}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service_, path, settingsInterface, QString::fromLatin1(method));
        call << group << key;
        const QDBusMessage reply = bus_.call(call, QDBus::Block, timeoutMs_);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return toScheme(reply.arguments().constFirst());
        // An older portal without ReadOne: try Read. Any other error: no answer.
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            return std::nullopt;
    }
    return std::nullopt;
}

bool PortalAppearanceSource::isDarkMode()
{
    if (watching_ && known_)
        return *known_;
    const bool dark = isDark(read());
    if (watching_)
        known_ = dark;
    return dark;
}

void PortalAppearanceSource::startWatching()
{
    if (watching_ || !bus_.isConnected())
        return;
    watching_ = bus_.connect(service_, path, settingsInterface, QStringLiteral("SettingChanged"), this,
                             SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void PortalAppearanceSource::settingChanged(const QString &changedGroup, const QString &changedKey,
                                            const QDBusVariant &value)
{
    if (changedGroup != group || changedKey != key)
        return;
    known_ = isDark(toScheme(value.variant()));
    if (onChange)
        onChange();
}

} // namespace dorvali
