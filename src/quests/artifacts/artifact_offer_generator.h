// The artifact rumour: which of the sixteen artifacts a tavern patron names, which informant sells its map,
// the second province, the deadline and the texts, drawn as the classic game draws them.
//
// The generator is pure apart from the quest generator state that it receives and returns in the outcome.
// A refusal is an outcome with a code and no offer; a broken request is an invalid-data error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "population/dialogue/citizen_names.h"
#include "quests/artifacts/artifact_quest_records.h"
#include "quests/quest_rng.h"
#include "quests/registry/quest_registry.h"
#include "source/world/world_locations.h"

namespace vuldo {

struct VuldoGlobalRpgRegistryV01;

namespace VuldoArtifactQuestOfferGeneratorV01 {

inline constexpr std::string_view ContactRevealed = "ARTIFACT_RUMOR_CONTACT_REVEALED";
inline constexpr std::string_view BlockedByHeldArtifact = "ARTIFACT_RUMOR_BLOCKED_BY_HELD_ARTIFACT";
inline constexpr std::string_view SelectionExhausted =
    "ARTIFACT_QUEST_ORIGINAL_FIFTY_TRY_SELECTION_EXHAUSTED";
inline constexpr std::string_view RejectedInHomeProvince = "ARTIFACT_RUMOR_REJECTED_IN_HOME_PROVINCE";

// The informant's name: a quest creature's in the central province, else a man's of the province's race.
std::string SourceInformantName(std::int32_t origin_province_index, std::uint32_t inn_identity,
                                VuldoCitizenNameRuntimeV01::NameChunks chunks);

// The artifacts a class may use: those above 136 always, the others when the class may equip them.
OrderedSet<std::string> OriginalClassEligibleArtifacts(const VuldoQuestRegistryV01& registry,
                                                       const VuldoGlobalRpgRegistryV01& rules,
                                                       std::int32_t class_id);

// The classic fifty tries: a try that hits the history takes one try, but the fiftieth clears the history and
// grants one more; a try the predicate refuses takes one try.
VuldoArtifactQuestSelectionV01 SelectOriginal(VuldoQuestRngV01& rng, std::uint16_t history_mask,
                                              const std::function<bool(std::int32_t)>& eligible);

VuldoArtifactQuestGenerationOutcomeV01 Prepare(const VuldoQuestRegistryV01& registry,
                                               const VuldoWorldLocationRegistryV02& locations,
                                               const VuldoArtifactQuestGenerationRequestV01& request);
// The prepared offer; invalid data with the outcome's code when there is none.
VuldoGeneratedQuestOfferV01 Generate(const VuldoQuestRegistryV01& registry,
                                     const VuldoWorldLocationRegistryV02& locations,
                                     const VuldoArtifactQuestGenerationRequestV01& request);

// The hidden unnamed dungeon in that province's slot; invalid data
// "ARTIFACT_QUEST_DUNGEON_BINDING_INVALID:P{province:00}:S{slot:00}" for any other place.
const VuldoWorldLocationDefinitionV02& RequireArtifactDungeon(const VuldoWorldLocationRegistryV02& locations,
                                                              std::int32_t province_index,
                                                              std::int32_t source_slot);

// Sets a token's value and forgets any gender recorded for it.
void SetArtifactDialogueValue(VuldoQuestDialogueContextSnapshotV01& context, const std::string& token,
                              std::string value);

}  // namespace VuldoArtifactQuestOfferGeneratorV01
}  // namespace vuldo
