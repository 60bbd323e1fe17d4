/*
 * Draws the character sheet and the status pop-up and closes them on the player's input. Each
 * `Draw` handles one pass: only a render event composes the picture, from the game state, the item
 * world and the hooks, while the checks for closing run on every pass. The panels never remove
 * themselves but ask the host to close them, and events they act on are marked used so that later
 * readers can tell.
 */
#include "shell/panels/character_panels.h"

#include <algorithm>

#include "base/text/strings.h"
#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/character_sheet_screens.h"
#include "maps/model/map_ids.h"
#include "newgame/game_state.h"
#include "newgame/portrait.h"
#include "rules/rpg/magic/conditions.h"
#include "shell/items/item_actions.h"
#include "shell/items/item_texts.h"
#include "shell/panels/panel_host.h"

namespace vuldo {
namespace {

// A press of any mouse button on the classic screen, taken.
bool TakePress(const VuldoClassicPassV01& pass, std::int32_t button, VuldoClassicPointV01* point,
               const VuldoClassicGameStartRendererV01& renderer) {
  VuldoClassicEventV01* event = pass.Event;
  if (event == nullptr || event->Used || event->Kind != VuldoClassicEventKindV01::MouseDown) return false;
  // A negative button accepts any of them; the status pop-up passes -1.
  if (button >= 0 && event->Button != button) return false;
  VuldoClassicPointV01 at;
  // The position is checked before the event is marked, so a press for which the renderer has no
  // pointer position stays unused.
  if (!renderer.TryPointer(at)) return false;
  event->Used = true;
  if (point != nullptr) *point = at;
  return true;
}

// Only tests the key; the caller has to mark the event used itself.
bool EscapeDown(const VuldoClassicPassV01& pass) {
  const VuldoClassicEventV01* event = pass.Event;
  return event != nullptr && !event->Used && event->Kind == VuldoClassicEventKindV01::KeyDown &&
         event->Key == VuldoClassicKeyV01::Escape;
}

}  // namespace

void CharacterPanel::Draw(PanelDrawContext& context) {
  VuldoClassicGameStartRendererV01* renderer = context.Renderer;
  VuldoNewGameStateV01* game = world_.Game();
  if (renderer == nullptr || game == nullptr || world_.Registry() == nullptr) return;
  if (context.Pass.IsRenderEvent()) {
    // There may be no doll, in which case the sheet is composed with a null pointer in its place.
    const std::optional<VuldoPaperDollCompositionV01> doll = actions_.CurrentPaperDoll();
    VuldoClassicCharacterSheetScreensV01(renderer->Screens())
        .ComposeInGameCharacterStatus(game->CharacterName, game->SexVariant, game->Rpg.RaceId,
                                      VuldoCharacterCreationRuntimeV01::PortraitIndex(game->PortraitId),
                                      game->Rpg, *world_.Registry(), doll ? &*doll : nullptr);
  }
  if (EscapeDown(context.Pass)) {
    context.Pass.MarkUsed();
    context.Host.CloseSourcePanel();
    // Returning here and after the menu's back keeps one pass from asking the host to close twice.
    return;
  }
  if (menu_.ConsumeMenuBack()) {
    context.Host.CloseSourcePanel();
    return;
  }
  VuldoClassicPointV01 point;
  // Only the left button on the exit area closes the sheet. A press elsewhere is not marked used.
  if (context.Pass.Event != nullptr && context.Pass.Event->IsMouseDown(0) && !context.Pass.Event->Used &&
      renderer->TryPointer(point) && ExitRectangle.Contains(point)) {
    context.Pass.MarkUsed();
    context.Host.CloseSourcePanel();
  }
}

std::int32_t StatusPanel::CarriedKilograms(const VuldoItemRuntimeStateV01* items,
                                           const VuldoItemCatalogV01* catalog) {
  if (items == nullptr || catalog == nullptr) return 0;
  // The sum is kept in 64 bits and capped on return, so huge quantities end at the largest 32-bit
  // value instead of wrapping. Division comes before multiplication: three items of raw weight 384
  // give 3 * (384 / 256) = 3, where dividing the total of 1152 would give 4. A missing or negative
  // weight counts as 0.
  std::int64_t total = 0;
  for (const VuldoItemInstanceV01& item : items->Inventory.Items)
    if (const VuldoItemDefinitionV01* definition = catalog->Find(item.ItemDefinitionId))
      total +=
          static_cast<std::int64_t>(item.Quantity) * (std::max(0, definition->WeightRaw.value_or(0)) / 256);
  return static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX));
}

std::string StatusPanel::PlaceText(std::string place, std::string_view current_map_id) {
  if (!VuldoWildernessProductRuntimeV01::TryParseMapId(current_map_id)) return place;
  // Without this case the text would read "the wilderness near an unknown place". It matches the
  // exact constant, so callers must pass `UnknownPlace` itself when they have no name.
  if (place == UnknownPlace) return "the wilderness";
  return "the wilderness near " + place;
}

void StatusPanel::Draw(PanelDrawContext& context) {
  VuldoClassicGameStartRendererV01* renderer = context.Renderer;
  VuldoNewGameStateV01* game = world_.Game();
  if (renderer == nullptr || game == nullptr) return;
  if (context.Pass.IsRenderEvent()) {
    const std::string& location_id = game->Universal.WorldMap.CurrentLocationId;
    std::string location(UnknownPlace);
    // The unknown place stays in the text when the id is blank, the hook is unset, or the name is
    // missing or empty.
    if (!IsBlank(location_id) && hooks_.LocationName)
      if (std::optional<std::string> name = hooks_.LocationName(location_id); name && !name->empty())
        location = std::move(*name);
    ItemTexts::StatusTextInput input;
    // The name comes from the world map's location, but the current map decides whether it is told
    // as wilderness.
    input.Location = PlaceText(std::move(location), game->Universal.WorldRuntime.CurrentMapId);
    input.WorldMinutes = game->Universal.WorldMap.WorldMinutes;
    input.CarriedWeight = CarriedKilograms(world_.Items(), world_.Catalog());
    // Negative values are shown as 0, here and for health below.
    input.MaximumWeight = std::max(0, game->Rpg.Derived.Encumbrance);
    // Without the hook, or when it gives no status, the causes and the intoxication keep the
    // input's defaults.
    if (hooks_.GameplayStatus)
      if (const std::optional<VuldoGameplayStatusProjectionV02> status = hooks_.GameplayStatus()) {
        input.CauseSubtypes = status->CauseSubtypes;
        input.Intoxicated = status->Intoxicated;
      }
    input.DiseaseWear = VuldoCreatureConditionRuntimeV01::DiseaseWearText(game->Rpg);
    input.Health = std::max(0, game->Rpg.Health);
    input.MaximumHealth = std::max(0, game->Rpg.Derived.MaximumHealth);
    renderer->Hud().ComposeStatusPopUp(ItemTexts::SourceStatusText(input));
  }
  // The tests run in order and stop at the first that holds, so a back leaves a waiting confirm
  // unconsumed. The press needs no position, since a click anywhere on the picture closes the
  // pop-up.
  if (menu_.ConsumeMenuBack() || menu_.ConsumeMenuConfirm() ||
      TakePress(context.Pass, -1, nullptr, *renderer))
    context.Host.CloseSourcePanel();
}

}  // namespace vuldo
