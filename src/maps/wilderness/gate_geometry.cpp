/*
 * Works out where a player lands in the wilderness after leaving a settlement by a gate, and when
 * the window around a walking player must move. An exit takes two steps: a plan is made from the
 * settlement package, then resolved to a walkable cell in the package of the window that the plan
 * names. The plan therefore comes first, and a package for other blocks is refused. Exits and
 * window shifts share one edge-band rule that picks the block and rebases the coordinate. No state
 * is kept between calls.
 */
#include "maps/wilderness/gate_geometry.h"

#include <array>
#include <cstdlib>
#include <set>

#include "base/error.h"
#include "maps/model/map_ids.h"
#include "maps/model/package.h"
#include "source/coordinate_bridge.h"

namespace vuldo::VuldoWildernessProductRuntimeV01 {
namespace {

using VuldoCoordinateBridgeV01::VuldoUnitsToCell;

struct Side {
  std::string_view Name;
  std::int32_t StepX;
  std::int32_t StepY;
};
// Y grows southward, so north is a step of -1 in Y.
constexpr std::array<Side, 4> Sides = {{{"N", 0, -1}, {"E", 1, 0}, {"S", 0, 1}, {"W", -1, 0}}};

// The result points into the constant table and stays valid for the whole run; a name other than
// the four exact upper-case letters gives null.
const Side* FindSide(std::string_view name) {
  for (const auto& side : Sides)
    if (side.Name == name) return &side;
  return nullptr;
}

// The scan goes on after a match, so that a second match is reported as an error instead of the
// first one winning. The returned reference belongs to the package and must not outlive it.
const VuldoNormalizedLevel& SingleLevel(const VuldoNormalizedMapPackage& package, auto&& matches) {
  const VuldoNormalizedLevel* found = nullptr;
  for (const auto& level : package.Levels) {
    if (!matches(level)) continue;
    RequireOperation(found == nullptr, "WILDERNESS_PACKAGE_LEVEL_REPEATED:{}", level.LevelId);
    found = &level;
  }
  RequireOperation(found != nullptr, "WILDERNESS_PACKAGE_LEVEL_MISSING");
  return *found;
}

const VuldoNormalizedLevel& LevelOf(const VuldoNormalizedMapPackage& package, std::string_view level_id) {
  return SingleLevel(package, [&](const auto& level) { return level.LevelId == level_id; });
}

// Null when the registry lacks the cell; several of one cell are a broken package.
const VuldoNormalizedCell* CellOf(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                                  std::int32_t x, std::int32_t y) {
  const VuldoNormalizedCell* found = nullptr;
  for (const auto& cell : package.CellRegistry()) {
    if (cell.LevelId != level_id || cell.X != x || cell.Y != y) continue;
    RequireOperation(found == nullptr, "WILDERNESS_PACKAGE_CELL_REPEATED:{}", cell.CellId);
    found = &cell;
  }
  return found;
}

// A doorway counts as walkable even while its door is shut, but Solid overrules both flags.
bool IsWalkable(const VuldoNormalizedCell& cell) {
  return !cell.Solid && (cell.WalkableWithoutDoors || cell.WalkableWhenDoorOpen);
}

bool InWindow(std::int32_t units) { return units >= 0 && units < WindowVuldoUnits; }

bool IsSettlementFamily(std::string_view family) {
  return family == "SETTLEMENT_CITY" || family == "SETTLEMENT_TOWN" || family == "SETTLEMENT_VILLAGE";
}

// The window block and coordinate of one axis: within a quarter of an edge the neighbour's, else the centre's
// own.
std::pair<std::int32_t, std::int32_t> Band(std::int32_t block, std::int32_t units) {
  // Block and coordinate move in opposite directions: a lower block goes with a higher coordinate.
  // Both limits are exclusive, so a coordinate equal to either keeps its block, and one call moves
  // an axis by at most one block.
  if (units < OriginalWindowLowerCoordinate) return {block - 1, units + OriginalWindowCoordinateShift};
  if (units > OriginalWindowUpperCoordinate) return {block + 1, units - OriginalWindowCoordinateShift};
  return {block, units};
}

}  // namespace

// The order of the tests settles the corners: in a 128 x 128 level (0, 0) and (127, 0) are N,
// (127, 127) is E and (0, 127) is S. An interior cell is invalid data.
std::string ResolveBoundarySide(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                                std::int32_t cell_x, std::int32_t cell_y) {
  const VuldoNormalizedLevel& level = LevelOf(package, level_id);
  if (cell_y == 0) return "N";
  if (cell_x == level.Width - 1) return "E";
  if (cell_y == level.Height - 1) return "S";
  if (cell_x == 0) return "W";
  Throw(ErrorKind::InvalidData, "WILDERNESS_GATE_SOURCE_NOT_ON_MAP_BOUNDARY");
}

VuldoWildernessSettlementExitPlanV01 PlanSettlementExit(const VuldoNormalizedMapPackage& package,
                                                        std::string_view level_id, std::int32_t gate_x,
                                                        std::int32_t gate_y,
                                                        const VuldoMapPositionV01& player_position) {
  RequireData(IsSettlementFamily(package.Identity.MapFamily),
              "WILDERNESS_SETTLEMENT_EXIT_SOURCE_FAMILY_INVALID");
  const VuldoNormalizedLevel& level = LevelOf(package, level_id);

  // A gate is recognised through its surface: the level's bindings with a gate asset are gathered
  // first, then a wall on the gate cell must use one of them. The set holds views and not copies,
  // so the bindings must stay unchanged while it is in use.
  std::set<std::string_view> gate_bindings;
  for (const auto& binding : package.SurfaceBindings)
    if (binding.LevelId == level.LevelId && IsSettlementGateAssetId(binding.SourceAssetId))
      gate_bindings.insert(binding.SurfaceBindingId);
  bool gate_bound = false;
  for (const auto& wall : package.WallDescriptors)
    gate_bound = gate_bound || (wall.LevelId == level.LevelId && wall.X == gate_x && wall.Y == gate_y &&
                                gate_bindings.contains(wall.SurfaceBindingId));
  RequireData(gate_bound, "WILDERNESS_SETTLEMENT_SOURCE_GATE_NOT_BOUND");

  const std::int32_t player_x = VuldoUnitsToCell(player_position.X);
  const std::int32_t player_y = VuldoUnitsToCell(player_position.Y);
  const VuldoNormalizedCell* player_cell = CellOf(package, level.LevelId, player_x, player_y);
  RequireData(player_cell != nullptr, "WILDERNESS_SETTLEMENT_SOURCE_PLAYER_CELL_NOT_FOUND");
  RequireData(IsWalkable(*player_cell), "WILDERNESS_SETTLEMENT_SOURCE_PLAYER_CELL_NOT_WALKABLE");

  const std::string side = ResolveBoundarySide(package, level.LevelId, gate_x, gate_y);
  return ProjectSettlementExitSourceState(side, gate_x, gate_y, player_x, player_y, player_position);
}

// Works from cells and a position alone, without a package. The side is only validated and stored
// for the later arrival search; the push depends on where the player stands relative to the gate.
VuldoWildernessSettlementExitPlanV01 ProjectSettlementExitSourceState(
    std::string_view boundary_side, std::int32_t gate_x, std::int32_t gate_y, std::int32_t player_cell_x,
    std::int32_t player_cell_y, const VuldoMapPositionV01& source_position) {
  RequireInRange(FindSide(boundary_side) != nullptr, "boundarySide");
  auto is_cell = [](std::int32_t v) { return v >= 0 && v < OriginalMapPointerStrideCells; };
  RequireInRange(is_cell(gate_x) && is_cell(gate_y) && is_cell(player_cell_x) && is_cell(player_cell_y) &&
                     InWindow(source_position.X) && InWindow(source_position.Y),
                 "sourcePosition");

  VuldoWildernessSettlementExitPlanV01 plan;
  plan.BoundarySide = boundary_side;
  plan.GateX = gate_x;
  plan.GateY = gate_y;
  plan.SourcePlayerCellX = player_cell_x;
  plan.SourcePlayerCellY = player_cell_y;
  // Offsets count two for each cell, row by row. With a stride of 128 cells, gate (0, 50) has
  // offset 12800 and a player at (1, 50) has 12802, a delta of 2.
  plan.ContactPointerOffset = 2 * (gate_y * OriginalMapPointerStrideCells + gate_x);
  plan.PlayerPointerOffset = 2 * (player_cell_y * OriginalMapPointerStrideCells + player_cell_x);
  plan.PointerDelta = plan.PlayerPointerOffset - plan.ContactPointerOffset;

  auto [block_x, x] = Band(OriginalCenterWindowBlock, source_position.X);
  auto [block_y, y] = Band(OriginalCenterWindowBlock, source_position.Y);
  // The classic push: a neighbour in the same row is passed along X, one a row away along Y, and a cell
  // diagonal to the gate along both.
  const std::int32_t distance = std::abs(plan.PointerDelta);
  // The push takes the sign of the delta, so subtracting it moves the player towards the gate and
  // beyond. A delta of 2 lowers X. For gate (50, 0), a player at (50, 1) gives 256 and lowers Y,
  // one at (49, 1) gives 254, which raises X and lowers Y, and one at (51, 1) gives 258 and lowers
  // both.
  const std::int32_t push =
      plan.PointerDelta >= 0 ? OriginalExitDisplacementVuldoUnits : -OriginalExitDisplacementVuldoUnits;
  if (distance <= 128) {
    x -= push;
  } else if (distance < 256) {
    x += push;
    y -= push;
  } else if (distance == 256) {
    y -= push;
  } else {
    x -= push;
    y -= push;
  }
  // Checked after the push, which can carry a point across the window's edge even when the band
  // rule left it inside.
  RequireData(InWindow(x) && InWindow(y), "WILDERNESS_SETTLEMENT_EXIT_PROJECTED_OUTSIDE_WINDOW");
  plan.WindowBlockX = block_x;
  plan.WindowBlockY = block_y;
  plan.ArrivalPoint = {x, y};
  return plan;
}

VuldoWildernessGateArrivalV01 ResolveSettlementExitArrival(const VuldoNormalizedMapPackage& window_package,
                                                           const VuldoWildernessSettlementExitPlanV01& plan) {
  const auto window = TryParseMapId(window_package.Identity.MapId);
  RequireData(window && window->BlockX == plan.WindowBlockX && window->BlockY == plan.WindowBlockY,
              "WILDERNESS_SETTLEMENT_EXIT_WINDOW_IDENTITY_MISMATCH");
  const VuldoNormalizedLevel& level =
      SingleLevel(window_package, [](const auto& candidate) { return candidate.IsStartingLevel; });

  const std::int32_t x = VuldoUnitsToCell(plan.ArrivalPoint.X);
  const std::int32_t y = VuldoUnitsToCell(plan.ArrivalPoint.Y);
  const VuldoNormalizedCell* cell = CellOf(window_package, level.LevelId, x, y);
  RequireData(cell != nullptr, "WILDERNESS_SETTLEMENT_EXIT_ARRIVAL_NOT_FOUND");

  VuldoWildernessGateArrivalV01 arrival{plan.BoundarySide, plan.GateX,       plan.GateY, x, y,
                                        cell->CellId,      plan.ArrivalPoint};
  // A walkable landing cell keeps the planned point exactly; the search below serves blocked cells
  // only.
  if (IsWalkable(*cell)) return arrival;

  const Side* side = FindSide(plan.BoundarySide);
  RequireData(side != nullptr, "WILDERNESS_SETTLEMENT_EXIT_BOUNDARY_SIDE_INVALID");
  // Walks straight out from the gate's side and takes the nearest walkable cell. A cell absent
  // from the registry is passed over like a blocked one. With side N and (64, 40) and (64, 39)
  // blocked, step 2 tries (64, 38).
  for (std::int32_t steps = 1; steps <= MaximumSettlementExitSafetyCells; ++steps) {
    const std::int32_t cx = x + side->StepX * steps;
    const std::int32_t cy = y + side->StepY * steps;
    const VuldoNormalizedCell* candidate = CellOf(window_package, level.LevelId, cx, cy);
    if (candidate == nullptr || !IsWalkable(*candidate)) continue;
    // Shifting by whole cells keeps the player's offset inside the cell.
    const std::int32_t cell_units = WindowVuldoUnits / WindowCells;
    return {plan.BoundarySide,
            plan.GateX,
            plan.GateY,
            cx,
            cy,
            candidate->CellId,
            {plan.ArrivalPoint.X + side->StepX * steps * cell_units,
             plan.ArrivalPoint.Y + side->StepY * steps * cell_units}};
  }
  Throw(ErrorKind::InvalidData, "WILDERNESS_SETTLEMENT_EXIT_ARRIVAL_NOT_WALKABLE");
}

// Null means that no shift is planned: the id does not parse, or the position lies within the
// limits on both axes. One plan can shift both axes at once.
std::optional<VuldoWildernessWindowShiftV01> TryPlanWindowShift(std::string_view window_map_id,
                                                                const VuldoMapPositionV01& position) {
  const auto window = TryParseMapId(window_map_id);
  if (!window) return std::nullopt;
  const auto [block_x, x] = Band(window->BlockX, position.X);
  const auto [block_y, y] = Band(window->BlockY, position.Y);
  if (block_x == window->BlockX && block_y == window->BlockY) return std::nullopt;
  auto is_block = [](std::int32_t block) { return block >= 0 && block <= MaxWindowBlock; };
  // The edge of the grid is an error and not null, so a caller can tell it from a shift that is
  // not due. From block 0, a coordinate below the lower limit asks for block -1 and ends here.
  RequireOperation(is_block(block_x) && is_block(block_y), "{}", SourceGridBoundaryReachedCode);
  RequireOperation(InWindow(x) && InWindow(y), "WILDERNESS_WINDOW_SHIFT_WRAP_INVALID");
  return VuldoWildernessWindowShiftV01{std::string(window_map_id),
                                       BuildMapId(window->LocationId, block_x, block_y),
                                       window->LocationId,
                                       window->BlockX,
                                       window->BlockY,
                                       block_x,
                                       block_y,
                                       {x, y}};
}

}  // namespace vuldo::VuldoWildernessProductRuntimeV01
