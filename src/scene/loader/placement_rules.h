// The rules of putting the player on a map that need no scene: whether the arrival cell may be stood on,
// which floor carries the player there and at what height, whether a floor box really holds the target,
// how a heading becomes a yaw and back, and which way a traveller arriving in a settlement faces.
//
// The cell may be stood on when the package says so, when its one wall leaves room (an edge or transparent
// wall without collision; a non-colliding edge when a building's partial edge is allowed), or, for a saved
// position, when magic made it walkable, when it lies on a raised block, in a chasm the player may occupy,
// or in the open part of a diagonal or colliding edge cell. Engine-free and stateless; any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/math.h"
#include "maps/model/package.h"
#include "maps/state/destinations.h"
#include "maps/state/world_state.h"

namespace vuldo {

// The arrival cell and what stands it.
struct VuldoArrivalCellSupportV01 {
  const VuldoNormalizedCell* Cell = nullptr;
  std::int32_t CellX = 0;
  std::int32_t CellY = 0;
  // Stood on through its wall's open part; the floor must then be "WALKABLE".
  bool ThroughWall = false;
  bool SavedChasm = false;
  // The raised block the saved position stands on, or null.
  const VuldoNormalizedSurfaceDescriptor* RaisedSupport = nullptr;
  // The cell's "FLOOR" surface of the package.
  const VuldoNormalizedSurfaceDescriptor* SourceFloor = nullptr;
};

namespace VuldoPlayerPlacementRulesV01 {

inline constexpr float Tolerance = 0.001f;
inline constexpr float DegreesPerHeadingStep = 0.703125f;
inline constexpr float DefaultVerticalUnit = 1.0f / 128.0f;
inline constexpr float DefaultFloorThickness = 0.1f;
inline constexpr std::string_view WetChasmKind = "WetChasm";

// Finds the cell of `point` on `level_id`, proves it may be stood on and finds its source floor. With a
// saved map state, it must be of this map and level ("PLAYER_ARRIVAL_TERRAIN_STATE_IDENTITY_MISMATCH").
// Codes: "PLAYER_ARRIVAL_CELL_MISSING:<level>:<x>:<y>", "PLAYER_ARRIVAL_CELL_NOT_SOURCE_WALKABLE:<cell>",
// "PLAYER_ARRIVAL_SOURCE_FLOOR_MISSING:<cell>".
VuldoArrivalCellSupportV01 ResolveArrivalCell(const VuldoNormalizedMapPackage& package,
                                              std::string_view level_id, VuldoMapPositionV01 point,
                                              bool allow_partial_edge,
                                              const VuldoPersistentMapStateV01* saved);

// The floor that carries the player must collide, and must be walkable when the cell was stood on through
// its wall: "PLAYER_ARRIVAL_SOURCE_FLOOR_NONCOLLIDING:<surface>", "PLAYER_ARRIVAL_PARTIAL_EDGE_FLOOR_NOT_
// WALKABLE:<surface>".
void RequireUsableFloor(const VuldoNormalizedSurfaceDescriptor& floor, bool through_wall);

// The map-local height of the player's feet: a raised block's top (u x offset + max(thickness, u x size)),
// or u x the floor's elevation, a typed or created wet chasm floor standing at its liquid bottom.
float SupportHeight(float vertical_unit, float floor_thickness, const VuldoNormalizedSurfaceDescriptor& floor,
                    const VuldoNormalizedSurfaceDescriptor* raised_support, bool terrain_floor);

// A floor box carries `target` when its top is within the tolerance of the target's height and the target
// lies over it, the tolerance around.
bool BoxCarries(engine::Vec3 centre, engine::Vec3 half_size, engine::Vec3 target);

// The yaw of a heading, and the heading a yaw reads back as (ties to even).
float HeadingYawDegrees(std::int32_t heading);
std::int32_t HeadingOfYaw(float yaw_degrees);

// A settlement entered by the road stands the player at its arrival by the gate, facing into the town: true
// for a load that places the player at an anchor ending ":arrival:WORLD_TRAVEL" on a map of a family
// beginning "SETTLEMENT_". The heading kept from the road would face back out through the gate.
bool FacesIntoSettlement(std::string_view map_family, std::string_view arrival_anchor_id,
                         bool place_player_at_arrival);
// The cardinal heading from the arrival toward the middle of a level of the given cells; `current` when the
// arrival is the middle.
std::int32_t IntoSettlementHeading(VuldoMapPositionV01 arrival, std::int32_t level_width,
                                   std::int32_t level_height, std::int32_t current);
// How many open cells ahead make a street worth facing down.
inline constexpr std::int32_t StreetSightCells = 12;
// The heading a traveller faces on arriving: toward the middle of the level when the cells that way stay
// open for `StreetSightCells`; else whichever of that heading and the two diagonals beside it sees farthest
// over open cells, the middle's way winning a tie. A house a few cells off would otherwise fill the first
// view of the town.
std::int32_t IntoSettlementHeading(const VuldoNormalizedMapPackage& package,
                                   const VuldoNormalizedLevel& level, VuldoMapPositionV01 arrival,
                                   std::int32_t current);

}  // namespace VuldoPlayerPlacementRulesV01
}  // namespace vuldo
