// The world's scripted state that the rules keep between maps: paid services, dialogue variables, quest and
// campaign states, queued cinematic events, the states of world interactions (locks, switches, traps,
// hazards, water, transitions), the rule states of actors hit by magic, the rewarded defeats, route states,
// commerce, and the unsaved steal mode and theft bookkeeping.
//
// The game's engine state derives from `VuldoUniversalRuleStateV01` and adds the quest runtime; its field
// list gives the saved order. All keys compare exactly. Quest and campaign states read "UNSTARTED" and
// interaction states "INITIAL" until a transition stores one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_map.h"
#include "base/containers/ordered_set.h"
#include "base/json/fields.h"
#include "rules/commerce/commerce_state.h"
#include "rules/play/theft_state.h"
#include "rules/play/thieving.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

enum class VuldoUniversalServiceKindV01 : std::int32_t {
  ShopPurchase = 0,
  InventorySale = 1,
  InnRoom = 2,
  TempleHeal = 3,
  Repair = 4,
  Recharge = 5,
  Spellmaker = 6,
  GuildService = 7,
};
VULDO_ENUM(VuldoUniversalServiceKindV01, ShopPurchase, InventorySale, InnRoom, TempleHeal, Repair, Recharge,
           Spellmaker, GuildService)

struct VuldoUniversalServiceTransactionV01 {
  // The caller's idempotency key, within one game session.
  std::string TransactionId;
  VuldoUniversalServiceKindV01 Kind = VuldoUniversalServiceKindV01::ShopPurchase;
  std::string ServiceStableId;
  // The price charged, or the proceeds credited.
  std::uint32_t Price = 0;
  std::uint32_t GoldBefore = 0;
  std::uint32_t GoldAfter = 0;
  bool Committed = false;
  std::string ResultCode;
  std::int64_t GameSessionGenerationId = 0;

  bool operator==(const VuldoUniversalServiceTransactionV01&) const = default;
};
VULDO_FIELDS(VuldoUniversalServiceTransactionV01, TransactionId, Kind, ServiceStableId, Price, GoldBefore,
             GoldAfter, Committed, ResultCode, GameSessionGenerationId)

struct VuldoCinematicQueueEntryV01 {
  std::string EventId;
  // The route that queued it.
  std::string TriggerId;
  std::int64_t GameSessionGenerationId = 0;
  std::int64_t CharacterGenerationId = 0;
  // Taken; the entry stays in the list.
  bool Consumed = false;
  std::string PostAction;

  bool operator==(const VuldoCinematicQueueEntryV01&) const = default;
};
VULDO_FIELDS(VuldoCinematicQueueEntryV01, EventId, TriggerId, GameSessionGenerationId, CharacterGenerationId,
             Consumed, PostAction)

enum class VuldoUniversalInteractionKindV01 : std::int32_t {
  Lock = 0,
  Switch = 1,
  Trap = 2,
  Hazard = 3,
  Water = 4,
  Transition = 5,
};
VULDO_ENUM(VuldoUniversalInteractionKindV01, Lock, Switch, Trap, Hazard, Water, Transition)

struct VuldoUniversalInteractionStateV01 {
  static constexpr const char* Initial = "INITIAL";

  std::string StableId;
  VuldoUniversalInteractionKindV01 Kind = VuldoUniversalInteractionKindV01::Lock;
  std::string State = Initial;
  // The map generation that first touched it; a map generated anew does not match.
  std::int64_t OwningMapGenerationId = 0;
  // Committed transitions.
  std::int64_t TransactionSequence = 0;

  bool operator==(const VuldoUniversalInteractionStateV01&) const = default;
};
VULDO_FIELDS(VuldoUniversalInteractionStateV01, StableId, Kind, State, OwningMapGenerationId,
             TransactionSequence)

using VuldoTextStateMapV01 = OrderedMap<std::string, std::string>;

struct VuldoUniversalRuleStateV01 {
  static constexpr const char* Unstarted = "UNSTARTED";

  // Committed service transactions by service stable id.
  OrderedMap<std::string, std::int32_t> ServiceTransactions;
  VuldoTextStateMapV01 DialogueVariables;
  VuldoTextStateMapV01 QuestStates;
  // Nothing adds to it; saved as loaded.
  std::vector<std::string> CinematicQueue;
  VuldoTextStateMapV01 CampaignStates;
  // In creation order.
  std::vector<VuldoUniversalServiceTransactionV01> ServiceHistory;
  std::vector<VuldoCinematicQueueEntryV01> CinematicEvents;
  OrderedMap<std::string, VuldoUniversalInteractionStateV01> Interactions;
  // The rule state used for magic on each actor, by stable id.
  OrderedMap<std::string, VuldoGlobalRpgStateV01> ActorRpgStates;
  // Actor ids or experience transaction ids already rewarded.
  OrderedSet<std::string> ExperienceAwardedActorIds;
  // Named route and hook states.
  VuldoTextStateMapV01 ProductRouteStates;
  VuldoCommerceStateV01 Commerce;
  // Not saved.
  VuldoInteractionModeStateV01 InteractionMode;
  // Not saved.
  VuldoTheftStateV01 Theft;

  bool operator==(const VuldoUniversalRuleStateV01&) const = default;
};

}  // namespace vuldo
