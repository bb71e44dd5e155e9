#pragma once
#include "core/Hat.h"
#include "core/Mood.h"
#include "core/Season.h"

#include <cstdint>
#include <optional>

namespace dorvali {

// True for the hats worn on top of the head, which cover the pops.
bool hatHidesPops(Hat hat);
// The pops show when the mood shows them and the hat does not cover them.
bool popsShown(Mood mood, Hat hat);
// Pop colour for a season; no season: none (the pops use the ink colour 0x2B2233).
std::optional<uint32_t> popTint(std::optional<Season> season);

} // namespace dorvali
