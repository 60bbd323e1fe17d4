#include "gameplay/interactions/product_routes.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/strings.h"
#include "newgame/universal_state.h"
#include "rules/items/item_transactions.h"
#include "rules/play/environment_damage.h"
#include "rules/play/universal/transitions.h"
#include "rules/rpg/equipment.h"
#include "rules/rpg/item_use.h"

namespace vuldo {

ProductRoutes::ProductRoutes(Session& session, Hooks hooks) : session_(session), hooks_(std::move(hooks)) {}

void ProductRoutes::BindContacts(engine::Scene& scene, ProductRouteContacts::PlayerTest is_player) {
  scene.System<ProductRouteContacts>().Bind(
      std::move(is_player),
      [this](VuldoUniversalProductRouteV02& route) { return HandleUniversalProductRoute(&route); });
}

bool ProductRoutes::Refuse(std::string_view status) {
  session_.Status = status;
  return false;
}

bool ProductRoutes::HandleUniversalProductRoute(VuldoUniversalProductRouteV02* route) {
  if (route == nullptr || !route->SourceAuthorityAccepted || IsBlank(route->StableId) ||
      session_.Engines == nullptr || session_.Rpg == nullptr)
    return Refuse(GameplayStatus::SourceAuthorityRequired);
  VuldoUniversalEngineStateV01& engines = *session_.Engines;
  const VuldoItemRuntimeStateV01& items = session_.RequireState().ItemRuntime;
  const std::string transaction_id = fmt::format("ROUTE:{}:{}:{}", items.GameSessionGenerationId,
                                                 route->StableId, items.TransactionSequence + 1);

  switch (route->RouteKind) {
    case VuldoUniversalProductRouteKindV02::Interaction: {
      if (route->RequiredWorldSpellEffectId >= 0) return Refuse(GameplayStatus::MagicIsRequired);
      if (!VuldoUniversalInteractionRuntimeV01::Transition(engines, route->StableId, route->InteractionKind,
                                                           items.MapGenerationId, route->ExpectedState,
                                                           route->DestinationState))
        return Refuse(GameplayStatus::NothingHappens);
      if (route->EnvironmentalDamage < 1) {
        session_.Status = route->DestinationState;
        return true;
      }
      const VuldoEnvironmentalDamageResultV02 damage =
          VuldoEnvironmentalDamageProductRuntimeV02::Apply(*session_.Rpg, route->EnvironmentalDamage);
      session_.ProjectCanonicalVitalsToPlayable();
      session_.Status = fmt::format(fmt::runtime(GameplayStatus::YouSufferDamage), damage.DamageApplied);
      return true;
    }
    case VuldoUniversalProductRouteKindV02::Service:
      return ExecuteProductServiceRoute(*route, transaction_id);
    case VuldoUniversalProductRouteKindV02::Dialogue: {
      if (IsBlank(route->DialogueVariableId)) return Refuse(GameplayStatus::DialogueAuthorityRequired);
      const VuldoDialogueTransitionV01 set = VuldoDialogueStateRuntimeV01::Set(
          engines, transaction_id, route->DialogueVariableId, route->DialogueValue);
      session_.Status = set.CurrentValue;
      return set.Committed;
    }
    case VuldoUniversalProductRouteKindV02::Quest: {
      const VuldoQuestTransitionResultV01 quest = VuldoQuestStateRuntimeV01::Transition(
          engines, route->QuestId, route->QuestExpectedState, route->QuestDestinationState);
      session_.Status = quest.Code;
      return quest.Committed;
    }
    case VuldoUniversalProductRouteKindV02::Cinematic: {
      VuldoCinematicQueueEntryV01 entry;
      entry.EventId = route->CinematicEventId;
      entry.TriggerId = route->StableId;
      entry.GameSessionGenerationId = items.GameSessionGenerationId;
      entry.CharacterGenerationId = items.CharacterGenerationId;
      entry.PostAction = route->CinematicPostAction;
      const bool queued = VuldoCinematicQueueRuntimeV01::Enqueue(engines, entry);
      session_.Status = queued ? GameplayStatus::CinematicQueued : GameplayStatus::CinematicAlreadyQueued;
      return queued;
    }
    case VuldoUniversalProductRouteKindV02::Campaign: {
      const VuldoCampaignTransitionResultV02 campaign = VuldoCampaignStateRuntimeV02::Transition(
          engines, route->CampaignStateId, route->CampaignExpectedState, route->CampaignDestinationState);
      session_.Status = campaign.Code;
      return campaign.Committed;
    }
  }
  return Refuse(GameplayStatus::SourceAuthorityRequired);
}

bool ProductRoutes::ExecuteProductServiceRoute(const VuldoUniversalProductRouteV02& route,
                                               const std::string& transaction_id) {
  if (route.ServicePrice < 0 || session_.Engines == nullptr || session_.Rpg == nullptr ||
      session_.ItemCatalog == nullptr)
    return Refuse(GameplayStatus::ServiceAuthorityRequired);
  VuldoGlobalRpgStateV01& rpg = *session_.Rpg;
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  const VuldoItemCatalogV01& catalog = *session_.ItemCatalog;
  const auto rpg_item = [&]() -> VuldoRpgItemStateV01* {
    for (VuldoRpgItemStateV01& item : rpg.Items)
      if (item.StableInstanceId == route.ServiceTargetItemInstanceId) return &item;
    return nullptr;
  };
  const bool targeted = route.ServiceKind == VuldoUniversalServiceKindV01::Repair ||
                        route.ServiceKind == VuldoUniversalServiceKindV01::Recharge;
  if (targeted && (rpg_item() == nullptr ||
                   state.ItemRuntime.Inventory.Find(route.ServiceTargetItemInstanceId) == nullptr))
    return Refuse(GameplayStatus::SelectAnItem);

  VuldoItemRuntimeStateV01 copy = state.ItemRuntime.Clone();
  copy.Inventory.Gold = CheckedNarrow<std::int32_t>(rpg.Gold);
  VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  permissions.ClassId = std::to_string(rpg.ClassId);
  permissions.RaceId = std::to_string(rpg.RaceId);
  const VuldoInventoryTransactionRuntimeV01 inventory(catalog, permissions);
  const auto run = [&](VuldoItemTransactionKindV01 kind, std::string suffix, std::string item_id,
                       std::int32_t amount, std::optional<VuldoItemInstanceV01> item = std::nullopt) {
    VuldoItemTransactionRequestV01 request;
    request.TransactionId = transaction_id + suffix;
    request.Kind = kind;
    request.ItemInstanceId = std::move(item_id);
    request.Amount = amount;
    request.Item = std::move(item);
    return inventory.Execute(copy, request);
  };
  const std::uint32_t price = static_cast<std::uint32_t>(route.ServicePrice);
  const std::int32_t quantity = std::max(1, route.ServiceQuantity);

  VuldoUniversalServiceTransactionV01 service;
  if (route.ServiceKind == VuldoUniversalServiceKindV01::InventorySale) {
    if (copy.Inventory.Find(route.ServiceTargetItemInstanceId) == nullptr)
      return Refuse(GameplayStatus::SelectAnItemToSell);
    const VuldoItemTransactionResultV01 removed =
        run(VuldoItemTransactionKindV01::Remove, ":ITEM", route.ServiceTargetItemInstanceId, quantity);
    if (!removed.Committed) return Refuse(removed.Code);
    const VuldoItemTransactionResultV01 gold =
        run(VuldoItemTransactionKindV01::GainGold, ":GOLD", "", route.ServicePrice);
    if (!gold.Committed) return Refuse(gold.Code);
    service =
        VuldoUniversalServiceRuntimeV01::Credit(*session_.Engines, transaction_id, route.StableId, price,
                                                rpg.Gold, state.ItemRuntime.GameSessionGenerationId);
  } else {
    if (!IsBlank(route.ServiceItemDefinitionId)) {
      const VuldoItemDefinitionV01* definition = catalog.Find(route.ServiceItemDefinitionId);
      if (definition == nullptr) return Refuse(GameplayStatus::ServiceItemAuthorityRequired);
      VuldoItemInstanceV01 bought;
      bought.ItemInstanceId = transaction_id + ":PURCHASE";
      bought.ItemDefinitionId = route.ServiceItemDefinitionId;
      bought.Quantity = quantity;
      bought.CurrentCondition = definition->ConditionMaximum;
      bought.MaximumCondition = definition->ConditionMaximum;
      bought.CurrentCharges = definition->MaximumCharges;
      bought.MaximumCharges = definition->MaximumCharges;
      const VuldoItemTransactionResultV01 added =
          run(VuldoItemTransactionKindV01::Add, ":ITEM", bought.ItemInstanceId, quantity, bought);
      if (!added.Committed) return Refuse(added.Code);
    }
    const VuldoItemTransactionResultV01 gold =
        run(VuldoItemTransactionKindV01::SpendGold, ":GOLD", "", route.ServicePrice);
    if (!gold.Committed && route.ServicePrice != 0) return Refuse(gold.Code);
    service = VuldoUniversalServiceRuntimeV01::Purchase(*session_.Engines, transaction_id, route.StableId,
                                                        route.ServiceKind, price, rpg.Gold,
                                                        state.ItemRuntime.GameSessionGenerationId);
  }
  if (!service.Committed) return Refuse(service.ResultCode);

  copy.Inventory.Gold = CheckedNarrow<std::int32_t>(service.GoldAfter);
  state.ItemRuntime.CopyFrom(std::move(copy));
  rpg.Gold = service.GoldAfter;
  if (route.ServiceRestoresHealth) {
    rpg.Health = rpg.Derived.MaximumHealth;
    state.Player.Health = rpg.Derived.MaximumHealth;
  }
  if (route.ServiceCuresActiveEffects) {
    rpg.ActiveEffects.clear();
    rpg.Silenced = false;
  }
  if (route.ServiceKind == VuldoUniversalServiceKindV01::InnRoom && route.InnRoomDurationMinutes > 0)
    session_.Engines->ProductRouteStates.insert_or_assign(
        "INN_ROOM_EXPIRES_AT",
        std::to_string(CheckedAdd(state.RestCamp.WorldMinutes, route.InnRoomDurationMinutes)));
  if (targeted) {
    VuldoRpgItemStateV01* item = rpg_item();
    VuldoItemInstanceV01* live = state.ItemRuntime.Inventory.Find(route.ServiceTargetItemInstanceId);
    RequireOperation(item != nullptr && live != nullptr, "SERVICE_TARGET_ITEM_DISAPPEARED");
    if (route.ServiceKind == VuldoUniversalServiceKindV01::Repair) {
      VuldoEquipmentRuntimeV01::RepairItem(*item, item->MaximumCondition);
      live->CurrentCondition = live->MaximumCondition;
    } else {
      const std::uint16_t charges =
          live->MaximumCharges ? static_cast<std::uint16_t>(std::clamp(*live->MaximumCharges, 0, 65535))
                               : item->Charges;
      VuldoEquipmentRuntimeV01::RechargeItem(*item, charges);
      live->CurrentCharges = live->MaximumCharges;
    }
  }
  if (route.ServiceKind == VuldoUniversalServiceKindV01::Spellmaker)
    session_.Engines->ProductRouteStates.insert_or_assign("SPELLMAKER_ROUTE", route.StableId);
  if (hooks_.SynchronizeProductProjection) hooks_.SynchronizeProductProjection();
  session_.Status = service.ResultCode;
  return true;
}

}  // namespace vuldo
