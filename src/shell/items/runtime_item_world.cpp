#include "shell/items/runtime_item_world.h"

#include "gameplay/controller/playable_controller.h"
#include "newgame/game_state.h"
#include "shell/game_session.h"
#include "shell/hud/message_log.h"

namespace vuldo {

VuldoStartingDungeonPlayableController* RuntimeItemWorld::Running() const {
  if (controller_ == nullptr || session_.game == nullptr || !controller_->GetSession().HasState())
    return nullptr;
  return controller_;
}

VuldoNewGameStateV01* RuntimeItemWorld::Game() { return session_.game.get(); }

const VuldoGlobalRpgRegistryV01* RuntimeItemWorld::Registry() const {
  return hooks_.Registry ? hooks_.Registry() : nullptr;
}

const VuldoItemCatalogV01* RuntimeItemWorld::Catalog() const {
  return controller_ != nullptr ? controller_->GetSession().ItemCatalog.get() : nullptr;
}

const VuldoItemRuntimeStateV01* RuntimeItemWorld::Items() const {
  VuldoStartingDungeonPlayableController* controller = Running();
  return controller != nullptr ? &controller->GetSession().RequireState().ItemRuntime : nullptr;
}

VuldoItemTransactionResultV01 RuntimeItemWorld::Execute(
    VuldoItemTransactionKindV01 kind, std::string_view item_instance_id, std::int32_t amount,
    const IVuldoEquipmentPermissionAuthorityV01* permissions) {
  VuldoStartingDungeonPlayableController* controller = Running();
  if (controller == nullptr) return {.Committed = false, .Code = "UNIVERSAL_PRODUCT_STATE_NOT_BOUND"};
  return controller->GetInventory().ExecuteProductItemTransaction(kind, item_instance_id, amount,
                                                                  permissions);
}

const VuldoContainerInstanceV01* RuntimeItemWorld::ActiveContainer() const {
  VuldoStartingDungeonPlayableController* controller = Running();
  return controller != nullptr ? controller->GetInteractions().ActiveContainer() : nullptr;
}

VuldoItemTransactionResultV01 RuntimeItemWorld::TransferFromActiveContainer(std::string_view item_instance_id,
                                                                            std::int32_t amount) {
  VuldoStartingDungeonPlayableController* controller = Running();
  if (controller == nullptr) return {.Committed = false, .Code = "NO_ACTIVE_CONTAINER"};
  return controller->GetInteractions().TransferFromActiveContainer(item_instance_id, amount);
}

VuldoMagicItemUseResultV01 RuntimeItemWorld::UseMagicItem(std::string_view item_instance_id) {
  VuldoStartingDungeonPlayableController* controller = Running();
  if (controller == nullptr) return {.Telemetry = "UNIVERSAL_PRODUCT_STATE_NOT_BOUND"};
  return controller->GetSpellcasting().UseProductMagicItem(item_instance_id);
}

void RuntimeItemWorld::AddMessage(std::string_view text) { messages_.AddMessage(text); }

void RuntimeItemWorld::SetStatus(std::string_view status) { session_.Status = std::string(status); }

void RuntimeItemWorld::OpenUlmaraAllocation() {
  if (hooks_.OpenUlmaraAllocation) hooks_.OpenUlmaraAllocation();
}

void RuntimeItemWorld::RefreshQuickMenu() {
  if (hooks_.RefreshQuickMenu) hooks_.RefreshQuickMenu();
}

}  // namespace vuldo
