/*
 * Builds, parses and classifies map, exit and gate ids from their text alone, keeping no state
 * between calls. The parsers return nothing for text that does not fit, while the builders put
 * their arguments through the Require helpers first. The procedural-dungeon test rests on the
 * world-bound parser, and the window parser applies the same location and block rules as the
 * window builder. Gate and palace tests compare whole ids exactly.
 */
#include "maps/model/map_ids.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo {
namespace VuldoWorldDungeonLocationCompilerV01 {
namespace {

// "08" gives 8, while "8", "+8" and " 8" give nothing, so a number has a single accepted spelling.
// The length is tested first, which keeps both index reads in bounds.
std::optional<std::int32_t> TwoDigits(std::string_view text) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
    return std::nullopt;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

}  // namespace

std::optional<WorldBoundMapId> TryParseWorldBoundMapId(std::string_view map_id) {
  constexpr std::string_view prefix = "VULDO-MAP-LOCATION-P";
  // The prefix has 20 characters, so the whole id must have 26: province at 20, "-S" at 22 and
  // slot at 24. Testing the length first keeps every fixed offset below inside the text.
  if (map_id.size() != prefix.size() + 6 || !map_id.starts_with(prefix) ||
      map_id.substr(prefix.size() + 2, 2) != "-S") {
    return std::nullopt;
  }
  const auto province = TwoDigits(map_id.substr(prefix.size(), 2));
  const auto slot = TwoDigits(map_id.substr(prefix.size() + 4, 2));
  if (!province || !slot) return std::nullopt;
  return WorldBoundMapId{*province, *slot};
}

std::string FixedStoryWorldMapExitDestinationId(std::string_view map_id) {
  RequireArgument(!IsBlank(map_id), "mapId", "Fixed-story map identity is required.");
  return std::string(map_id) + std::string(FixedStoryWorldMapExitSuffix);
}

bool LeavesForWorldMap(std::string_view map_family) {
  return map_family == "FIXED_STORY_DUNGEON" || map_family == "RANDOM_DUNGEON_INSTANCE";
}

bool IsWorldBoundProceduralDungeon(std::string_view map_id, std::string_view location_id) {
  const auto id = TryParseWorldBoundMapId(map_id);
  // The location id is rebuilt from the parsed numbers, so map "VULDO-MAP-LOCATION-P03-S34"
  // matches only "VULDO-LOCATION-P03-S34". The province needs no lower bound, as two digits cannot
  // be negative.
  return id && id->ProvinceIndex <= 8 && id->SourceSlot >= 34 && id->SourceSlot <= 47 &&
         location_id == fmt::format("VULDO-LOCATION-P{:02}-S{:02}", id->ProvinceIndex, id->SourceSlot);
}

}  // namespace VuldoWorldDungeonLocationCompilerV01

