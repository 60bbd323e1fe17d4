/*
 * Decides whether a quest offer, or a request to generate one, is complete and consistent enough
 * to use. Offer validation runs from general to specific: common fields and deadline, dialogue
 * context, definition in the registry, then the rules of the family. Each stage throws its own
 * code, so the first failing stage determines what the caller sees, and later stages rely on what
 * earlier ones established.
 */
#include "quests/generated/generated_quest_offer.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "quests/registry/quest_registry.h"

namespace vuldo {

namespace {

// Both ends are included, and the 64-bit parameters let narrower fields be compared without loss.
bool InRange(std::int64_t value, std::int64_t low, std::int64_t high) {
  return value >= low && value <= high;
}

// An artifact offer only needs a known id. A generated family must also match the offer's family
// and have all three permission flags set.
bool ActiveFamilyFor(const VuldoQuestRegistryV01& registry, const VuldoGeneratedQuestOfferV01& offer) {
  if (offer.Family == VuldoQuestFamilyV01::Artifact)
    return std::ranges::any_of(registry.ArtifactQuests,
                               [&](const auto& a) { return a.QuestId == offer.DefinitionId; });
  return std::ranges::any_of(registry.GeneratedFamilies, [&](const auto& f) {
    return f.FamilyId == offer.DefinitionId && f.Family == offer.Family && f.ActiveOriginalFamily &&
           f.ProductBindingAllowed && f.SaveStateAllowed;
  });
}

void ValidateWorldBinding(const VuldoGeneratedQuestOfferV01& offer) {
  using enum VuldoGeneratedQuestObjectiveKindV01;
  const auto kind = offer.ObjectiveKind;
  bool ok = !IsBlank(offer.OriginMapId) && !IsBlank(offer.TargetMapId) && !IsBlank(offer.TargetSpeakerName) &&
            InRange(offer.SourceDestinationSlot, 0, 47) && InRange(offer.SourceProvinceIndex, 0, 8) &&
            offer.SourceTargetRowIndex >= 0 && InRange(offer.SourceTargetTypeId, 0, 255) && kind != None;
  // The objective decides which target must be identified: building errands need a building
  // instance, while capture, rescue and defeat need an actor with an entity id of 0 or more. Other
  // kinds need neither.
  if (kind == DeliverToTargetBuilding || kind == RetrieveFromTargetBuilding || kind == EscortToTargetBuilding)
    ok = ok && !IsBlank(offer.TargetBuildingInstanceId);
  if (kind == CaptureTargetActor || kind == RescueTargetActor || kind == DefeatTargetActor)
    ok = ok && !IsBlank(offer.TargetActorId) && offer.TargetActorEntityId >= 0;
  RequireData(ok, "GENERATED_QUEST_STABLE_WORLD_BINDING_REQUIRED");
}

void ValidateArtifactOffer(const VuldoQuestRegistryV01& registry, const VuldoGeneratedQuestOfferV01& offer) {
  const std::int32_t version = offer.ArtifactDungeonAllocationVersion;
  bool ok = !IsBlank(offer.OriginMapId) && !IsBlank(offer.UniqueRewardId) && InRange(version, 0, 2);
  // Version 0 names both dungeons and their maps up front. Versions 1 and 2 carry only two
  // different provinces, and all four location and map ids must still be empty, so a half-placed
  // offer is rejected.
  if (version == 0) {
    ok = ok && !IsBlank(offer.SecondaryDestinationLocationId) && !IsBlank(offer.TargetMapId) &&
         !IsBlank(offer.SecondaryTargetMapId);
  } else {
    ok = ok && InRange(offer.SourceProvinceIndex, 0, 7) && InRange(offer.ArtifactSecondProvinceIndex, 0, 7) &&
         offer.SourceProvinceIndex != offer.ArtifactSecondProvinceIndex &&
         offer.DestinationLocationId.empty() && offer.TargetMapId.empty() &&
         offer.SecondaryDestinationLocationId.empty() && offer.SecondaryTargetMapId.empty();
  }
  // The offer ordinal has only an upper bound here because Validate has already refused negative
  // values.
  ok = ok && !IsBlank(offer.RumorSpeakerName) && !IsBlank(offer.ArtifactMapItemId) &&
       offer.OfferPriceGold >= 1 && offer.RewardGold == 0 && InRange(offer.RumorEntryOrdinal, 0, 2) &&
       offer.OfferEntryOrdinal < 3;
  RequireData(ok, "ARTIFACT_QUEST_TWO_DUNGEON_OFFER_REQUIRED");
  // The lookup comes after the registry check in Validate, so the definition is known to exist.
  // Version 0 offers are not compared with its province.
  if (version >= 1)
    RequireData(registry.Artifact(offer.DefinitionId).FirstProvinceIndex == offer.SourceProvinceIndex,
                "ARTIFACT_QUEST_FIRST_PROVINCE_AUTHORITY_MISMATCH");
}

}  // namespace

bool QuestDeadlinePassed(VuldoQuestFamilyV01 family, const std::optional<std::int64_t>& deadline,
                         std::int64_t world_minutes) {
  if (!deadline) return false;
  // The deadline minute itself still counts as open for tavern work but as passed for other
  // families. With a deadline of 720, minute 720 is too late for a palace quest, while a tavern
  // quest runs out at 721.
  return family == VuldoQuestFamilyV01::TavernWork ? *deadline < world_minutes : world_minutes >= *deadline;
}

void VuldoGeneratedQuestOfferV01::Validate(const VuldoQuestRegistryV01& registry,
                                           std::int64_t world_minutes) const {
  const bool artifact = Family == VuldoQuestFamilyV01::Artifact;
  const bool ok = !IsBlank(QuestInstanceId) && !IsBlank(DefinitionId) &&
                  (!IsBlank(DestinationLocationId) || (artifact && ArtifactDungeonAllocationVersion >= 1)) &&
                  !IsBlank(OriginLocationId) && !IsBlank(GiverRoleId) && !IsBlank(SpeakerName) &&
                  InRange(SourceTypeIndex, 0, 6) && InRange(SourceCandidatePoolIndex, 0, 7) &&
                  RouteDays >= 0 && RewardGold >= 0 && OfferEntryOrdinal >= 0 &&
                  !QuestDeadlinePassed(Family, DeadlineWorldMinutes, world_minutes);
  RequireData(ok, "GENERATED_QUEST_OFFER_INVALID");
  // This must come before the dereference on the next line, since the context is optional.
  RequireData(DialogueContext.has_value(), "QUEST_DIALOGUE_CONTEXT_SNAPSHOT_INVALID");
  DialogueContext->Validate();
  RequireData(ActiveFamilyFor(registry, *this), "GENERATED_QUEST_DEFINITION_UNKNOWN");
  if (Family == VuldoQuestFamilyV01::Palace || Family == VuldoQuestFamilyV01::TavernWork)
    ValidateWorldBinding(*this);
  if (artifact) ValidateArtifactOffer(registry, *this);
}

namespace VuldoGeneratedQuestOfferGeneratorV01 {

void ValidateGenerationRequest(const VuldoQuestRegistryV01& registry,
                               const VuldoGeneratedQuestGenerationRequestV01& request) {
  registry.Validate();
  // At least one candidate is required, whereas an empty list of reserved dungeons passes because
  // all_of is true for no elements. Reserved indices run from 2 to 15.
  const bool ok = !IsBlank(request.QuestInstanceId) && request.WorldMinutes >= 0 &&
                  request.DisplayLevel >= 1 && !request.EligibleCandidates.empty() &&
                  std::ranges::all_of(request.ReservedLocalDungeonIndices,
                                      [](std::int32_t i) { return InRange(i, 2, 15); }) &&
                  !IsBlank(request.OriginLocationId) && !IsBlank(request.OriginMapId) &&
                  !IsBlank(request.GiverRoleId) && !IsBlank(request.SpeakerName) &&
                  InRange(request.OriginProvinceIndex, 0, 8) && InRange(request.OriginSourceSlot, 0, 31) &&
                  InRange(request.PlayerClassCode, 0, 255) &&
                  request.Admission == VuldoGeneratedQuestAdmissionV01::RandomSelector &&
                  InRange(request.RewardContextIndex, 0, 2);
  RequireData(ok, "GENERATED_QUEST_GENERATION_REQUEST_INVALID");
  request.DialogueContext.Validate();
  for (const auto& candidate : request.EligibleCandidates) candidate.Validate();
  // The family is tested last, so an unsupported family is reported only when the rest of the
  // request is valid.
  RequireData(
      request.Family == VuldoQuestFamilyV01::Palace || request.Family == VuldoQuestFamilyV01::TavernWork,
      "GENERATED_QUEST_GENERATOR_FAMILY_UNSUPPORTED");
}

}  // namespace VuldoGeneratedQuestOfferGeneratorV01
}  // namespace vuldo
