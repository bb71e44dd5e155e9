#include "core/model/AppRule.h"

namespace dorvali {

QString AppRule::toStored() const
{
    return kind == Kind::mute ? QStringLiteral("mute") : QStringLiteral("kb:") + keyboardID;
}

std::optional<AppRule> AppRule::fromStored(const QString &stored)
{
    if (stored == QLatin1String("mute"))
        return mute();
    if (stored.startsWith(QLatin1String("kb:")))
        return keyboard(stored.mid(3));
    return std::nullopt;
}

} // namespace dorvali
