// Map positions and the three forms of destination id that transitions, travel, quests and saves carry.
//
// A destination id is a plain text: a map arrival ("M:arrival:WORLD_TRAVEL", the whole text being the
// arrival anchor's id), a runtime return ("P:runtime-return:I", the exit of a generated interior back into
// its parent) or a cell ("M:L000:cell:05:07", the package's own cell id). The parsers neither trim nor
// repair: an id in any other form is refused with its code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoNormalizedMapPackage;
struct VuldoNormalizedCell;

// A stored point in source units, 128 to a cell side.
struct VuldoMapPositionV01 {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  bool operator==(const VuldoMapPositionV01&) const = default;
};
VULDO_FIELDS(VuldoMapPositionV01, X, Y)

struct VuldoMapCellDestinationV01 {
  std::string MapId;
  std::string LevelId;
  std::string CellId;
  std::int32_t CellX = 0;
  std::int32_t CellY = 0;
  VuldoMapPositionV01 ArrivalPoint;
  bool operator==(const VuldoMapCellDestinationV01&) const = default;
};

struct VuldoMapTransitionArrivalV01 {
  std::string NominalTransitionCellId;
  std::string ArrivalCellId;
  std::int32_t ArrivalCellX = 0;
  std::int32_t ArrivalCellY = 0;
  VuldoMapPositionV01 ArrivalPoint;
  // "NOMINAL_TRANSITION_CELL_WALKABLE" or "SOURCE_TRIGGER_CELL_UNWALKABLE_UNIQUE_CARDINAL_APPROACH".
  std::string Resolution;
  bool operator==(const VuldoMapTransitionArrivalV01&) const = default;
};

struct VuldoMapArrivalDestinationV01 {
  std::string MapId;
  std::string ArrivalAnchorId;
  bool operator==(const VuldoMapArrivalDestinationV01&) const = default;
};

struct VuldoMapRuntimeReturnDestinationV01 {
  std::string ParentMapId;
  std::string InteriorMapId;
  bool operator==(const VuldoMapRuntimeReturnDestinationV01&) const = default;
};

namespace VuldoMapTransitionDestinationRuntimeV01 {

inline constexpr std::string_view NominalCellWalkable = "NOMINAL_TRANSITION_CELL_WALKABLE";
inline constexpr std::string_view UniqueCardinalApproach =
    "SOURCE_TRIGGER_CELL_UNWALKABLE_UNIQUE_CARDINAL_APPROACH";

VuldoMapArrivalDestinationV01 ParseMapArrival(std::string_view destination_id);
VuldoMapRuntimeReturnDestinationV01 ParseRuntimeReturn(std::string_view destination_id);
VuldoMapCellDestinationV01 ParseCell(std::string_view destination_id);
// The cell where a player sent to `destination` stands: the named cell when it is walkable, else its one
// walkable cardinal neighbour. No neighbour, or more than one, is an error: an ambiguous approach is never
// chosen.
VuldoMapTransitionArrivalV01 ResolveArrival(const VuldoNormalizedMapPackage& package,
                                            const VuldoMapCellDestinationV01& destination);
bool IsWalkable(const VuldoNormalizedCell& cell);

}  // namespace VuldoMapTransitionDestinationRuntimeV01

// A random dungeon entered by world travel keeps the heading the player had before travelling.
namespace VuldoRandomDungeonArrivalFacingRuntimeV01 {

inline constexpr std::string_view RandomDungeonMapFamily = "RANDOM_DUNGEON_INSTANCE";
inline constexpr std::string_view WorldTravelArrivalSuffix = ":arrival:WORLD_TRAVEL";

bool RequiresIncomingHeadingPreservation(std::string_view map_family, std::string_view arrival_anchor_id,
                                         bool place_player_at_arrival);
// Headings are steps of the 512-step circle.
std::int32_t ResolveRequiredIncomingHeading(std::string_view map_family, std::string_view arrival_anchor_id,
                                            bool place_player_at_arrival, std::int32_t incoming_heading);

}  // namespace VuldoRandomDungeonArrivalFacingRuntimeV01

}  // namespace vuldo
