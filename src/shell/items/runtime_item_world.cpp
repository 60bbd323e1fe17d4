/*
 * Connects the item panels to the running game by passing each request to the part that handles
 * it: items, container and item uses, spells, messages or session status. Requests that need a
 * loaded game ask Running first and otherwise answer with null or an uncommitted result, so
 * callers need no check of their own. Hooks may be unset.
 */
#include "shell/items/runtime_item_world.h"

#include "gameplay/controller/session.h"
#include "gameplay/interactions/interactions.h"
#include "gameplay/items/inventory.h"
#include "gameplay/magic/spellcasting.h"
#include "newgame/game_state.h"
#include "shell/game_session.h"
#include "shell/hud/message_log.h"

namespace vuldo {

// The record is tested for null before it is asked for its state, so the order matters.
bool RuntimeItemWorld::Running() const {
  return runtime_.Record != nullptr && session_.game != nullptr && runtime_.Record->HasState();
}

VuldoNewGameStateV01* RuntimeItemWorld::Game() { return session_.game.get(); }

// Null without a hook; the figure texts accept that and fall back to unadjusted numbers.
const VuldoGlobalRpgRegistryV01* RuntimeItemWorld::Registry() const {
  return hooks_.Registry ? hooks_.Registry() : nullptr;
}

// Needs only the record, not a loaded state, so a catalog can be present while Items gives null.
const VuldoItemCatalogV01* RuntimeItemWorld::Catalog() const {
  return runtime_.Record != nullptr ? runtime_.Record->ItemCatalog.get() : nullptr;
}

const VuldoItemRuntimeStateV01* RuntimeItemWorld::Items() const {
  return Running() ? &runtime_.Record->RequireState().ItemRuntime : nullptr;
}

VuldoItemTransactionResultV01 RuntimeItemWorld::Execute(
    VuldoItemTransactionKindV01 kind, std::string_view item_instance_id, std::int32_t amount,
    const IVuldoEquipmentPermissionAuthorityV01* permissions) {
  // PlayerVisibleItemTransactionFailure has no sentence for this code and would answer with its
  // fallback.
  if (!Running()) return {.Committed = false, .Code = "UNIVERSAL_PRODUCT_STATE_NOT_BOUND"};
  return runtime_.Items->ExecuteProductItemTransaction(kind, item_instance_id, amount, permissions);
}

const VuldoContainerInstanceV01* RuntimeItemWorld::ActiveContainer() const {
  return Running() ? runtime_.Uses->ActiveContainer() : nullptr;
}

VuldoItemTransactionResultV01 RuntimeItemWorld::TransferFromActiveContainer(std::string_view item_instance_id,
                                                                            std::int32_t amount) {
  // Having no running game is reported as having no open container, in line with ActiveContainer
  // giving null.
  if (!Running()) return {.Committed = false, .Code = "NO_ACTIVE_CONTAINER"};
  return runtime_.Uses->TransferFromActiveContainer(item_instance_id, amount);
}

VuldoMagicItemUseResultV01 RuntimeItemWorld::UseMagicItem(std::string_view item_instance_id) {
  if (!Running()) return {.Telemetry = "UNIVERSAL_PRODUCT_STATE_NOT_BOUND"};
  return runtime_.Spells->UseProductMagicItem(item_instance_id);
}

void RuntimeItemWorld::AddMessage(std::string_view text) { messages_.AddMessage(text); }

// Copies the text, so the view need not outlive the call.
void RuntimeItemWorld::SetStatus(std::string_view status) { session_.Status = std::string(status); }

void RuntimeItemWorld::OpenSourceUlmaraAllocation() {
  if (hooks_.OpenSourceUlmaraAllocation) hooks_.OpenSourceUlmaraAllocation();
}

// Does nothing when no hook is set.
void RuntimeItemWorld::RefreshQuickMenu() {
  if (hooks_.RefreshQuickMenu) hooks_.RefreshQuickMenu();
}

}  // namespace vuldo
