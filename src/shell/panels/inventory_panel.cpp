/*
 * Runs the classic item and spell screens and the loot pop-up, both built around one selection
 * index in PanelSharedState that is clamped again whenever rows are listed. A pass of
 * InventoryPanel::Draw gives the spell modal the first turn, then prepares the pictures, builds a
 * Page from the current state, paints it on a render event and hands the same Page to HandleInput.
 * The Page is a snapshot: an action or a change of mode can outdate it, so the handlers end the
 * pass after one. Items are used, dropped and taken through ItemActions, while the panel itself
 * keeps two flags between passes.
 */
#include "shell/panels/inventory_panel.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/inventory_layout.h"
#include "classic_ui/screens/inventory_screens.h"
#include "classic_ui/screens/panel_screens.h"
#include "classic_ui/screens/spell_screens.h"
#include "classic_ui/screens/stat_fields.h"
#include "newgame/game_state.h"
#include "rules/rpg/equipment.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_math.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "shell/items/item_actions.h"
#include "shell/items/item_texts.h"
#include "shell/items/paper_doll_registry.h"
#include "shell/panels/panel_host.h"
#include "shell/panels/spellbook_modal.h"

namespace vuldo {
namespace {

namespace Layout = VuldoClassicInventoryLayoutV01;

// The order that left and right walk through. CycledMode wraps between the literal bounds 0 and 3,
// so a mode added here needs that upper bound moved with it.
constexpr std::array<std::string_view, 4> ModeOrder = {PanelId::Inventory, PanelId::UseItem, PanelId::Drop,
                                                       PanelId::Spellbook};

// Goes by the typed character in either case, not by the key code. It does not look at Used;
// HandleFavoriteKeys checks that itself.
bool IsFKey(const VuldoClassicEventV01* event) {
  return event != nullptr && event->Kind == VuldoClassicEventKindV01::KeyDown &&
         (event->Character == U'f' || event->Character == U'F');
}

}  // namespace

std::string_view InventoryPanel::DefaultDetail(std::string_view mode) {
  // On one line the hint overran the detail box; on two it fits, and the third says how to ready a spell,
  // which the list's buttons do not.
  if (mode == PanelId::Spellbook)
    return "Right-click or Details:\nthe spell's effects\nReturn or a click: ready it";
  if (mode == PanelId::Drop) return "Choose an item to drop";
  return "Choose a magic item to use";
}

// From SPELLBOOK, index 3, a step of +1 gives 4 and wraps to 0, INVENTORY; from INVENTORY a step
// of -1 wraps to 3, SPELLBOOK.
std::string_view InventoryPanel::CycledMode(std::string_view mode, std::int32_t step) {
  const auto found = std::find(ModeOrder.begin(), ModeOrder.end(), mode);
  const std::int32_t index =
      found == ModeOrder.end() ? 0 : static_cast<std::int32_t>(found - ModeOrder.begin());
  return ModeOrder[static_cast<std::size_t>(ItemTexts::Wrap(index + step, 0, 3))];
}

// Keeps the order of the contributions, one rating for each. With a defence of 5 and a
// contribution of 10, the formula gives 10 + 15 / -5 = 7, so better protection is a lower number.
std::vector<std::int32_t> InventoryPanel::RegionalRatings(std::int32_t agility_defence,
                                                          const std::vector<std::int32_t>& contributions) {
  std::vector<std::int32_t> ratings;
  for (const std::int32_t contribution : contributions)
    ratings.push_back(Layout::OriginalRegionalArmorRating(agility_defence, contribution));
  return ratings;
}

// Appends a row and its line together, so that the same index names both in the two vectors; the
// selection, the drawing and the actions rely on that. A spell row leaves ItemInstanceId empty and
// an item row leaves SpellId unset, which is how the other methods tell them apart.
void InventoryPanel::CollectRows(std::string_view mode, std::vector<Row>& rows,
                                 std::vector<VuldoClassicInventoryLineV02>& lines) const {
  if (mode == PanelId::Spellbook) {
    const VuldoGlobalRpgRegistryV01* registry = world_.Registry();
    const VuldoNewGameStateV01* game = world_.Game();
    // Without rules data or a game the spellbook simply lists nothing, so this may run before
    // PrepareScreen has checked for a game.
    if (registry == nullptr || game == nullptr) return;
    for (const VuldoSpellDefinitionV01& spell :
         VuldoSpellmakerRuntimeV01::KnownSpells(*registry, game->Rpg)) {
      rows.push_back({.SpellId = spell.OriginalId});
      // The number after the name is the casting cost at the character's stored level, worked out
      // anew for each listing, so it follows a change of level.
      lines.emplace_back(
          fmt::format("{}  {}", spell.OriginalName,
                      VuldoGlobalRpgMathV01::CastingCost(spell.StoredPointCost, game->Rpg.StoredLevel)),
          ItemTexts::SheetTextColor);
    }
    return;
  }
  // USEITEM lists the usable items alone, so a row number there is not a row number in INVENTORY
  // or DROP.
  const std::vector<VuldoItemInstanceV01> items =
      mode == PanelId::UseItem ? actions_.UsableItems() : actions_.Inventory();
  for (const VuldoItemInstanceV01& item : items) {
    rows.push_back({.ItemInstanceId = item.ItemInstanceId});
    lines.push_back(actions_.ItemPresentationLine(item));
  }
}

bool InventoryPanel::Favorite(const Row& row) const {
  const VuldoNewGameStateV01* game = world_.Game();
  if (game == nullptr) return false;
  // The spell id decides first: for a spell row the item id is empty and would look up nothing
  // meaningful.
  if (row.SpellId) return game->Rpg.FavoriteSpellIds.contains(*row.SpellId);
  return actions_.IsFavoriteItem(row.ItemInstanceId);
}

// Passes both ids on; CollectRows has filled in one of the two, which tells the action what kind
// of favourite is meant.
void InventoryPanel::ToggleFavorite(const Row& row) {
  actions_.ToggleQuickFavorite(row.ItemInstanceId, row.SpellId);
}

// Carries out a confirm or a click on the list. The item modes hand no row over, so callers must
// have set the shared selection beforehand; `rows` serves the spellbook alone.
void InventoryPanel::ActOnRow(std::string_view mode, const std::vector<Row>& rows, PanelHost& host) {
  PanelSharedState& shared = host.Shared();
  if (mode == PanelId::Inventory) {
    actions_.UseOrEquipSelectedCanonicalItem();
  } else if (mode == PanelId::UseItem) {
    // The selection is an index into the list that CollectRows showed, so the same usable list
    // goes along and not the whole inventory.
    actions_.UseSelectedCanonicalItem(actions_.UsableItems());
  } else if (mode == PanelId::Drop) {
    actions_.DropSelectedCanonicalItem();
  } else if (mode == PanelId::Spellbook && !rows.empty()) {
    // Clamped again here, so the index holds for `rows` whatever the selection was when the call
    // came.
    const Row& row = rows[static_cast<std::size_t>(
        std::clamp(shared.SelectedInventoryRow, 0, static_cast<std::int32_t>(rows.size()) - 1))];
    // The selection is stored even without a modal; with one, the modal then gets the same id to
    // ready the spell.
    if (VuldoNewGameStateV01* game = world_.Game()) game->SelectedSpellId = row.SpellId;
    if (hooks_.Modal != nullptr && row.SpellId) hooks_.Modal->ReadyChosenSpell(*row.SpellId, host);
  }
}

// Just notes the opening. The readied spell is looked up in Draw, where the mode and its rows are
// known.
void InventoryPanel::OnToggled(PanelTransition transition) {
  if (transition == PanelTransition::Opened) opened_ = true;
}

// Coming from another mode counts as opening too, so cycling to the spellbook also lands on the
// readied spell. The modal is reset whichever way the transition goes, as Draw gives it a turn in
// SPELLBOOK alone.
void InventoryPanel::OnSwitched(PanelTransition transition) {
  if (transition == PanelTransition::Opened) opened_ = true;
  if (hooks_.Modal != nullptr) hooks_.Modal->ResetSourceSpellbookModal();
}

bool InventoryPanel::OwnsEscape() const { return hooks_.Modal != nullptr && hooks_.Modal->Showing(); }

void InventoryPanel::OnClosed() {
  if (hooks_.Modal != nullptr) hooks_.Modal->ResetSourceSpellbookModal();
}

// Does nothing for an item row or without a modal, so callers need not test for either.
void InventoryPanel::InspectSpell(const Row& row, PanelSharedState& shared) {
  if (hooks_.Modal != nullptr && row.SpellId) hooks_.Modal->OpenSourceSpellEffectSheet(*row.SpellId, shared);
}

void InventoryPanel::Draw(PanelDrawContext& context) {
  if (context.Renderer == nullptr) return;
  const std::string mode = context.Host.ActivePanel();
  // The modal lies in front of the book: when it reports that it drew, the list is neither painted
  // nor given input in this pass, and the keys cannot reach the rows behind it.
  if (mode == PanelId::Spellbook && hooks_.Modal != nullptr &&
      hooks_.Modal->DrawSourceSpellbookModal(context))
    return;
  PanelSharedState& shared = context.Host.Shared();
  // The exchange stands first so that the flag is cleared in the other modes as well. It acts once
  // per opening; otherwise the selection would jump back to the readied spell on each pass and
  // could not be moved.
  if (std::exchange(opened_, false) && mode == PanelId::Spellbook)
    SelectReadiedSpell(ListRows(mode, shared), shared);
  const std::optional<VuldoPaperDollCompositionV01> doll = actions_.CurrentPaperDoll();
  // Nothing below may run after a false: ArmorRatings and Compose dereference the game that
  // PrepareScreen has checked.
  if (!PrepareScreen(context, mode, doll)) return;

  // Listed after the preparation and after SelectReadiedSpell, so the detail and the favourite
  // mark belong to the selection as it now stands.
  Page page = ListRows(mode, shared);
  page.Detail = SelectedDetail(mode, page, shared);
  page.Ratings = ArmorRatings();
  if (context.Pass.IsRenderEvent()) Compose(*context.Renderer, mode, page, shared, doll);
  HandleInput(context, mode, page);
}

// Called on each pass until the pictures are ready, so the loading advances with the frames and
// does not block. Errors thrown inside end here: they are logged, the panel closes and the player
// gets the message.
bool InventoryPanel::PrepareScreen(PanelDrawContext& context, std::string_view mode,
                                   const std::optional<VuldoPaperDollCompositionV01>& doll) {
  VuldoClassicGameStartRendererV01& renderer = *context.Renderer;
  PanelHost& host = context.Host;
  // The screen's pictures and the doll are read in over some frames; until then only the way back works.
  try {
    RequireOperation(world_.Game() != nullptr, "SOURCE_INVENTORY_GAME_STATE_REQUIRED");
    if (!paper_doll_validated_) {
      VuldoPaperDollPresentationRegistryV01::Validate(renderer.Screens().Resources());
      // Set after Validate has returned. If it throws, the flag stays false and the next opening
      // checks again.
      paper_doll_validated_ = true;
    }
    VuldoClassicPanelScreensV01 screens(renderer.Screens());
    if (!screens.TryPrepareGameplayPanel(mode, doll ? &*doll : nullptr)) {
      // Painting is for render events, while the way back below is read on any pass.
      if (context.Pass.IsRenderEvent()) screens.ComposePreparing(PreparingText);
      if (menu_.ConsumeMenuBack()) host.CloseSourcePanel();
      return false;
    }
  } catch (const Error& error) {
    LogError("INVENTORY_PREPARATION_FAILED: " + error.Message());
    host.CloseSourcePanel();
    world_.AddMessage("Unable to prepare menu: " + error.Message());
    return false;
  }
  return true;
}

InventoryPanel::Page InventoryPanel::ListRows(std::string_view mode, PanelSharedState& shared) const {
  Page page;
  CollectRows(mode, page.Rows, page.Lines);
  const std::int32_t count = page.Count();
  // An empty list needs its own case, since clamping to an upper bound of -1 is undefined. When
  // the last of five rows, index 4, is dropped, four remain and the selection moves to 3.
  // Page::Selected indexes without a check and depends on this.
  shared.SelectedInventoryRow = count == 0 ? 0 : std::clamp(shared.SelectedInventoryRow, 0, count - 1);
  page.ListedMode = mode == PanelId::Inventory || mode == PanelId::Spellbook;
  return page;
}

void InventoryPanel::SelectReadiedSpell(const Page& page, PanelSharedState& shared) const {
  const VuldoNewGameStateV01* game = world_.Game();
  // With no spell readied the selection stays where it was, as it does when the readied spell is
  // not among the rows.
  if (game == nullptr || !game->SelectedSpellId) return;
  for (std::int32_t row = 0; row < page.Count(); ++row)
    if (page.Rows[static_cast<std::size_t>(row)].SpellId == game->SelectedSpellId)
      shared.SelectedInventoryRow = row;
}

// INVENTORY describes the selected item afresh on each pass, so the text follows the selection.
// The other modes show the text last stored in the shared state and fall back to the hint when it
// is blank.
std::string InventoryPanel::SelectedDetail(std::string_view mode, const Page& page,
                                           const PanelSharedState& shared) const {
  const Row* selected = page.Selected(shared);
  if (selected == nullptr) return {};
  if (mode != PanelId::Inventory)
    return !IsBlank(shared.SelectedItemInformation) ? shared.SelectedItemInformation
                                                    : std::string(DefaultDetail(mode));
  const VuldoItemRuntimeStateV01* items = world_.Items();
  const VuldoItemInstanceV01* item =
      items != nullptr ? items->Inventory.Find(selected->ItemInstanceId) : nullptr;
  // The item is looked up by its id in the item state, not taken from the row, and may be absent;
  // the detail is then empty.
  if (item == nullptr) return {};
  std::string detail = actions_.CanonicalItemInformation(*item);
  // A piece that the list shows in red for the character says why, before it is tried on.
  if (const VuldoItemDefinitionV01* definition = actions_.Definition(*item);
      definition != nullptr && !actions_.IsEquipped(item->ItemInstanceId))
    if (const std::string refusal = actions_.EquipRefusal(*definition); !refusal.empty())
      detail += "\n" + refusal;
  return detail;
}

// Needs a game, so it runs after PrepareScreen has succeeded. An empty result makes Compose pass
// null for the ratings.
std::vector<std::int32_t> InventoryPanel::ArmorRatings() const {
  const VuldoGlobalRpgRegistryV01* registry = world_.Registry();
  if (registry == nullptr) return {};
  const VuldoGlobalRpgStateV01& rpg = world_.Game()->Rpg;
  // A character without an Agility entry counts as 0, so the ratings still come out.
  const auto agility = rpg.AttributesEncoded.find(std::string("Agility"));
  const std::int32_t defence =
      VuldoDerivedStatPresentationV05::ToDefend(agility == rpg.AttributesEncoded.end() ? 0 : agility->second);
  const auto regions =
      VuldoEquipmentRuntimeV01::CalculateRegionalArmor(*registry, rpg.Items, nullptr, nullptr);
  return RegionalRatings(defence, std::vector<std::int32_t>(regions.begin(), regions.end()));
}

// Paints and changes nothing. Draw calls it on render events alone, while input is handled on the
// other passes too.
void InventoryPanel::Compose(VuldoClassicGameStartRendererV01& renderer, std::string_view mode,
                             const Page& page, const PanelSharedState& shared,
                             const std::optional<VuldoPaperDollCompositionV01>& doll) const {
  const VuldoNewGameStateV01& game = *world_.Game();
  VuldoClassicInventoryScreensV01 screens(renderer.Screens(), renderer.LootPopupIndices());
  screens.ComposeInventory(page.Lines, shared.SelectedInventoryRow, mode, page.Detail,
                           doll ? &*doll : nullptr, game.Rpg.DisplayLevel(), game.Rpg.Gold,
                           game.CharacterName, page.Ratings.empty() ? nullptr : &page.Ratings);
  if (page.ListedMode) {
    const Row* selected = page.Selected(shared);
    // FavoriteAvailable comes first because `selected` is null for an empty list; the short
    // circuit keeps Favorite from dereferencing it.
    screens.ComposeInventoryFavoriteToggle(page.FavoriteAvailable() && Favorite(*selected),
                                           page.FavoriteAvailable());
  }
  if (mode == PanelId::Spellbook)
    VuldoClassicSpellScreensV01(renderer.Screens()).ComposeSpellbookDetailsButton();
}

// The order settles which handler wins when several inputs arrive in one pass. The menu and pad
// inputs are taken as they are read, so a return also leaves the later ones unread.
void InventoryPanel::HandleInput(PanelDrawContext& context, std::string_view mode, const Page& page) {
  PanelHost& host = context.Host;
  PanelSharedState& shared = host.Shared();
  VuldoClassicEventV01* event = context.Pass.Event;
  // Ahead of the menu input, so that Delete and V in the spellbook are marked used before anything
  // else looks at the event.
  if (HandleSpellKeys(event, mode, page, shared)) return;
  if (menu_.ConsumeMenuBack()) {
    host.CloseSourcePanel();
    return;
  }
  // Up and down move the selection, and the pass goes on.
  if (const std::int32_t step = menu_.ConsumeMenuNavigation(); step != 0 && page.Count() > 0)
    shared.SelectedInventoryRow = std::clamp(shared.SelectedInventoryRow + step, 0, page.Count() - 1);
  // Returns because `page` still holds the rows of the mode just left; acting on them would mix
  // two lists.
  if (CycleMode(mode, host)) return;
  if (ShowInformation(mode, page, shared)) return;
  if (HandleFavoriteKeys(event, page, shared)) return;
  // The count is tested first, so with an empty list the confirm is not consumed.
  if (page.Count() > 0 && menu_.ConsumeMenuConfirm()) {
    ActOnRow(mode, page.Rows, host);
    return;
  }
  if (const auto point = PressAt(context, 1)) {
    InspectRowAt(*point, mode, page, shared);
    return;
  }
  if (const auto point = PressAt(context, 0)) PressControl(*point, *event, mode, page, host);
}

// A hook that was never set counts as no press. Asking takes the press, so callers test their
// other conditions first; ShowInformation, for one, leaves West alone when no row is selected.
bool InventoryPanel::TakeAction(std::string_view button) {
  return hooks_.ConsumePanelAction && hooks_.ConsumePanelAction(button);
}

bool InventoryPanel::HandleSpellKeys(VuldoClassicEventV01* event, std::string_view mode, const Page& page,
                                     PanelSharedState& shared) {
  if (mode != PanelId::Spellbook || event == nullptr || event->Used ||
      event->Kind != VuldoClassicEventKindV01::KeyDown ||
      (event->Key != VuldoClassicKeyV01::Delete && event->Character != U'v' && event->Character != U'V'))
    return false;
  // The key is used up even when there is no spell to act on, and the true below ends the pass, so
  // it does nothing further in the book.
  event->Used = true;
  const Row* selected = page.Selected(shared);
  if (selected == nullptr || hooks_.Modal == nullptr || !selected->SpellId) return true;
  if (event->Key == VuldoClassicKeyV01::Delete)
    hooks_.Modal->BeginSourceSpellDeletion(*selected->SpellId, false);
  else
    InspectSpell(*selected, shared);
  return true;
}

bool InventoryPanel::CycleMode(std::string_view mode, PanelHost& host) {
  // Left and right come before the shoulders, and the left shoulder before the right. Once a step
  // is found, the remaining buttons are not asked and stay untaken.
  std::int32_t cycle = menu_.ConsumeMenuHorizontal();
  if (cycle == 0 && TakeAction("LeftShoulder")) cycle = -1;
  if (cycle == 0 && TakeAction("RightShoulder")) cycle = 1;
  if (cycle == 0) return false;
  host.SwitchSourcePanel(CycledMode(mode, cycle));
  return true;
}

bool InventoryPanel::ShowInformation(std::string_view mode, const Page& page, PanelSharedState& shared) {
  const Row* selected = page.Selected(shared);
  if (selected == nullptr || !TakeAction("West")) return false;
  if (mode == PanelId::Spellbook) {
    InspectSpell(*selected, shared);
    return true;
  }
  // Stored in the shared state, where SelectedDetail finds it in USEITEM and DROP, and also set as
  // the status, since INVENTORY's detail does not read the stored text.
  if (const VuldoItemRuntimeStateV01* items = world_.Items())
    if (const VuldoItemInstanceV01* item = items->Inventory.Find(selected->ItemInstanceId)) {
      shared.SelectedItemInformation = actions_.CanonicalItemInformation(*item);
      world_.SetStatus(shared.SelectedItemInformation);
    }
  // True even when the item was not found: West has been taken, so the pass ends.
  return true;
}

bool InventoryPanel::HandleFavoriteKeys(VuldoClassicEventV01* event, const Page& page,
                                        const PanelSharedState& shared) {
  // North is taken only where a favourite can be toggled, which also guarantees that Selected is
  // not null.
  if (page.FavoriteAvailable() && TakeAction("North")) {
    ToggleFavorite(*page.Selected(shared));
    return true;
  }
  if (!page.ListedMode || !IsFKey(event) || event->Used) return false;
  event->Used = true;
  // F in an empty INVENTORY or SPELLBOOK is marked used, yet the pass goes on to the remaining
  // input.
  if (!page.FavoriteAvailable()) return false;
  ToggleFavorite(*page.Selected(shared));
  return true;
}

void InventoryPanel::InspectRowAt(VuldoClassicPointV01 point, std::string_view mode, const Page& page,
                                  PanelSharedState& shared) {
  if (!Layout::InventoryListRectangle.Contains(point) || page.Count() == 0) return;
  // The selection moves first, so that Selected just below returns the row under the pointer and
  // not the earlier one.
  shared.SelectedInventoryRow =
      ItemTexts::InventoryRowAt(static_cast<float>(point.Y), page.Count(), shared.SelectedInventoryRow);
  const Row& row = *page.Selected(shared);
  if (mode == PanelId::Spellbook) {
    InspectSpell(row, shared);
    return;
  }
  if (const VuldoItemRuntimeStateV01* items = world_.Items())
    if (const VuldoItemInstanceV01* item = items->Inventory.Find(row.ItemInstanceId))
      shared.SelectedItemInformation = actions_.CanonicalItemInformation(*item);
}

// The rectangles are tried in turn and the first that fits takes the press. The arrows move the
// selection itself by one row; there is no separate scroll position here.
void InventoryPanel::PressControl(VuldoClassicPointV01 point, const VuldoClassicEventV01& event,
                                  std::string_view mode, const Page& page, PanelHost& host) {
  PanelSharedState& shared = host.Shared();
  const std::int32_t count = page.Count();
  if (page.FavoriteAvailable() && Layout::InventoryFavoriteButtonRectangle.Contains(point)) {
    ToggleFavorite(*page.Selected(shared));
  } else if (Layout::InventoryScrollUpRectangle.Contains(point)) {
    shared.SelectedInventoryRow = std::max(0, shared.SelectedInventoryRow - 1);
  } else if (Layout::InventoryScrollDownRectangle.Contains(point)) {
    // The inner max keeps the upper bound at 0 for an empty list: with a count of 0 it is max(0,
    // -1) = 0.
    shared.SelectedInventoryRow = std::clamp(shared.SelectedInventoryRow + 1, 0, std::max(0, count - 1));
  } else if (Layout::InventoryListRectangle.Contains(point) && count > 0) {
    shared.SelectedInventoryRow =
        ItemTexts::InventoryRowAt(static_cast<float>(point.Y), count, shared.SelectedInventoryRow);
    // Cleared before the action, so the text of the item looked at before does not stay under the
    // new row, and whatever the action stores is kept.
    shared.SelectedItemInformation.clear();
    // Shift turns the click into a favourite toggle. In USEITEM and DROP, which have no
    // favourites, a shifted click acts like a plain one.
    if (event.Shift && page.ListedMode)
      ToggleFavorite(*page.Selected(shared));
    else
      ActOnRow(mode, page.Rows, host);
  } else if (Layout::InventoryExitButtonRectangle.Contains(point)) {
    host.CloseSourcePanel();
  } else if (Layout::InventorySpellsButtonRectangle.Contains(point)) {
    host.SwitchSourcePanel(PanelId::Spellbook);
  } else if (Layout::InventoryThirdButtonRectangle.Contains(point) && mode == PanelId::Spellbook) {
    // One button with two uses: in SPELLBOOK it opens the selected spell's sheet, in the other
    // modes it goes to DROP. The spellbook case must stand first, since the next branch tests the
    // rectangle alone.
    if (const Row* selected = page.Selected(shared)) InspectSpell(*selected, shared);
  } else if (Layout::InventoryThirdButtonRectangle.Contains(point)) {
    host.SwitchSourcePanel(PanelId::Drop);
  }
}

// Reads the container afresh on each pass, clamps the selection, paints, then handles input. It
// closes itself when the renderer, the item state or the container is gone.
void ContainerPanel::Draw(PanelDrawContext& context) {
  VuldoClassicGameStartRendererV01* renderer = context.Renderer;
  PanelHost& host = context.Host;
  const VuldoContainerInstanceV01* container = world_.ActiveContainer();
  if (renderer == nullptr || world_.Items() == nullptr || container == nullptr) {
    host.CloseSourcePanel();
    return;
  }
  PanelSharedState& shared = host.Shared();
  const auto count = static_cast<std::int32_t>(container->Contents.size());
  shared.SelectedInventoryRow = count == 0 ? 0 : std::clamp(shared.SelectedInventoryRow, 0, count - 1);
  if (context.Pass.IsRenderEvent()) {
    std::vector<VuldoClassicInventoryLineV02> lines;
    for (const VuldoItemInstanceV01& item : container->Contents) {
      // An item whose definition is not found is listed under its raw id, so the lines keep the
      // same count and order as the contents.
      const VuldoItemDefinitionV01* definition = actions_.Definition(item);
      lines.emplace_back(
          definition != nullptr ? ItemTexts::SourceLootItemLine(item, *definition) : item.ItemDefinitionId,
          Layout::LootText);
    }
    VuldoClassicInventoryScreensV01(renderer->Screens(), renderer->LootPopupIndices())
        .ComposeLootPopup(lines, shared.SelectedInventoryRow);
  }
  // Takes the selected item and closes the pop-up when the transfer reports true. `count` was read
  // before, so both uses of this are the last step of their pass.
  const auto take = [&] {
    if (actions_.TransferSelectedContainerItem()) host.CloseSourcePanelOfItself();
  };
  if (menu_.ConsumeMenuBack()) {
    host.CloseSourcePanel();
    return;
  }
  if (const std::int32_t step = menu_.ConsumeMenuNavigation(); step != 0 && count > 0)
    shared.SelectedInventoryRow = std::clamp(shared.SelectedInventoryRow + step, 0, count - 1);
  if (menu_.ConsumeMenuConfirm()) {
    // "Nothing here" has nothing to take: the confirm that would take an item dismisses it.
    if (count > 0)
      take();
    else
      host.CloseSourcePanel();
    return;
  }
  // The click that opened the pile comes to the pop-up in the same frame, and must not take or dismiss.
  VuldoClassicEventV01* event = context.Pass.Event;
  // Needs an unused press of the left or right button that PressGranted admits; anything else ends
  // the pass here. Keys and pad were handled above and are not held back by it.
  if (event == nullptr || event->Used || !(event->IsMouseDown(0) || event->IsMouseDown(1)) ||
      !PressGranted(context))
    return;
  // A right press closes the pop-up wherever it lands, before any of the rectangles is tried.
  if (PressAt(context, 1)) {
    host.CloseSourcePanel();
    return;
  }
  const auto point = PressAt(context, 0);
  if (!point) return;
  if (Layout::LootScrollUpRectangle.Contains(*point)) {
    shared.SelectedInventoryRow = std::max(0, shared.SelectedInventoryRow - 1);
  } else if (Layout::LootScrollDownRectangle.Contains(*point)) {
    shared.SelectedInventoryRow = std::min(std::max(0, count - 1), shared.SelectedInventoryRow + 1);
  } else if (Layout::LootListRectangle.Contains(*point)) {
    // A press on the empty list does nothing, unlike the confirm, which dismisses the pop-up.
    if (count > 0) {
      shared.SelectedInventoryRow =
          ItemTexts::LootRowAt(static_cast<float>(point->Y), count, shared.SelectedInventoryRow);
      take();
    }
  } else if (Layout::ShouldDismissLootPopup(*point)) {
    host.CloseSourcePanel();
  }
}

}  // namespace vuldo
