/*
 * Draws an artifact rumour from a seeded generator and packs the result into a quest offer.
 * Prepare validates its inputs, lets SelectOriginal pick an artifact, then draws the informant,
 * second province, deadline and text entries before filling the offer. These steps share one
 * generator, so the sequence of draws is part of the result: adding, removing or moving one
 * changes what a given state produces. The outcome hands back the generator state and the history
 * mask for the next request. Generate wraps Prepare for callers that treat a refusal as an error.
 */
#include "quests/artifacts/artifact_offer_generator.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/strings.h"
#include "rules/rpg/equipment.h"
#include "rules/rpg/registry.h"
#include "source/world/city_data_decoder.h"

namespace vuldo::VuldoArtifactQuestOfferGeneratorV01 {

namespace {

// Scans the whole list instead of stopping at the first match, so that a duplicate index is
// noticed. A missing index and a duplicate one raise the same code. The reference points into the
// registry.
const VuldoArtifactQuestDefinitionV01& ByTextOrder(const VuldoQuestRegistryV01& registry,
                                                   std::int32_t index) {
  const VuldoArtifactQuestDefinitionV01* found = nullptr;
  for (const auto& artifact : registry.ArtifactQuests) {
    if (artifact.TextOrderIndex != index) continue;
    RequireOperation(found == nullptr, "ARTIFACT_QUEST_TEXT_ORDER_NOT_UNIQUE:{}", index);
    found = &artifact;
  }
  RequireOperation(found != nullptr, "ARTIFACT_QUEST_TEXT_ORDER_NOT_UNIQUE:{}", index);
  return *found;
}

// An absent class set means no class restriction, while a present but empty one passes here and
// leaves no artifact eligible. Ids in the set must exist in the registry. An origin province is
// optional, but must lie in 0 to 8 when given.
void ValidateRequest(const VuldoQuestRegistryV01& registry, const VuldoArtifactQuestGenerationRequestV01& r) {
  RequireData(!IsBlank(r.QuestInstanceId) && r.WorldMinutes >= 0 && !IsBlank(r.OriginLocationId) &&
                  !IsBlank(r.OriginMapId) && !IsBlank(r.GiverRoleId) && !IsBlank(r.SpeakerName) &&
                  !IsBlank(r.RumorSpeakerName),
              "ARTIFACT_QUEST_GENERATION_REQUEST_INVALID");
  r.DialogueContext.Validate();
  bool ok = !r.OriginProvinceIndex || (*r.OriginProvinceIndex >= 0 && *r.OriginProvinceIndex <= 8);
  if (r.ClassEligibleArtifactIds)
    for (const auto& id : *r.ClassEligibleArtifactIds)
      ok = ok && std::ranges::any_of(registry.ArtifactQuests,
                                     [&](const auto& a) { return a.ArtifactStableId == id; });
  RequireData(ok, "ARTIFACT_SELECTION_CONTEXT_INVALID");
}

// Works on a copy and sorts it, so that a drawn index means the same informant whatever order the
// caller used.
std::vector<VuldoArtifactQuestInformantV01> SortedInformants(
    const VuldoArtifactQuestGenerationRequestV01& r) {
  auto informants = r.EligibleInformants;
  for (const auto& informant : informants) informant.Validate();
  std::ranges::sort(informants, [](const auto& a, const auto& b) {
    return a.SourceRowIndex != b.SourceRowIndex ? a.SourceRowIndex < b.SourceRowIndex : a.MapId < b.MapId;
  });
  // Compares all pairs because sorting by row does not bring equal maps together: rows 1, 2 and 3
  // with maps A, B and A repeat A without being neighbours.
  for (std::size_t i = 0; i < informants.size(); ++i)
    for (std::size_t j = i + 1; j < informants.size(); ++j)
      RequireData(informants[i].MapId != informants[j].MapId &&
                      informants[i].SourceRowIndex != informants[j].SourceRowIndex,
                  "ARTIFACT_INFORMANT_SOURCE_POOL_DUPLICATED");
  return informants;
}

std::string ProvinceName(const VuldoWorldLocationRegistryV02& locations, std::int32_t index) {
  const auto found =
      std::ranges::find(locations.Provinces, index, &VuldoProvinceDefinitionV01::ProvinceIndex);
  RequireData(found != locations.Provinces.end(), "ARTIFACT_QUEST_PROVINCE_UNKNOWN:{}", index);
  return found->SourceName;
}

// Reports the state and count reached so far, so draws spent before a refusal still show in the
// outcome.
VuldoArtifactQuestGenerationOutcomeV01 Refusal(const VuldoQuestRngV01& rng, std::uint16_t mask,
                                               std::string_view code) {
  return {std::nullopt, rng.State, rng.ConsumptionCount, mask, std::string(code)};
}

}  // namespace

// The same inn and province give the same seed, and so the same inputs to the name generator.
std::string SourceInformantName(std::int32_t origin_province_index, std::uint32_t inn_identity,
                                VuldoCitizenNameRuntimeV01::NameChunks chunks) {
  RequireInRange(origin_province_index >= 0 && origin_province_index <= 8, "originProvinceIndex");
  RequireArgument(!chunks.empty(), "originalNameChunks");
  // A rotation keeps the top three bits instead of losing them: 0x20000001 becomes 0x00000009.
  const std::uint32_t seed = std::rotl(inn_identity, 3);
  if (origin_province_index == 8)
    return VuldoCitizenNameRuntimeV01::GenerateQuestCreatureName(8, seed, chunks);
  return VuldoCitizenNameRuntimeV01::GenerateHumanName(origin_province_index,
                                                       VuldoCitizenDialogueGenderV01::Male, seed, chunks);
}

OrderedSet<std::string> OriginalClassEligibleArtifacts(const VuldoQuestRegistryV01& registry,
                                                       const VuldoGlobalRpgRegistryV01& rules,
                                                       std::int32_t class_id) {
  static_cast<void>(rules.Class(class_id));
  RequireInRange(class_id >= 0 && class_id <= 255, "classId");
  VuldoGlobalRpgStateV01 character;
  character.ClassId = class_id;
  OrderedSet<std::string> eligible;
  for (const auto& artifact : registry.ArtifactQuests) {
    // Ids above 136 skip the equipment test; the rest fit the byte-sized fields filled below.
    bool usable = artifact.ArtifactId > 136;
    if (!usable) {
      // A throwaway item that exists to put the question to CanEquip. Its condition is 1 of 1 so
      // that it is not presented as worn out, and the rejection text is dropped.
      VuldoRpgItemStateV01 item;
      item.StableInstanceId = "ARTIFACT-ELIGIBILITY";
      item.OriginalCategory = VuldoRpgItemCategoryV01::ConstructedMagicItem;
      item.ArtifactId = static_cast<std::uint8_t>(artifact.ArtifactId);
      item.OriginalTypeId = static_cast<std::uint8_t>(artifact.ArtifactId);
      item.CurrentCondition = 1;
      item.MaximumCondition = 1;
      std::string rejection;
      usable = VuldoEquipmentRuntimeV01::CanEquip(rules, character, item, rejection);
    }
    if (usable) eligible.insert(artifact.ArtifactStableId);
  }
  return eligible;
}

// The returned mask includes the chosen artifact's bit, so the caller must store it for the next
// selection. With no choice it returns the mask as it stands, which is 0 if the history was
// cleared on the way.
VuldoArtifactQuestSelectionV01 SelectOriginal(VuldoQuestRngV01& rng, std::uint16_t history_mask,
                                              const std::function<bool(std::int32_t)>& eligible) {
  std::int32_t tries = 50;
  std::int32_t resets = 0;
  std::uint16_t mask = history_mask;
  while (true) {
    // Sixteen candidates match the sixteen bits of the mask: candidate 5 tests bit 0x0020.
    const std::int32_t candidate = rng.NextUInt16() % 16;
    const auto bit = static_cast<std::uint16_t>(1u << candidate);
    if (mask & bit) {
      // With a mask of 0xFFFF, 49 hits bring tries from 50 to 1, the 50th clears the mask, and the
      // 51st draw decides. Tries stays at 1 here, so a refusal by the predicate on that draw ends
      // the search. An empty mask cannot be hit, so there is at most one reset.
      if (tries == 1) {
        mask = 0;
        ++resets;
      } else {
        --tries;
      }
      continue;
    }
    // The predicate is asked only about candidates outside the history. A refused candidate is not
    // marked, so it can be drawn again and cost another try.
    if (eligible(candidate)) return {candidate, static_cast<std::uint16_t>(mask | bit), resets};
    if (--tries == 0) return {std::nullopt, mask, resets};
  }
}

VuldoArtifactQuestGenerationOutcomeV01 Prepare(const VuldoQuestRegistryV01& registry,
                                               const VuldoWorldLocationRegistryV02& locations,
                                               const VuldoArtifactQuestGenerationRequestV01& request) {
  registry.Validate();
  VuldoCityData65DecoderV01::Validate(locations);
  ValidateRequest(registry, request);
  VuldoQuestRngV01 rng(request.QuestRngState);
  // Returns before the first draw, with the history mask unchanged.
  if (request.HasHeldArtifact) return Refusal(rng, request.SelectionHistoryMask, BlockedByHeldArtifact);

  // The predicate looks the artifact up by text order, so a registry lacking a drawn index raises
  // an error instead of using up a try.
  const auto selection = SelectOriginal(rng, request.SelectionHistoryMask, [&](std::int32_t index) {
    const auto& artifact = ByTextOrder(registry, index);
    return !request.UnavailableArtifactIds.contains(artifact.ArtifactStableId) &&
           (!request.ClassEligibleArtifactIds ||
            request.ClassEligibleArtifactIds->contains(artifact.ArtifactStableId));
  });
  if (!selection.TextOrderIndex) return Refusal(rng, selection.HistoryMask, SelectionExhausted);
  const auto& d = ByTextOrder(registry, *selection.TextOrderIndex);
  // The refused artifact stays marked in the returned mask, so it counts as used although no offer
  // was made. A request without an origin province does not match and goes on.
  if (request.OriginProvinceIndex == d.FirstProvinceIndex)
    return Refusal(rng, selection.HistoryMask, RejectedInHomeProvince);

  const auto informants = SortedInformants(request);
  const VuldoArtifactQuestInformantV01* informant = nullptr;
  // With an empty list this draw is skipped and the request's own speaker, map and role are used
  // below.
  if (!informants.empty())
    informant = &informants[static_cast<std::size_t>(
        rng.NextOriginalRangeExclusive(0, static_cast<std::int32_t>(informants.size())))];
  // A generator at state 0 draws province 0 for ever; the search stops like the other searches.
  std::int32_t second_province = -1;
  // Draws from 0 to 7, so province 8 cannot come up here. A draw equal to the first province is
  // repeated, which makes the number of draws vary.
  for (int draw = 0; draw < 65536 && second_province < 0; ++draw) {
    const std::int32_t value = rng.NextUInt16() % 8;
    if (value != d.FirstProvinceIndex) second_province = value;
  }
  RequireData(second_province >= 0, "ARTIFACT_SECOND_PROVINCE_SELECTION_DID_NOT_TERMINATE");
  const std::int32_t deadline_days =
      rng.NextOriginalRangeExclusive(d.DeadlineMinimumDays, d.DeadlineMaximumDaysExclusive);

  // An informant brings a dialogue context of their own, which replaces the request's; the tokens
  // below are then written over that copy.
  auto context = informant ? informant->DialogueContext : request.DialogueContext;
  SetArtifactDialogueValue(context, "%an", informant ? informant->SpeakerName : request.SpeakerName);
  SetArtifactDialogueValue(context, "%art", d.ArtifactName);
  SetArtifactDialogueValue(context, "%arc", d.ArtifactName);
  // Removes whatever the copied context held for these two tokens, so that the offer's snapshot
  // carries neither a value nor a gender for them.
  for (const char* token : {"%amn", "%adn"}) {
    context.Values.erase(std::string(token));
    context.Genders.erase(std::string(token));
  }
  SetArtifactDialogueValue(context, "%mpr", ProvinceName(locations, d.FirstProvinceIndex));
  SetArtifactDialogueValue(context, "%apr", ProvinceName(locations, second_province));
  // The three tokens carry the same price, equal to the offer's OfferPriceGold.
  for (const char* token : {"%oap", "%ap", "%nap"})
    SetArtifactDialogueValue(context, token, std::to_string(d.OfferPriceGold));
  SetArtifactDialogueValue(context, "%dit", std::to_string(deadline_days));

  // Drawn after the deadline and before the offer entry. The ordinals are stored in the offer, so
  // they must keep pointing at the same registry entries.
  const std::int32_t rumor_ordinal =
      rng.NextOriginalRangeExclusive(0, static_cast<std::int32_t>(d.RumorEntries.size()));
  // Gives 0, 1 or 2, so the definition needs at least three initial offer entries; with fewer, the
  // at() call below can throw.
  const std::int32_t offer_ordinal = rng.NextUInt16() % 3;
  // Resolves both entries against the finished context, so the tokens must be set before this
  // point. The offer carries the ordinals and the context, not the resolved text.
  context.Resolve(d.RumorEntries.at(static_cast<std::size_t>(rumor_ordinal)), rng.State);
  context.Resolve(d.InitialOfferSourceEntries.at(static_cast<std::size_t>(offer_ordinal)), rng.State);

  // A day is 1440 minutes: 30 days from minute 10000 gives 10000 + 43200 = 53200.
  const std::int64_t deadline =
      CheckedAdd(request.WorldMinutes, CheckedMultiply(std::int64_t{deadline_days}, std::int64_t{1440}));
  VuldoGeneratedQuestOfferV01 offer;
  offer.QuestInstanceId = request.QuestInstanceId;
  offer.DefinitionId = d.QuestId;
  offer.Family = VuldoQuestFamilyV01::Artifact;
  // Records which way the offer was made: 2 with an informant, 1 without. The identity code on the
  // next line is 0 in the second case.
  offer.ArtifactDungeonAllocationVersion = informant ? 2 : 1;
  offer.OriginalGeneratedIdentityCode = informant ? informant->SourceBuildingRecordIdentity : 0;
  offer.SourceProvinceIndex = d.FirstProvinceIndex;
  offer.ArtifactSecondProvinceIndex = second_province;
  offer.OriginLocationId = request.OriginLocationId;
  offer.OriginMapId = informant ? informant->MapId : request.OriginMapId;
  offer.GiverRoleId = informant ? informant->RoleId : request.GiverRoleId;
  offer.SpeakerName = informant ? informant->SpeakerName : request.SpeakerName;
  offer.RumorSpeakerName = request.RumorSpeakerName;
  offer.TargetItemId = d.ArtifactStableId;
  offer.UniqueRewardId = d.ArtifactStableId;
  offer.ArtifactMapItemId = d.MapItemId;
  offer.DeadlineWorldMinutes = deadline;
  offer.RewardGold = 0;
  offer.OfferPriceGold = d.OfferPriceGold;
  // Keeps the state from before the selection beside the final one, so the offer records both ends
  // of its draws.
  offer.QuestRngPrestate = request.QuestRngState;
  offer.QuestRngState = rng.State;
  offer.QuestRngConsumptionCount = rng.ConsumptionCount;
  offer.RumorEntryOrdinal = rumor_ordinal;
  offer.OfferEntryOrdinal = offer_ordinal;
  offer.DialogueContext = std::move(context);
  return {std::move(offer), rng.State, rng.ConsumptionCount, selection.HistoryMask,
          std::string(ContactRevealed)};
}

// A thrown refusal carries the code alone, and an offer does not include the new history mask.
// Callers that must store the mask, or the state after a refusal, need Prepare.
VuldoGeneratedQuestOfferV01 Generate(const VuldoQuestRegistryV01& registry,
                                     const VuldoWorldLocationRegistryV02& locations,
                                     const VuldoArtifactQuestGenerationRequestV01& request) {
  auto outcome = Prepare(registry, locations, request);
  if (!outcome.Offer) Throw(ErrorKind::InvalidData, outcome.Code);
  return std::move(*outcome.Offer);
}

// A slot with no match, or with two, is an invalid-operation error. A single match that fails the
// tests further down is invalid data.
const VuldoWorldLocationDefinitionV02& RequireArtifactDungeon(const VuldoWorldLocationRegistryV02& locations,
                                                              std::int32_t province_index,
                                                              std::int32_t source_slot) {
  const VuldoWorldLocationDefinitionV02* found = nullptr;
  for (const auto& location : locations.Locations) {
    // Bootstrap locations are passed over first, so one that shares the province and slot does not
    // count as a duplicate.
    if (location.IsBootstrapLocation || location.ProvinceIndex != province_index ||
        location.SourceSlot != source_slot)
      continue;
    RequireOperation(found == nullptr, "ARTIFACT_QUEST_DUNGEON_NOT_UNIQUE:P{:02}:S{:02}", province_index,
                     source_slot);
    found = &location;
  }
  RequireOperation(found != nullptr, "ARTIFACT_QUEST_DUNGEON_NOT_UNIQUE:P{:02}:S{:02}", province_index,
                   source_slot);
  // The slot range is tested after the lookup: an existing place in slot 10 fails here, while an
  // empty slot has already failed above. Province 3 with slot 36 would be reported as P03:S36.
  RequireData(found->Active() && found->HiddenCoordinateCandidate && found->SourceName.empty() &&
                  found->LocationClass == VuldoWorldLocationClassV02::DungeonOrSpecial && source_slot >= 34 &&
                  source_slot <= 47,
              "ARTIFACT_QUEST_DUNGEON_BINDING_INVALID:P{:02}:S{:02}", province_index, source_slot);
  return *found;
}

// The gender belonged to the replaced value, so keeping it could pair the new text with the wrong
// one.
void SetArtifactDialogueValue(VuldoQuestDialogueContextSnapshotV01& context, const std::string& token,
                              std::string value) {
  context.Values[token] = std::move(value);
  context.Genders.erase(token);
}

}  // namespace vuldo::VuldoArtifactQuestOfferGeneratorV01
