#pragma once
#include <QString>
#include <optional>

namespace dorvali {

// The buddy's colouring: the cream set, or matching the current keyboard.
enum class ZubSkin { cream, keyboard };
// The buddy's glow: on with the dark appearance, always, never. (`automatic`
// is stored as "auto", a reserved word in C++.)
enum class ZubGlow { automatic, on, off };

QString zubSkinRawValue(ZubSkin skin);            // "cream", "keyboard"
std::optional<ZubSkin> zubSkinFromRaw(const QString &raw);
QString zubGlowRawValue(ZubGlow glow);            // "auto", "on", "off"
std::optional<ZubGlow> zubGlowFromRaw(const QString &raw);

} // namespace dorvali
