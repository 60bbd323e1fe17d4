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
struct VuldoPaperDollCompositionV01;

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
  void OnToggled(PanelTransition transition) override;
  void OnSwitched(PanelTransition transition) override;
  void OnClosed() override;
  // Over the spellbook, the spell sheet and the deletion question take Escape: it closes the sheet or answers
  // no, and the book stays open.
  bool OwnsEscape() const override;

  // The mode after `mode` going `step` (+1 right, -1 left) through INVENTORY, USEITEM, DROP, SPELLBOOK,
  // wrapping; an unlisted mode counts as INVENTORY.
  static std::string_view CycledMode(std::string_view mode, std::int32_t step);
  // The detail under the list of the spellbook, the drop and the use-item screens while nothing else is told
  // there, a line each up to a line feed.
  static std::string_view DefaultDetail(std::string_view mode);
  // The seven regional ratings beside the doll: 10 + (agility defence + contribution) / -5.
  static std::vector<std::int32_t> RegionalRatings(std::int32_t agility_defence,
                                                   const std::vector<std::int32_t>& contributions);

 private:
  // One row of the list: an item, or a spell of the spellbook.
  struct Row {
    std::string ItemInstanceId;
    std::optional<std::uint8_t> SpellId;
  };

  // What one pass of the screen shows and acts on: the mode's rows with their lines, the selected row's
  // detail and the armour ratings beside the doll.
  struct Page {
    std::vector<Row> Rows;
    std::vector<VuldoClassicInventoryLineV02> Lines;
    std::string Detail;
    std::vector<std::int32_t> Ratings;
    // INVENTORY and SPELLBOOK, whose rows may be favourites.
    bool ListedMode = false;

    std::int32_t Count() const { return static_cast<std::int32_t>(Rows.size()); }
    // The row of the shared selection; null without rows.
    const Row* Selected(const PanelSharedState& shared) const {
      return Rows.empty() ? nullptr : &Rows[static_cast<std::size_t>(shared.SelectedInventoryRow)];
    }
    bool FavoriteAvailable() const { return ListedMode && !Rows.empty(); }
  };

  // Checks the classic pictures once and reads in the screen and the doll; false while they are read in,
  // with "Preparing inventory..." shown and only the way back working, or when they failed and the panel
  // closed.
  bool PrepareScreen(PanelDrawContext& context, std::string_view mode,
                     const std::optional<VuldoPaperDollCompositionV01>& doll);
  // The mode's rows, with the shared selection kept on one of them.
  Page ListRows(std::string_view mode, PanelSharedState& shared) const;
  // The selected item's information in INVENTORY; in the other modes the shown information or the mode's
  // hint. Empty without a selection.
  std::string SelectedDetail(std::string_view mode, const Page& page, const PanelSharedState& shared) const;
  // The regional armour ratings beside the doll; none before the rules data is read.
  std::vector<std::int32_t> ArmorRatings() const;
  void Compose(VuldoClassicGameStartRendererV01& renderer, std::string_view mode, const Page& page,
               const PanelSharedState& shared, const std::optional<VuldoPaperDollCompositionV01>& doll) const;
  // The pass's keys, buttons and presses, the first that acts ending the pass.
  void HandleInput(PanelDrawContext& context, std::string_view mode, const Page& page);
  // A pad button of the hooks pressed this frame, taken once.
  bool TakeAction(std::string_view button);
  // Delete and V on the selected spell of SPELLBOOK.
  bool HandleSpellKeys(VuldoClassicEventV01* event, std::string_view mode, const Page& page,
                       PanelSharedState& shared);
  // Left and right, or the shoulders, go to the next mode.
  bool CycleMode(std::string_view mode, PanelHost& host);
  // West shows the selected row's information.
  bool ShowInformation(std::string_view mode, const Page& page, PanelSharedState& shared);
  // North and F toggle the selected row's favourite.
  bool HandleFavoriteKeys(VuldoClassicEventV01* event, const Page& page, const PanelSharedState& shared);
  // A right-click on the list selects the row under it and shows its information.
  void InspectRowAt(VuldoClassicPointV01 point, std::string_view mode, const Page& page,
                    PanelSharedState& shared);
  // A left press on the screen's list, arrows, favourite and buttons.
  void PressControl(VuldoClassicPointV01 point, const VuldoClassicEventV01& event, std::string_view mode,
                    const Page& page, PanelHost& host);
  // The rows of the mode, with their lines.
  void CollectRows(std::string_view mode, std::vector<Row>& rows,
                   std::vector<VuldoClassicInventoryLineV02>& lines) const;
  void ActOnRow(std::string_view mode, const std::vector<Row>& rows, PanelHost& host);
  // The spell sheet of a spellbook row.
  void InspectSpell(const Row& row, PanelSharedState& shared);
  // Selects the readied spell's row, when it has one.
  void SelectReadiedSpell(const Page& page, PanelSharedState& shared) const;
  void ToggleFavorite(const Row& row);
  bool Favorite(const Row& row) const;

  IItemWorld& world_;
  ItemActions& actions_;
  IPanelMenuInput& menu_;
  InventoryPanelHooks hooks_;
  // The classic pictures hold every frame the doll may ask for; checked once.
  bool paper_doll_validated_ = false;
  // The screen has just opened; the spellbook then opens on the readied spell.
  bool opened_ = false;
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
