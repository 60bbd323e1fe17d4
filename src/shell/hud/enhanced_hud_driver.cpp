/*
 * Turns the inventory and the known spells into rows, lets keys and presses pick among them, and
 * hands the result to the renderer as one view. `quick_` holds the rows, tab and selection between
 * passes; `minimap_` holds the map. Input changes only that state or calls through `links_`, and
 * drawing then reads it back, so input must come before `PresentEnhancedHud` in a pass. Rows are
 * snapshots: a use carries only an id, which is looked up again in the live inventory or spell
 * list before anything happens.
 */
#include "shell/hud/enhanced_hud_driver.h"

#include <string>
#include <utility>

#include "classic_ui/hud/presentation_geometry.h"
#include "classic_ui/menu_focus.h"
#include "classic_ui/renderer.h"
#include "engine/input/input_state.h"
#include "engine/interface/painter.h"
#include "frontend/input/input_policy.h"
#include "newgame/game_state.h"
#include "rules/rpg/rule_math.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/map_loader.h"
#include "shell/frame/automap_tracker.h"
#include "shell/frame/simulation_gate.h"
#include "shell/game_session.h"
#include "shell/items/item_actions.h"
#include "shell/items/item_texts.h"
#include "shell/panels/panel_host.h"
#include "shell/session_interfaces.h"

