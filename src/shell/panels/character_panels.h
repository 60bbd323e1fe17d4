// CHARACTER, the in-game character sheet with the paper doll, and STATUS, the pop-up that says where and
// when the player is, what they carry and how they fare.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry/native_rect.h"
#include "rules/play/universal/progression.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

class IItemWorld;
class ItemActions;
class VuldoItemCatalogV01;
struct VuldoItemRuntimeStateV01;

class CharacterPanel final : public IPanel {
 public:
  // The sheet's exit area.
  static constexpr VuldoNativeRectV01 ExitRectangle{0, 178, 48, 22};

  CharacterPanel(IItemWorld& world, ItemActions& actions, IPanelMenuInput& menu)
      : world_(world), actions_(actions), menu_(menu) {}

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::FullScreen; }

 private:
  IItemWorld& world_;
  ItemActions& actions_;
  IPanelMenuInput& menu_;
};

struct StatusPanelHooks {
  // The display name of a world location id; none when the registry has no such place.
  std::function<std::optional<std::string>(std::string_view location_id)> LocationName;
  // The gameplay runtime's conditions; none without a runtime.
  std::function<std::optional<VuldoGameplayStatusProjectionV02>()> GameplayStatus;
};

class StatusPanel final : public IPanel {
 public:
  static constexpr std::string_view UnknownPlace = "an unknown place";

  StatusPanel(IItemWorld& world, IPanelMenuInput& menu, StatusPanelHooks hooks)
      : world_(world), menu_(menu), hooks_(std::move(hooks)) {}

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::GameplayOverlay; }

  // Whole kilograms carried: each item's quantity times its weight in whole kilograms (1/256 units,
  // rounded down per item, so a lone half-kilogram dagger counts 0, as it does for the walking pace); items
  // the catalog does not know weigh nothing.
  static std::int32_t CarriedKilograms(const VuldoItemRuntimeStateV01* items,
                                       const VuldoItemCatalogV01* catalog);
  // Where the status says the player is: the place itself, or the wilderness near it while the current
  // map is one of its wilderness windows.
  static std::string PlaceText(std::string place, std::string_view current_map_id);

 private:
  IItemWorld& world_;
  IPanelMenuInput& menu_;
  StatusPanelHooks hooks_;
};

}  // namespace vuldo
