// The full-screen introduction shown when world travel arrives at a campaign stage's main dungeon: which
// places have one, the classic picture behind it, and the lore the player's dungeon descriptions give.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

class VuldoFileProvider;

struct VuldoStoryLocationIntroDefinitionV01 {
  std::string LocationId;
  // The classic full-screen picture.
  std::string SourceName;

  bool operator==(const VuldoStoryLocationIntroDefinitionV01&) const = default;
};

namespace VuldoStoryLocationIntroRuntimeV01 {

// The main dungeons (slot 32) of provinces 0 to 7, by location id.
const std::vector<VuldoStoryLocationIntroDefinitionV01>& Definitions();
std::optional<VuldoStoryLocationIntroDefinitionV01> TryResolve(std::string_view location_id);

// The lore lines of the named dungeon in the copy's "DUNGEON.TXT", joined with line feeds. The parser's
// errors for a broken file; key not found "QUEST_DUNGEON_DESCRIPTION_MISSING:" + name for a dungeon it lacks.
std::string ReadOriginalLore(const VuldoFileProvider& files, std::string_view location_name);

}  // namespace VuldoStoryLocationIntroRuntimeV01
}  // namespace vuldo
