// The quest rules: one quest event applied to the saved quest state and the journal as one all-or-nothing
// transaction.
//
// The main campaign, palace and tavern work quests and artifact quests share the one state. `Handle` works on
// copies and publishes them only when the result commits; a rejected event, an event that needs more input
// and a failure all leave the live state and journal as they were (the registry initialisation of the state
// excepted). The rules never touch items, gold, actors or maps: the result lists what the shell must do. The
// registry is the loader's, which validated it; every world minute is an event, so it is not checked again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quests/quest_event.h"
#include "quests/quest_requests.h"
#include "quests/quest_runtime_state.h"
#include "quests/registry/quest_registry.h"
#include "world/journal/journal_records.h"

namespace vuldo::VuldoQuestRuntimeV01 {

inline constexpr std::string_view MainQuestId = "VULDO-MAIN-QUEST-STAFF-OF-UMBRIX-V01";
inline constexpr std::string_view CastrelPalaceLocationId = "VULDO-LOCATION-CASTREL-PALACE";
inline constexpr std::string_view GeneratedQuestContactRoleId = GeneratedQuestDestinationContactRole;
inline constexpr std::string_view GeneratedQuestCandidatesRequired = "GENERATED_QUEST_CANDIDATES_REQUIRED";
inline constexpr std::string_view GeneratedQuestStockSourceRequired = "GENERATED_QUEST_STOCK_SOURCE_REQUIRED";
inline constexpr std::string_view QuestRescueNpcRuntimeAction = "VULDO_QUEST_RESCUE_NPC_INTERACTION_V01";
inline constexpr std::string_view QuestItemAnchorRuntimeAction = "QUEST_ITEM_ANCHOR_INTERACTION_V01";
// A palace giver stays bound to a failed palace quest for 100 days.
inline constexpr std::int64_t OriginalPalaceFailureRetryMinutes = 144000;

// Validates the event, initialises the state from the registry, refuses a replayed
// transaction id, and applies the event to copies that replace the live state and journal when it commits.
VuldoQuestTransactionResultV01 Handle(const VuldoQuestRegistryV01& registry, VuldoQuestRuntimeStateV01& state,
                                      VuldoJournalStateV01& journal, const VuldoQuestEventV01& event);

// Expiry, then the handler of the event's kind, on the state and journal given.
VuldoQuestTransactionResultV01 Apply(const VuldoQuestRegistryV01& registry, VuldoQuestRuntimeStateV01& state,
                                     VuldoJournalStateV01& journal, const VuldoQuestEventV01& event);

// Expires every offered, declined, rumoured or active quest whose deadline has passed (active artifact
// quests never do), failing its journal entry. Whether any expired.
bool ExpireGeneratedQuests(const VuldoQuestRegistryV01& registry, VuldoQuestRuntimeStateV01& state,
                           VuldoJournalStateV01& journal, std::int64_t world_minutes,
                           VuldoQuestTransactionResultV01& result);

bool HasDeadlinePassed(const VuldoQuestInstanceRuntimeStateV01& quest, std::int64_t world_minutes);
bool HasDeadlinePassed(VuldoQuestFamilyV01 family, const std::optional<std::int64_t>& deadline,
                       std::int64_t world_minutes);

// The presentation side marks a text presented or an audio event finished; false when it was not pending.
bool CompleteText(VuldoQuestRuntimeStateV01& state, std::string_view event_id);
bool CompleteAudio(VuldoQuestRuntimeStateV01& state, std::string_view event_id);

// The villain's encounter of the last piece taken is still to come: each piece's may be played once.
bool KessokEncounterEligible(const VuldoMainCampaignRuntimeStateV01& campaign);
// The villain's encounter film is queued and has not yet played to its end.
bool KessokEncounterAwaitingPlayback(const VuldoQuestRuntimeStateV01& state);

}  // namespace vuldo::VuldoQuestRuntimeV01
