/*
 * Caches one automap projection and decides on each call whether it is dropped, kept or replaced.
 * Refresh first checks that the inputs agree, then compares them with the values stored beside the
 * last projection, and stores the new ones together with it.
 */
#include "shell/hud/enhanced_minimap.h"

#include <algorithm>

#include "maps/model/package.h"
#include "newgame/game_state.h"
#include "source/coordinate_bridge.h"
#include "world/automap/automap_package.h"
#include "world/automap/automap_projection.h"

namespace vuldo {

// The radius, cell, counters and time may stay stale here: a null map_ alone makes the next valid
// Refresh project at once.
void EnhancedMinimap::Clear() {
  map_.reset();
  source_.reset();
  state_ = nullptr;
  automap_ = nullptr;
  level_id_.clear();
}

double EnhancedMinimap::UnitsPerCell() const {
  return source_ != nullptr ? std::max(1.0, source_->CoordinateSystem.VuldoUnitsPerCell) : 1.0;
}

void EnhancedMinimap::Refresh(const VuldoNewGameStateV01& game, const Inputs& inputs) {
  const VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  if (inputs.Package == nullptr || inputs.Automap == nullptr ||
      world.Lifecycle != VuldoProductionMapLifecycleV01::Active) {
    Clear();
    return;
  }
  const VuldoPersistentMapStateV01& state = world.RequireCurrent();
  const std::string& map_id = inputs.Package->Identity.MapId;
  if (inputs.Automap->MapId != map_id || state.MapId != map_id || game.Automap.MapId != map_id) {
    Clear();
    return;
  }
  const VuldoPoint2 location = game.Automap.PlayerLocation;
  const std::int32_t cell_x = VuldoCoordinateBridgeV01::VuldoUnitsToCell(location.X);
  const std::int32_t cell_y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(location.Y);
  // 80 columns give 83 / 4 + 1 = 21 cells; 40 give 11, raised to 15.
  const std::int32_t radius = ViewRadius(inputs.PanelColumns);
  const auto reveals = static_cast<std::int32_t>(state.ExploredCellIds.size());
  // State and automap are compared by address, never read through the stored pointers. A
  // difference here projects without waiting for refresh_at_.
  const bool same_inputs = map_ != nullptr && level_id_ == game.Automap.LevelId &&
                           source_ == inputs.Package && state_ == &state && automap_ == inputs.Automap &&
                           radius_ == radius;
  const bool unchanged = cell_x == cell_x_ && cell_y == cell_y_ && state.MutationSequence == mutation_ &&
                         reveals == reveal_count_;
  // After a projection at 10.0 s, a new cell at 10.1 s waits until 10.25 s. The stored cell keeps
  // its old value meanwhile, so the change is still noticed then.
  if (same_inputs && (unchanged || inputs.UnscaledTime < refresh_at_)) return;
  map_ = std::make_shared<const VuldoAutomapProjectionV02>(VuldoGenericAutomapTopologyV02::Project(
      *inputs.Package, *inputs.Automap, game.Automap.LevelId, state, location.X, location.Y,
      game.Automap.PlayerFacing, nullptr, 0.0f, 0.0f, 1.0f, radius));
  source_ = inputs.Package;
  state_ = &state;
  automap_ = inputs.Automap;
  level_id_ = game.Automap.LevelId;
  radius_ = radius;
  cell_x_ = cell_x;
  cell_y_ = cell_y;
  mutation_ = state.MutationSequence;
  reveal_count_ = reveals;
  refresh_at_ = inputs.UnscaledTime + RefreshSeconds;
}

}  // namespace vuldo
