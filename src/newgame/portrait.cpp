#include "newgame/portrait.h"

#include <fmt/format.h>

#include "base/error.h"

namespace vuldo::VuldoCharacterCreationRuntimeV01 {

std::string PortraitId(std::int32_t race_id, bool sex_variant, std::int32_t portrait_index) {
  RequireInRange(race_id >= 0 && race_id <= 7 && portrait_index >= 0 && portrait_index <= 9, "portraitIndex",
                 "Portrait identity is outside the source-backed race/sex table.");
  return fmt::format("VULDO-PORTRAIT-R{:02}-{}-{:02}-V01", race_id, sex_variant ? "F" : "M", portrait_index);
}

}  // namespace vuldo::VuldoCharacterCreationRuntimeV01
