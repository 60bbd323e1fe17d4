/*
 * Serves a fixed table of eight location ids with their picture names, looks places up in it by
 * id, and separately pulls one dungeon's lore text out of the copy's description file.
 */
#include "quests/story_intros.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "quests/narrative/quest_source_text.h"
#include "source/archive/file_provider.h"

namespace vuldo::VuldoStoryLocationIntroRuntimeV01 {

// Built on the first call and shared by reference afterwards. Province 3 gives
// "VULDO-LOCATION-P03-S32" with "STORY3".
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
  // The whole id must match, case included. A miss is an ordinary empty result, unlike missing
  // lore, which throws.
  const auto found = std::ranges::find(list, location_id, &VuldoStoryLocationIntroDefinitionV01::LocationId);
  if (found == list.end()) return std::nullopt;
  return *found;
}

std::string ReadOriginalLore(const VuldoFileProvider& files, std::string_view location_name) {
  const auto blob = files.ReadAllBytes("DUNGEON.TXT");
  const auto sections = VuldoQuestSourceTextParserV01::ParseDungeonDescriptionLines(blob.View());
  const auto found = sections.find(std::string(location_name));
  Require(found != sections.end(), ErrorKind::KeyNotFound, "QUEST_DUNGEON_DESCRIPTION_MISSING:{}",
          location_name);
  return Join(found->second, "\n");
}

}  // namespace vuldo::VuldoStoryLocationIntroRuntimeV01
