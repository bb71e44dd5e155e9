#include "core/model/ZubLook.h"

namespace dorvali {

QString zubSkinRawValue(ZubSkin skin)
{
    return skin == ZubSkin::keyboard ? QStringLiteral("keyboard") : QStringLiteral("cream");
}

std::optional<ZubSkin> zubSkinFromRaw(const QString &raw)
{
    if (raw == QLatin1String("cream"))
        return ZubSkin::cream;
    if (raw == QLatin1String("keyboard"))
        return ZubSkin::keyboard;
    return std::nullopt;
}

QString zubGlowRawValue(ZubGlow glow)
{
    switch (glow) {
    case ZubGlow::automatic: return QStringLiteral("auto");
    case ZubGlow::on: return QStringLiteral("on");
    case ZubGlow::off: return QStringLiteral("off");
    }
    return {};
}

std::optional<ZubGlow> zubGlowFromRaw(const QString &raw)
{
    for (ZubGlow g : {ZubGlow::automatic, ZubGlow::on, ZubGlow::off})
        if (raw == zubGlowRawValue(g))
            return g;
    return std::nullopt;
}

} // namespace dorvali
