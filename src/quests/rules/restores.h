// Quests carried in from an imported classic save, and the load repair of artifact quest deadlines.
//
// These write straight into the game's quest state and journal: they are no transactions and give no
// result. The classic save conversion builds each offer from its classic record and passes the flags it read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/containers/ordered_map.h"
#include "quests/generated/generated_quest_offer.h"
#include "quests/quest_runtime_state.h"
#include "quests/registry/quest_registry.h"
#include "source/world/world_locations.h"
#include "world/journal/journal_records.h"

namespace vuldo::VuldoQuestRuntimeV01 {

// The game a restore writes into, at its world minute.
struct VuldoQuestRestoreTargetV01 {
  VuldoQuestRuntimeStateV01& Quests;
  VuldoJournalStateV01& Journal;
  std::int64_t WorldMinutes = 0;
};

// Invalid data "DOS_ARTIFACT_NATIVE_IDENTITY_CONFLICT", "DOS_ARTIFACT_NATIVE_PENDING_QUEST_CONFLICT" or
// "DOS_ARTIFACT_NATIVE_MAP_OWNER_CONFLICT" when the classic quest collides with the game's own.
void RestoreOriginalArtifactQuest(const VuldoQuestRegistryV01& registry, VuldoQuestRestoreTargetV01 game,
                                  const VuldoGeneratedQuestOfferV01& offer,
                                  const VuldoWorldLocationDefinitionV02* first,
                                  const VuldoWorldLocationDefinitionV02* second, bool paid, bool map_acquired,
                                  bool repeated, const std::string& hash, std::int64_t start,
                                  const std::string& journal_text,
                                  const OrderedMap<std::string, std::string>& saved_names);

// `original_lifecycle`: 1 accepted, 2 offered without an objective under way, else offered with one pending.
void RestoreOriginalCityQuest(const VuldoQuestRegistryV01& registry, VuldoQuestRestoreTargetV01 game,
                              const VuldoGeneratedQuestOfferV01& offer, std::int32_t original_lifecycle,
                              bool returning, const std::string& source_hash, std::int64_t start,
                              const std::string& journal_text);

// A failed palace quest carries the minute until which its giver stays bound.
void RestoreOriginalPalaceQuest(const VuldoQuestRegistryV01& registry, VuldoQuestRestoreTargetV01 game,
                                const VuldoGeneratedQuestOfferV01& offer, bool returning, std::int64_t start,
                                const std::string& journal_text, std::optional<std::int64_t> failed_retry_at);

// Brings a state saved before accepted artifact quests lost their deadlines to policy version 1, resuming
// the one accepted quest that expired under the old policy. Invalid data
// "ARTIFACT_DEADLINE_POLICY_VERSION_INVALID" for a version above 1.
void ReconcileArtifactInformantDeadlinesAfterLoad(VuldoQuestRuntimeStateV01& state,
                                                  VuldoJournalStateV01& journal);

}  // namespace vuldo::VuldoQuestRuntimeV01
