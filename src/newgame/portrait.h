// The portraits' stable ids: "VULDO-PORTRAIT-R{race:D2}-{F|M}-{index:D2}-V01", ten portraits for each race
// and sex.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vuldo::VuldoCharacterCreationRuntimeV01 {

// Race 0..7 and index 0..9, else an argument-out-of-range error for "portraitIndex".
std::string PortraitId(std::int32_t race_id, bool sex_variant, std::int32_t portrait_index);
// The index back from the second-to-last "-" part of an id, held to 0..9; 0 when that part is no number.
std::int32_t PortraitIndex(std::string_view portrait_id);

}  // namespace vuldo::VuldoCharacterCreationRuntimeV01
