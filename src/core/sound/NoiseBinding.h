#pragma once
#include <QString>
#include <array>
#include <optional>

namespace dorvali {

// Which key presses play the special noise instead of the keyboard sound.
// `deleteKey` is stored as "delete" (`delete` is reserved in C++).
enum class NoiseBinding { none, space, enter, deleteKey, all };

inline constexpr std::array<NoiseBinding, 5> allNoiseBindings = {
    NoiseBinding::none, NoiseBinding::space, NoiseBinding::enter, NoiseBinding::deleteKey,
    NoiseBinding::all};

// Stored strings: "none", "space", "enter", "delete", "all".
QString noiseBindingRawValue(NoiseBinding binding);
// No value for any other string (the caller keeps its default).
std::optional<NoiseBinding> noiseBindingFromRaw(const QString &raw);
// Shown to the user: "Nothing", "Space", "Return", "Delete", "Every key".
QString noiseBindingLabel(NoiseBinding binding);

} // namespace dorvali
