// The portraits' stable ids: "VULDO-PORTRAIT-R{race:D2}-{F|M}-{index:D2}-V01", ten portraits for each race
// and sex.
#pragma once

#include <cstdint>
#include <string>

namespace vuldo::VuldoCharacterCreationRuntimeV01 {

// Race 0..7 and index 0..9, else an argument-out-of-range error for "portraitIndex".
std::string PortraitId(std::int32_t race_id, bool sex_variant, std::int32_t portrait_index);

}  // namespace vuldo::VuldoCharacterCreationRuntimeV01
