// The minimap of the enhanced HUD: the current automap level around the player, projected again only when
// the player changed cell or the level's exploration or state changed, and then at most every 0.25 s.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "world/automap/automap_records.h"

namespace vuldo {

struct VuldoNewGameStateV01;
struct VuldoNormalizedMapPackage;
struct VuldoPersistentMapStateV01;
struct VuldoAutomapPackageV02;

class EnhancedMinimap {
 public:
  static constexpr double RefreshSeconds = 0.25;

  // What the minimap is made of this call: the loaded map's package and current level, the compiled
  // automap, and the panel's width in columns.
  struct Inputs {
    std::shared_ptr<const VuldoNormalizedMapPackage> Package;
    const VuldoAutomapPackageV02* Automap = nullptr;
    std::int32_t PanelColumns = 0;
    double UnscaledTime = 0.0;
  };

  // Clears the minimap unless the game's world is active and the loaded package, the automap, the current
  // map state and the game's automap state all name one map; otherwise projects it when it is stale.
  void Refresh(const VuldoNewGameStateV01& game, const Inputs& inputs);
  void Clear();

  // The minimap, null when there is none.
  const std::shared_ptr<const VuldoAutomapProjectionV02>& Map() const { return map_; }
  // World units per cell of the minimap's source package; 1 without one, never below 1.
  double UnitsPerCell() const;
  // The view radius in cells for a panel of `columns` columns.
  static std::int32_t ViewRadius(std::int32_t columns) { return std::max(15, (columns + 3) / 4 + 1); }

 private:
  std::shared_ptr<const VuldoAutomapProjectionV02> map_;
  std::shared_ptr<const VuldoNormalizedMapPackage> source_;
  const VuldoPersistentMapStateV01* state_ = nullptr;
  const VuldoAutomapPackageV02* automap_ = nullptr;
  std::string level_id_;
  std::int32_t radius_ = 0;
  std::int32_t cell_x_ = 0;
  std::int32_t cell_y_ = 0;
  std::int64_t mutation_ = 0;
  std::int32_t reveal_count_ = 0;
  double refresh_at_ = 0.0;
};

}  // namespace vuldo
