/*
 * Moves the world's scripted state by small transactions on one shared rule state. Payments search
 * ServiceHistory before acting, so a repeat gets the earlier answer; quests, campaigns and
 * interactions move only when the caller names the state they are in now; cinematics are queued
 * once and marked when taken. No purse is changed here: the service functions get the current gold
 * as a number and return GoldAfter for the caller to use. Blank identities raise an argument error
 * for services and dialogue, but give a refusal for quests, campaigns and cinematics.
 */
#include "rules/play/universal/transitions.h"

#include <algorithm>
#include <limits>

#include "base/error.h"
#include "base/text/strings.h"
#include "rules/commerce/service_prices.h"

namespace vuldo {
namespace {

// Matches on transaction id and session alone; service, kind and price are not compared. The
// pointer leads into the history vector and may dangle once a record is added, so callers copy the
// record at once.
const VuldoUniversalServiceTransactionV01* FindService(const VuldoUniversalRuleStateV01& engines,
                                                       std::string_view transaction_id,
                                                       std::int64_t game_session_generation_id) {
  for (const auto& record : engines.ServiceHistory) {
    if (record.TransactionId == transaction_id &&
        record.GameSessionGenerationId == game_session_generation_id)
      return &record;
  }
  return nullptr;
}

void RequireServiceIdentity(std::string_view transaction_id, std::string_view service_stable_id) {
  RequireArgument(!IsBlank(transaction_id), "transactionId", "SERVICE_TRANSACTION_IDENTITY_REQUIRED");
  RequireArgument(!IsBlank(service_stable_id), "serviceStableId", "SERVICE_TRANSACTION_IDENTITY_REQUIRED");
}

void CountService(VuldoUniversalRuleStateV01& engines, std::string_view service_stable_id, bool committed) {
  // Indexing creates the entry before the test, so a service whose first purchase is refused
  // appears with a count of 0.
  std::int32_t& count = engines.ServiceTransactions[std::string(service_stable_id)];
  if (committed) ++count;
}

struct StateTransition {
  bool Committed = false;
  std::string Previous;
  std::string Current;
};

// The compare-and-set shared by quest and campaign states.
StateTransition MoveState(VuldoTextStateMapV01& states, std::string_view id,
                          std::optional<std::string_view> expected, std::string_view destination) {
  const auto stored = states.find(std::string(id));
  StateTransition transition;
  // An id not stored yet reads as UNSTARTED, so a first move must expect that word. The text is
  // copied here, before the insert below replaces the stored value.
  transition.Previous = stored == states.end() ? VuldoUniversalRuleStateV01::Unstarted : stored->second;
  // With no expected state nothing moves and the call reports the current one. For an absent id,
  // expected UNSTARTED and destination ACTIVE store ACTIVE with Previous UNSTARTED; repeating the
  // same call finds ACTIVE and is refused without a write.
  if (expected && *expected == transition.Previous) {
    states.insert_or_assign(std::string(id), std::string(destination));
    transition.Committed = true;
    transition.Current = std::string(destination);
  } else {
    transition.Current = transition.Previous;
  }
  return transition;
}

}  // namespace

namespace VuldoUniversalServiceRuntimeV01 {

VuldoUniversalServiceTransactionV01 Purchase(VuldoUniversalRuleStateV01& engines,
                                             std::string_view transaction_id,
                                             std::string_view service_stable_id,
                                             VuldoUniversalServiceKindV01 kind, std::uint32_t price,
                                             std::uint32_t current_gold,
                                             std::int64_t game_session_generation_id) {
  RequireServiceIdentity(transaction_id, service_stable_id);
  // A repeat answers with the first record, refusals included: after INSUFFICIENTGOLD the same id
  // stays refused in this session even if the gold is there now. Credit searches the same history,
  // so a sale and a purchase must not share an id.
  if (const auto* earlier = FindService(engines, transaction_id, game_session_generation_id)) return *earlier;

  const VuldoP27TransactionResult gold = VuldoP27ServiceAuthorityV01::CommitGold(current_gold, price);
  const bool committed = gold.Disposition == VuldoP27TransactionDisposition::Committed;
  VuldoUniversalServiceTransactionV01 record;
  record.TransactionId = std::string(transaction_id);
  record.Kind = kind;
  record.ServiceStableId = std::string(service_stable_id);
  record.Price = price;
  record.GoldBefore = current_gold;
  record.GoldAfter = gold.GoldAfter;
  record.Committed = committed;
  record.ResultCode = committed ? "COMMITTED" : "INSUFFICIENTGOLD";
  record.GameSessionGenerationId = game_session_generation_id;
  engines.ServiceHistory.push_back(record);
  CountService(engines, service_stable_id, committed);
  return record;
}

VuldoUniversalServiceTransactionV01 Credit(VuldoUniversalRuleStateV01& engines,
                                           std::string_view transaction_id,
                                           std::string_view service_stable_id, std::uint32_t proceeds,
                                           std::uint32_t current_gold,
                                           std::int64_t game_session_generation_id) {
  RequireServiceIdentity(transaction_id, service_stable_id);
  if (const auto* earlier = FindService(engines, transaction_id, game_session_generation_id)) return *earlier;

  VuldoUniversalServiceTransactionV01 record;
  record.TransactionId = std::string(transaction_id);
  record.Kind = VuldoUniversalServiceKindV01::InventorySale;
  record.ServiceStableId = std::string(service_stable_id);
  record.Price = proceeds;
  record.GoldBefore = current_gold;
  record.GameSessionGenerationId = game_session_generation_id;
  // Compares with the room left, since adding first could wrap round. At 4294967290 gold the room
  // is 5: proceeds of 5 are credited, 6 are refused.
  if (proceeds > std::numeric_limits<std::uint32_t>::max() - current_gold) {
    record.GoldAfter = current_gold;
    record.ResultCode = "GOLD_LIMIT_EXCEEDED";
    // Unlike a refused purchase, this record is neither stored nor counted, so the same id can be
    // tried again once there is room.
    return record;
  }
  record.GoldAfter = current_gold + proceeds;
  record.Committed = true;
  record.ResultCode = "COMMITTED";
  engines.ServiceHistory.push_back(record);
  CountService(engines, service_stable_id, true);
  return record;
}

}  // namespace VuldoUniversalServiceRuntimeV01

namespace VuldoDialogueStateRuntimeV01 {

VuldoDialogueTransitionV01 Set(VuldoUniversalRuleStateV01& engines, std::string_view transaction_id,
                               std::string_view variable_id, std::string_view value) {
  RequireArgument(!IsBlank(transaction_id), "transactionId", "DIALOGUE_TRANSACTION_IDENTITY_REQUIRED");
  RequireArgument(!IsBlank(variable_id), "variableId", "DIALOGUE_TRANSACTION_IDENTITY_REQUIRED");
  // Looked up before the write, which would replace the previous value. An unknown variable leaves
  // PreviousValue at its default.
  const auto stored = engines.DialogueVariables.find(std::string(variable_id));
  VuldoDialogueTransitionV01 transition;
  transition.TransactionId = std::string(transaction_id);
  transition.VariableId = std::string(variable_id);
  if (stored != engines.DialogueVariables.end()) transition.PreviousValue = stored->second;
  transition.CurrentValue = std::string(value);
  // There is no expected value to meet, so each call that passes the checks above commits. The
  // transaction id is only echoed: a repeat writes again.
  transition.Committed = true;
  engines.DialogueVariables.insert_or_assign(std::string(variable_id), std::string(value));
  return transition;
}

}  // namespace VuldoDialogueStateRuntimeV01

namespace VuldoQuestStateRuntimeV01 {

VuldoQuestTransitionResultV01 Transition(VuldoUniversalRuleStateV01& engines, std::string_view quest_id,
                                         std::optional<std::string_view> expected_state,
                                         std::string_view destination_state) {
  if (IsBlank(quest_id) || IsBlank(destination_state))
    return {false, "QUEST_IDENTITY_REQUIRED", std::string(quest_id), "", ""};
  StateTransition moved = MoveState(engines.QuestStates, quest_id, expected_state, destination_state);
  return {moved.Committed, moved.Committed ? "QUEST_STATE_COMMITTED" : "QUEST_STATE_PRECONDITION_FAILED",
          std::string(quest_id), std::move(moved.Previous), std::move(moved.Current)};
}

}  // namespace VuldoQuestStateRuntimeV01

namespace VuldoCampaignStateRuntimeV02 {

VuldoCampaignTransitionResultV02 Transition(VuldoUniversalRuleStateV01& engines, std::string_view state_id,
                                            std::optional<std::string_view> expected_state,
                                            std::string_view destination_state) {
  if (IsBlank(state_id) || IsBlank(destination_state))
    return {false, "CAMPAIGN_IDENTITY_REQUIRED", std::string(state_id), "", ""};
  // Campaign states live in their own map, so a quest and a campaign state may bear the same id.
  StateTransition moved = MoveState(engines.CampaignStates, state_id, expected_state, destination_state);
  return {moved.Committed,
          moved.Committed ? "CAMPAIGN_STATE_COMMITTED" : "CAMPAIGN_STATE_PRECONDITION_FAILED",
          std::string(state_id), std::move(moved.Previous), std::move(moved.Current)};
}

}  // namespace VuldoCampaignStateRuntimeV02

namespace VuldoCinematicQueueRuntimeV01 {

bool Enqueue(VuldoUniversalRuleStateV01& engines, const VuldoCinematicQueueEntryV01& entry) {
  if (IsBlank(entry.EventId)) return false;
  // Consumed entries count as well, so an event already taken is not queued again in that session.
  // The character generation is not compared.
  const bool queued = std::any_of(engines.CinematicEvents.begin(), engines.CinematicEvents.end(),
                                  [&](const VuldoCinematicQueueEntryV01& held) {
                                    return held.EventId == entry.EventId &&
                                           held.GameSessionGenerationId == entry.GameSessionGenerationId;
                                  });
  if (queued) return false;
  engines.CinematicEvents.push_back(entry);
  return true;
}

std::optional<VuldoCinematicQueueEntryV01> TakeNext(VuldoUniversalRuleStateV01& engines,
                                                    std::int64_t game_session_generation_id,
                                                    std::int64_t character_generation_id) {
  const auto ours = [&](const VuldoCinematicQueueEntryV01& entry) {
    return entry.GameSessionGenerationId == game_session_generation_id &&
           entry.CharacterGenerationId == character_generation_id;
  };
  // Waiting entries of another session or character are removed, even when this call then returns
  // nothing. Consumed ones stay, whoever they belong to, since Enqueue needs them to recognise a
  // repeat.
  std::erase_if(engines.CinematicEvents,
                [&](const VuldoCinematicQueueEntryV01& entry) { return !entry.Consumed && !ours(entry); });
  for (auto& entry : engines.CinematicEvents) {
    if (entry.Consumed || !ours(entry)) continue;
    // Marked in the list before the copy is made, so the returned entry also reads as consumed.
    entry.Consumed = true;
    return entry;
  }
  return std::nullopt;
}

}  // namespace VuldoCinematicQueueRuntimeV01

namespace VuldoUniversalInteractionRuntimeV01 {

bool Transition(VuldoUniversalRuleStateV01& engines, std::string_view interaction_stable_id,
                VuldoUniversalInteractionKindV01 kind, std::int64_t map_generation_id,
                std::string_view expected_state, std::string_view destination_state) {
  VuldoUniversalInteractionStateV01 fresh;
  fresh.StableId = std::string(interaction_stable_id);
  fresh.Kind = kind;
  fresh.OwningMapGenerationId = map_generation_id;
  // The first call for an id stores an entry in the INITIAL state, and it stays even if the checks
  // below refuse. That call also fixes the kind and map generation, because try_emplace leaves an
  // existing entry as it is.
  auto [entry, created] =
      engines.Interactions.try_emplace(std::string(interaction_stable_id), std::move(fresh));
  VuldoUniversalInteractionStateV01& interaction = entry->second;
  // A new lock with expected INITIAL and destination OPEN moves to OPEN and its sequence goes from
  // 0 to 1; the same call again finds OPEN and returns false with the sequence still 1.
  if (interaction.Kind != kind || interaction.OwningMapGenerationId != map_generation_id ||
      interaction.State != expected_state)
    return false;
  interaction.State = std::string(destination_state);
  ++interaction.TransactionSequence;
  return true;
}

}  // namespace VuldoUniversalInteractionRuntimeV01

}  // namespace vuldo
