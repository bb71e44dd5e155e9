#pragma once
#include "core/sound/CustomSound.h"
#include <QByteArray>
#include <optional>

namespace dorvali {

// The stored JSON form of the user's own sound: "pitch", "body", "brightness",
// "clack", "length" numbers, "wave" integer, "color" integer 0…4294967295.
QByteArray customSoundToJson(const CustomSound &sound);
// Every key required with its type; extra keys ignored; otherwise none.
std::optional<CustomSound> customSoundFromJson(const QByteArray &json);

} // namespace dorvali
