// Water, lava and chasms underfoot: where a level's player swims, falls or stands on a raised platform, and
// how they climb out.
//
// One runtime sits on the generated root of a level that has chasm floors or raised blocks. `Configure` takes
// sorted cell lists from the map package; terrain magic then lays its floors, chasms and removed walls over
// them. Positions are engine world positions, taken into the root's local space; a cell is the plain
// map-local conversion, with no exact recovery. A floor made by magic outranks a chasm projected by magic,
// which outranks the package's cells; the raised platforms stand as the package has them.
//
// The persisted lists are the runtime's state, and queries search them in their row order: no index is kept
// beside them. A kept state is checked, and put in order, at its first query. Main thread only; queries
// allocate nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "maps/model/package.h"
#include "scene/presentation/profile.h"
#include "source/coordinate_bridge.h"

namespace vuldo {

using VuldoTraversalCellV01 = VuldoCoordinateBridgeCellV01;

// What the runtime keeps of a level, every cell list sorted by Y, then X.
struct VuldoWetChasmTraversalStateV01 {
  std::optional<VuldoMapPresentationProfileV01> Profile;
  std::vector<VuldoTraversalCellV01> ChasmCells;
  std::vector<VuldoTraversalCellV01> WetCells;
  std::vector<VuldoTraversalCellV01> LavaCells;
  std::vector<VuldoTraversalCellV01> TraversableCells;
  std::vector<VuldoTraversalCellV01> SubmergedPassageCells;
  // One entry per floor descriptor; a cell may repeat, and the later value counts.
  std::vector<VuldoTraversalCellV01> FloorElevationCells;
  std::vector<float> FloorElevationValues;
  std::vector<VuldoTraversalCellV01> RaisedSurfaceCells;
  std::vector<float> RaisedSurfaceValues;
  // −25 classic units until configured.
  float WetSurfaceElevationY = -0.1953125f;
  std::string Authority;
};

// A way out: a unit world direction along one cell axis and the world height the feet climb to.
struct VuldoTraversalExitV01 {
  engine::Vec3 Direction;
  float TargetFeetHeight = 0.0f;
};

// True for "WILDERNESS_COMPOSITION_BASE": the wilderness swims at its water's surface height.
bool UsesSourceWildernessWater(std::string_view map_family);

class VuldoWetChasmTraversalRuntime final : public engine::Component {
 public:
  static constexpr float RaisedGroundTolerance = 0.12f;
  static constexpr float RaisedWetSupportTolerance = 0.04f;
  static constexpr std::string_view SubmergedPassageClass = "SUBMERGED_PASSAGE_BELOW_DRY_WALL";

  VuldoWetChasmTraversalRuntime();

  // Builds the lists of `active_level_id` (every level when blank) from `package`. Fails with the profile's
  // own check, "WET_CHASM_MAP_HAS_MULTIPLE_SOURCE_VERTICAL_TARGETS" when the liquids lie at more than one
  // height, and, unless `allow_terrain_mutation_without_source_chasms`, "Traversal support was attached
  // without normalized chasm or raised descriptors." for a level with neither.
  void Configure(const VuldoNormalizedMapPackage& package, const VuldoMapPresentationProfileV01& profile,
                 std::string_view active_level_id, bool allow_terrain_mutation_without_source_chasms);

  // Terrain magic. A kind that is a chasm kind projects a chasm; any other lays a floor. A height that is not
  // finite fails with "TERRAIN_FLOOR_ELEVATION_INVALID" or "CREATED_FLOOR_ELEVATION_INVALID".
  void ResetCreatedFloorSupport();
  void ProjectTypedFloor(std::int32_t x, std::int32_t y, std::string_view kind, float elevation);
  void RemoveTypedFloorProjection(std::int32_t x, std::int32_t y);
  void ProjectRemovedWall(std::int32_t x, std::int32_t y, bool removed);
  void ProjectCreatedFloorSupport(std::int32_t x, std::int32_t y, std::optional<float> floor_top);

  bool IsWetCell(std::int32_t x, std::int32_t y);
  bool IsChasmCell(std::int32_t x, std::int32_t y);

