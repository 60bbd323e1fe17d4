/*
 * Joins the compiled automap, which never changes, with a map's persistent state to give the
 * picture for one moment. Project checks that its inputs belong together, picks the cells of the
 * window, drops the hidden ones and settles the look of the rest from terrain magic, doors,
 * transitions and town gates. The grade rule in GradeOf decides what is revealed for the drawing,
 * the counts and the exported grades alike. The optional counts argument is the only thing written
 * to, and it spares a walk over the whole level while the state stands still.
 */
#include "world/automap/automap_projection.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/error.h"
#include "base/text/case.h"
#include "maps/model/map_ids.h"
#include "maps/state/terrain_projection.h"
#include "source/coordinate_bridge.h"

namespace vuldo::VuldoGenericAutomapTopologyV02 {
namespace {

using V = VuldoAutomapCellVisualV02;

// Any other stored number is treated as if no grade were held.
bool IsGrade(std::uint8_t grade) {
  return grade == VuldoAutomapRevealGradeDim || grade == VuldoAutomapRevealGradeMedium ||
         grade == VuldoAutomapRevealGradeFull;
}

// The cell's revealed grade, or 0 when it is hidden.
std::uint8_t GradeOf(const VuldoPersistentMapStateV01& state, const std::string& cell_id) {
  // A valid grade wins. Without one, a cell in the explored set counts as fully revealed, so a
  // state that holds only explored ids still shows its map.
  const std::optional<std::uint8_t> held = state.AutomapRevealGradeByCellId.find(cell_id);
  if (held && IsGrade(*held)) return *held;
  return state.ExploredCellIds.contains(cell_id) ? VuldoAutomapRevealGradeFull : 0;
}

void CountLevel(const VuldoAutomapLevelPackageV02& level, const VuldoPersistentMapStateV01& state,
                VuldoAutomapLevelCountsV02& counts) {
  std::int32_t revealed = 0, revealed_traversable = 0;
  for (const auto& cell : level.Cells) {
    if (GradeOf(state, cell.CellId) == 0) continue;
    ++revealed;
    revealed_traversable += cell.Traversable ? 1 : 0;
  }
  counts.RevealedCellCount = revealed;
  // With 120 listed walkable cells and 45 traversable ones revealed, 75 are still hidden. The
  // floor of 0 keeps the result from going negative if the two sources differ.
  counts.HiddenWalkableCellCount = std::max(0, level.SourceWalkableCount - revealed_traversable);
}

// Compares sizes and the mutation sequence instead of contents, which keeps the test cheap. A
// grade rising from 7 to 14 leaves both sizes as they were, but it does not alter the counts
// either, since any grade counts as revealed.
bool CountsHold(const VuldoAutomapLevelCountsV02& counts, std::string_view map_id, std::string_view level_id,
                const VuldoPersistentMapStateV01& state) {
  return counts.MapId == map_id && counts.LevelId == level_id &&
         counts.GradeCount == state.AutomapRevealGradeByCellId.size() &&
         counts.ExploredCount == state.ExploredCellIds.size() &&
         counts.MutationSequence == state.MutationSequence;
}

// The compiled cells of the window, found by position in the row-ordered list.
std::vector<const VuldoAutomapCellV02*> WindowCells(const VuldoAutomapLevelPackageV02& level, std::int32_t x0,
                                                    std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  std::vector<const VuldoAutomapCellV02*> cells;
  // The pair holds Y first and X second, to match the order in which the compiler sorted the
  // cells.
  const auto before = [](const VuldoAutomapCellV02& cell, std::pair<std::int32_t, std::int32_t> at) {
    return cell.Y != at.first ? cell.Y < at.first : cell.X < at.second;
  };
  // The window may reach past the level's edges: a row of -1 finds no cell with that Y and adds
  // nothing.
  for (std::int32_t y = y0; y <= y1; ++y) {
    // One binary search finds the row's first cell at or after x0, and the walk then follows the
    // row, so gaps between cells do no harm.
    auto it = std::lower_bound(level.Cells.begin(), level.Cells.end(), std::pair{y, x0}, before);
    for (; it != level.Cells.end() && it->Y == y && it->X <= x1; ++it) {
      // Cells at one position are neighbours in this order, so comparing with the last one taken
      // is enough.
      RequireArgument(cells.empty() || cells.back()->X != it->X || cells.back()->Y != it->Y, "automap",
                      "AUTOMAP_DUPLICATE_CELL_POSITION");
      cells.push_back(&*it);
    }
  }
  return cells;
}

using DoorsByCell = std::map<std::pair<std::int32_t, std::int32_t>, const VuldoAutomapDoorV02*>;

// A town's gates are its ways out into the wilderness: the map draws their halves in the wall as it draws a
// dungeon's way out, not as the wall.
std::set<std::pair<std::int32_t, std::int32_t>> GateCells(const VuldoNormalizedMapPackage& normalized,
                                                          const VuldoAutomapLevelPackageV02& level) {
  std::set<std::pair<std::int32_t, std::int32_t>> gate_at;
  if (!IsSettlement(normalized)) return gate_at;
  // Works in two steps: first the ids of this level's surface bindings whose asset is a gate, then
  // the walls that use one of them.
  std::set<std::string_view> gate_bindings;
  for (const auto& binding : normalized.SurfaceBindings)
    if (binding.LevelId == level.LevelId &&
        VuldoWildernessProductRuntimeV01::IsSettlementGateAssetId(binding.SourceAssetId))
      gate_bindings.insert(binding.SurfaceBindingId);
  for (const auto& wall : normalized.WallDescriptors)
    if (wall.LevelId == level.LevelId && gate_bindings.contains(wall.SurfaceBindingId.View()))
      gate_at.insert({wall.X, wall.Y});
  return gate_at;
}

// How a revealed cell looks: as compiled, as magic has changed its ground, or as its door stands.
V LookOf(const VuldoAutomapCellV02& cell, const VuldoAutomapLevelPackageV02& level,
         const VuldoPersistentMapStateV01& state, const DoorsByCell& door_at) {
  V look = cell.Visual;
  // Magic replaces the compiled look, and a door on the cell then replaces both.
  if (const auto magic =
          VuldoTerrainMagicRuntimeV01::TryProjectAutomapVisual(state, level.LevelId, cell.X, cell.Y))
    look = *magic;
  if (const auto door = door_at.find({cell.X, cell.Y}); door != door_at.end()) {
    const auto open = state.DoorOpenById.find(door->second->DoorId);
    // The saved state of the door decides. A door without a saved entry stands as the map first
    // had it, so an initial state of "open" in any case gives an open door.
    const bool is_open = open != state.DoorOpenById.end()
                             ? open->second
                             : EqualsIgnoreCase(door->second->InitialState, "OPEN");
    look = is_open ? V::DoorOpen : V::DoorClosed;
  }
  return look;
}

// The level's counts, kept in `counts` while the state they were taken from holds, else counted afresh.
VuldoAutomapLevelCountsV02 HeldCounts(const VuldoAutomapPackageV02& automap,
                                      const VuldoAutomapLevelPackageV02& level,
                                      const VuldoPersistentMapStateV01& state,
                                      VuldoAutomapLevelCountsV02* counts) {
  // Serves as storage when the caller passes no counts, so that both cases run through the same
  // code below.
  VuldoAutomapLevelCountsV02 fresh;
  VuldoAutomapLevelCountsV02& held = counts != nullptr ? *counts : fresh;
  if (counts == nullptr || !CountsHold(held, automap.MapId, level.LevelId, state)) {
    // Writes the map, level, sizes and sequence that CountsHold compares next time, and resets the
    // old counts before they are taken again.
    held = {automap.MapId, level.LevelId, state.AutomapRevealGradeByCellId.size(),
            state.ExploredCellIds.size(), state.MutationSequence};
    CountLevel(level, state, held);
  }
  return held;
}

}  // namespace

VuldoAutomapProjectionV02 Project(const VuldoNormalizedMapPackage& normalized,
                                  const VuldoAutomapPackageV02& automap, std::string_view level_id,
                                  const VuldoPersistentMapStateV01& persistent_state, std::int32_t player_x,
                                  std::int32_t player_y, std::int32_t player_facing,
                                  const std::vector<VuldoAutomapAnnotationProjectionV02>* annotations,
                                  float pan_x, float pan_y, float zoom,
                                  std::optional<std::int32_t> view_radius,
                                  VuldoAutomapLevelCountsV02* counts) {
  // Comes first because the code below relies on it: unique level ids for the lookup, and positive
  // sizes for the clamps, whose upper bound would otherwise fall below 0.
  automap.Validate();
  RequireOperation(normalized.Identity.MapId == automap.MapId && persistent_state.MapId == automap.MapId,
                   "AUTOMAP_PROJECTION_OWNER_MISMATCH");
  const auto& level = automap.RequireLevel(level_id);
  const auto& coordinates = normalized.CoordinateSystem;
  VuldoCoordinateBridgeV01::ValidatePackageCoordinateContract(
      coordinates.VuldoUnitsPerCell, coordinates.Origin, coordinates.XAxis, coordinates.YAxis);
  // A cell is 128 units wide, so x = 300 lies in cell 2. The shift rounds down, so -1 gives -1,
  // which the clamp brings to 0.
  const std::int32_t cell_x = std::clamp(player_x >> 7, 0, level.Width - 1);
  const std::int32_t cell_y = std::clamp(player_y >> 7, 0, level.Height - 1);

  std::vector<const VuldoAutomapCellV02*> candidates;
  if (view_radius.has_value()) {
    // A radius of 0 or less still gives a window of 3 by 3 cells; a radius of 4 gives 9 by 9.
    const std::int32_t r = std::max(1, *view_radius);
    candidates = WindowCells(level, cell_x - r, cell_y - r, cell_x + r, cell_y + r);
  } else {
    candidates = WindowCells(level, 0, 0, level.Width - 1, level.Height - 1);
  }

  DoorsByCell door_at;
  // Keeps the first door at a position, which is the one with the smallest id, the same choice the
  // compiler made.
  for (const auto& door : level.Doors) door_at.emplace(std::pair{door.X, door.Y}, &door);
  std::map<std::pair<std::int32_t, std::int32_t>, const VuldoAutomapTransitionV02*> transition_at;
  for (const auto& transition : level.Transitions)
    transition_at.emplace(std::pair{transition.X, transition.Y}, &transition);

  const std::set<std::pair<std::int32_t, std::int32_t>> gate_at = GateCells(normalized, level);

  VuldoAutomapProjectionV02 projection;
  projection.MapId = automap.MapId;
  projection.DisplayName = automap.DisplayName;
  projection.LevelId = level.LevelId;
  projection.LevelIndex = level.LevelIndex;
  projection.MapWidth = level.Width;
  projection.MapHeight = level.Height;
  projection.PlayerCellX = cell_x;
  projection.PlayerCellY = cell_y;
  // Candidates come in row order and are only filtered here, so the visible cells keep that order.
  for (const auto* cell : candidates) {
    const std::uint8_t grade = GradeOf(persistent_state, cell->CellId);
    if (grade == 0) continue;
    V look = LookOf(*cell, level, persistent_state, door_at);
    std::string transition_kind(cell->TransitionKind);
    // Applied after LookOf, so neither a door nor terrain magic can hide a transition.
    if (transition_at.contains({cell->X, cell->Y})) look = V::Transition;
    // Comes last and replaces the kind as well, since a gate is found from its wall and need not
    // have a transition record.
    if (gate_at.contains({cell->X, cell->Y})) {
      look = V::Transition;
      transition_kind = "WORLD_EXIT";
    }
    projection.VisibleCells.push_back(
        {cell->CellId, cell->X, cell->Y, look, grade, cell->X == cell_x && cell->Y == cell_y, cell->FloorKind,
         cell->MapKind, cell->FloorWord, cell->MapWord, cell->DoorOrientation, std::move(transition_kind)});
  }

  const auto& profile = normalized.Identity.EncounterEnvironmentProfile;
  // Mode 4 is enough by itself; with any other mode both source bits must be set. This is settled
  // before the annotations, which the wilderness does not get.
  projection.WildernessMode =
      profile.EnvironmentMode05E6 == 4 || (profile.SourceBitC3980004 && profile.SourceBitC39A0200);
  if (!projection.WildernessMode && annotations != nullptr) {
    projection.Annotations = *annotations;
    // Sorts the projection's own copy, so the caller's list keeps its order.
    std::stable_sort(projection.Annotations.begin(), projection.Annotations.end(),
                     [](const auto& a, const auto& b) { return a.StableId < b.StableId; });
  }
  projection.SettlementMode = IsSettlement(normalized);

  projection.PanX = ClampPan(pan_x, level.Width);
  projection.PanY = ClampPan(pan_y, level.Height);
  projection.Zoom = std::clamp(zoom, 0.5f, 3.0f);
  projection.PlayerFacing = std::clamp(player_facing, 0, 511);

  // The counts cover the whole level, whatever the window: a smaller view radius shortens the list
  // of visible cells but leaves these two numbers alone.
  const VuldoAutomapLevelCountsV02 held = HeldCounts(automap, level, persistent_state, counts);
  projection.RevealedCellCount = held.RevealedCellCount;
  projection.HiddenWalkableCellCount = held.HiddenWalkableCellCount;
  return projection;
}

// Hidden cells get no entry, so a missing id means hidden. Cells known only from the explored set
// appear with the full grade.
std::unordered_map<std::string, std::uint8_t> RevealGradesForLevel(
    const VuldoAutomapLevelPackageV02& level, const VuldoPersistentMapStateV01& persistent_state) {
  std::unordered_map<std::string, std::uint8_t> grades;
  for (const auto& cell : level.Cells)
    if (const std::uint8_t grade = GradeOf(persistent_state, cell.CellId); grade != 0)
      grades.emplace(cell.CellId, grade);
  return grades;
}

// Decides both whether gates are looked for and the projection's settlement flag, so the two
// cannot disagree.
bool IsSettlement(const VuldoNormalizedMapPackage& normalized) {
  return normalized.Identity.EncounterEnvironmentProfile.EnvironmentMode05E6 == 0;
}

// On a level 40 cells wide, 55 becomes 40 and -55 becomes -40. Infinity goes to 0 like NaN, not to
// the limit; NaN needs the early return because clamp would pass it through.
float ClampPan(float value, std::int32_t dimension) {
  if (!std::isfinite(value)) return 0;
  const auto limit = static_cast<float>(dimension);
  return std::clamp(value, -limit, limit);
}

}  // namespace vuldo::VuldoGenericAutomapTopologyV02
