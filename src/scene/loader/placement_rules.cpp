/*
 * Judges, by package lookups and plain arithmetic, whether a map position can hold the player, and
 * works out the floor height, the box check and the headings that go with it. ResolveArrivalCell
 * leads from map units to a cell, a walkability verdict and a source floor. Its result then feeds
 * RequireUsableFloor and SupportHeight, which need to know whether the cell was entered through
 * its wall and whether a raised block replaces the floor. Refusals go through RequireOperation
 * with a coded message naming the cell or surface where one is known. The heading functions work
 * on a circle of 512 steps and share nothing with the floor checks.
 */
#include "scene/loader/placement_rules.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "maps/model/package_index.h"
#include "maps/state/load_planner.h"
#include "maps/state/terrain_projection.h"
#include "population/citizens/citizen_movement.h"
#include "source/coordinate_bridge.h"

namespace vuldo::VuldoPlayerPlacementRulesV01 {
namespace {

namespace Planner = VuldoProductionMapLoaderRuntimeV01;
namespace Terrain = VuldoTerrainMagicRuntimeV01;

// A cell without a wall gives false, so allowing partial edges never opens a cell that is
// unwalkable for some other reason.
bool NonCollidingPartialEdge(const VuldoNormalizedSurfaceDescriptor* wall) {
  return wall != nullptr && wall->Role != "UPPER_WALL" && wall->Kind == "Edge" && !wall->ColliderEnabled;
}

}  // namespace

VuldoArrivalCellSupportV01 ResolveArrivalCell(const VuldoNormalizedMapPackage& package,
                                              std::string_view level_id, VuldoMapPositionV01 point,
                                              bool allow_partial_edge,
                                              const VuldoPersistentMapStateV01* saved) {
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  VuldoArrivalCellSupportV01 support;
  support.CellX = VuldoCoordinateBridgeV01::VuldoUnitsToCell(point.X);
  support.CellY = VuldoCoordinateBridgeV01::VuldoUnitsToCell(point.Y);
  support.Cell = index.CellAt(level_id, support.CellX, support.CellY);
  RequireOperation(support.Cell != nullptr, "PLAYER_ARRIVAL_CELL_MISSING:{}:{}:{}", level_id, support.CellX,
                   support.CellY);
  const VuldoNormalizedCell& cell = *support.Cell;

  // The wall exceptions are tried only after the package's own verdict fails. ThroughWall
  // therefore stays false for a plainly walkable cell, and RequireUsableFloor does not ask for a
  // "WALKABLE" floor there.
  bool walkable = VuldoMapTransitionDestinationRuntimeV01::IsWalkable(cell);
  if (!walkable) {
    const bool non_colliding = Planner::IsSourceNonCollidingArrivalCell(package, cell);
    const bool partial_edge =
        allow_partial_edge && NonCollidingPartialEdge(index.WallAt(level_id, support.CellX, support.CellY));
    support.ThroughWall = non_colliding || partial_edge;
    walkable = support.ThroughWall;
  }

  if (saved != nullptr) {
    RequireOperation(saved->MapId == package.Identity.MapId && saved->LastLevelId == level_id,
                     "PLAYER_ARRIVAL_TERRAIN_STATE_IDENTITY_MISMATCH");
    support.SavedChasm = Planner::IsSavedChasmArrivalCell(package, cell, point, *saved);
    support.RaisedSupport = Planner::SavedRaisedArrivalSupport(package, cell, point, *saved);
    // The colliders of a diagonal or colliding edge leave part of the cell open, and a save made there must
    // load again.
    const bool partial_wall = Planner::IsSavedPartialWallArrivalCell(package, cell, point, *saved);
    // All reasons for standing here are merged before the terrain state is asked, and its answer
    // replaces the verdict instead of adding to it. A cell the package calls walkable can still be
    // refused at this point.
    walkable = Terrain::ResolveTraversability(
        *saved, level_id, support.CellX, support.CellY,
        walkable || support.SavedChasm || support.RaisedSupport != nullptr || partial_wall);
    // A second chance for a position recognised as lying in a chasm, when the terrain state has
    // just refused the cell.
    if (!walkable && support.SavedChasm) walkable = Terrain::IsTypedChasmOccupancyAllowed(*saved, cell);
  }
  RequireOperation(walkable, "PLAYER_ARRIVAL_CELL_NOT_SOURCE_WALKABLE:{}", cell.CellId);

  // The source floor is required even when a raised block will carry the player. It comes after
  // the walkability check, so a cell failing both reports the walkability code.
  const VuldoNormalizedSurfaceDescriptor* floor = index.FloorAt(level_id, support.CellX, support.CellY);
  RequireOperation(floor != nullptr && floor->Role == "FLOOR", "PLAYER_ARRIVAL_SOURCE_FLOOR_MISSING:{}",
                   cell.CellId);
  // Cell and SourceFloor are pointers got from the package's index, not copies, so the package
  // must outlive the result.
  support.SourceFloor = floor;
  return support;
}

void RequireUsableFloor(const VuldoNormalizedSurfaceDescriptor& floor, bool through_wall) {
  RequireOperation(floor.ColliderEnabled, "PLAYER_ARRIVAL_SOURCE_FLOOR_NONCOLLIDING:{}", floor.SurfaceId);
  RequireOperation(!through_wall || floor.Collision == "WALKABLE",
                   "PLAYER_ARRIVAL_PARTIAL_EDGE_FLOOR_NOT_WALKABLE:{}", floor.SurfaceId);
}

float SupportHeight(float vertical_unit, float floor_thickness, const VuldoNormalizedSurfaceDescriptor& floor,
                    const VuldoNormalizedSurfaceDescriptor* raised_support, bool terrain_floor) {
  // With a unit of 1/128, thickness 0.1, offset 64 and size 64, the top is 0.5 + 0.5 = 1.0. With
  // size 8 the block would be 0.0625 high, so the thickness wins and the top is 0.6.
  if (raised_support != nullptr) {
    RequireOperation(raised_support->OriginalVerticalOffsetVuldoUnits.has_value() &&
                         raised_support->OriginalVerticalSizeVuldoUnits.has_value(),
                     "PLAYER_ARRIVAL_RAISED_SUPPORT_EXTENT_REQUIRED:{}", raised_support->SurfaceId);
    return vertical_unit * static_cast<float>(*raised_support->OriginalVerticalOffsetVuldoUnits) +
           std::max(floor_thickness,
                    vertical_unit * static_cast<float>(*raised_support->OriginalVerticalSizeVuldoUnits));
  }
  std::int32_t elevation = floor.FloorElevationVuldoUnits;
  // The liquid bottom counts only for a terrain floor of the wet kind that has one. ArrivalTarget
  // passes false and reads a wet chasm's height from its collider instead.
  if (terrain_floor && floor.Kind == WetChasmKind && floor.LiquidBottomElevationVuldoUnits)
    elevation = *floor.LiquidBottomElevationVuldoUnits;
  return vertical_unit * static_cast<float>(elevation);
}

// The extents are taken along the axes. A box centred at height 0.45 with half height 0.05 has its
// top at 0.5, so a target at 0.5005 passes and one at 0.502 fails, above or below alike.
bool BoxCarries(engine::Vec3 centre, engine::Vec3 half_size, engine::Vec3 target) {
  return std::fabs(centre.y + half_size.y - target.y) <= Tolerance &&
         target.x >= centre.x - half_size.x - Tolerance && target.x <= centre.x + half_size.x + Tolerance &&
         target.z >= centre.z - half_size.z - Tolerance && target.z <= centre.z + half_size.z + Tolerance;
}

// 128 steps give 90 degrees. The heading is not wrapped first, so 512 gives 360, not 0.
float HeadingYawDegrees(std::int32_t heading) { return static_cast<float>(heading) * DegreesPerHeadingStep; }

std::int32_t HeadingOfYaw(float yaw_degrees) {
  double yaw = yaw_degrees;
  // Brings negative and repeated turns into one circle: -90 becomes 270, which is step 384.
  yaw -= std::floor(yaw / 360.0) * 360.0;
  yaw = std::clamp(yaw, 0.0, 360.0);
  const auto steps = static_cast<std::int32_t>(std::nearbyint(yaw * 512.0 / 360.0));
  // Rounding can reach a full circle: 359.9 degrees is 511.86 steps, rounds to 512 and must wrap
  // to 0.
  return ((steps % 512) + 512) % 512;
}

bool FacesIntoSettlement(std::string_view map_family, std::string_view arrival_anchor_id,
                         bool place_player_at_arrival) {
  return place_player_at_arrival && map_family.starts_with("SETTLEMENT_") &&
         arrival_anchor_id.ends_with(":arrival:WORLD_TRAVEL");
}

std::int32_t IntoSettlementHeading(VuldoMapPositionV01 arrival, std::int32_t level_width,
                                   std::int32_t level_height, std::int32_t current) {
  const std::int32_t units = VuldoCoordinateBridgeV01::VuldoUnitsPerCell;
  // Multiplying before halving keeps the half cell of an odd size: 5 cells put the middle at two
  // and a half, not two. The mask wraps the current heading into 0 to 511, so -128 becomes 384.
  return VuldoCitizenAuthorityV01::CardinalHeadingToward(arrival.X, arrival.Y, level_width * units / 2,
                                                         level_height * units / 2,
                                                         static_cast<std::uint16_t>(current & 511));
}

std::int32_t IntoSettlementHeading(const VuldoNormalizedMapPackage& package,
                                   const VuldoNormalizedLevel& level, VuldoMapPositionV01 arrival,
                                   std::int32_t current) {
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  const std::int32_t x = VuldoCoordinateBridgeV01::VuldoUnitsToCell(arrival.X);
  const std::int32_t y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(arrival.Y);
  // How far the eye sees over open cells along a heading of the eight, in cells.
  const auto open_run = [&](std::int32_t heading) {
    // Heading 0 looks toward +Y and 128 toward +X; the diagonals lie between.
    const std::int32_t eighth = heading / 64;
    // The index must be 0 to 7, so the heading has to lie in 0 to 511. Heading 128 is index 2 and
    // steps (1, 0); 448 is index 7 and steps (-1, 1).
    constexpr std::int32_t StepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    constexpr std::int32_t StepY[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    const float step_length = eighth % 2 == 0 ? 1.0f : 1.41421356f;
    float run = 0.0f;
    // Counting starts one cell ahead, so the arrival cell itself is not judged. An open straight
    // line ends after 12 steps, an open diagonal after 9, since 8 diagonal steps reach only 11.3.
    for (std::int32_t step = 1; run < StreetSightCells; ++step) {
      const VuldoNormalizedCell* cell =
          index.CellAt(level.LevelId, x + StepX[eighth] * step, y + StepY[eighth] * step);
      // A cell absent from the package ends the view as a blocked one does, which also stops the
      // walk at the edge of the level.
      if (cell == nullptr || !VuldoMapTransitionDestinationRuntimeV01::IsWalkable(*cell)) break;
      run += step_length;
    }
    return run;
  };
  const std::int32_t toward = IntoSettlementHeading(arrival, level.Width, level.Height, current);
  std::int32_t best = toward;
  float best_run = open_run(toward);
  // Turning by 448 is turning back by 64 without going negative: from 128 the tries are 64, then
  // 192. Both start from the middle's way, not from the best so far.
  for (const std::int32_t turn : {448, 64}) {
    if (best_run >= StreetSightCells) break;
    const std::int32_t heading = (toward + turn) % 512;
    // The strict comparison makes the earlier candidate win a tie, so of two equal diagonals the
    // one at 448 is kept.
    if (const float run = open_run(heading); run > best_run) {
      best = heading;
      best_run = run;
    }
  }
  return best;
}

}  // namespace vuldo::VuldoPlayerPlacementRulesV01
