/*
 * Settles whether a reveal is possible before it changes the map's state, then writes explored ids
 * and grades for the whole level or for the kernel around the player. Explored ids without a grade
 * are given one first, so that raising compares against complete grades. The caller's marks spare
 * a finished level another walk, and the warning latch spares a repeated report; both live outside
 * the persistent state.
 */
#include "world/automap/automap_reveal.h"

#include <algorithm>
#include <optional>

#include "base/error.h"
#include "base/memory/lasting_records.h"
#include "base/text/strings.h"
#include "maps/import/level_topology.h"
#include "maps/model/ids.h"
#include "maps/model/package_index.h"
#include "maps/state/terrain_projection.h"
#include "source/coordinate_bridge.h"
#include "world/automap/automap_package.h"

namespace vuldo {

bool VuldoAutomapUnsupportedWarningLatchV02::ShouldReport(const VuldoAutomapRevealResultV02& result,
                                                          bool development_diagnostics) {
  // Clears even with diagnostics off. Two refusals in a row at one cell report once; with an
  // accepted reveal between them, both report.
  if (!result.Unsupported()) {
    unsupported_signature_.clear();
    return false;
  }
  // The stored signature stays untouched here, so a refusal met with diagnostics off does not
  // count as reported.
  if (!development_diagnostics) return false;
  std::string signature = result.UnsupportedSignature();
  if (signature == unsupported_signature_) return false;
  unsupported_signature_ = std::move(signature);
  return true;
}

namespace VuldoGenericAutomapTopologyV02 {
namespace {

using VuldoNormalizedMapImporterV02::CellInLevel;
using VuldoNormalizedMapImporterV02::TryParseCellIdInLevel;

// The reference points into the package, which must outlive its use.
const VuldoNormalizedLevel& RequireLevelOf(const VuldoNormalizedMapPackage& package,
                                           std::string_view level_id) {
  if (!IsBlank(level_id))
    for (const auto& level : package.Levels)
      if (level.LevelId == level_id) return level;
  Throw(ErrorKind::KeyNotFound,
        fmt::format("Automap level {} is not registered for {}.", level_id, package.Identity.MapId));
}

bool WholeLevelReveal(const VuldoNormalizedMapPackage& package) {
  const auto& profile = package.Identity.EncounterEnvironmentProfile;
  return profile.EnvironmentMode05E6 == 0 || profile.EnvironmentMode05E6 == 4 || profile.SourceBitC3980004;
}

// Adds the cell to the explored ids, and raises its grade; true when the grade rose.
bool Raise(VuldoPersistentMapStateV01& state, const std::string& cell_id, std::uint8_t grade) {
  // Inserted even when the grade stays, so that a graded id is also an explored one.
  state.ExploredCellIds.insert(cell_id);
  const std::optional<std::uint8_t> held = state.AutomapRevealGradeByCellId.find(cell_id);
  // With 14 held, 7 and 14 change nothing and return false; 21 replaces it and returns true.
  if (held && *held >= grade) return false;
  state.AutomapRevealGradeByCellId.insert_or_assign(cell_id, grade);
  return true;
}

// `Raise` for every cell of the level, in the package's order, as full. A stretch of one row whose ids name
// their cells, as the importer makes them, is raised at once; the cells and their order come out the same.
bool RaiseWholeLevel(VuldoPersistentMapStateV01& state, const VuldoNormalizedMapPackage& package,
                     std::string_view level_id) {
  bool raised = false;
  // The first cell of the pending stretch; `count` is its length, and 0 means that nothing is
  // pending.
  CellInLevel run;
  std::int32_t count = 0;
  const auto raise_run = [&] {
    if (count == 0) return;
    state.ExploredCellIds.InsertRow(run.Level, run.X, run.Y, count);
    // A grade held at or above full stays; the cells around it are raised in stretches.
    CellGradeMap& grades = state.AutomapRevealGradeByCellId;
    // For a run of X 10 to 14 with 12 already full, this assigns two cells from 10, steps over 12,
    // then assigns two from 13.
    for (std::int32_t x = run.X, end = run.X + count; x < end;) {
      const std::optional<std::uint8_t> held = grades.find(run.Level, x, run.Y);
      if (held && *held >= RevealGradeFull) {
        ++x;
        continue;
      }
      std::int32_t last = x + 1;
      for (; last < end; ++last) {
        const std::optional<std::uint8_t> next = grades.find(run.Level, last, run.Y);
        if (next && *next >= RevealGradeFull) break;
      }
      grades.AssignRow(run.Level, x, run.Y, last - x, RevealGradeFull);
      raised = true;
      x = last;
    }
    // Without the reset, the next flush would write the same stretch again.
    count = 0;
  };
  for (const VuldoNormalizedCell& cell : package.CellRegistry()) {
    if (cell.LevelId != level_id) continue;
    const std::optional<CellInLevel> named = TryParseCellIdInLevel(cell.CellId);
    // Only the next X in the same row and level extends the run. A gap or another order merely
    // makes shorter runs.
    if (named && count > 0 && named->Level == run.Level && named->Y == run.Y && named->X == run.X + count) {
      ++count;
      continue;
    }
    // The pending stretch goes in before the current cell, which keeps the package's order.
    raise_run();
    if (named) {
      run = *named;
      count = 1;
    } else {
      // `Raise` stands left of `||` so that it still runs once `raised` is true.
      raised = Raise(state, cell.CellId, RevealGradeFull) || raised;
    }
  }
  // No later cell follows to flush the last stretch.
  raise_run();
  return raised;
}

// Gives grade 21 to explored ids that have none and leaves stored grades alone. The size test
// skips the walk once there are as many grades as explored ids.
void MigrateLegacyExploration(VuldoPersistentMapStateV01& state) {
  if (state.AutomapRevealGradeByCellId.size() >= state.ExploredCellIds.size()) return;
  CellGradeMap& grades = state.AutomapRevealGradeByCellId;
  state.ExploredCellIds.ForEach([&](const CellIdSet::Member& cell) {
    // A member without a level is looked up by its whole text, the others by level and
    // coordinates.
    if (cell.Level.empty()) {
      if (!grades.contains(cell.Text)) grades.insert_or_assign(cell.Text, RevealGradeFull);
    } else if (!grades.find(cell.Level, cell.X, cell.Y)) {
      grades.insert_or_assign(cell.Level, cell.X, cell.Y, RevealGradeFull);
    }
  });
}

}  // namespace

VuldoAutomapRevealResultV02 TryRevealCurrentCell(const VuldoNormalizedMapPackage& package,
                                                 std::string_view level_id,
                                                 VuldoPersistentMapStateV01& persistent_state, std::int32_t x,
                                                 std::int32_t y, VuldoAutomapRevealMarksV02* marks) {
  const auto& level = RequireLevelOf(package, level_id);
  RequireOperation(persistent_state.MapId == package.Identity.MapId, "AUTOMAP_PERSISTENT_MAP_OWNER_MISMATCH");
  const auto& coordinates = package.CoordinateSystem;
  VuldoCoordinateBridgeV01::ValidatePackageCoordinateContract(
      coordinates.VuldoUnitsPerCell, coordinates.Origin, coordinates.XAxis, coordinates.YAxis);
  // The shift rounds down: 300 gives cell 2, and -1 gives cell -1, where a division by 128 would
  // give 0 and put the player inside the level.
  const std::int32_t cell_x = x >> 7;
  const std::int32_t cell_y = y >> 7;
  // The package's one cell index, shared with every other reader, refuses a second cell at one place itself
  // ("MAP_PACKAGE_DUPLICATE_CELL:" and the cell id), so a reveal never meets one.
  const auto& index = package.Index();
  Require(index.ScanLimit(level.LevelId) > 0, ErrorKind::KeyNotFound,
          "Automap level {} has no normalized cell registry.", level.LevelId);
  VuldoAutomapRevealResultV02 result{VuldoAutomapRevealStatusV02::OutsideTopology,
                                     package.Identity.MapId,
                                     level.LevelId,
                                     "",
                                     cell_x,
                                     cell_y};
  const VuldoNormalizedCell* cell = index.CellAt(level.LevelId, cell_x, cell_y);
  if (cell == nullptr) return result;
  result.CellId = cell->CellId;

  // A door's cell counts by its open state, so a door that happens to be shut does not refuse the
  // reveal by itself.
  const bool source_traversable = cell->WalkableWhenDoorOpen || cell->WalkableWhenWet ||
                                  VuldoNormalizedMapImporterV02::IsSourceDryChasmPassage(*cell);
  if (!VuldoTerrainMagicRuntimeV01::ResolveTraversability(persistent_state, level.LevelId, cell_x, cell_y,
                                                          source_traversable)) {
    result.Status = VuldoAutomapRevealStatusV02::Nontraversable;
    return result;
  }

  // The cells revealed stay in the map's state as long as the game.
  const LastingRecords lasting;
  // Must follow the refusals, which leave the state unchanged, and precede the raising: otherwise
  // the kernel could store 7 for an explored cell without a grade, and that cell would no longer
  // be taken as full.
  MigrateLegacyExploration(persistent_state);
  bool raised = false;
  if (WholeLevelReveal(package)) {
    const bool marked = marks != nullptr && marks->MapId == package.Identity.MapId &&
                        marks->FullyRevealedLevelIds.contains(level.LevelId);
    // A marked level skips the walk and ends as `AlreadyRevealed`. Without marks, the level is
    // walked at each call.
    if (!marked) {
      raised = RaiseWholeLevel(persistent_state, package, level.LevelId);
      if (marks != nullptr) {
        // The set holds level ids without their map, so marks of another map are replaced as a
        // whole.
        if (marks->MapId != package.Identity.MapId) *marks = {package.Identity.MapId, {}};
        marks->FullyRevealedLevelIds.insert(level.LevelId);
      }
    }
  } else {
    for (std::int32_t r = 0; r < 9; ++r) {
      for (std::int32_t c = 0; c < 9; ++c) {
        // The player's cell is r 4, c 4, index 40, grade 21. Index 3 is r 0, c 3: grade 7 for the
        // cell one west and four north.
        const std::uint8_t grade = RevealKernelV31[static_cast<std::size_t>(r * 9 + c)];
        if (grade == 0) continue;
        const auto* touched = index.CellAt(level.LevelId, cell_x + c - 4, cell_y + r - 4);
        // Kernel places off the level are skipped. The cells touched are not tested for standing,
        // so walls are revealed too.
        if (touched != nullptr) raised = Raise(persistent_state, touched->CellId, grade) || raised;
      }
    }
  }
  result.Status =
      raised ? VuldoAutomapRevealStatusV02::Revealed : VuldoAutomapRevealStatusV02::AlreadyRevealed;
  return result;
}

// Passes no marks, so a whole-level reveal walks the level each time; a refusal throws with the
// state unchanged.
std::string RevealCurrentCell(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                              VuldoPersistentMapStateV01& persistent_state, std::int32_t x, std::int32_t y) {
  const auto result = TryRevealCurrentCell(package, level_id, persistent_state, x, y);
  RequireOperation(result.Accepted(), "{}", result.DiagnosticCode());
  return result.CellId;
}

void RecordVisitedLevel(std::vector<VuldoAutomapVisitedLevelV02>& history, std::string_view map_id,
                        std::string_view level_id, std::int64_t visit_sequence) {
  // Removing the old entry first keeps one entry per map and level, and a revisit does not push
  // another level out.
  std::erase_if(history,
                [&](const auto& entry) { return entry.MapId == map_id && entry.LevelId == level_id; });
  history.push_back({std::string(map_id), std::string(level_id), visit_sequence});
  // A 17th entry drops the oldest at the front; a longer history passed in is cut down too.
  while (history.size() > static_cast<std::size_t>(VuldoAutomapMaximumRetainedVisitedLevels))
    history.erase(history.begin());
}

}  // namespace VuldoGenericAutomapTopologyV02
}  // namespace vuldo
