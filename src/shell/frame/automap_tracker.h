// The automap kept in step with the player: each time the player state is synchronised, the game's automap
// state takes the player's map, level, place and facing, the level visit is recorded, and the cells around
// the player are revealed once the player stands in a new cell.
//
// The tracker holds the compiled automap of the loaded map, made again whenever another map is loaded, and
// whether the automap panel's projection is stale. The panel and the minimap read both. In a development run
// a reveal refused because the player stands off the level's cells, or on a cell that cannot be stood on, is
// logged once for each place in a row. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "world/automap/automap_package.h"
#include "world/automap/automap_reveal.h"

namespace vuldo {

struct VuldoNewGameStateV01;
struct VuldoNormalizedMapPackage;
struct VuldoPersistentMapStateV01;

class AutomapTracker {
 public:
  explicit AutomapTracker(bool development_diagnostics = false)
      : development_diagnostics_(development_diagnostics) {}

  // The loaded map as the loader holds it: its package and its current level id (blank for the package's
  // one starting level).
  struct LoadedMap {
    std::shared_ptr<const VuldoNormalizedMapPackage> Package;
    std::string_view LevelId;
    // The automap compiled ahead from this very package (a wilderness window's, on the worker that
    // compiled the window), taken instead of compiling it here; null to compile it here.
    std::shared_ptr<const VuldoAutomapPackageV02> Compiled;
  };

  // Nothing without a loaded package, or unless the game's world runtime is active. A package without a
  // current level and without exactly one starting level is an invalid-data error
  // "AUTOMAP_STARTING_LEVEL_AMBIGUOUS".
  void SynchronizeAutomapState(VuldoNewGameStateV01& game, const LoadedMap& map);

  // The compiled automap of the loaded map, null before the first synchronisation or after a reset.
  const VuldoAutomapPackageV02* CurrentPackage() const { return package_.get(); }
  const std::string& CurrentPackageMapId() const { return package_map_id_; }
  // Set whenever a reveal may have changed what the automap shows; the panel clears it once it projected.
  bool ProjectionDirty() const { return projection_dirty_; }
  void MarkProjectionDirty() { projection_dirty_ = true; }
  void ClearProjectionDirty() { projection_dirty_ = false; }

  // A session reset, as a new game begins or a save is loaded: the compiled automap, the last reveal and the
  // last refusal logged are dropped.
  void ResetForSession();

 private:
  static constexpr std::int32_t Unset = std::numeric_limits<std::int32_t>::min();

  bool development_diagnostics_ = false;
  VuldoAutomapUnsupportedWarningLatchV02 refused_reveals_;

  std::shared_ptr<const VuldoAutomapPackageV02> package_;
  std::shared_ptr<const VuldoAutomapPackageV02> retired_package_;
  std::string package_map_id_;
  bool projection_dirty_ = true;
  std::string last_reveal_map_id_;
  std::string last_reveal_level_id_;
  std::int32_t last_reveal_cell_x_ = Unset;
  std::int32_t last_reveal_cell_y_ = Unset;
  // A level revealed whole (a settlement's) is not walked again while the map's state is the one that the
  // marks were made on and holds as many explored cells; the explored cells are copied to the automap only
  // when they or the automap's cells changed in number since the last copy.
  VuldoAutomapRevealMarksV02 reveal_marks_;
  const VuldoPersistentMapStateV01* revealed_state_ = nullptr;
  std::size_t revealed_explored_ = 0;
  std::size_t copied_explored_ = 0;
  std::size_t copied_revealed_ = 0;
};

}  // namespace vuldo
