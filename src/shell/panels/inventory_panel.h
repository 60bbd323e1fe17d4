// The equipment screen: INVENTORY (equip, unequip or use what is carried), USEITEM (use a magic item), DROP
// and SPELLBOOK (ready a known spell), one panel registered under the four identifiers with the open one as
// its mode; and CONTAINER, the loot pop-up over the world from which the player takes an opened
// container's items.
//
// Before the equipment screen is first drawn the classic pictures are checked for every frame of the doll,
// and its pictures and the paper doll are read in, showing "Preparing inventory..." meanwhile; a failure
// closes the panel and tells the player.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/screens/inventory_layout.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

class IItemWorld;
class ItemActions;
class SpellbookModal;

// What the equipment screen needs besides the items.
struct InventoryPanelHooks {
  // "North", "West", "LeftShoulder" or "RightShoulder" pressed this frame, taken once.
  std::function<bool(std::string_view button)> ConsumePanelAction;
  // The spell sheet, deletion and replacement layer in front of the spellbook list, which also readies a
  // chosen spell; null shows no sheet and leaves only the selection.
  SpellbookModal* Modal = nullptr;
};

class InventoryPanel final : public IPanel {
 public:
  static constexpr std::string_view PreparingText = "Preparing inventory...";

  // All must outlive the panel.
  InventoryPanel(IItemWorld& world, ItemActions& actions, IPanelMenuInput& menu, InventoryPanelHooks hooks)
      : world_(world), actions_(actions), menu_(menu), hooks_(std::move(hooks)) {}

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::FullScreen; }
  void OnSwitched(PanelTransition transition) override;
  void OnClosed() override;

  // The mode after `mode` going `step` (+1 right, -1 left) through INVENTORY, USEITEM, DROP, SPELLBOOK,
  // wrapping; an unlisted mode counts as INVENTORY.
  static std::string_view CycledMode(std::string_view mode, std::int32_t step);
  // The seven regional ratings beside the doll: 10 + (agility defence + contribution) / -5.
  static std::vector<std::int32_t> RegionalRatings(std::int32_t agility_defence,
                                                   const std::vector<std::int32_t>& contributions);

 private:
  // One row of the list: an item, or a spell of the spellbook.
  struct Row {
    std::string ItemInstanceId;
    std::optional<std::uint8_t> SpellId;
  };

  // The rows of the mode, with their lines.
  void CollectRows(std::string_view mode, std::vector<Row>& rows,
                   std::vector<VuldoClassicInventoryLineV02>& lines) const;
  void ActOnRow(std::string_view mode, const std::vector<Row>& rows, PanelHost& host);
  // The spell sheet of a spellbook row.
  void InspectSpell(const Row& row, PanelSharedState& shared);
  void ToggleFavorite(const Row& row);
  bool Favorite(const Row& row) const;

  IItemWorld& world_;
  ItemActions& actions_;
  IPanelMenuInput& menu_;
  InventoryPanelHooks hooks_;
  // The classic pictures hold every frame the doll may ask for; checked once.
  bool paper_doll_validated_ = false;
};

class ContainerPanel final : public IPanel {
 public:
  ContainerPanel(IItemWorld& world, ItemActions& actions, IPanelMenuInput& menu)
      : world_(world), actions_(actions), menu_(menu) {}

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::GameplayOverlay; }

 private:
  IItemWorld& world_;
  ItemActions& actions_;
  IPanelMenuInput& menu_;
};

}  // namespace vuldo