namespace VuldoWildernessProductRuntimeV01 {
namespace {

// The colon separates the parts of a window id, so a location holding one would blur where it
// ends. Building and parsing share this rule.
bool ValidLocationId(std::string_view location_id) {
  return !IsBlank(location_id) && location_id.find(':') == std::string_view::npos;
}

// An ordinary integer read: surrounding blanks and a sign are tolerated.
std::optional<std::int32_t> ReadBlock(std::string_view text) {
  text = Trim(text);
  // Parsing is thus looser than building: a block written "+7" is read as 7, but BuildMapId writes
  // "07". Compare parsed values, not texts, where the spelling may differ.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return TryParseInteger<std::int32_t>(text);
}

}  // namespace

std::string BuildMapId(std::string_view location_id, std::int32_t block_x, std::int32_t block_y) {
  RequireArgument(ValidLocationId(location_id), "locationId");
  RequireInRange(block_x >= 0 && block_x <= MaxWindowBlock, "blockX");
  RequireInRange(block_y >= 0 && block_y <= MaxWindowBlock, "blockY");
  // Blocks end at 62, so two digits always suffice and 7 becomes "BX07".
  return fmt::format("{}{}:BX{:02}:BY{:02}", MapIdPrefix, location_id, block_x, block_y);
}

std::optional<WindowMapId> TryParseMapId(std::string_view map_id) {
  if (IsBlank(map_id) || !map_id.starts_with(MapIdPrefix)) return std::nullopt;
  const std::size_t bx = map_id.rfind(":BX");
  const std::size_t by = map_id.rfind(":BY");
  // The last markers count, and BY must follow BX with at least one character between them.
  // Requiring BX to start past the prefix rules out an empty location and keeps the length
  // subtraction below from wrapping around.
  if (bx == std::string_view::npos || by == std::string_view::npos || bx <= MapIdPrefix.size() ||
      by <= bx + 3) {
    return std::nullopt;
  }
  const auto x = ReadBlock(map_id.substr(bx + 3, by - bx - 3));
  const auto y = ReadBlock(map_id.substr(by + 3));
  if (!x || !y) return std::nullopt;
  WindowMapId id{std::string(map_id.substr(MapIdPrefix.size(), bx - MapIdPrefix.size())), *x, *y};
  // ReadBlock accepts a minus sign, so the lower bound matters here as much as the upper one.
  if (!ValidLocationId(id.LocationId) || id.BlockX < 0 || id.BlockX > MaxWindowBlock || id.BlockY < 0 ||
      id.BlockY > MaxWindowBlock) {
    return std::nullopt;
  }
  return id;
}

std::string WindowLevelId(std::string_view map_id) { return std::string(map_id) + ":L000"; }

}  // namespace VuldoWildernessProductRuntimeV01
namespace VuldoWildernessProductRuntimeV01 {

std::span<const std::string_view> SettlementGateAssetIds() {
  // Static storage keeps the returned span valid after the call.
  static constexpr std::string_view ids[] = {"DRGT.IMG",   "DLGT.IMG",   "DRGTD.IMG",  "DLGTD.IMG",
                                             "T_DRGT.IMG", "T_DLGT.IMG", "TZDRGT.IMG", "TZDLGT.IMG",
                                             "XDRGTD.IMG", "XDLGTD.IMG"};
  return ids;
}

bool IsSettlementGateAssetId(std::string_view source_asset_id) {
  for (const std::string_view id : SettlementGateAssetIds()) {
    if (id == source_asset_id) return true;
  }
  return false;
}

bool IsWildernessReturnGateAssetId(std::string_view source_asset_id) {
  return IsSettlementGateAssetId(source_asset_id);
}

}  // namespace VuldoWildernessProductRuntimeV01

namespace VuldoQuestPalaceMapCompilerV01 {

bool IsCastrelCityPalaceEntrance(std::string_view source_map_id, std::string_view transition_id,
                                 std::string_view destination_id, std::string_view source_asset_id,
                                 std::string_view building_instance_id, std::string_view building_family,
                                 bool include_city_side) {
  // These conditions hold for every accepted door, so they are settled before the transition id
  // decides which image is needed.
  if (source_map_id != CastrelCityMapId || destination_id != CastrelCityPalaceArrivalId ||
      building_instance_id != CastrelCityPalaceBuildingId || building_family != "PALACE") {
    return false;
  }
  // Each palace door is tied to its own image: door A with "BK01PAL.IMG" is refused, whatever
  // `include_city_side` says.
  if (transition_id == CastrelCityPalaceEntranceA) return source_asset_id == "BK02PAL.IMG";
  if (transition_id == CastrelCityPalaceEntranceB) return source_asset_id == "BK01PAL.IMG";
  return include_city_side &&
         (transition_id == CastrelCityPalaceCitySideEntranceA ||
          transition_id == CastrelCityPalaceCitySideEntranceB) &&
         source_asset_id == "MGATE.IMG";
}

}  // namespace VuldoQuestPalaceMapCompilerV01
}  // namespace vuldo
