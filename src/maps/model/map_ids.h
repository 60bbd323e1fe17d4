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
#include <span>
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
// Story dungeons and procedural dungeons are the map families whose exit leads to the world map.
bool LeavesForWorldMap(std::string_view map_family);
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

// The ten city gate images, in their fixed order. A surface showing one is a settlement gate.
std::span<const std::string_view> SettlementGateAssetIds();
// Exact and case-sensitive.
bool IsSettlementGateAssetId(std::string_view source_asset_id);
// A gate seen from the wilderness leads back into its settlement: the same ten images.
bool IsWildernessReturnGateAssetId(std::string_view source_asset_id);

}  // namespace VuldoWildernessProductRuntimeV01

// The main quest's palace, kept by the classic game as a map of its own apart from the ordinary palace of
// the capital, and the capital's doors that lead to it.
namespace VuldoQuestPalaceMapCompilerV01 {

inline constexpr std::string_view MapId = "VULDO-MAP-QUEST-CASTREL-PALACE-V01";
inline constexpr std::string_view LocationId = "VULDO-LOCATION-CASTREL-PALACE";
inline constexpr std::string_view CastrelCityMapId = "VULDO-MAP-LOCATION-P08-S00";
inline constexpr std::string_view CastrelCityPalaceBuildingId = "VULDO-MAP-INTERIOR-P08-S00-PALACE";
inline constexpr std::string_view CastrelCityPalaceArrivalId =
    "VULDO-MAP-INTERIOR-P08-S00-PALACE:arrival:INTERIOR_ENTRY";
inline constexpr std::string_view CastrelCityPalaceEntranceA =
    "VULDO-MAP-LOCATION-P08-S00:L000:transition:interior-enter:08:127";
inline constexpr std::string_view CastrelCityPalaceEntranceB =
    "VULDO-MAP-LOCATION-P08-S00:L000:transition:interior-enter:09:127";
inline constexpr std::string_view CastrelCityPalaceCitySideEntranceA =
    "VULDO-MAP-LOCATION-P08-S00:L000:transition:interior-enter:08:124";
inline constexpr std::string_view CastrelCityPalaceCitySideEntranceB =
    "VULDO-MAP-LOCATION-P08-S00:L000:transition:interior-enter:09:124";

// A door of the capital into its palace that the main quest treats as the way to the final palace: one of
// the two palace doors with its own image, or, only when `include_city_side`, one of the two city-side gates.
bool IsCastrelCityPalaceEntrance(std::string_view source_map_id, std::string_view transition_id,
                                 std::string_view destination_id, std::string_view source_asset_id,
                                 std::string_view building_instance_id, std::string_view building_family,
                                 bool include_city_side = false);

}  // namespace VuldoQuestPalaceMapCompilerV01
}  // namespace vuldo
