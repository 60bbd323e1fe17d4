/*
 * Carries out one route record at a time against the session and leaves the outcome in the
 * session's status, with the return value telling whether it took effect.
 * HandleUniversalProductRoute checks the route, builds a transaction id and hands the change to
 * the rule runtime for the route's kind. Services go on to ExecuteProductServiceRoute, where
 * SellItem or BuyService trades on a cloned item runtime and then has the service booked in the
 * engine state. Only after that booking commits do the clone, the gold, the benefits and the
 * targeted item reach the live session, in that order.
 */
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

// The callback captures this object, so it must outlive the scene's use of the binding. Contact
// routes enter through the same method as the player's use, and since they arrive by reference the
// pointer passed on is not null.
void ProductRoutes::BindContacts(engine::Scene& scene, ProductRouteContacts::PlayerTest is_player) {
  scene.System<ProductRouteContacts>().Bind(
      std::move(is_player),
      [this](VuldoUniversalProductRouteV02& route) { return HandleUniversalProductRoute(&route); });
}

// Returns false so that a caller can set the status and leave in one statement. SellItem and
// BuyService ignore the result and return an empty optional instead.
bool ProductRoutes::Refuse(std::string_view status) {
  session_.Status = status;
  return false;
}

bool ProductRoutes::HandleUniversalProductRoute(VuldoUniversalProductRouteV02* route) {
  // The null test has to stand first, because the tests after it read the route. Engines and Rpg
  // are checked here once for the cases below, which dereference them freely.
  if (route == nullptr || !route->SourceAuthorityAccepted || IsBlank(route->StableId) ||
      session_.Engines == nullptr || session_.Rpg == nullptr)
    return Refuse(GameplayStatus::SourceAuthorityRequired);
  VuldoUniversalEngineStateV01& engines = *session_.Engines;
  const VuldoItemRuntimeStateV01& items = session_.RequireState().ItemRuntime;
  // With session generation 3, route "DOOR" and sequence 7 the id is "ROUTE:3:DOOR:8". The
  // sequence is only read here, so the same route gets the same id again until the item runtime's
  // sequence moves on.
  const std::string transaction_id = fmt::format("ROUTE:{}:{}:{}", items.GameSessionGenerationId,
                                                 route->StableId, items.TransactionSequence + 1);

  switch (route->RouteKind) {
    case VuldoUniversalProductRouteKindV02::Interaction: {
      // Zero is a valid effect id, and only a negative one means that no spell is needed. The test
      // comes before the transition so that a refused use leaves the interaction state as it was.
      if (route->RequiredWorldSpellEffectId >= 0) return Refuse(GameplayStatus::MagicIsRequired);
      if (!VuldoUniversalInteractionRuntimeV01::Transition(engines, route->StableId, route->InteractionKind,
                                                           items.MapGenerationId, route->ExpectedState,
                                                           route->DestinationState))
        return Refuse(GameplayStatus::NothingHappens);
      if (route->EnvironmentalDamage < 1) {
        session_.Status = route->DestinationState;
        return true;
      }
      // By now the transition has gone through, so the harm is a consequence of the use and cannot
      // undo it. The message shows the damage the runtime reports as applied, which need not be
      // the amount on the route.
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
      // The status is the variable's current value even when the change did not commit; only the
      // return value tells the two apart.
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
      // The route's own id serves as the trigger, while the event comes from the route's data.
      // Both generations are taken from the item runtime, tying the entry to this session and
      // character.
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
  // Every case above returns, so only a route kind outside the enumeration's handled values gets
  // here.
  return Refuse(GameplayStatus::SourceAuthorityRequired);
}

namespace {

// Gives the first match as a pointer into the character's own list, so writing through it changes
// the character. Adding or removing items may invalidate it.
VuldoRpgItemStateV01* FindRpgItem(VuldoGlobalRpgStateV01& rpg, std::string_view instance_id) {
  for (VuldoRpgItemStateV01& item : rpg.Items)
    if (item.StableInstanceId == instance_id) return &item;
  return nullptr;
}

bool TargetsAnItem(const VuldoUniversalProductRouteV02& route) {
  return route.ServiceKind == VuldoUniversalServiceKindV01::Repair ||
         route.ServiceKind == VuldoUniversalServiceKindV01::Recharge;
}

}  // namespace

// A service's item trades, run on a copy of the item runtime with the character's gold.
class ProductRoutes::ServiceTrade {
 public:
  // The clone's gold is overwritten with the character's, so the trades reckon with the amount
  // that the service booking also starts from. The live item runtime is untouched by anything done
  // here.
  ServiceTrade(const VuldoItemRuntimeStateV01& items, const VuldoGlobalRpgStateV01& rpg,
               const VuldoItemCatalogV01& catalog, const std::string& transaction_id)
      : copy_(items.Clone()),
        permissions_(Permissions(rpg)),
        inventory_(catalog, permissions_),
        transaction_id_(transaction_id) {
    copy_.Inventory.Gold = CheckedNarrow<std::int32_t>(rpg.Gold);
  }

  // The suffix keeps the steps of one service apart: ":ITEM" and ":GOLD" give two request ids
  // under one transaction id.
  VuldoItemTransactionResultV01 Run(VuldoItemTransactionKindV01 kind, std::string_view suffix,
                                    std::string item_id, std::int32_t amount,
                                    std::optional<VuldoItemInstanceV01> item = std::nullopt) {
    VuldoItemTransactionRequestV01 request;
    request.TransactionId = transaction_id_ + std::string(suffix);
    request.Kind = kind;
    request.ItemInstanceId = std::move(item_id);
    request.Amount = amount;
    request.Item = std::move(item);
    return inventory_.Execute(copy_, request);
  }

  VuldoItemRuntimeStateV01& Copy() { return copy_; }

 private:
  static VuldoDefinitionEquipmentPermissionAuthorityV01 Permissions(const VuldoGlobalRpgStateV01& rpg) {
    VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
    permissions.ClassId = std::to_string(rpg.ClassId);
    permissions.RaceId = std::to_string(rpg.RaceId);
    return permissions;
  }

  VuldoItemRuntimeStateV01 copy_;
  // Must stay declared before inventory_, which is constructed from it; members are initialised in
  // order of declaration.
  VuldoDefinitionEquipmentPermissionAuthorityV01 permissions_;
  const VuldoInventoryTransactionRuntimeV01 inventory_;
  // Held by reference, so the caller's string has to outlive the trade.
  const std::string& transaction_id_;
};

bool ProductRoutes::ExecuteProductServiceRoute(const VuldoUniversalProductRouteV02& route,
                                               const std::string& transaction_id) {
  // The sign test also protects the later casts of the price to an unsigned type, where -1 would
  // turn into 4294967295.
  if (route.ServicePrice < 0 || session_.Engines == nullptr || session_.Rpg == nullptr ||
      session_.ItemCatalog == nullptr)
    return Refuse(GameplayStatus::ServiceAuthorityRequired);
  VuldoGlobalRpgStateV01& rpg = *session_.Rpg;
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  // The target must be in both the character's list and the inventory, because ServiceTargetItem
  // changes both after the gold has been paid.
  if (TargetsAnItem(route) &&
      (FindRpgItem(rpg, route.ServiceTargetItemInstanceId) == nullptr ||
       state.ItemRuntime.Inventory.Find(route.ServiceTargetItemInstanceId) == nullptr))
    return Refuse(GameplayStatus::SelectAnItem);

  ServiceTrade trade(state.ItemRuntime, rpg, *session_.ItemCatalog, transaction_id);
  const std::optional<VuldoUniversalServiceTransactionV01> service =
      route.ServiceKind == VuldoUniversalServiceKindV01::InventorySale
          ? SellItem(route, trade, transaction_id)
          : BuyService(route, trade, transaction_id);
  // An empty result means that the step has already set its own status. A result that did not
  // commit still carries its code, which is reported here; in both cases the clone is dropped.
  if (!service) return false;
  if (!service->Committed) return Refuse(service->ResultCode);

  // The booked service has the last word on gold: its figure replaces the clone's own count and
  // goes to the character too, so both hold the same amount.
  trade.Copy().Inventory.Gold = CheckedNarrow<std::int32_t>(service->GoldAfter);
  state.ItemRuntime.CopyFrom(std::move(trade.Copy()));
  rpg.Gold = service->GoldAfter;
  GrantServiceBenefits(route);
  if (TargetsAnItem(route)) ServiceTargetItem(route);
  // There is one key for all spellmakers, so the latest one used replaces the one before.
  if (route.ServiceKind == VuldoUniversalServiceKindV01::Spellmaker)
    session_.Engines->ProductRouteStates.insert_or_assign("SPELLMAKER_ROUTE", route.StableId);
  if (hooks_.SynchronizeProductProjection) hooks_.SynchronizeProductProjection();
  // Set after the hook, so the service's result is what remains even if the hook writes a status.
  session_.Status = service->ResultCode;
  return true;
}

// Takes the item out and adds the price on the clone, so a refusal at the second step leaves the
// live inventory whole. Credit is given the character's gold from before the sale, not the
// clone's, which already includes the price.
std::optional<VuldoUniversalServiceTransactionV01> ProductRoutes::SellItem(
    const VuldoUniversalProductRouteV02& route, ServiceTrade& trade, const std::string& transaction_id) {
  if (trade.Copy().Inventory.Find(route.ServiceTargetItemInstanceId) == nullptr) {
    Refuse(GameplayStatus::SelectAnItemToSell);
    return std::nullopt;
  }
  const VuldoItemTransactionResultV01 removed =
      trade.Run(VuldoItemTransactionKindV01::Remove, ":ITEM", route.ServiceTargetItemInstanceId,
                ServiceQuantity(route));
  if (!removed.Committed) {
    Refuse(removed.Code);
    return std::nullopt;
  }
  const VuldoItemTransactionResultV01 gold =
      trade.Run(VuldoItemTransactionKindV01::GainGold, ":GOLD", "", route.ServicePrice);
  if (!gold.Committed) {
    Refuse(gold.Code);
    return std::nullopt;
  }
  return VuldoUniversalServiceRuntimeV01::Credit(
      *session_.Engines, transaction_id, route.StableId, static_cast<std::uint32_t>(route.ServicePrice),
      session_.Rpg->Gold, session_.RequireState().ItemRuntime.GameSessionGenerationId);
}

std::optional<VuldoUniversalServiceTransactionV01> ProductRoutes::BuyService(
    const VuldoUniversalProductRouteV02& route, ServiceTrade& trade, const std::string& transaction_id) {
  // A blank definition id means that the service hands over no item, as with a room or a cure, and
  // only the payment remains.
  if (!IsBlank(route.ServiceItemDefinitionId)) {
    const VuldoItemDefinitionV01* definition = session_.ItemCatalog->Find(route.ServiceItemDefinitionId);
    if (definition == nullptr) {
      Refuse(GameplayStatus::ServiceItemAuthorityRequired);
      return std::nullopt;
    }
    // A quantity of 0 or below counts as 1.
    const std::int32_t quantity = ServiceQuantity(route);
    VuldoItemInstanceV01 bought;
    // Built from the transaction id, for example "ROUTE:3:SHOP:8:PURCHASE". The item starts at its
    // definition's full condition and charges.
    bought.ItemInstanceId = transaction_id + ":PURCHASE";
    bought.ItemDefinitionId = route.ServiceItemDefinitionId;
    bought.Quantity = quantity;
    bought.CurrentCondition = definition->ConditionMaximum;
    bought.MaximumCondition = definition->ConditionMaximum;
    bought.CurrentCharges = definition->MaximumCharges;
    bought.MaximumCharges = definition->MaximumCharges;
    const VuldoItemTransactionResultV01 added =
        trade.Run(VuldoItemTransactionKindV01::Add, ":ITEM", bought.ItemInstanceId, quantity, bought);
    if (!added.Committed) {
      Refuse(added.Code);
      return std::nullopt;
    }
  }
  const VuldoItemTransactionResultV01 gold =
      trade.Run(VuldoItemTransactionKindV01::SpendGold, ":GOLD", "", route.ServicePrice);
  // A price of zero goes through even when the gold step did not commit, so a free service is not
  // refused for want of a payment.
  if (!gold.Committed && route.ServicePrice != 0) {
    Refuse(gold.Code);
    return std::nullopt;
  }
  return VuldoUniversalServiceRuntimeV01::Purchase(
      *session_.Engines, transaction_id, route.StableId, route.ServiceKind,
      static_cast<std::uint32_t>(route.ServicePrice), session_.Rpg->Gold,
      session_.RequireState().ItemRuntime.GameSessionGenerationId);
}

void ProductRoutes::GrantServiceBenefits(const VuldoUniversalProductRouteV02& route) {
  VuldoGlobalRpgStateV01& rpg = *session_.Rpg;
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  if (route.ServiceRestoresHealth) {
    // Health is kept both in the character record and in the player state, so both are filled to
    // the same maximum.
    rpg.Health = rpg.Derived.MaximumHealth;
    state.Player.Health = rpg.Derived.MaximumHealth;
  }
  if (route.ServiceCuresActiveEffects) {
    rpg.ActiveEffects.clear();
    // Silence is a flag apart from the effect list; clearing the list alone would leave it set.
    rpg.Silenced = false;
  }
  // The stay is stored as the world minute at which it ends: 480 minutes taken at minute 1000 give
  // "1480". A later room replaces the entry rather than extending it, and a duration of 0 or less
  // writes nothing.
  if (route.ServiceKind == VuldoUniversalServiceKindV01::InnRoom && route.InnRoomDurationMinutes > 0)
    session_.Engines->ProductRouteStates.insert_or_assign(
        "INN_ROOM_EXPIRES_AT",
        std::to_string(CheckedAdd(state.RestCamp.WorldMinutes, route.InnRoomDurationMinutes)));
}

void ProductRoutes::ServiceTargetItem(const VuldoUniversalProductRouteV02& route) {
  // Looked up afresh because the inventory has been replaced since the first check, and a pointer
  // into its old contents could not be relied on.
  VuldoRpgItemStateV01* item = FindRpgItem(*session_.Rpg, route.ServiceTargetItemInstanceId);
  VuldoItemInstanceV01* live =
      session_.RequireState().ItemRuntime.Inventory.Find(route.ServiceTargetItemInstanceId);
  RequireOperation(item != nullptr && live != nullptr, "SERVICE_TARGET_ITEM_DISAPPEARED");
  if (route.ServiceKind == VuldoUniversalServiceKindV01::Repair) {
    VuldoEquipmentRuntimeV01::RepairItem(*item, item->MaximumCondition);
    live->CurrentCondition = live->MaximumCondition;
    return;
  }
  // The character's item holds charges in 16 bits, so a maximum of 70000 becomes 65535 and a
  // negative one 0. Without a maximum the item's present charges are passed on.
  const std::uint16_t charges = live->MaximumCharges
                                    ? static_cast<std::uint16_t>(std::clamp(*live->MaximumCharges, 0, 65535))
                                    : item->Charges;
  VuldoEquipmentRuntimeV01::RechargeItem(*item, charges);
  // Copies the optional itself, so an item without a maximum ends with no current charges either.
  live->CurrentCharges = live->MaximumCharges;
}

}  // namespace vuldo
