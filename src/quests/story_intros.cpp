#include "quests/story_intros.h"

#include <fmt/format.h>

#include <algorithm>

namespace vuldo::VuldoStoryLocationIntroRuntimeV01 {

const std::vector<VuldoStoryLocationIntroDefinitionV01>& Definitions() {
  static const auto definitions = [] {
    std::vector<VuldoStoryLocationIntroDefinitionV01> list;
    for (int province = 0; province < 8; ++province)
      list.push_back({fmt::format("VULDO-LOCATION-P{:02}-S32", province), fmt::format("STORY{}", province)});
    std::ranges::sort(list, {}, &VuldoStoryLocationIntroDefinitionV01::LocationId);
    return list;
  }();
  return definitions;
}

std::optional<VuldoStoryLocationIntroDefinitionV01> TryResolve(std::string_view location_id) {
  const auto& list = Definitions();
  const auto found = std::ranges::find(list, location_id, &VuldoStoryLocationIntroDefinitionV01::LocationId);
  if (found == list.end()) return std::nullopt;
  return *found;
}

}  // namespace vuldo::VuldoStoryLocationIntroRuntimeV01
