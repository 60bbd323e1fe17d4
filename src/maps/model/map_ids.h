// Map ids that several modules build and parse: the world-bound locations and the wilderness windows.
//
// A world-bound map id names a province and a source slot, two digits each:
// "VULDO-MAP-LOCATION-P03-S32". Slots 0 to 31 are settlements, 32 and 33 the story dungeons, 34 to 47
// the procedural dungeons.
//
// A window is the 128 x 128-cell map of 2 x 2 wilderness templates, named by the location it surrounds and
// the template column and row of its north-west template (its block, 0 to 62 on each axis):
// "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P08-S00:BX31:BY30".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vuldo {

namespace VuldoWorldDungeonLocationCompilerV01 {

inline constexpr std::string_view FixedStoryWorldMapExitSuffix = ":runtime-world-map-exit";

struct WorldBoundMapId {
  std::int32_t ProvinceIndex = -1;
  std::int32_t SourceSlot = -1;
};

// Exactly "VULDO-MAP-LOCATION-P" two digits "-S" two digits; no range check.
std::optional<WorldBoundMapId> TryParseWorldBoundMapId(std::string_view map_id);
// The exit of a story or procedural dungeon to the world map.
std::string FixedStoryWorldMapExitDestinationId(std::string_view map_id);
// A procedural dungeon (province 0 to 8, slot 34 to 47) bound to its own location.
bool IsWorldBoundProceduralDungeon(std::string_view map_id, std::string_view location_id);

}  // namespace VuldoWorldDungeonLocationCompilerV01

namespace VuldoWildernessProductRuntimeV01 {

inline constexpr std::string_view MapIdPrefix = "VULDO-MAP-WILDERNESS-WINDOW-V01:";
inline constexpr std::int32_t WindowCells = 128;
inline constexpr std::int32_t MaxWindowBlock = 62;

struct WindowMapId {
  std::string LocationId;
  std::int32_t BlockX = -1;
  std::int32_t BlockY = -1;
};

// A location id must be non-blank and hold no ':'; blocks must lie in 0..62.
std::string BuildMapId(std::string_view location_id, std::int32_t block_x, std::int32_t block_y);
std::optional<WindowMapId> TryParseMapId(std::string_view map_id);
// The window's one level.
std::string WindowLevelId(std::string_view map_id);

}  // namespace VuldoWildernessProductRuntimeV01
}  // namespace vuldo