  bool IsChasmAt(engine::Vec3 world_position);
  bool IsDryChasmAt(engine::Vec3 world_position);
  bool IsWetAt(engine::Vec3 world_position);
  bool IsLavaAt(engine::Vec3 world_position);
  bool IsOnRaisedPlatformAt(engine::Vec3 world_position);
  // The world height of the raised top under the position, if the cell has one.
  std::optional<float> TryGetRaisedSurfaceWorldYAt(engine::Vec3 world_position);
  // Out of water onto a neighbour, a raised platform included.
  std::optional<VuldoTraversalExitV01> TryGetDryExit(engine::Vec3 feet_position,
                                                     engine::Vec3 desired_direction);
  // Out of a chasm onto a flat neighbour: a walkable cell, a magic floor or a removed wall.
  std::optional<VuldoTraversalExitV01> TryGetChasmExit(engine::Vec3 feet_position,
                                                       engine::Vec3 desired_direction);

  static VuldoTraversalCellV01 EstimateCell(engine::Vec3 map_local_position);

  std::size_t ChasmCellCount() const { return state_.ChasmCells.size(); }
  std::size_t WetCellCount() const { return state_.WetCells.size(); }
  std::size_t LavaCellCount() const { return state_.LavaCells.size(); }
  std::size_t SubmergedPassageCellCount();
  std::size_t RaisedSurfaceCellCount() const { return state_.RaisedSurfaceCells.size(); }
  float SurfaceY() const { return state_.WetSurfaceElevationY; }
  bool GetUsesSourceWildernessWater() const { return uses_source_wilderness_water_; }
  void SetUsesSourceWildernessWater(bool uses) { uses_source_wilderness_water_ = uses; }

  // "Wet-chasm traversal requires the Vuldo presentation profile." before `Configure`.
  const VuldoMapPresentationProfileV01& RequiredProfile() const;
  float MovementSpeedMultiplier() const { return RequiredProfile().SwimmingMoveSpeedMultiplier; }
  float SslivarMovementSpeedMultiplier() const {
    return RequiredProfile().SslivarSwimmingMoveSpeedMultiplier;
  }
  float ClimbSpeed() const { return RequiredProfile().ClimbSpeed; }
  bool AllowsJump() const { return RequiredProfile().SwimmingAllowsJump; }

  const VuldoWetChasmTraversalStateV01& State() const { return state_; }
  // Takes a kept state, as from a saved or copied level; it is checked at the next query.
  void Restore(VuldoWetChasmTraversalStateV01 state);

 protected:
  void OnCreated() override;
  std::unique_ptr<engine::Component> Copy() const override;

 private:
  using CellSet = std::unordered_set<std::uint64_t>;
  using CellHeights = std::unordered_map<std::uint64_t, float>;

  // Fails with "WET_TRAVERSAL_ELEVATION_SERIALIZATION_MISMATCH" for heights that are not one a cell; sorts
  // lists that are out of order.
  void EnsureChecked();
  bool HasChasm(VuldoTraversalCellV01 cell) const;
  bool IsLiquidCell(VuldoTraversalCellV01 cell) const;
  bool IsLava(VuldoTraversalCellV01 cell) const;
  std::optional<float> TryGetFloorElevation(VuldoTraversalCellV01 cell) const;
  std::optional<float> RaisedTop(VuldoTraversalCellV01 cell) const;
  // The position in the root's space and its cell.
  std::pair<engine::Vec3, VuldoTraversalCellV01> Locate(engine::Vec3 world_position);
  bool BelowRaisedTop(VuldoTraversalCellV01 cell, float local_y) const;
  std::optional<VuldoTraversalExitV01> TryGetChasmExitCore(engine::Vec3 feet, VuldoTraversalCellV01 cell,
                                                           engine::Vec3 desired_direction,
                                                           bool raised_landing);

  VuldoWetChasmTraversalStateV01 state_;
  bool uses_source_wilderness_water_ = false;
  bool unchecked_ = true;
  // What terrain magic lays over the lists, by cell.
  CellHeights created_floor_elevations_;
  std::unordered_map<std::uint64_t, std::pair<std::string, float>> projected_chasms_;
  CellSet removed_wall_cells_;
};

}  // namespace vuldo