namespace vuldo {

EnhancedHudDriver::EnhancedHudDriver(Links links) : links_(std::move(links)) {}

// The session must hold a game here, since the minimap and the view dereference it unchecked. The
// order matters: rows are brought up to date before input reads them, and checked again after it,
// so that a use made in this pass is already in the rows that are presented.
void EnhancedHudDriver::Draw(const VuldoGameplayPresentationGeometryV01& geometry, bool interactive,
                             engine::Painter* painter) {
  GameSession& session = *links_.Session;
  const VuldoClassicPassV01& pass = links_.Renderer->Input().Pass();
  quick_.ObserveGame(session.Transient.GameSessionGenerationId());
  // The items come from the gameplay runtime's inventory; without one the items tab is empty.
  if (quick_.RefreshDue(pass.UnscaledTime)) quick_.Rebuild(ItemEntries(), SpellEntries(), pass.UnscaledTime);
  const VuldoGameplayInputPolicyV03 policy = VuldoGameplayInputStateMachineV03::Policy(session.InputState);
  // Keys need no open panel and both world and camera input. Buttons need `interactive` as well,
  // and because the press is looked up only then, a HUD that is not interactive consumes no click.
  const bool keys = !links_.Panels->AnyOpen() && policy.WorldInteractionInput && policy.CameraInput;
  if (keys) HandleQuickMenuKeys(pass);
  if (keys && interactive) ActOnEnhancedHud(EnhancedHudActionPressed(geometry, pass));
  // The minimap follows the player, made again in repaints only.
  if (pass.IsRenderEvent()) RefreshMinimap(geometry, pass);
  // An activation shows at once.
  if (quick_.RefreshDue(pass.UnscaledTime)) quick_.Rebuild(ItemEntries(), SpellEntries(), pass.UnscaledTime);
  PresentEnhancedHud(geometry, interactive, painter);
}

// Each handled key marks its event as used, which also makes the button check later in the same
// pass skip it.
void EnhancedHudDriver::HandleQuickMenuKeys(const VuldoClassicPassV01& pass) {
  VuldoClassicEventV01* event = pass.Event;
  if (event == nullptr || event->Used || event->Kind != VuldoClassicEventKindV01::KeyDown) return;
  switch (event->Key) {
    case VuldoClassicKeyV01::Up:
      quick_.MoveSelection(-1);
      event->Used = true;
      break;
    case VuldoClassicKeyV01::Down:
      quick_.MoveSelection(+1);
      event->Used = true;
      break;
    case VuldoClassicKeyV01::Right:
      quick_.SelectTab(quick_.Tab() + 1);
      event->Used = true;
      break;
    case VuldoClassicKeyV01::Left:
      // Two steps forward stand for one step back in a ring of three tabs: from tab 0 to 2, and
      // from 2 to 4, which wraps to 1. This relies on `SelectTab` wrapping, and the number must
      // change if a tab is added.
      quick_.SelectTab(quick_.Tab() + 2);
      event->Used = true;
      break;
    case VuldoClassicKeyV01::Return:
    case VuldoClassicKeyV01::KeypadEnter:
      // Return is swallowed even when the conditions below refuse the use.
      event->Used = true;
      // The polled state must also report the key going down, so repeated key-down events from a
      // held key do not use the selection again. Without polled input Return uses nothing.
      // `TakeConfirmFrame` comes last so that the frame is claimed only by a real press.
      if (links_.Polled != nullptr &&
          (links_.Polled->KeyWentDown("Return") || links_.Polled->KeyWentDown("Keypad Enter")) &&
          quick_.TakeConfirmFrame(pass.Frame))
        ActivateQuickSelection();
      break;
    default:
      break;
  }
}

VuldoEnhancedHudActionV01 EnhancedHudDriver::EnhancedHudActionPressed(
    const VuldoGameplayPresentationGeometryV01& geometry, const VuldoClassicPassV01& pass) {
  // A press on an action: the pad's primary press at its pointer, or a left click that the input ownership
  // grants.
  using Action = VuldoEnhancedHudActionV01;
  Action action = Action::None;
  VuldoClassicScreenInputV01& screen_input = links_.Renderer->Input();
  float x = 0.0f;
  float y = 0.0f;
  // An unused left click takes this branch even when it hits no action, so the pad's press is
  // considered only in passes without one.
  if (VuldoClassicEventV01* event = pass.Event; event != nullptr && !event->Used && event->IsMouseDown(0)) {
    action = VuldoClassicEnhancedHudV01::EnhancedHudActionAt(geometry, event->X, event->Y);
    // Ownership is asked only after a hit, so a click beside the buttons leaves the grant to other
    // controls. A refused click does nothing and stays unused.
    if (action != Action::None && links_.Ownership != nullptr && !links_.Ownership->TryConsumePointerDown())
      action = Action::None;
    if (action != Action::None) event->Used = true;
  } else if (screen_input.VirtualPressAvailable() &&
             screen_input.TryVirtualPointerClientPosition(geometry, x, y)) {
    action = VuldoClassicEnhancedHudV01::EnhancedHudActionAt(geometry, x, y);
    // The pad's press is consumed only on a hit; elsewhere it remains available.
    if (action != Action::None) screen_input.TryConsumeVirtualPrimaryPress();
  }
  return action;
}

void EnhancedHudDriver::ActOnEnhancedHud(VuldoEnhancedHudActionV01 action) {
  using Action = VuldoEnhancedHudActionV01;
  switch (action) {
    case Action::Equipment:
      // The favourites tab opens the inventory too; only the magic tab leads to the spellbook.
      links_.Panels->TogglePanel(quick_.Tab() == EnhancedQuickMenu::MagicTab ? PanelId::Spellbook
                                                                             : PanelId::Inventory);
      break;
    case Action::Automap:
      links_.Panels->TogglePanel(PanelId::Automap);
      break;
    case Action::PreviousSpells:
      quick_.MoveSelection(-3);
      break;
    case Action::NextSpells:
      quick_.MoveSelection(+3);
      break;
    case Action::Favorite:
      // An item row carries only an item id and a spell row only a spell id, so passing both tells
      // the two kinds apart.
      if (const VuldoEnhancedHudEntryV01* entry = quick_.SelectedEntry())
        links_.Items->ToggleQuickFavorite(entry->ItemInstanceId, entry->SpellId);
      break;
    case Action::ItemsTab:
      quick_.SelectTab(EnhancedQuickMenu::ItemsTab);
      break;
    case Action::MagicTab:
      quick_.SelectTab(EnhancedQuickMenu::MagicTab);
      break;
    case Action::FavoritesTab:
      quick_.SelectTab(EnhancedQuickMenu::FavoritesTab);
      break;
    case Action::Spell0:
    case Action::Spell1:
    case Action::Spell2:
    case Action::Spell3: {
      // Needs `Spell0` to `Spell3` to be consecutive in the enum: `Spell2` gives row 2, which
      // `RowIndex` turns into an index into the entries.
      const std::int32_t index =
          quick_.RowIndex(static_cast<std::int32_t>(action) - static_cast<std::int32_t>(Action::Spell0));
      // A press on a row beyond the end of a short list does nothing.
      if (index < static_cast<std::int32_t>(quick_.Entries().size())) {
        quick_.Select(index);
        ActivateQuickSelection();
      }
      break;
    }
    default:
      break;
  }
}

void EnhancedHudDriver::RefreshMinimap(const VuldoGameplayPresentationGeometryV01& geometry,
                                       const VuldoClassicPassV01& pass) {
  // World, loader and generator may each be missing; the minimap then gets a null package.
  VuldoProductionMapLoaderV01* loader = links_.World != nullptr ? links_.World->Loader() : nullptr;
  NormalizedMapPrismGenerator* generator = loader != nullptr ? loader->CurrentGenerator() : nullptr;
  minimap_.Refresh(
      *links_.Session->game,
      {.Package = generator != nullptr ? generator->LoadedPackage() : nullptr,
       .Automap = links_.Automap->CurrentPackage(),
       .PanelColumns = VuldoClassicEnhancedHudV01::EnhancedPanelColumns(geometry, geometry.EnhancedMapRect()),
       .UnscaledTime = pass.UnscaledTime});
}

void EnhancedHudDriver::PresentEnhancedHud(const VuldoGameplayPresentationGeometryV01& geometry,
                                           bool interactive, engine::Painter* painter) {
  VuldoClassicGameStartRendererV01& renderer = *links_.Renderer;
  VuldoEnhancedHudViewV01 view;
  view.Entries = quick_.Entries();
  view.Tab = quick_.Tab();
  view.Selected = quick_.Selection();
  view.Map = minimap_.Map();
  const VuldoAutomapStateV01& automap = links_.Session->game->Automap;
  // The location is divided by the minimap's own scale, so that the player's marker and the map
  // use the same cells.
  view.PlayerCellX = static_cast<float>(automap.PlayerLocation.X / minimap_.UnitsPerCell());
  view.PlayerCellY = static_cast<float>(automap.PlayerLocation.Y / minimap_.UnitsPerCell());
  view.Facing = automap.PlayerFacing;
  view.CursorVisible = interactive && !links_.Panels->AnyOpen() && !links_.Gate->InteractionCursorEnabled();
  // Composed even without a painter; only the presenting is skipped.
  const bool stamped = renderer.EnhancedHud().ComposeEnhancedPanels(geometry, view);
  if (painter != nullptr)
    renderer.Presenter().PresentEnhancedHud(*painter, renderer.EnhancedHud(), geometry, stamped);
}

std::vector<VuldoEnhancedHudEntryV01> EnhancedHudDriver::ItemEntries() const {
  std::vector<VuldoEnhancedHudEntryV01> entries;
  for (const VuldoItemInstanceV01& item : links_.Items->Inventory()) {
    const VuldoItemDefinitionV01* definition = links_.Items->Definition(item);
    const bool equipped = links_.Items->IsEquipped(item.ItemInstanceId);
    // An item without a definition is still listed, but as unavailable.
    entries.push_back({.ItemInstanceId = item.ItemInstanceId,
                       .Label = links_.Items->CanonicalItemLine(item),
                       .Status = equipped ? "E" : "",
                       .Favorite = links_.Items->IsFavoriteItem(item.ItemInstanceId),
                       .Active = equipped,
                       .Available = definition != nullptr &&
                                    (definition->IsEquippable() ||
                                     ItemTexts::ShouldActivateMagicItemFromInventory(*definition, item))});
  }
  return entries;
}

std::vector<VuldoEnhancedHudEntryV01> EnhancedHudDriver::SpellEntries() const {
  std::vector<VuldoEnhancedHudEntryV01> entries;
  const VuldoGlobalRpgRegistryV01* registry = links_.Registry ? links_.Registry() : nullptr;
  const VuldoNewGameStateV01* game = links_.Session->game.get();
  // Until the rules data are read, or without a game, the magic tab is simply empty.
  if (registry == nullptr || game == nullptr) return entries;
  const VuldoGlobalRpgStateV01& rpg = game->Rpg;
  for (const VuldoSpellDefinitionV01& spell : VuldoSpellmakerRuntimeV01::KnownSpells(*registry, rpg)) {
    // The cost depends on the character's level, and the same figure is shown and compared: at
    // cost 10, a spell is available with 10 magicka and not with 9.
    const std::int32_t cost = VuldoGlobalRpgMathV01::CastingCost(spell.StoredPointCost, rpg.StoredLevel);
    entries.push_back({.SpellId = spell.OriginalId,
                       .Label = spell.OriginalName,
                       .Status = std::to_string(cost),
                       .Favorite = rpg.FavoriteSpellIds.contains(spell.OriginalId),
                       .Active = game->SelectedSpellId == spell.OriginalId,
                       .Available = rpg.Magicka >= cost});
  }
  return entries;
}

void EnhancedHudDriver::ActivateQuickSelection() {
  const VuldoEnhancedHudEntryV01* entry = quick_.SelectedEntry();
  // `RuntimeRunning` and, for spells, `ReadySpell` are called unchecked, so both must be set;
  // `Registry` may be left empty.
  if (entry == nullptr || links_.Session->game == nullptr || !links_.RuntimeRunning()) return;
  if (entry->SpellId) {
    // Only a spell that is still known is readied.
    for (const VuldoEnhancedHudEntryV01& spell : SpellEntries())
      if (spell.SpellId == entry->SpellId) links_.ReadySpell(*entry->SpellId);
  } else {
    // An item that has left the inventory since the rows were built matches nothing. The loop ends
    // right after the use, because using an item may change the inventory being walked.
    for (const VuldoItemInstanceV01& item : links_.Items->Inventory())
      if (item.ItemInstanceId == entry->ItemInstanceId) {
        links_.Items->UseOrEquipCanonicalItem(item, false);
        break;
      }
  }
  // Asked for last, once `entry` is no longer needed, and also when nothing matched, so that a
  // stale row disappears.
  quick_.ForceRefresh();
}

}  // namespace vuldo
