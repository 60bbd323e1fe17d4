/*
 * Builds portrait ids from race, sex and index, and reads the index back out of such an id.
 */
#include "newgame/portrait.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/error.h"
#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo::VuldoCharacterCreationRuntimeV01 {

std::string PortraitId(std::int32_t race_id, bool sex_variant, std::int32_t portrait_index) {
  RequireInRange(race_id >= 0 && race_id <= 7 && portrait_index >= 0 && portrait_index <= 9, "portraitIndex",
                 "Portrait identity is outside the source-backed race/sex table.");
  return fmt::format("VULDO-PORTRAIT-R{:02}-{}-{:02}-V01", race_id, sex_variant ? "F" : "M", portrait_index);
}

std::int32_t PortraitIndex(std::string_view portrait_id) {
  const std::vector<std::string_view> parts = Split(portrait_id, '-');
  if (parts.size() < 2) return 0;
  // "VULDO-PORTRAIT-R03-F-07-V01" splits into six parts, and the fifth, "07", gives 7. The other
  // parts are not checked.
  const std::optional<std::int32_t> index = TryParseInteger<std::int32_t>(parts[parts.size() - 2]);
  // A number above the range is clamped, so "12" gives 9.
  return index ? std::clamp(*index, 0, 9) : 0;
}

}  // namespace vuldo::VuldoCharacterCreationRuntimeV01
