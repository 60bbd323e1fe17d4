// The rules that move the world's scripted state (rule_state.h): paid services and credits, dialogue
// variables, quest and campaign states, queued cinematic events and world interactions.
//
// Quest, campaign and interaction states move by compare-and-set: a transition commits only when the stored
// state equals the one the caller expects, so a route cannot fire twice from the same state. Service
// transactions are idempotent within a game session. Refusals are results; only blank identities of services
// and dialogue variables are argument errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/play/universal/rule_state.h"

namespace vuldo {

struct VuldoDialogueTransitionV01 {
  std::string TransactionId;
  std::string VariableId;
  std::string PreviousValue;
  std::string CurrentValue;
  bool Committed = false;

  bool operator==(const VuldoDialogueTransitionV01&) const = default;
};

struct VuldoQuestTransitionResultV01 {
  bool Committed = false;
  std::string Code;
  std::string QuestId;
  std::string PreviousState;
  std::string CurrentState;

  bool operator==(const VuldoQuestTransitionResultV01&) const = default;
};

struct VuldoCampaignTransitionResultV02 {
  bool Committed = false;
  std::string Code;
  std::string StateId;
  std::string PreviousState;
  std::string CurrentState;

  bool operator==(const VuldoCampaignTransitionResultV02&) const = default;
};

namespace VuldoUniversalServiceRuntimeV01 {

// Charges `price` from `current_gold`. A repeated transaction id of the same session returns its first
// record. Every new record, committed or not, enters the history, and the service's count is created, rising
// by one on a commit. The caller applies `GoldAfter` when committed. Blank ids:
// "SERVICE_TRANSACTION_IDENTITY_REQUIRED".
VuldoUniversalServiceTransactionV01 Purchase(VuldoUniversalRuleStateV01& engines,
                                             std::string_view transaction_id,
                                             std::string_view service_stable_id,
                                             VuldoUniversalServiceKindV01 kind, std::uint32_t price,
                                             std::uint32_t current_gold,
                                             std::int64_t game_session_generation_id);
// Credits proceeds as an inventory sale. Gold beyond 32 bits is refused with "GOLD_LIMIT_EXCEEDED", leaving
// no history, so a retry is judged afresh.
VuldoUniversalServiceTransactionV01 Credit(VuldoUniversalRuleStateV01& engines,
                                           std::string_view transaction_id,
                                           std::string_view service_stable_id, std::uint32_t proceeds,
                                           std::uint32_t current_gold,
                                           std::int64_t game_session_generation_id);

}  // namespace VuldoUniversalServiceRuntimeV01

namespace VuldoDialogueStateRuntimeV01 {

// Always commits; the transaction id is only echoed. Blank ids: "DIALOGUE_TRANSACTION_IDENTITY_REQUIRED".
VuldoDialogueTransitionV01 Set(VuldoUniversalRuleStateV01& engines, std::string_view transaction_id,
                               std::string_view variable_id, std::string_view value);

}  // namespace VuldoDialogueStateRuntimeV01

namespace VuldoQuestStateRuntimeV01 {

// An absent expected state never matches. A refusal reports the stored state as previous and current.
VuldoQuestTransitionResultV01 Transition(VuldoUniversalRuleStateV01& engines, std::string_view quest_id,
                                         std::optional<std::string_view> expected_state,
                                         std::string_view destination_state);

}  // namespace VuldoQuestStateRuntimeV01

namespace VuldoCampaignStateRuntimeV02 {

VuldoCampaignTransitionResultV02 Transition(VuldoUniversalRuleStateV01& engines, std::string_view state_id,
                                            std::optional<std::string_view> expected_state,
                                            std::string_view destination_state);

}  // namespace VuldoCampaignStateRuntimeV02

namespace VuldoCinematicQueueRuntimeV01 {

// Refuses a blank event id and an event already queued in the same session, consumed or not.
bool Enqueue(VuldoUniversalRuleStateV01& engines, const VuldoCinematicQueueEntryV01& entry);
// Drops the unconsumed entries of other sessions or characters, then marks the first unconsumed entry of
// these ids consumed and returns a copy of it. The running game takes nothing from the queue: its three
// cinematics play from their own triggers, so a queued event is only kept and saved.
std::optional<VuldoCinematicQueueEntryV01> TakeNext(VuldoUniversalRuleStateV01& engines,
                                                    std::int64_t game_session_generation_id,
                                                    std::int64_t character_generation_id);

}  // namespace VuldoCinematicQueueRuntimeV01

namespace VuldoUniversalInteractionRuntimeV01 {

// The first touch stores the interaction in state "INITIAL", bound to the map generation, even when the
// transition then fails. A different kind, map generation or state refuses.
bool Transition(VuldoUniversalRuleStateV01& engines, std::string_view interaction_stable_id,
                VuldoUniversalInteractionKindV01 kind, std::int64_t map_generation_id,
                std::string_view expected_state, std::string_view destination_state);

}  // namespace VuldoUniversalInteractionRuntimeV01

}  // namespace vuldo
