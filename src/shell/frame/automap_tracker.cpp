/*
 * Keeps the game's automap state in step with the player. Each synchronisation resolves the level,
 * replaces the held compiled automap when the map id changes, writes the player's place and visit,
 * then attempts a reveal if the cell, level or map differs from the last attempt. Explored cells
 * are afterwards copied from the persistent map state to the automap. The ids, cells and counts
 * remembered between calls decide which of these steps run.
 */
#include "shell/frame/automap_tracker.h"

#include <algorithm>

#include "base/error.h"
#include "base/log/log.h"
#include "classic_ui/screens/map_screens.h"
#include "maps/model/package.h"
#include "newgame/game_state.h"
#include "source/coordinate_bridge.h"
#include "world/automap/automap_compiler.h"
#include "world/automap/automap_projection.h"
#include "world/automap/automap_reveal.h"

namespace vuldo {
namespace {

// The returned reference points into the package, so it is good only while the package lives.
const VuldoNormalizedLevel& FindLevel(const VuldoNormalizedMapPackage& package, std::string_view level_id) {
  if (level_id.empty()) {
    const auto starting = [](const VuldoNormalizedLevel& level) { return level.IsStartingLevel; };
    // Counting first rejects both none and several, so the search below is sure to find one.
    RequireData(std::count_if(package.Levels.begin(), package.Levels.end(), starting) == 1,
                "AUTOMAP_STARTING_LEVEL_AMBIGUOUS");
    return *std::find_if(package.Levels.begin(), package.Levels.end(), starting);
  }
  const auto found =
      std::find_if(package.Levels.begin(), package.Levels.end(),
                   [level_id](const VuldoNormalizedLevel& level) { return level.LevelId == level_id; });
  RequireData(found != package.Levels.end(), "AUTOMAP_LEVEL_NOT_IN_PACKAGE:{}", level_id);
  return *found;
}

}  // namespace

void AutomapTracker::SynchronizeAutomapState(VuldoNewGameStateV01& game, const LoadedMap& map) {
  VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  // Leaving here changes neither the game nor the tracker.
  if (map.Package == nullptr || world.Lifecycle != VuldoProductionMapLifecycleV01::Active) return;
  const VuldoNormalizedMapPackage& package = *map.Package;
  const VuldoNormalizedLevel& level = FindLevel(package, map.LevelId);
  VuldoPersistentMapStateV01& persistent = world.RequireCurrent();
  VuldoAutomapStateV01& automap = game.Automap;

  // Only the map id is compared: another level of the same map keeps the compiled automap, zoom
  // and pan.
  const bool compiled = package_map_id_ != package.Identity.MapId;
  if (compiled) {
    // The automap of the map left is let go of at the next synchronisation, not in the frame that enters
    // this one.
    retired_package_ = std::move(package_);
    package_ = map.Compiled != nullptr && map.Compiled->MapId == package.Identity.MapId
                   ? map.Compiled
                   : std::make_shared<const VuldoAutomapPackageV02>(
                         VuldoGenericAutomapTopologyV02::Compile(package));
    package_map_id_ = package.Identity.MapId;
    // Forgetting the last reveal makes the comparison further down fail, so a new map gets its
    // reveal even where the cell numbers match the old ones.
    last_reveal_map_id_.clear();
    last_reveal_level_id_.clear();
    last_reveal_cell_x_ = Unset;
    last_reveal_cell_y_ = Unset;
    automap.Zoom =
        VuldoClassicMapLayoutV01::AutomapOpeningZoomOf(VuldoGenericAutomapTopologyV02::IsSettlement(package));
  } else {
    retired_package_.reset();
  }

  const VuldoPoint2 position = game.Dungeon.Player.Position;
  automap.PlayerLocation = position;
  automap.PlayerFacing = game.Dungeon.Player.FacingHeading;
  automap.MapId = package.Identity.MapId;
  automap.LevelId = level.LevelId;
  automap.Level = level.LevelIndex;

  const std::int32_t cell_x = VuldoCoordinateBridgeV01::VuldoUnitsToCell(position.X);
  const std::int32_t cell_y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(position.Y);
  if (compiled) {
    // The view opens centred on the player.
    const std::int32_t x = std::clamp(cell_x, 0, std::max(0, level.Width - 1));
    // The inner max keeps the upper bound from falling below 0, which clamp requires, when a level
    // has no cells.
    const std::int32_t y = std::clamp(cell_y, 0, std::max(0, level.Height - 1));
    // Pan is counted in cells from the level's middle: with a width of 16, cell 3 gives 3 - 7.5 =
    // -4.5.
    automap.PanX = static_cast<float>(x) - static_cast<float>(level.Width - 1) / 2.0f;
    automap.PanY = static_cast<float>(y) - static_cast<float>(level.Height - 1) / 2.0f;
  }

  std::vector<VuldoAutomapVisitedLevelV02>& visits = automap.RecentVisitedLevels;
  if (visits.empty() || visits.back().MapId != automap.MapId || visits.back().LevelId != automap.LevelId) {
    ++automap.VisitSequence;
    VuldoGenericAutomapTopologyV02::RecordVisitedLevel(visits, automap.MapId, automap.LevelId,
                                                       automap.VisitSequence);
  }

  if (cell_x == last_reveal_cell_x_ && cell_y == last_reveal_cell_y_ &&
      automap.LevelId == last_reveal_level_id_ && automap.MapId == last_reveal_map_id_)
    return;
  // Remembered before the attempt, so a refused reveal is not tried again until the cell, level or
  // map changes.
  last_reveal_map_id_ = automap.MapId;
  last_reveal_level_id_ = automap.LevelId;
  last_reveal_cell_x_ = cell_x;
  last_reveal_cell_y_ = cell_y;
  projection_dirty_ = true;
  // The marks hold only for this state object at this count. If 40 cells were noted and 55 are
  // found, something else changed them, so the marks and copy counts start over.
  if (revealed_state_ != &persistent || persistent.ExploredCellIds.size() != revealed_explored_) {
    reveal_marks_ = {};
    copied_explored_ = copied_revealed_ = 0;
  }
  const VuldoAutomapRevealResultV02 result = VuldoGenericAutomapTopologyV02::TryRevealCurrentCell(
      package, automap.LevelId, persistent, position.X, position.Y, &reveal_marks_);
  revealed_state_ = &persistent;
  // Counted after the reveal, so that cells it added do not pass for an outside change next time.
  revealed_explored_ = persistent.ExploredCellIds.size();
  if (refused_reveals_.ShouldReport(result, development_diagnostics_)) LogWarning(result.DiagnosticCode());
  if (!result.Accepted()) return;
  // Lengths stand in for contents: with 40 copied and 41 now explored, the whole list is copied
  // again.
  if (copied_explored_ == persistent.ExploredCellIds.size() &&
      copied_revealed_ == automap.RevealedCellIds.size())
    return;
  // The automap's revealed cells are those of the map the player is on.
  automap.RevealedCellIds = persistent.ExploredCellIds;
  copied_explored_ = persistent.ExploredCellIds.size();
  copied_revealed_ = automap.RevealedCellIds.size();
}

// Clearing the map id makes the next synchronisation take or compile an automap and set zoom and
// pan afresh. The state pointer is not owned, so it is dropped, not freed.
void AutomapTracker::ResetForSession() {
  package_.reset();
  retired_package_.reset();
  package_map_id_.clear();
  projection_dirty_ = true;
  last_reveal_map_id_.clear();
  last_reveal_level_id_.clear();
  last_reveal_cell_x_ = Unset;
  last_reveal_cell_y_ = Unset;
  reveal_marks_ = {};
  revealed_state_ = nullptr;
  revealed_explored_ = copied_explored_ = copied_revealed_ = 0;
  refused_reveals_ = {};
}

}  // namespace vuldo
