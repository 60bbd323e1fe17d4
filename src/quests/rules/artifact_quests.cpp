/*
 * Carries an artifact quest from rumor to reward in several separate steps, each driven by an
 * event. A rumor creates the quest as Rumored, the informant turns it into an offer, and accepting
 * or declining decides whether it goes on. The accepted quest leads to a first dungeon with a map,
 * and picking that map up opens a second dungeon with the artifact. The steps share the quest
 * instances and one quest RNG state, so draws must be written back before the next step reads
 * them. A step that cannot go on rejects with a code in the result.
 */
#include <fmt/format.h>

#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "quests/artifacts/artifact_offer_generator.h"
#include "quests/dungeon_names.h"
#include "quests/local_dungeon_allocation.h"
#include "quests/rules/rule_steps.h"
#include "source/world/city_data_decoder.h"

namespace vuldo::VuldoQuestRuntimeV01 {

namespace {

using enum VuldoQuestLifecycleV01;
namespace Offers = VuldoArtifactQuestOfferGeneratorV01;

bool IsArtifact(const VuldoQuestInstanceRuntimeStateV01& quest) {
  return quest.Family == VuldoQuestFamilyV01::Artifact;
}

const std::vector<std::string>& OfferEntries(const VuldoArtifactQuestDefinitionV01& definition,
                                             bool repeated) {
  return repeated ? definition.RepeatOfferSourceEntries : definition.InitialOfferSourceEntries;
}

// Follow-up lines come from the list that ArtifactOfferRepeated selects, which
// InteractArtifactInformant set when it made the offer. The reply therefore stays in the same set
// of texts as the offer before it. The quest must already have a DialogueContext.
VuldoQuestDialogueRequestV01 OfferEntryDialogue(const VuldoArtifactQuestDefinitionV01& definition,
                                                const VuldoQuestInstanceRuntimeStateV01& quest,
                                                const std::string& prefix, std::int32_t entry) {
  return DialogueFromSource(prefix + quest.QuestInstanceId, quest.SpeakerName, quest.QuestInstanceId, "",
                            definition.RumorSectionId, OfferEntries(definition, quest.ArtifactOfferRepeated),
                            *quest.DialogueContext, entry, ChoiceSet::Continue);
}

// Resolves with the quest's own RNG state, not the shared one, and through a const quest, so
// producing a text does not advance the quest's RNG.
std::string Resolved(const VuldoQuestInstanceRuntimeStateV01& quest, const std::string& text) {
  return quest.DialogueContext->Resolve(text, quest.QuestRngState);
}

// The one active artifact quest that matches, or none; several are a broken state.
VuldoQuestInstanceRuntimeStateV01* TheActiveArtifactQuest(
    State& state, const std::function<bool(const VuldoQuestInstanceRuntimeStateV01&)>& matches) {
  VuldoQuestInstanceRuntimeStateV01* found = nullptr;
  for (auto& [id, quest] : state.QuestInstances) {
    if (!IsArtifact(quest) || quest.Lifecycle != Active || !matches(quest)) continue;
    // The scan goes on after the first match so that a second one is noticed here instead of being
    // silently ignored.
    RequireOperation(found == nullptr, "ARTIFACT_QUEST_ACTIVE_INSTANCE_NOT_UNIQUE");
    found = &quest;
  }
  return found;
}

// A location is named once: the stored name wins, whichever quest or stage asks later. This
// matters because outside allocation version 1 the name depends on WorldMinutes, so generating it
// again at another time could give a different one. ArtifactDungeonContext must be present, which
// AllocateArtifactDungeon checks before calling.
std::string DungeonName(State& state, const VuldoQuestInstanceRuntimeStateV01& quest,
                        const VuldoWorldLocationDefinitionV02& location, const Event& event,
                        bool second_stage) {
  const auto known = state.OriginalLocalDungeonNames.find(location.LocationId);
  if (known != state.OriginalLocalDungeonNames.end()) return known->second;
  const auto& chunks = event.ArtifactDungeonContext->OriginalNameChunks;
  const std::string name =
      quest.ArtifactDungeonAllocationVersion == 1
          ? VuldoQuestDungeonNameRuntimeV01::GenerateName(location.SourceSeed(), chunks)
          : VuldoQuestDungeonNameRuntimeV01::GenerateArtifactName(quest.OriginalGeneratedIdentityCode,
                                                                  second_stage, event.WorldMinutes, chunks);
  state.OriginalLocalDungeonNames.insert({location.LocationId, name});
  return name;
}

}  // namespace

// The lane holds one open artifact quest at a time. Declined counts as open because the informant
// can offer that quest again; Completed, Failed and Expired quests free the lane.
bool ArtifactLaneOccupied(const State& state) {
  return std::ranges::any_of(state.QuestInstances, [](const auto& entry) {
    const auto& quest = entry.second;
    return IsArtifact(quest) && (quest.Lifecycle == Offered || quest.Lifecycle == Declined ||
                                 quest.Lifecycle == Active || quest.Lifecycle == Rumored);
  });
}

// One bit per artifact, at its TextOrderIndex. A stored mask is returned as it is; without one the
// mask is rebuilt from acquired artifacts and from the artifact quests on record, whatever their
// lifecycle. Artifacts with indexes 0 and 3 give 1 | 8 = 9.
std::uint16_t ArtifactSelectionHistory(const Registry& registry, const State& state) {
  if (state.ArtifactQuestSelectionHistoryMask) return *state.ArtifactQuestSelectionHistoryMask;
  std::uint32_t mask = 0;
  for (const auto& artifact : registry.ArtifactQuests) {
    const bool offered = state.AcquiredUniqueArtifactIds.contains(artifact.ArtifactStableId) ||
                         std::ranges::any_of(state.QuestInstances, [&](const auto& entry) {
                           return IsArtifact(entry.second) && entry.second.DefinitionId == artifact.QuestId;
                         });
    if (!offered) continue;
    // The mask is returned in 16 bits, so a bit from index 16 up would be lost in the cast, and a
    // negative shift is undefined.
    Require(artifact.TextOrderIndex >= 0 && artifact.TextOrderIndex < 16, ErrorKind::Overflow,
            "ARTIFACT_SELECTION_HISTORY_OVERFLOW");
    mask |= 1u << artifact.TextOrderIndex;
  }
  return static_cast<std::uint16_t>(mask);
}

// Tries to produce a new rumor. Apart from rejections, an attempt commits even when no offer comes
// out, because the draws and the selection history have moved on. The event must carry
// ArtifactQuestRequest and ArtifactDungeonContext, since both are dereferenced directly.
Result& AttemptArtifactRumor(const Registry& registry, State& state, Event event, Result& result) {
  if (ArtifactLaneOccupied(state)) return Reject(result, "ARTIFACT_RUMOR_LANE_OCCUPIED");
  auto request = *event.ArtifactQuestRequest;
  if (request.HasHeldArtifact) return Reject(result, "ARTIFACT_RUMOR_BLOCKED_BY_HELD_ARTIFACT");
  const auto* locations = event.ArtifactDungeonContext->Locations;
  // The null test has to stay ahead of the location lookup. The lookup then confirms that the
  // origin location really lies in the province the request names.
  if (!request.ClassEligibleArtifactIds || !request.OriginProvinceIndex || locations == nullptr ||
      locations->Require(request.OriginLocationId).ProvinceIndex != *request.OriginProvinceIndex)
    return Reject(result, "ARTIFACT_RUMOR_PLAYER_CONTEXT_REQUIRED");
  // The outcome's RNG state replaces the shared one, so a request built from an older state would
  // undo draws made since then.
  if (request.QuestRngState != state.QuestRngState)
    return Reject(result, "ARTIFACT_RUMOR_RNG_PRESTATE_MISMATCH");
  // The history comes from the quest state; whatever mask the request arrived with is overwritten.
  request.SelectionHistoryMask = ArtifactSelectionHistory(registry, state);
  auto outcome = Offers::Prepare(registry, *locations, request);
  if (outcome.Offer) {
    DiscoverArtifactRumor(registry, state, event, *outcome.Offer, result);
    // Leaving here keeps the old history mask, so an artifact whose rumor was refused is not
    // recorded as selected.
    if (!result.Committed) return result;
  } else {
    // Without an offer there is no DiscoverArtifactRumor call to write the RNG back, so it is done
    // here. Otherwise the next attempt would repeat the same draws.
    state.QuestRngState = outcome.QuestRngState;
    state.QuestRngConsumptionCount =
        AddQuestRngConsumption(state.QuestRngConsumptionCount, outcome.QuestRngConsumptionCount);
    Commit(result, outcome.Code);
  }
  // From here on ArtifactSelectionHistory returns this stored mask and no longer rebuilds it.
  state.ArtifactQuestSelectionHistoryMask = outcome.HistoryMask;
  return result;
}

// Turns a finished offer into a Rumored quest and takes over the RNG state that the offer ended
// with. The checks come before the first change to the state.
Result& DiscoverArtifactRumor(const Registry& registry, State& state, const Event& event,
                              const VuldoGeneratedQuestOfferV01& offer, Result& result) {
  offer.Validate(registry, event.WorldMinutes);
  if (offer.Family != VuldoQuestFamilyV01::Artifact)
    return Reject(result, "ARTIFACT_RUMOR_REQUIRES_ARTIFACT_OFFER");
  // Repeats the lane check of AttemptArtifactRumor because this function can also be called on its
  // own.
  if (state.QuestInstances.contains(offer.QuestInstanceId) || ArtifactLaneOccupied(state))
    return Reject(result, "ARTIFACT_QUEST_DUPLICATE_RUMOR_REJECTED");
  auto quest = CreateGeneratedQuestInstance(offer, Rumored);
  const auto& definition = registry.Artifact(quest.DefinitionId);
  result.DialogueRequests.push_back(
      DialogueFromSource("VULDO-QUEST-DIALOGUE-RUMOR-" + quest.QuestInstanceId, quest.RumorSpeakerName,
                         quest.QuestInstanceId, "", definition.RumorSectionId, definition.RumorEntries,
                         *quest.DialogueContext, quest.RumorEntryOrdinal, ChoiceSet::Continue));
  // The id and the dialogue are taken before the quest is moved into the map; afterwards the local
  // quest must not be read.
  result.QuestId = quest.QuestInstanceId;
  state.QuestInstances.insert({quest.QuestInstanceId, std::move(quest)});
  state.QuestRngState = offer.QuestRngState;
  state.QuestRngConsumptionCount =
      AddQuestRngConsumption(state.QuestRngConsumptionCount, offer.QuestRngConsumptionCount);
  return Commit(result, "ARTIFACT_RUMOR_CONTACT_REVEALED");
}

// Presents the offer of a quest whose origin is the event's location and map. It serves both the
// first talk, from Rumored, and later talks, from Offered or Declined, and leaves the quest
// Offered in each case.
Result& InteractArtifactInformant(const Registry& registry, State& state, const Event& event,
                                  Result& result) {
  VuldoQuestInstanceRuntimeStateV01* lead = nullptr;
  const auto rank = [](const VuldoQuestInstanceRuntimeStateV01& quest) {
    return quest.Lifecycle == Rumored ? 0 : 1;
  };
  for (auto& [id, quest] : state.QuestInstances) {
    if (!IsArtifact(quest) || quest.OriginLocationId != event.LocationId || quest.OriginMapId != event.MapId)
      continue;
    if (quest.Lifecycle != Rumored && quest.Lifecycle != Offered && quest.Lifecycle != Declined) continue;
    // A fresh rumor beats a quest already offered; within the same rank the greater id wins. With
    // "A1" Rumored and "B7" Declined the lead is "A1"; with both Declined it is "B7". Ids compare
    // as text, so "Q-9" ranks above "Q-10".
    if (lead == nullptr || rank(quest) < rank(*lead) ||
        (rank(quest) == rank(*lead) && quest.QuestInstanceId > lead->QuestInstanceId))
      lead = &quest;
  }
  if (lead == nullptr) return Reject(result, "ARTIFACT_INFORMANT_HAS_NO_PENDING_LEAD");
  // Must be read before Lifecycle is overwritten, as the old value is the only sign of whether the
  // rumor is being followed up for the first time.
  const bool repeated = lead->Lifecycle != Rumored;
  lead->Lifecycle = Offered;
  lead->ArtifactOfferRepeated = repeated;
  result.DialogueRequests.push_back(
      ArtifactOfferDialogue(registry.Artifact(lead->DefinitionId), *lead, repeated));
  result.QuestId = lead->QuestInstanceId;
  return Commit(result, repeated ? "ARTIFACT_INFORMANT_REPEAT_OFFER_PRESENTED"
                                 : "ARTIFACT_INFORMANT_INITIAL_OFFER_PRESENTED");
}

// The ordinal belongs to the quest and stays the same, so a repeated offer reads the same position
// in the other list. The prefix differs as well, which gives first and repeated offers separate
// dialogue ids.
VuldoQuestDialogueRequestV01 ArtifactOfferDialogue(const VuldoArtifactQuestDefinitionV01& definition,
                                                   const VuldoQuestInstanceRuntimeStateV01& quest,
                                                   bool repeated) {
  return DialogueFromSource(
      (repeated ? "VULDO-QUEST-DIALOGUE-REPEATED-OFFER-" : "VULDO-QUEST-DIALOGUE-OFFER-") +
          quest.QuestInstanceId,
      quest.SpeakerName, quest.QuestInstanceId, "", definition.RumorSectionId,
      OfferEntries(definition, repeated), *quest.DialogueContext, quest.OfferEntryOrdinal, ChoiceSet::Offer);
}

// Applies the player's answer to an offer. On Accept, IntegerValue is compared with the price as
// the gold at hand. The dungeon is allocated before gold is charged or a location revealed, so a
// refused allocation costs nothing.
Result& ChooseArtifactDialogue(const Registry& registry, State& state, Journal& journal, const Event& event,
                               VuldoQuestInstanceRuntimeStateV01& quest, Result& result) {
  const auto& definition = registry.Artifact(quest.DefinitionId);
  result.QuestId = quest.QuestInstanceId;
  if (event.DialogueChoice == VuldoQuestDialogueChoiceV01::Accept) {
    // Gold equal to the price is enough: at a price of 500, 499 fails and 500 passes. Falling
    // short still commits, so that the dialogue is delivered, but the quest is left unchanged and
    // can be accepted later.
    if (event.IntegerValue < quest.OfferPriceGold) {
      result.DialogueRequests.push_back(
          OfferEntryDialogue(definition, quest, "VULDO-QUEST-DIALOGUE-INSUFFICIENT-GOLD-", 11));
      return Commit(result, "ARTIFACT_QUEST_INSUFFICIENT_GOLD_REOFFERABLE");
    }
    // Sets DestinationLocationId and the %amn value, which Reveal and the accepted text below
    // depend on.
    if (!AllocateArtifactDungeon(state, quest, event, false, result)) return result;
    quest.DeadlineWorldMinutes.reset();
    result.GoldDelta = -quest.OfferPriceGold;
    Reveal(state, result, quest.DestinationLocationId);
    result.DialogueRequests.push_back(
        OfferEntryDialogue(definition, quest, "VULDO-QUEST-DIALOGUE-ACCEPTED-", 3));
    return AcceptQuest(registry, state, journal, event, quest, result);
  }
  if (event.DialogueChoice == VuldoQuestDialogueChoiceV01::Decline) {
    quest.Lifecycle = Declined;
    // The remainder picks entry 9, 10 or 11: a QuestRngState of 7 gives 7 % 3 = 1, so entry 10.
    // The state is only read, not advanced, so declining again without a draw in between gives the
    // same entry.
    result.DialogueRequests.push_back(
        OfferEntryDialogue(definition, quest, "VULDO-QUEST-DIALOGUE-DECLINE-",
                           9 + static_cast<std::int32_t>(quest.QuestRngState % 3)));
    return Commit(result, "QUEST_DECLINED_REOFFERABLE_WITH_FROZEN_CONTEXT");
  }
  return Reject(result, "QUEST_DIALOGUE_CHOICE_HAS_NO_TRANSITION");
}

// Chooses and names the dungeon of one stage and stores it in the quest. It returns false only
// after writing a rejection, so callers can return the result at once. Allocation version 0 draws
// nothing and keeps the destinations the quest already has.
bool AllocateArtifactDungeon(State& state, VuldoQuestInstanceRuntimeStateV01& quest, const Event& event,
                             bool second_stage, Result& result) {
  if (quest.ArtifactDungeonAllocationVersion == 0) return true;
  if (!event.ArtifactDungeonContext || event.ArtifactDungeonContext->Locations == nullptr) {
    Reject(result, "ARTIFACT_DUNGEON_SOURCE_CONTEXT_REQUIRED");
    return false;
  }
  const auto& context = *event.ArtifactDungeonContext;
  const auto& world = *context.Locations;
  VuldoCityData65DecoderV01::Validate(world);
  const std::int32_t province = second_stage ? quest.ArtifactSecondProvinceIndex : quest.SourceProvinceIndex;
  const auto reserved_ids =
      VuldoQuestLocalDungeonAllocationV01::ReservedLocationIds(state, context.RevealedLocationIds);
  // The draw works with indexes 32 below the source slots, so slots 34 to 47 become 2 to 15. Only
  // reserved locations in the stage's own province count. The chosen index is shifted back
  // afterwards: 5 means slot 37.
  std::vector<std::int32_t> reserved;
  for (const auto& location : world.Locations)
    if (location.ProvinceIndex == province && location.SourceSlot >= 34 && location.SourceSlot <= 47 &&
        reserved_ids.contains(location.LocationId))
      reserved.push_back(location.SourceSlot - 32);
  // Starts from the shared state and not from the quest's copy, since other quests may have drawn
  // after this one was created.
  VuldoQuestRngV01 rng(state.QuestRngState);
  const std::int32_t index = VuldoQuestLocalDungeonAllocationV01::Select(rng, reserved);
  const auto& location = Offers::RequireArtifactDungeon(world, province, index + 32);
  const std::string name = DungeonName(state, quest, location, event, second_stage);
  // The name has to be in the dialogue context before the texts of this stage are resolved. The
  // second stage fills %adn and leaves the first dungeon's %amn in place.
  Offers::SetArtifactDialogueValue(*quest.DialogueContext, second_stage ? "%adn" : "%amn", name);
  if (second_stage) {
    quest.SecondaryDestinationLocationId = location.LocationId;
    quest.SecondaryTargetMapId = location.DestinationMapId;
  } else {
    quest.DestinationLocationId = location.LocationId;
    quest.TargetMapId = location.DestinationMapId;
    quest.SourceDestinationSlot = location.SourceSlot;
  }
  // Quest and shared state end on the same RNG value, but their consumption counts are separate
  // totals, so the new draws are added to each.
  quest.QuestRngState = rng.State;
  state.QuestRngState = rng.State;
  quest.QuestRngConsumptionCount =
      AddQuestRngConsumption(quest.QuestRngConsumptionCount, rng.ConsumptionCount);
  state.QuestRngConsumptionCount =
      AddQuestRngConsumption(state.QuestRngConsumptionCount, rng.ConsumptionCount);
  return true;
}

// Requests the item for the dungeon being entered: the map until it is acquired, then the artifact
// in the second dungeon. False means that no active quest matches, with the result untouched. The
// quest itself does not change, so another visit issues the request again.
bool TryProjectArtifactItem(State& state, const Event& event, Result& result) {
  auto* quest = TheActiveArtifactQuest(state, [&](const auto& q) {
    return q.ArtifactMapAcquired
               ? q.SecondaryDestinationLocationId == event.LocationId && q.SecondaryTargetMapId == event.MapId
               : q.DestinationLocationId == event.LocationId && q.TargetMapId == event.MapId;
  });
  if (quest == nullptr) return false;
  const bool map_found = quest->ArtifactMapAcquired;
  VuldoQuestItemSpawnRequestV01 request;
  request.QuestId = quest->QuestInstanceId;
  // The id is the same on each visit and differs between the stages: quest "Q1" gives "Q1:MAP" and
  // later "Q1:ARTIFACT".
  request.StableItemId = quest->QuestInstanceId + (map_found ? ":ARTIFACT" : ":MAP");
  request.SemanticItemId = map_found ? quest->TargetItemId : quest->ArtifactMapItemId;
  request.LocationId = event.LocationId;
  request.MapId = event.MapId;
  request.SourceRecordId = "CHESTC.IMG";
  request.PreferDeepestReachableLevel = true;
  result.QuestItemSpawnRequests.push_back(std::move(request));
  result.QuestId = quest->QuestInstanceId;
  Commit(result, map_found ? "ARTIFACT_REWARD_QUEST_ITEM_PROJECTION_REQUESTED"
                           : "ARTIFACT_MAP_QUEST_ITEM_PROJECTION_REQUESTED");
  return true;
}

// Handles both pickups. The map opens the second dungeon and keeps the quest active; the artifact
// completes the quest and commits the reward. The item has to be picked up at the location of its
// own stage, otherwise no quest claims it.
Result& AcquireArtifactItem(const Registry& registry, State& state, Journal& journal, const Event& event,
                            Result& result) {
  auto* quest = TheActiveArtifactQuest(state, [&](const auto& q) {
    return (event.ItemId == q.ArtifactMapItemId && event.LocationId == q.DestinationLocationId) ||
           (event.ItemId == q.TargetItemId && event.LocationId == q.SecondaryDestinationLocationId);
  });
  if (quest == nullptr) return Reject(result, "ITEM_HAS_NO_ACTIVE_QUEST_OWNER");
  const auto& definition = registry.Artifact(quest->DefinitionId);
  const std::string id = quest->QuestInstanceId;
  result.QuestId = id;
  if (event.ItemId == quest->ArtifactMapItemId && event.LocationId == quest->DestinationLocationId) {
    const auto record = state.QuestItems.find(quest->ArtifactMapItemId);
    // Map records are keyed by item id, so an earlier quest with the same map item may have left
    // one behind. Such a record is ignored only if its owner is another artifact quest that has
    // ended. A record of "Q1", now Completed, does not stop "Q2"; a record owned by this quest or
    // by an open one does.
    const auto finished = [&](const std::string& owner) {
      const auto other = state.QuestInstances.find(owner);
      return other != state.QuestInstances.end() && owner != id && IsArtifact(other->second) &&
             other->second.ArtifactMapItemId == quest->ArtifactMapItemId &&
             (other->second.Lifecycle == Completed || other->second.Lifecycle == Failed ||
              other->second.Lifecycle == Expired);
    };
    if (quest->ArtifactMapAcquired || (record != state.QuestItems.end() && !finished(record->second.QuestId)))
      return Reject(result, "ARTIFACT_MAP_DUPLICATE_REJECTED");
    // Runs before the map is recorded, so after a refusal the map can still be acquired. It also
    // supplies the location and the name that the reveal, the hint and the journal use.
    if (!AllocateArtifactDungeon(state, *quest, event, true, result)) return result;
    state.QuestItems[quest->ArtifactMapItemId] = {quest->ArtifactMapItemId, id, "ARTIFACT_MAP_STAGE", true,
                                                  false};
    quest->ArtifactMapAcquired = true;
    Reveal(state, result, quest->SecondaryDestinationLocationId);
    result.GrantedQuestItemIds.push_back(quest->ArtifactMapItemId);
    result.TextRequests.push_back(Text("VULDO-TEXT-ARTIFACT-MAP-" + id, definition.MapFoundSectionId,
                                       Resolved(*quest, definition.MapFoundText)));
    // Resolved once and used for both the text and the journal, so the two agree.
    const std::string hint = Resolved(*quest, definition.ArtifactLocationHintText);
    result.TextRequests.push_back(
        Text("VULDO-TEXT-ARTIFACT-MAP-HINT-" + id, definition.ArtifactLocationHintSectionId, hint));
    // The journal now leads to the second dungeon, as the map does.
    ReviseJournal(journal, result, "VULDO-JOURNAL-" + id, hint, {id, quest->SecondaryDestinationLocationId},
                  event.WorldMinutes);
    return Commit(result, "ARTIFACT_QUEST_MAP_ACQUIRED_SECOND_DUNGEON_REVEALED");
  }
  if (!quest->ArtifactMapAcquired) return Reject(result, "ARTIFACT_ACQUISITION_REQUIRES_MAP");
  const std::string reward = "VULDO-QUEST-REWARD-" + id;
  // The insert is both test and record: it fails if this quest's reward was committed before. It
  // stands ahead of the grants below, so a repeated pickup gives nothing.
  if (quest->RewardCommitted || !state.CommittedRewardIds.insert(reward).second)
    return Reject(result, "UNIQUE_ARTIFACT_DUPLICATE_REJECTED");
  // Also read by ArtifactSelectionHistory when it has to rebuild the mask.
  state.AcquiredUniqueArtifactIds.insert(quest->UniqueRewardId);
  // TurnInGeneratedQuest uses UniqueRewardId as its key when one is set, so recording it here
  // keeps the same unique reward from being paid there as well.
  state.CommittedRewardIds.insert(quest->UniqueRewardId);
  // The map has served its purpose, so its record is kept but marked as used up and no longer
  // owned.
  if (const auto map = state.QuestItems.find(quest->ArtifactMapItemId); map != state.QuestItems.end()) {
    map->second.OwnedByPlayer = false;
    map->second.Consumed = true;
  }
  quest->ObjectiveComplete = true;
  quest->RewardCommitted = true;
  // Takes the quest out of the searches for active quests and frees the lane for a new rumor.
  quest->Lifecycle = Completed;
  result.GrantedArtifactIds.push_back(quest->UniqueRewardId);
  result.RewardIds.push_back(quest->UniqueRewardId);
  result.TextRequests.push_back(Text("VULDO-TEXT-ARTIFACT-FOUND-" + id, definition.ArtifactFoundSectionId,
                                     Resolved(*quest, definition.ArtifactFoundText)));
  result.TextRequests.push_back(Text("VULDO-TEXT-ARTIFACT-LORE-" + id, definition.LoreSectionId,
                                     Resolved(*quest, definition.LoreText)));
  UpdateJournal(journal, result, "VULDO-JOURNAL-" + id, VuldoJournalStatusV01::Completed, event.WorldMinutes);
  return Commit(result, "ARTIFACT_QUEST_UNIQUE_ARTIFACT_ACQUIRED");
}

}  // namespace vuldo::VuldoQuestRuntimeV01
