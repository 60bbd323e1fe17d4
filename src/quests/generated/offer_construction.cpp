/*
 * Builds a quest offer from a generation request and a prepared factory record: it picks the
 * destination, fills the dialogue tokens and copies the result into the offer. Generating,
 * previewing and restoring a committed palace quest share one construction path and differ in
 * where the generator starts and whether it is drawn from. That path checks the factory against
 * the request, finds its family, chooses the target, writes the tokens and then picks the offer
 * text. The order matters, because one generator serves the dungeon draw and then the text draw,
 * and later token writers replace earlier values.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/strings.h"
#include "population/dialogue/citizen_names.h"
#include "quests/dungeon_names.h"
#include "quests/generated/generated_quest_generator.h"
#include "quests/local_dungeon_allocation.h"
#include "rules/rpg/registry.h"
#include "world/calendar/world_clock.h"

namespace vuldo::VuldoGeneratedQuestOfferGeneratorV01 {

namespace {

using Candidate = VuldoGeneratedQuestCandidateV01;
using Request = VuldoGeneratedQuestGenerationRequestV01;
using Factory = VuldoGeneratedQuestFactoryV01;
using Context = VuldoQuestDialogueContextSnapshotV01;

// Indexed by the source type index, 0 to 6. The type tests further down rely on the same
// numbering: 3 escorts, 4 captures, 5 rescues and 6 slays.
constexpr std::array<const char*, 7> OriginalQuestTypeNames{
    "deliver something", "recover something", "guard something", "escort someone",
    "capture someone",   "rescue someone",    "slay something"};
// Indexed by relation code 0 to 23, in male and female pairs. The repeated entries are words that
// serve both genders; dropping one would shift the codes after it. The person's gender itself
// comes from the factory's gender flag, not from this table.
constexpr std::array<const char*, 24> OriginalRelationNames{"heir apparent",
                                                            "heir apparent",
                                                            "eldest son",
                                                            "eldest daughter",
                                                            "father",
                                                            "mother",
                                                            "son",
                                                            "daughter",
                                                            "brother",
                                                            "sister",
                                                            "youngest son",
                                                            "youngest daughter",
                                                            "younger brother",
                                                            "younger sister",
                                                            "youngest brother",
                                                            "youngest sister",
                                                            "uncle",
                                                            "aunt",
                                                            "cousin",
                                                            "cousin",
                                                            "stepson",
                                                            "stepdaughter",
                                                            "second cousin",
                                                            "second cousin"};
// Indexed 0 to 4 by the reward band, or by the constructor band folded into that range.
constexpr std::array<const char*, 5> OriginalPalaceMissionItems{"note", "writ", "scroll", "banner", "gold"};
// The row is the source type, 0 to deliver and 1 to recover, and the column is the auxiliary roll,
// 0 to 9. Type 1 with roll 3 gives "warped shield".
constexpr std::array<std::array<const char*, 10>, 2> OriginalTavernMissionObjects{{
    {"white rose", "letter of introduction", "note", "obsidian skull", "gem", "gold ingot", "invitation",
     "package", "dagger", "bottle of wine"},
    {"receipt", "contract", "note", "warped shield", "broken sword", "gold ingot", "invitation", "package",
     "splintered staff", "important letter"},
}};
// The powers that stand against a ruler's errand.
constexpr std::array<const char*, 7> OriginalOppositionNames{
    "the Ashen Brotherhood", "the Thieves of the Veil", "a band of brigands", "the Night Covenant",
    "a rival house",         "the witches of the fen",  "the Crimson Legion"};

// Finds the registry entry the factory was made from. The returned reference points into the
// registry, so it must not outlive it.
const VuldoGeneratedQuestFamilyDefinitionV01& FamilyOf(const VuldoQuestRegistryV01& registry,
                                                       const Factory& factory) {
  const VuldoGeneratedQuestFamilyDefinitionV01* found = nullptr;
  for (const auto& f : registry.GeneratedFamilies) {
    // The id alone is not enough: family, source type and both flags must agree too. An inactive
    // or unbindable entry with the same id is passed over and does not count as a duplicate.
    if (f.FamilyId != factory.DefinitionId || f.Family != factory.Family ||
        f.SourceTypeIndex != factory.SourceTypeIndex || !f.ActiveOriginalFamily || !f.ProductBindingAllowed)
      continue;
    // The loop runs on after a match so that a second one is caught. No match and two matches fail
    // with the same code.
    RequireOperation(found == nullptr, "GENERATED_QUEST_FAMILY_NOT_UNIQUE:{}", factory.DefinitionId);
    found = &f;
  }
  RequireOperation(found != nullptr, "GENERATED_QUEST_FAMILY_NOT_UNIQUE:{}", factory.DefinitionId);
  return *found;
}

// Codes 0 to 6 come from the table. Code 7 is named by the candidate, from its "%qf" value first
// and its target speaker second. If both are blank, or the code is outside 0 to 7, it throws.
std::string OriginalOppositionName(std::int32_t code, const Candidate& candidate) {
  if (code >= 0 && code <= 6) return OriginalOppositionNames[static_cast<std::size_t>(code)];
  if (code == 7) {
    const auto qf = candidate.DialogueValues.find(std::string("%qf"));
    if (qf != candidate.DialogueValues.end() && !IsBlank(qf->second)) return qf->second;
    if (!IsBlank(candidate.TargetSpeakerName)) return candidate.TargetSpeakerName;
  }
  Throw(ErrorKind::InvalidData, "GENERATED_QUEST_OPPOSITION_CONTEXT_UNRESOLVED");
}

// The one candidate of the local dungeon the quest goes to.
Candidate LocalCandidate(const Request& request, std::int32_t index) {
  const Candidate* found = nullptr;
  for (const auto& c : request.EligibleCandidates) {
    // Local dungeons are in pool 7 of the giver's own province, with slots counted from 32: index
    // 2 is slot 34 and index 15 is slot 47.
    if (c.SourcePoolIndex != 7 || c.SourceProvinceIndex != request.OriginProvinceIndex ||
        c.SourceDestinationSlot != 32 + index)
      continue;
    // Two candidates for one slot are refused, since picking the first would make the target
    // depend on the order of the request's list.
    RequireData(found == nullptr, "PALACE_QUEST_LOCAL_SLOT_UNBOUND:{}", index);
    found = &c;
  }
  RequireData(found != nullptr, "PALACE_QUEST_LOCAL_SLOT_UNBOUND:{}", index);
  return *found;
}

// Writes the creature, the dungeon name and, for subtype 2, the creature's own name. It has to run
// before SetPeople, which returns "%mn" as the speaker of a type 6 quest.
void SetLocalTokens(const Request& request, const Factory& factory, const Candidate& candidate,
                    Context& context) {
  const std::int32_t entity = factory.OriginalTargetEntityId;
  RequireData(entity >= 1 && entity <= 24 && request.OriginalCreatureSpeciesName,
              "PALACE_QUEST_CREATURE_SPECIES_AUTHORITY_REQUIRED");
  SetOriginalCreatureSpeciesValue(context, entity, request.OriginalCreatureSpeciesName);
  RequireData(request.OriginalOriginNameSeed.has_value() && !request.OriginalNameChunks.empty(),
              "PALACE_LOCAL_NAME_AUTHORITY_REQUIRED");
  // A name already assigned to the candidate wins, so a restored quest keeps the dungeon name it
  // was committed with. Otherwise the name is computed from the factory's codes and the origin's
  // seed; negative relation and class codes go in as 0.
  const std::string name =
      !candidate.AssignedLocalDungeonName.empty()
          ? candidate.AssignedLocalDungeonName
          : VuldoQuestDungeonNameRuntimeV01::GenerateLocalProposal(
                factory.OriginalLocalSubtype, factory.LocalDungeonVariant, request.OriginProvinceIndex,
                factory.OriginalGeneratedIdentityCode, *request.OriginalOriginNameSeed,
                OriginalQuestStartNoon(factory.WorldMinutes), std::max(0, factory.OriginalRelationCode),
                std::max(0, factory.OriginalClassCode), entity, request.OriginalNameChunks);
  for (const char* token : {"%tan", "%tl", "%tc"}) SetDialogueValue(context, token, name);
  // The creature gets a personal name here, with the entity id shifted by 9, so ids 1 to 24 go in
  // as 10 to 33. The gender is written next to the value because other text forms may ask for it.
  if (factory.OriginalLocalSubtype == 2) {
    context.Values["%mn"] = VuldoCitizenNameRuntimeV01::GenerateQuestCreatureName(
        entity + 9, factory.OriginalGeneratedIdentityCode, request.OriginalNameChunks);
    context.Genders["%mn"] = VuldoCitizenDialogueGenderV01::Neuter;
  }
}

// The people of the quest, named from the classic seeds; the target speaker's name.
std::string SetPeople(const Request& request, const Factory& factory, const Candidate& candidate,
                      Context& context) {
  // Without name chunks no person can be named, so the person tokens keep what the context already
  // holds and the candidate's own speaker is used.
  if (request.OriginalNameChunks.empty()) return candidate.TargetSpeakerName;
  const bool palace = factory.Family == VuldoQuestFamilyV01::Palace;
  const std::int32_t type = factory.SourceTypeIndex;
  // These are the parts of the name seeds: r is the base, a is added for both people, and w goes
  // into the recipient's seed alone. A palace quest takes r from the origin's name seed, tavern
  // work from its own identity code.
  std::uint32_t r = 0;
  std::int64_t a = 0;
  std::int64_t w = 0;
  if (palace) {
    RequireData(request.OriginalOriginNameSeed.has_value(), "PALACE_CONTACT_NAME_AUTHORITY_REQUIRED");
    r = *request.OriginalOriginNameSeed;
    // Types 0 and 1 add the reward band, types 3 and 5 the relation code, and the others nothing.
    a = type <= 1                ? factory.OriginalRewardBandIndex
        : type == 3 || type == 5 ? factory.OriginalRelationCode
                                 : 0;
    if (type == 3 || type == 5) {
      RequireData(factory.OriginalContextCoefficient < 256 && factory.OriginalRelationCode < 256,
                  "GENERATED_QUEST_NAME_SEED_CONTEXT_INVALID");
      // Packs two codes into one word, the coefficient in the low byte and the relation above it:
      // coefficient 5 and relation 3 give 5 + 768 = 773. A coefficient over 255 would spill into
      // the relation's byte, hence the check before it.
      w = factory.OriginalContextCoefficient + 256 * std::int64_t{factory.OriginalRelationCode};
    }
  } else {
    r = factory.OriginalGeneratedIdentityCode;
    a = type <= 1 ? factory.AuxiliaryRoll : 0;
    if (type == 3) {
      RequireData(factory.OriginalRelationCode < 256, "GENERATED_QUEST_NAME_SEED_CONTEXT_INVALID");
      // Tavern work uses the same layout with the low byte left at zero, and for type 3 alone.
      w = 256 * std::int64_t{factory.OriginalRelationCode};
    }
  }
  // Checked while still signed: a negative code would otherwise turn into a huge number in the
  // unsigned casts below.
  RequireData(a >= 0 && a <= 0xFFFF, "GENERATED_QUEST_NAME_SEED_CONTEXT_INVALID");
  // The class code counts for capture quests alone. A negative code becomes a large unsigned value
  // here and so fails the check that follows.
  const std::uint32_t c = type == 4 ? static_cast<std::uint32_t>(factory.OriginalClassCode) : 0;
  RequireData(c < 256, "GENERATED_QUEST_NAME_SEED_CONTEXT_INVALID");
  // The time is the factory's, not the request's, so rebuilding a quest from the same factory and
  // seeds gives the same names although the world clock has moved on.
  const std::int64_t start = OriginalQuestStartNoon(factory.WorldMinutes);
  // The central province's people bear race 0's names, as its citizens do; its candidates' speakers race 7's.
  const std::int32_t race = request.OriginProvinceIndex % 8;
  // Flag 1 means female; any other value, including an unset one, gives a male recipient.
  const auto female = factory.OriginalGenderFlag == 1 ? VuldoCitizenDialogueGenderV01::Female
                                                      : VuldoCitizenDialogueGenderV01::Male;
  // The criminal is male whatever the gender flag says. Both people are named for each quest type,
  // and the type decides further down which of them is the target speaker.
  const std::string criminal = VuldoCitizenNameRuntimeV01::GenerateHumanName(
      race, VuldoCitizenDialogueGenderV01::Male,
      OriginalCriminalNameSeed(r, start, static_cast<std::uint32_t>(a), c), request.OriginalNameChunks);
  const std::string recipient = VuldoCitizenNameRuntimeV01::GenerateHumanName(
      race, female,
      OriginalRecipientNameSeed(r, start, static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(w)),
      request.OriginalNameChunks);
  // Values and genders are written directly here, because SetDialogueValue would drop the gender.
  context.Values["%nc"] = criminal;
  context.Genders["%nc"] = VuldoCitizenDialogueGenderV01::Male;
  for (const char* token : {"%ne", "%nr"}) {
    context.Values[token] = recipient;
    context.Genders[token] = female;
  }
  // A capture quest speaks of the criminal, and a slaying quest of the named creature, or of
  // nobody when "%mn" was not set. The other types use the recipient.
  if (type == 4) return criminal;
  if (type == 6)
    return context.Values.contains(std::string("%mn")) ? context.Values.at("%mn") : std::string();
  return recipient;
}

}  // namespace

// Translates the factory's numeric codes into words. A relation, class or band code outside its
// range leaves the token as it was, while a source type outside 0 to 6 or a bad tavern roll
// throws.
void SetOriginalGeneratedDialogueValues(const Request& request, const Factory& factory,
                                        const Candidate& candidate, Context& context) {
  SetDialogueValue(context, "%qt",
                   OriginalQuestTypeNames.at(static_cast<std::size_t>(factory.SourceTypeIndex)));
  if (factory.OriginalRelationCode >= 0 && factory.OriginalRelationCode <= 23)
    SetDialogueValue(context, "%r",
                     OriginalRelationNames[static_cast<std::size_t>(factory.OriginalRelationCode)]);
  // Codes 24 to 41 map to positions 0 to 17 in the list of class names: code 30 reads entry 6.
  if (factory.OriginalClassCode >= 24 && factory.OriginalClassCode <= 41) {
    const auto index = static_cast<std::size_t>(factory.OriginalClassCode - 24);
    RequireData(index < request.OriginalClassNames.size() && !IsBlank(request.OriginalClassNames[index]),
                "GENERATED_QUEST_CLASS_NAMES_REQUIRED");
    SetDialogueValue(context, "%tt", request.OriginalClassNames[index]);
  }
  // Deliver and recover are the two tavern types that have an object, matching the table's two
  // rows.
  if (factory.Family == VuldoQuestFamilyV01::TavernWork && factory.SourceTypeIndex <= 1) {
    RequireData(factory.AuxiliaryRoll >= 0 && factory.AuxiliaryRoll <= 9,
                "TAVERN_QUEST_OBJECT_AUXILIARY_INVALID");
    SetDialogueValue(context, "%omq",
                     OriginalTavernMissionObjects[static_cast<std::size_t>(factory.SourceTypeIndex)]
                                                 [static_cast<std::size_t>(factory.AuxiliaryRoll)]);
  }
  if (factory.Family != VuldoQuestFamilyV01::Palace) return;
  const std::int32_t band = factory.OriginalConstructorBandIndex;
  // A reward band from 0 to 4 picks the item directly. Otherwise the constructor band is folded
  // into five, so band 7 gives item 2, "scroll", and a negative band gives item 0, "note".
  const std::int32_t item = factory.OriginalRewardBandIndex >= 0 && factory.OriginalRewardBandIndex <= 4
                                ? factory.OriginalRewardBandIndex
                                : (band < 0 ? 0 : band % 5);
  SetDialogueValue(context, "%mi", OriginalPalaceMissionItems[static_cast<std::size_t>(item)]);
  // Band 7 asks the candidate for a name and throws if it has none; bands outside 0 to 7 leave
  // "%tg" alone.
  if (band >= 0 && band <= 7) SetDialogueValue(context, "%tg", OriginalOppositionName(band, candidate));
  // A negative opponent code means the quest sets no separate opponent, so "%o" repeats the band's
  // power: opponent -1 with band 3 makes both tokens "the Night Covenant".
  const std::int32_t opponent = factory.OriginalOpponentCode < 0 ? band : factory.OriginalOpponentCode;
  if (opponent >= 0 && opponent <= 7)
    SetDialogueValue(context, "%o", OriginalOppositionName(opponent, candidate));
}

// Turns the record's destination code and target dword back into one of the request's candidates,
// and fails if the world's candidates no longer agree with them.
Candidate ResolveOriginalRemoteCandidate(const Request& request, const Factory& factory,
                                         const VuldoGeneratedQuestFamilyDefinitionV01& family) {
  const std::int32_t code = factory.OriginalRemoteDestinationCode.value_or(0);
  const std::uint32_t dword = factory.OriginalRemoteTargetDword.value_or(0);
  const std::int32_t pool = factory.SourceCandidatePoolIndex;
  std::vector<const Candidate*> list;
  // The code packs the province above a five-bit slot: 101 is 3 * 32 + 5, so province 3, slot 5.
  // The pool must match as well, since one settlement can offer candidates from several.
  for (const auto& c : request.EligibleCandidates)
    if (c.SourceProvinceIndex == code >> 5 && c.SourceDestinationSlot == code % 32 &&
        c.SourcePoolIndex == pool)
      list.push_back(&c);
  // The ordinal below counts in source row order, so the list is sorted and does not depend on the
  // order in which the request was filled.
  std::ranges::stable_sort(list, [](const Candidate* a, const Candidate* b) {
    return a->SourceTargetRowIndex != b->SourceTargetRowIndex
               ? a->SourceTargetRowIndex < b->SourceTargetRowIndex
               : a->TargetMapId < b->TargetMapId;
  });
  // Two candidates with one row would make the ordinal ambiguous. After sorting they are
  // neighbours, so comparing adjacent entries finds them.
  for (std::size_t i = 1; i < list.size(); ++i)
    RequireData(list[i]->SourceTargetRowIndex != list[i - 1]->SourceTargetRowIndex,
                "DOS_PALACE_REMOTE_TARGET_SOURCE_ORDER_AMBIGUOUS");
  // These pools have a single target per settlement, so neither half of the dword is used.
  if (pool == 2 || pool == 6) {
    RequireData(list.size() == 1, "DOS_PALACE_REMOTE_SPECIAL_TARGET_UNBOUND");
    return *list.front();
  }
  // The low half of the dword is a zero-based position and the high half must equal the high half
  // of the building's record identity. 0x00120003 means the fourth candidate, whose identity must
  // begin with 0x0012.
  const std::size_t ordinal = dword & 0xFFFFu;
  RequireData(ordinal < list.size(), "DOS_PALACE_REMOTE_TARGET_ORDINAL_UNBOUND");
  const Candidate& chosen = *list[ordinal];
  // Confirms that the position still leads to the same building; a candidate added or lost earlier
  // in the list would shift the ordinal onto another one.
  RequireData(
      chosen.SourceBuildingRecordIdentity && (*chosen.SourceBuildingRecordIdentity >> 16) == (dword >> 16),
      "DOS_PALACE_REMOTE_TARGET_NAME_MISMATCH");
  const auto excluded = [&](const Candidate* c) {
    return std::ranges::find(family.ExcludedTargetTypeIds, c->SourceTargetTypeId) !=
           family.ExcludedTargetTypeIds.end();
  };
  // In pool 1 an excluded building type is accepted only when the settlement has nothing but
  // excluded types to offer.
  RequireData(pool != 1 || !excluded(&chosen) || std::ranges::all_of(list, excluded),
              "DOS_PALACE_REMOTE_TARGET_EXCLUDED_SHOP");
  return chosen;
}

namespace {

// A committed local dungeon of a restored palace quest.
struct CommittedLocal {
  // From 2 to 15, checked by RestoreCommittedPalaceFactory before it gets here.
  std::int32_t Index = 0;
  std::string Name;
};

// The offer mixes fields of the request with codes of the factory, so both must describe the same
// quest and giver. World time is not compared, because a factory may have been prepared earlier
// than the request.
void RequireSameOrigin(const Request& request, const Factory& factory) {
  RequireData(factory.QuestInstanceId == request.QuestInstanceId && factory.Family == request.Family &&
                  factory.OriginLocationId == request.OriginLocationId &&
                  factory.OriginMapId == request.OriginMapId &&
                  factory.OriginProvinceIndex == request.OriginProvinceIndex &&
                  factory.OriginSourceSlot == request.OriginSourceSlot,
              "GENERATED_QUEST_FACTORY_ORIGIN_MISMATCH");
}

// Where the quest sends the player, and by when.
struct Target {
  // A copy, so a committed dungeon name can be written into it without touching the request.
  Candidate Place;
  std::int64_t DeadlineWorldMinutes = 0;
};

// A palace quest to a local dungeon takes the committed one, else draws a free one and counts its deadline
// from the route; others take the classic remote target or the selected candidate.
Target ChooseTarget(const Request& request, const Factory& factory,
                    const VuldoGeneratedQuestFamilyDefinitionV01& family, VuldoQuestRngV01& rng, bool local,
                    const std::optional<CommittedLocal>& committed) {
  // The factory's deadline stands unless a local dungeon is drawn below. A committed dungeon keeps
  // it too, so restoring does not extend the time.
  Target target{.DeadlineWorldMinutes = factory.DeadlineWorldMinutes};
  if (local && committed) {
    target.Place = LocalCandidate(request, committed->Index);
    target.Place.AssignedLocalDungeonName = committed->Name;
  } else if (local) {
    const std::vector<std::int32_t> reserved(request.ReservedLocalDungeonIndices.begin(),
                                             request.ReservedLocalDungeonIndices.end());
    // This draw advances the generator, so it must stay ahead of the draw of the offer text.
    target.Place = LocalCandidate(request, VuldoQuestLocalDungeonAllocationV01::Select(rng, reserved));
    // The deadline can be worked out only now, since the route days belong to the dungeon just
    // drawn.
    target.DeadlineWorldMinutes = PalaceDeadline(factory.WorldMinutes, request.DisplayLevel,
                                                 target.Place.RouteDays, factory.SourceTypeIndex != 6);
  } else if (factory.OriginalRemoteDestinationCode) {
    // A remote destination code takes precedence over a selected candidate.
    target.Place = ResolveOriginalRemoteCandidate(request, factory, family);
  } else {
    RequireData(factory.SelectedCandidate.has_value(), "GENERATED_QUEST_FACTORY_INVALID");
    target.Place = *factory.SelectedCandidate;
  }
  return target;
}

// The offer's dialogue values: the request's, the target's, the people's, the reward, the route and the
// deadline. Returns the target's speaker.
std::string SetOfferTokens(const Request& request, const Factory& factory, const Target& target, bool local,
                           Context& context) {
  const Candidate& candidate = target.Place;
  // The candidate's tokens go in first, over the request's, so that the computed names and words
  // written after them win.
  for (const auto& [token, value] : candidate.DialogueValues) context.Values[token] = value;
  for (const auto& [token, gender] : candidate.DialogueGenders) context.Genders[token] = gender;
  if (local) SetLocalTokens(request, factory, candidate, context);
  std::string target_speaker = SetPeople(request, factory, candidate, context);
  SetOriginalGeneratedDialogueValues(request, factory, candidate, context);
  for (const char* token : {"%a", "%ba", "%ta"})
    SetDialogueValue(context, token, std::to_string(factory.RewardGold));
  SetDialogueValue(context, "%du", std::to_string(candidate.RouteDays));
  const std::int64_t deadline = target.DeadlineWorldMinutes;
  // Whole days left at the request's time, rounded down and not below zero: a deadline 5000
  // minutes away reads as 3, and one already passed as 0.
  SetDialogueValue(context, "%ti",
                   std::to_string(std::max<std::int64_t>(0, (deadline - request.WorldMinutes) / 1440)));
  SetDialogueValue(context, "%da", VuldoOriginalWorldClockRuntimeV01::FormatDateTime(deadline));
  return target_speaker;
}

// The offer as the request, the family, the target and the factory describe it.
VuldoGeneratedQuestOfferV01 OfferOf(const Request& request, const Factory& factory,
                                    const VuldoGeneratedQuestFamilyDefinitionV01& family,
                                    const Target& target, bool local) {
  // Fills what does not depend on the generator's final state. Construct adds the target speaker,
  // the generator fields, the text ordinal and the dialogue context.
  const Candidate& candidate = target.Place;
  VuldoGeneratedQuestOfferV01 offer;
  offer.QuestInstanceId = request.QuestInstanceId;
  offer.OriginLocationId = request.OriginLocationId;
  offer.OriginMapId = request.OriginMapId;
  offer.GiverRoleId = request.GiverRoleId;
  offer.SpeakerName = request.SpeakerName;
  offer.DefinitionId = family.FamilyId;
  offer.Family = family.Family;
  offer.DestinationLocationId = candidate.DestinationLocationId;
  offer.TargetActorId = candidate.TargetActorId;
  offer.TargetItemId = candidate.TargetItemId;
  offer.TargetMapId = candidate.TargetMapId;
  offer.TargetBuildingInstanceId = candidate.TargetBuildingInstanceId;
  offer.SourceProvinceIndex = candidate.SourceProvinceIndex;
  offer.SourceDestinationSlot = candidate.SourceDestinationSlot;
  offer.SourceTargetRowIndex = candidate.SourceTargetRowIndex;
  offer.SourceTargetTypeId = candidate.SourceTargetTypeId;
  offer.SourceCandidatePoolIndex = factory.SourceCandidatePoolIndex;
  offer.SourceTypeIndex = factory.SourceTypeIndex;
  // For a local quest the variant is the factory's, the same one the dungeon name is computed
  // from; elsewhere it is the candidate's.
  offer.LocalDungeonVariant = local ? factory.LocalDungeonVariant : candidate.LocalDungeonVariant;
  // A negative entity id means the factory chose no creature, and the candidate's actor is used
  // instead.
  offer.TargetActorEntityId =
      factory.OriginalTargetEntityId >= 0 ? factory.OriginalTargetEntityId : candidate.TargetActorEntityId;
  offer.ObjectiveKind = ObjectiveKindFor(factory.SourceTypeIndex);
  offer.RouteDays = candidate.RouteDays;
  offer.DeadlineWorldMinutes = target.DeadlineWorldMinutes;
  offer.RewardGold = factory.RewardGold;
  offer.AuxiliaryRoll = factory.AuxiliaryRoll;
  offer.SelectorRngConsumptionCount = factory.SelectorRngConsumptionCount;
  offer.ConstructorRngConsumptionCount = factory.ConstructorRngConsumptionCount;
  offer.OriginalDosRecordSha256 = factory.OriginalDosRecordSha256;
  offer.OriginalGeneratedIdentityCode = factory.OriginalGeneratedIdentityCode;
  offer.OriginalGenderFlag = factory.OriginalGenderFlag;
  offer.OriginalRelationCode = factory.OriginalRelationCode;
  offer.OriginalContextCoefficient = factory.OriginalContextCoefficient;
  offer.OriginalConstructorBandIndex = factory.OriginalConstructorBandIndex;
  offer.OriginalRewardBandIndex = factory.OriginalRewardBandIndex;
  offer.OriginalClassCode = factory.OriginalClassCode;
  offer.OriginalOpponentCode = factory.OriginalOpponentCode;
  offer.OriginalTargetEntityId = factory.OriginalTargetEntityId;
  offer.OriginalLocalSubtype = factory.OriginalLocalSubtype;
  offer.OriginalDestinationEligibilityFlag = factory.OriginalDestinationEligibilityFlag;
  return offer;
}

// The shared path of the three public entry points. A preview state replaces the factory's
// generator state, and restoring skips the text draw.
VuldoGeneratedQuestOfferV01 Construct(const VuldoQuestRegistryV01& registry, const Request& request,
                                      const Factory& factory, std::optional<std::uint32_t> preview_state,
                                      bool restoring, const std::optional<CommittedLocal>& committed) {
  factory.Validate();
  RequireSameOrigin(request, factory);
  const auto& family = FamilyOf(registry, factory);
  // Without a preview state the generator carries on from the factory's state and count, so the
  // offer's count includes the draws made while the factory was prepared.
  VuldoQuestRngV01 rng =
      preview_state ? VuldoQuestRngV01(*preview_state)
                    : VuldoQuestRngV01(factory.QuestRngState, factory.ConstructorRngConsumptionCount);
  const bool local = factory.Family == VuldoQuestFamilyV01::Palace && factory.SourceCandidatePoolIndex == 7;
  const Target target = ChooseTarget(request, factory, family, rng, local, committed);
  // Tokens are written to a copy, which leaves the request reusable for another preview.
  Context context = request.DialogueContext;
  const std::string target_speaker = SetOfferTokens(request, factory, target, local, context);

  // Throws if the family has no "OFFER" branch.
  const auto& entries = family.DialogueBranches.at("OFFER").Entries;
  // A restored quest was offered long ago: its text is the first, and nothing is drawn.
  const std::int32_t ordinal =
      restoring ? 0 : rng.NextOriginalRangeExclusive(0, static_cast<std::int32_t>(entries.size()));
  // Resolving comes after the tokens are set and before the context is moved into the offer. The
  // returned text is not kept; the offer stores the entry's ordinal and the context.
  if (!restoring) context.Resolve(entries[static_cast<std::size_t>(ordinal)], rng.State);

  VuldoGeneratedQuestOfferV01 offer = OfferOf(request, factory, family, target, local);
  offer.TargetSpeakerName = target_speaker;
  // With a preview state the offer starts there; otherwise it starts where the factory itself
  // began, before its own draws.
  offer.QuestRngPrestate = preview_state ? *preview_state : factory.QuestRngPrestate;
  // Read after the last draw, so the next generation can continue from this state.
  offer.QuestRngState = rng.State;
  offer.QuestRngConsumptionCount = rng.ConsumptionCount;
  offer.OfferEntryOrdinal = ordinal;
  offer.DialogueContext = std::move(context);
  return offer;
}

}  // namespace

VuldoGeneratedQuestOfferV01 Generate(const VuldoQuestRegistryV01& registry, const Request& request) {
  return Construct(registry, request, PrepareFactory(registry, request), std::nullopt, false, std::nullopt);
}

// Makes the offer from a factory prepared earlier, without selecting a quest again. The factory is
// not changed, so it can be previewed from different generator states.
VuldoGeneratedQuestOfferV01 PreviewPreparedFactory(const VuldoQuestRegistryV01& registry,
                                                   const Request& request, const Factory& factory,
                                                   std::optional<std::uint32_t> preview_state) {
  ValidateGenerationRequest(registry, request);
  return Construct(registry, request, factory, preview_state, false, std::nullopt);
}

// Rebuilds the offer of a palace quest already accepted, in one of two forms: a local dungeon
// given by index and name, or a remote target found through the factory's code. Type 2 fits
// neither form and is refused.
VuldoGeneratedQuestOfferV01 RestoreCommittedPalaceFactory(
    const VuldoQuestRegistryV01& registry, const Request& request, const Factory& factory,
    std::optional<std::int32_t> committed_local_index,
    const std::optional<std::string>& committed_local_name) {
  // 64 is the length of a SHA-256 digest written in hexadecimal.
  const bool classic_palace = factory.Family == VuldoQuestFamilyV01::Palace &&
                              factory.OriginalDosRecordSha256 &&
                              factory.OriginalDosRecordSha256->size() == 64;
  // Types 4 to 6 are the local ones. Index and name must come together, because a missing name
  // would make the dungeon be named anew.
  if (committed_local_index) {
    RequireData(classic_palace && factory.SourceTypeIndex >= 4 && factory.SourceTypeIndex <= 6 &&
                    factory.SourceCandidatePoolIndex == 7 && committed_local_name.has_value() &&
                    *committed_local_index >= 2 && *committed_local_index <= 15,
                "DOS_PALACE_ACCEPTED_LOCAL_SOURCE_REQUIRED");
  } else {
    // The destination code is required because ChooseTarget would otherwise fall back on the
    // selected candidate.
    RequireData(classic_palace && (factory.SourceTypeIndex <= 1 || factory.SourceTypeIndex == 3) &&
                    factory.OriginalRemoteDestinationCode.has_value(),
                "DOS_PALACE_ACCEPTED_REMOTE_SOURCE_REQUIRED");
  }
  ValidateGenerationRequest(registry, request);
  std::optional<CommittedLocal> committed;
  if (committed_local_index) committed = CommittedLocal{*committed_local_index, *committed_local_name};
  // The factory's state is passed as the preview state, so it becomes the offer's prestate as
  // well.
  return Construct(registry, request, factory, factory.QuestRngState, true, committed);
}

// Class ids 0 to 17 in order, which is the order the class code minus 24 expects.
std::vector<std::string> OriginalClassNames(const VuldoGlobalRpgRegistryV01& rules) {
  std::vector<std::string> names;
  for (std::int32_t id = 0; id < 18; ++id) names.push_back(rules.Class(id).OriginalName);
  return names;
}

// Adds the parts without letting carries cross: the class code stays in the low byte and the
// auxiliary value in the low half. With t = 0x000100F0, auxiliary 0 and class 0x20 the result is
// 0x00010010, where a plain sum would give 0x00010110.
std::uint32_t OriginalCriminalNameSeed(std::uint32_t source_seed, std::int64_t start, std::uint32_t auxiliary,
                                       std::uint32_t class_code) {
  const std::uint32_t t = source_seed + static_cast<std::uint32_t>(start);
  return (t & 0xFFFF0000u) | ((t + auxiliary) & 0xFF00u) | ((t + auxiliary + class_code) & 0xFFu);
}

// The low half is added as one 16-bit word here, so a carry passes between its two bytes but not
// into the high half: t = 0x0001FFFF plus auxiliary 1 gives 0x00010000.
std::uint32_t OriginalRecipientNameSeed(std::uint32_t source_seed, std::int64_t start,
                                        std::uint32_t auxiliary, std::uint32_t relation_word) {
  const std::uint32_t t = source_seed + static_cast<std::uint32_t>(start);
  return (t & 0xFFFF0000u) | ((t + auxiliary + relation_word) & 0xFFFFu);
}

// Erases the token's gender so that one left by an earlier value does not cling to the new one.
// Tokens that need a gender must set it afterwards or be written directly.
void SetDialogueValue(Context& context, const std::string& token, std::string value) {
  context.Values[token] = std::move(value);
  context.Genders.erase(token);
}

// Checks the entity and the callback itself, so it can be called without SetLocalTokens. A blank
// species name is refused before the context is changed.
void SetOriginalCreatureSpeciesValue(Context& context, std::int32_t target_entity,
                                     const std::function<std::string(std::int32_t)>& species) {
  RequireData(target_entity >= 1 && target_entity <= 24 && species,
              "PALACE_QUEST_CREATURE_SPECIES_AUTHORITY_REQUIRED");
  std::string name = species(target_entity);
  RequireData(!IsBlank(name), "PALACE_QUEST_CREATURE_SPECIES_UNRESOLVED");
  SetDialogueValue(context, "%mt", std::move(name));
}

}  // namespace vuldo::VuldoGeneratedQuestOfferGeneratorV01
