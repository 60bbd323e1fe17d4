// The generator of palace and tavern work quests, in two halves: the preparation decides, with the quest
// generator and the classic tables, the quest's type, destination, target, codes, deadline and reward and
// writes them into a factory record; the construction turns a factory into an offer with names and dialogue
// tokens. A settlement's stock keeps prepared factories and offers them later unchanged.
//
// The draws are the classic game's, in its order: another order or count gives other quests. Every failure
// is an invalid-data error with a code (or an overflow error) and leaves the caller's saved state alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quests/generated/generated_quest_offer.h"
#include "quests/quest_rng.h"
#include "quests/registry/quest_registry.h"

namespace vuldo {
struct VuldoGlobalRpgRegistryV01;
}

namespace vuldo::VuldoGeneratedQuestOfferGeneratorV01 {

// The eighteen class names of the rules registry by class number, for `OriginalClassNames` of a request.
std::vector<std::string> OriginalClassNames(const VuldoGlobalRpgRegistryV01& rules);

// The objective of a classic quest type; type 2 was never drawn
// ("GENERATED_QUEST_OBJECTIVE_TYPE_UNREACHABLE").
VuldoGeneratedQuestObjectiveKindV01 ObjectiveKindFor(std::int32_t source_type);

// Validates the request and prepares a factory from its quest generator state.
VuldoGeneratedQuestFactoryV01 PrepareFactory(const VuldoQuestRegistryV01& registry,
                                             const VuldoGeneratedQuestGenerationRequestV01& request);

// Prepares and constructs a fresh offer; it reports every draw of both halves.
VuldoGeneratedQuestOfferV01 Generate(const VuldoQuestRegistryV01& registry,
                                     const VuldoGeneratedQuestGenerationRequestV01& request);

// The offer of a prepared stock factory. With a preview state the local dungeon and the offer entry are drawn
// from it, and only those draws are reported.
VuldoGeneratedQuestOfferV01 PreviewPreparedFactory(const VuldoQuestRegistryV01& registry,
                                                   const VuldoGeneratedQuestGenerationRequestV01& request,
                                                   const VuldoGeneratedQuestFactoryV01& factory,
                                                   std::optional<std::uint32_t> preview_state);

// The offer of a palace quest already accepted in a classic save, built again without a draw: a local one in
// its committed dungeon (index and name), a remote one at the city its record names. Invalid data
// "DOS_PALACE_ACCEPTED_LOCAL_SOURCE_REQUIRED" or "DOS_PALACE_ACCEPTED_REMOTE_SOURCE_REQUIRED" for a factory
// of another kind.
VuldoGeneratedQuestOfferV01 RestoreCommittedPalaceFactory(
    const VuldoQuestRegistryV01& registry, const VuldoGeneratedQuestGenerationRequestV01& request,
    const VuldoGeneratedQuestFactoryV01& factory, std::optional<std::int32_t> committed_local_index,
    const std::optional<std::string>& committed_local_name);

// The candidate that a classic remote palace factory names by its destination code and target dword.
VuldoGeneratedQuestCandidateV01 ResolveOriginalRemoteCandidate(
    const VuldoGeneratedQuestGenerationRequestV01& request, const VuldoGeneratedQuestFactoryV01& factory,
    const VuldoGeneratedQuestFamilyDefinitionV01& family);

// The first index whose entry is at least a draw from 0 to the last entry.
std::int32_t SelectThresholdBand(VuldoQuestRngV01& rng, std::span<const std::int32_t> thresholds);
// Noon of the minute's day + (route days, doubled when asked, + level) days.
std::int64_t PalaceDeadline(std::int64_t world_minutes, std::int32_t level, std::int32_t route_days,
                            bool doubled);
// Level × coefficient × (route days, doubled when asked, + level).
std::int64_t PalaceDurationReward(const VuldoGeneratedQuestGenerationRequestV01& request,
                                  const VuldoGeneratedQuestCandidateV01& candidate, bool doubled,
                                  std::int32_t context_coefficient);
// One draw: the family's level band value of the level in column (value mod 3).
std::int32_t SelectLevelBandValue(VuldoQuestRngV01& rng, const VuldoGeneratedQuestFamilyDefinitionV01& family,
                                  std::int32_t level);
// Noon of the day of a world minute.
std::int64_t OriginalQuestStartNoon(std::int64_t world_minutes);
std::int32_t ClassBucket(std::int32_t class_code);
bool OddParity(std::uint32_t value);
std::int32_t SelectPalaceLevelTargetEntity(std::int32_t level, std::uint32_t state);
// (province mod 8, (slot + 1) mod 16): where the shell quotes a local rescue's first route from.
std::pair<std::int32_t, std::int32_t> LocalRescueInitialRouteTarget(std::int32_t province, std::int32_t slot);

std::uint32_t OriginalCriminalNameSeed(std::uint32_t source_seed, std::int64_t start, std::uint32_t auxiliary,
                                       std::uint32_t class_code);
std::uint32_t OriginalRecipientNameSeed(std::uint32_t source_seed, std::int64_t start,
                                        std::uint32_t auxiliary, std::uint32_t relation_word);

// The classic dialogue values that a factory's codes give: the quest type, the relation, the criminal's
// class, a tavern errand's object, and for a palace quest its mission item and opposition (from the
// candidate).
void SetOriginalGeneratedDialogueValues(const VuldoGeneratedQuestGenerationRequestV01& request,
                                        const VuldoGeneratedQuestFactoryV01& factory,
                                        const VuldoGeneratedQuestCandidateV01& candidate,
                                        VuldoQuestDialogueContextSnapshotV01& context);
// Sets a token's value and forgets any gender recorded for it.
void SetDialogueValue(VuldoQuestDialogueContextSnapshotV01& context, const std::string& token,
                      std::string value);
// "%mt": the species of a palace quest's creature, 1 to 24, through the shell's species function.
void SetOriginalCreatureSpeciesValue(VuldoQuestDialogueContextSnapshotV01& context,
                                     std::int32_t target_entity,
                                     const std::function<std::string(std::int32_t)>& species);

}  // namespace vuldo::VuldoGeneratedQuestOfferGeneratorV01
