#pragma once
#include <memory>
#include <vector>

namespace dorvali {

// One rendered mono sound at 48 kHz, immutable once made. Shared so that a
// voice still playing it keeps it alive after its bank is dropped.
using SoundBuffer = std::shared_ptr<const std::vector<float>>;

} // namespace dorvali
