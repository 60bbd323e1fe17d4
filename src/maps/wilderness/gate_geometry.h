// Where the player stands when the map changes between a settlement and its wilderness, and when the player
// walks from one window into the next, by the classic rules: a cell's word sits at byte 2 (128 y + x) of a
// 128-cell-wide map, a gate pushes the player 300 units through it, and a window shifts by half its width
// (8,192 units) once the player is within a quarter of its edge.
//
// Positions are source units, 128 to a cell, +X east and +Y south; a window spans 0 to 16383 on each axis.
// Pure and safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "maps/state/destinations.h"

namespace vuldo {

struct VuldoNormalizedMapPackage;

struct VuldoWildernessSettlementExitPlanV01 {
  // "N", "E", "S" or "W": the settlement edge of the gate.
  std::string BoundarySide;
  std::int32_t GateX = 0;
  std::int32_t GateY = 0;
  std::int32_t SourcePlayerCellX = 0;
  std::int32_t SourcePlayerCellY = 0;
  // 2 (128 y + x) of the gate cell and of the player's cell.
  std::int32_t ContactPointerOffset = 0;
  std::int32_t PlayerPointerOffset = 0;
  // Player less contact.
  std::int32_t PointerDelta = 0;
  // 30, 31 or 32.
  std::int32_t WindowBlockX = 0;
  std::int32_t WindowBlockY = 0;
  VuldoMapPositionV01 ArrivalPoint;

  bool operator==(const VuldoWildernessSettlementExitPlanV01&) const = default;
};

struct VuldoWildernessGateArrivalV01 {
  std::string BoundarySide;
  std::int32_t GateX = 0;
  std::int32_t GateY = 0;
  std::int32_t ArrivalX = 0;
  std::int32_t ArrivalY = 0;
  std::string ArrivalCellId;
  VuldoMapPositionV01 ArrivalPoint;

  bool operator==(const VuldoWildernessGateArrivalV01&) const = default;
};

struct VuldoWildernessWindowShiftV01 {
  std::string SourceMapId;
  std::string DestinationMapId;
  std::string LocationId;
  std::int32_t SourceBlockX = 0;
  std::int32_t SourceBlockY = 0;
  // Each differs from its source block by -1, 0 or +1, and at least one differs.
  std::int32_t DestinationBlockX = 0;
  std::int32_t DestinationBlockY = 0;
  // The player's position in the destination window.
  VuldoMapPositionV01 WrappedPosition;

  bool operator==(const VuldoWildernessWindowShiftV01&) const = default;
};

namespace VuldoWildernessProductRuntimeV01 {

inline constexpr std::int32_t OriginalCenterWindowBlock = 31;
inline constexpr std::int32_t OriginalWindowLowerCoordinate = 4096;
inline constexpr std::int32_t OriginalWindowUpperCoordinate = 12288;
inline constexpr std::int32_t OriginalWindowCoordinateShift = 8192;
inline constexpr std::int32_t OriginalMapPointerStrideCells = 128;
inline constexpr std::int32_t OriginalExitDisplacementVuldoUnits = 300;
inline constexpr std::int32_t MaximumSettlementExitSafetyCells = 8;
inline constexpr std::int32_t WindowVuldoUnits = 16384;
inline constexpr std::int32_t WindowShiftCellCount = 64;
inline constexpr std::int32_t WindowShiftVuldoUnits = 8192;

// Raised when walking would shift past window block 0 or 62; the world flow catches it and keeps the
// player inside the window.
inline constexpr std::string_view SourceGridBoundaryReachedCode = "WILDERNESS_SOURCE_GRID_BOUNDARY_REACHED";

// The first edge that the cell lies on: row 0 "N", the last column "E", the last row "S", column 0 "W".
std::string ResolveBoundarySide(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                                std::int32_t cell_x, std::int32_t cell_y);

// The exit through the settlement gate at (gate_x, gate_y), for a player at `player_position` on a
// walkable cell of the level.
VuldoWildernessSettlementExitPlanV01 PlanSettlementExit(const VuldoNormalizedMapPackage& package,
                                                        std::string_view level_id, std::int32_t gate_x,
                                                        std::int32_t gate_y,
                                                        const VuldoMapPositionV01& player_position);

// The window and the pushed arrival of an exit: each axis in its own band (up to 4095 block 30 and +8192,
// above 12288 block 32 and -8192, else block 31), then 300 units through the gate as the pointer delta says.
VuldoWildernessSettlementExitPlanV01 ProjectSettlementExitSourceState(
    std::string_view boundary_side, std::int32_t gate_x, std::int32_t gate_y, std::int32_t player_cell_x,
    std::int32_t player_cell_y, const VuldoMapPositionV01& source_position);

// The arrival in the plan's compiled window: the plan's cell when walkable, else the first walkable cell
// up to 8 steps outward, the point moved with it.
VuldoWildernessGateArrivalV01 ResolveSettlementExitArrival(const VuldoNormalizedMapPackage& window_package,
                                                           const VuldoWildernessSettlementExitPlanV01& plan);

// The neighbouring window to move into, when the position lies within 4096 units of an edge; none for a
// position in the band 4096 to 12288 or a map id that names no window. Invalid-operation
// `SourceGridBoundaryReachedCode` past block 0 or 62, "WILDERNESS_WINDOW_SHIFT_WRAP_INVALID" when the
// shifted position is still outside the window.
std::optional<VuldoWildernessWindowShiftV01> TryPlanWindowShift(std::string_view window_map_id,
                                                                const VuldoMapPositionV01& position);

}  // namespace VuldoWildernessProductRuntimeV01
}  // namespace vuldo
