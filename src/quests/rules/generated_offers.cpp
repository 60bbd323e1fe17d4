#include <fmt/format.h>

#include <limits>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/strings.h"
#include "quests/rules/rule_steps.h"

namespace vuldo::VuldoQuestRuntimeV01 {

namespace {

using enum VuldoQuestLifecycleV01;
using Objective = VuldoGeneratedQuestObjectiveKindV01;

bool IsGenerated(const VuldoQuestInstanceRuntimeStateV01& quest) {
  return quest.Family == VuldoQuestFamilyV01::Palace || quest.Family == VuldoQuestFamilyV01::TavernWork;
}

// A palace quest in a local dungeon names it once; every later text of the quest uses that name.
void KeepLocalDungeonName(State& state, VuldoQuestInstanceRuntimeStateV01& quest) {
  if (quest.Family != VuldoQuestFamilyV01::Palace || quest.SourceCandidatePoolIndex != 7 ||
      !quest.DialogueContext)
    return;
  auto& values = quest.DialogueContext->Values;
  const auto tan = values.find(std::string("%tan"));
  if (tan == values.end() || IsBlank(tan->second)) return;
  const std::string& name =
      state.OriginalLocalDungeonNames.try_emplace(quest.DestinationLocationId, tan->second).first->second;
  for (const char* token : {"%tan", "%tl", "%tc"}) values[token] = name;
}

}  // namespace

bool HasOriginalGeneratedOfferRecord(const VuldoQuestInstanceRuntimeStateV01& quest) {
  return IsGenerated(quest) && (quest.OriginalStockManaged || !IsBlank(quest.OriginalDosRecordSha256));
}

bool IsCurrentGeneratedGiverQuest(const VuldoQuestInstanceRuntimeStateV01& quest,
                                  std::int64_t world_minutes) {
  if (quest.Lifecycle == Declined && HasOriginalGeneratedOfferRecord(quest)) return false;
  if (quest.Lifecycle == Offered || quest.Lifecycle == Declined || quest.Lifecycle == Active) return true;
  if (quest.Family != VuldoQuestFamilyV01::Palace ||
      (quest.Lifecycle != Failed && quest.Lifecycle != Expired))
    return false;
  if (quest.GiverRetryWorldMinutes) return world_minutes < *quest.GiverRetryWorldMinutes;
  if (quest.ObjectivePhase == VuldoGeneratedQuestObjectivePhaseV01::None || !quest.DeadlineWorldMinutes)
    return false;
  return world_minutes < CheckedAdd(*quest.DeadlineWorldMinutes, OriginalPalaceFailureRetryMinutes);
}

bool OccupiesGeneratedQuestSlot(const VuldoQuestInstanceRuntimeStateV01& quest, std::int64_t world_minutes) {
  if (quest.Lifecycle == Active) return true;
  if (quest.Family == VuldoQuestFamilyV01::Palace &&
      (quest.Lifecycle == Failed || quest.Lifecycle == Expired))
    return IsCurrentGeneratedGiverQuest(quest, world_minutes);
  return false;
}

VuldoQuestInstanceRuntimeStateV01 CreateGeneratedQuestInstance(const VuldoGeneratedQuestOfferV01& offer,
                                                               VuldoQuestLifecycleV01 lifecycle) {
  VuldoQuestInstanceRuntimeStateV01 quest;
  static_cast<VuldoGeneratedQuestBase&>(quest) = offer;
  quest.Lifecycle = lifecycle;
  quest.OriginalDosRecordSha256 = offer.OriginalDosRecordSha256.value_or("");
  return quest;
}

std::string OfferText(const Registry& registry, const VuldoQuestInstanceRuntimeStateV01& quest) {
  RequireData(quest.DialogueContext.has_value(), "QUEST_DIALOGUE_CONTEXT_SNAPSHOT_INVALID");
  if (quest.Family == VuldoQuestFamilyV01::Artifact) {
    const auto& definition = registry.Artifact(quest.DefinitionId);
    RequireData(!definition.InitialOfferSourceEntries.empty(), "ARTIFACT_QUEST_DEFINITION_INVALID:{}",
                quest.DefinitionId);
    return quest.DialogueContext->Resolve(definition.InitialOfferSourceEntries.front(), quest.QuestRngState);
  }
  return ResolveBranchText(RequireFamily(registry, quest.DefinitionId).DialogueBranches.at("OFFER"),
                           *quest.DialogueContext, quest.OfferEntryOrdinal, quest.QuestRngState);
}

Result& OfferGeneratedQuest(const Registry& registry, State& state, const Event& event,
                            const VuldoGeneratedQuestOfferV01& offer, Result& result) {
  offer.Validate(registry, event.WorldMinutes);
  if (state.QuestInstances.contains(offer.QuestInstanceId))
    return Reject(result, "QUEST_INSTANCE_DUPLICATE_REJECTED");
  if (offer.Family == VuldoQuestFamilyV01::Artifact && ArtifactLaneOccupied(state))
    return Reject(result, "ARTIFACT_QUEST_DUPLICATE_OFFER_REJECTED");
  auto quest = CreateGeneratedQuestInstance(offer, Offered);
  KeepLocalDungeonName(state, quest);
  const std::string id = quest.QuestInstanceId;
  if (quest.Family == VuldoQuestFamilyV01::Artifact) {
    result.DialogueRequests.push_back(
        ArtifactOfferDialogue(registry.Artifact(quest.DefinitionId), quest, false));
  } else {
    const auto& family = RequireFamily(registry, quest.DefinitionId);
    result.DialogueRequests.push_back(DialogueFromBranch(
        "VULDO-QUEST-DIALOGUE-OFFER-" + id, quest.SpeakerName, id, "", family.DialogueBranches.at("OFFER"),
        *quest.DialogueContext, quest.OfferEntryOrdinal, ChoiceSet::Offer));
  }
  state.QuestInstances.insert({id, std::move(quest)});
  result.QuestId = id;
  return Commit(result, "GENERATED_QUEST_OFFER_COMMITTED");
}

Result& AcceptQuest(const Registry& registry, State& state, Journal& journal, const Event& event,
                    VuldoQuestInstanceRuntimeStateV01& quest, Result& result) {
  quest.Lifecycle = Active;
  if (quest.Family == VuldoQuestFamilyV01::Palace && quest.SourceCandidatePoolIndex == 7 &&
      quest.SourceDestinationSlot >= 34 && quest.SourceDestinationSlot <= 47)
    Reveal(state, result, quest.DestinationLocationId);
  if (IsGenerated(quest)) {
    quest.ObjectivePhase = VuldoGeneratedQuestObjectivePhaseV01::TargetPending;
    if (quest.ObjectiveKind == Objective::CaptureTargetActor ||
        quest.ObjectiveKind == Objective::RescueTargetActor ||
        quest.ObjectiveKind == Objective::DefeatTargetActor)
      state.QuestActorStates.try_emplace(quest.TargetActorId, "ACTIVE");
  }
  static_cast<void>(OfferText(registry, quest));
  std::string text;
  if (quest.Family == VuldoQuestFamilyV01::Artifact) {
    text = quest.DialogueContext->Resolve(registry.Artifact(quest.DefinitionId).ArtifactMapHintText,
                                          quest.QuestRngState);
  } else {
    text = ResolveBranchText(RequireFamily(registry, quest.DefinitionId).DialogueBranches.at("JOURNAL"),
                             *quest.DialogueContext, 0, quest.QuestRngState);
  }
  AddJournal(journal, result, "VULDO-JOURNAL-" + quest.QuestInstanceId, VuldoJournalStatusV01::Active,
             std::move(text), event.WorldMinutes, {quest.QuestInstanceId, quest.DestinationLocationId});
  result.QuestId = quest.QuestInstanceId;
  return Commit(result, "QUEST_ACCEPTED");
}

Result& ChooseGeneratedDialogue(const Registry& registry, State& state, Journal& journal, const Event& event,
                                Result& result) {
  const auto found = state.QuestInstances.find(event.QuestId);
  if (found == state.QuestInstances.end()) return Reject(result, "QUEST_OFFER_NOT_FOUND");
  auto& quest = found->second;
  if (quest.Family == VuldoQuestFamilyV01::Artifact && quest.Lifecycle == Rumored) {
    result.QuestId = quest.QuestInstanceId;
    const bool acknowledged = event.DialogueChoice == VuldoQuestDialogueChoiceV01::Continue ||
                              event.DialogueChoice == VuldoQuestDialogueChoiceV01::Exit;
    return acknowledged ? Commit(result, "ARTIFACT_RUMOR_ACKNOWLEDGED")
                        : Reject(result, "ARTIFACT_RUMOR_ACKNOWLEDGEMENT_REQUIRED");
  }
  if (quest.Lifecycle != Offered) return Reject(result, "QUEST_OFFER_NOT_FOUND");
  if (quest.Family == VuldoQuestFamilyV01::Artifact)
    return ChooseArtifactDialogue(registry, state, journal, event, quest, result);
  const std::string id = quest.QuestInstanceId;
  result.QuestId = id;
  switch (event.DialogueChoice) {
    case VuldoQuestDialogueChoiceV01::Accept:
      return AcceptQuest(registry, state, journal, event, quest, result);
    case VuldoQuestDialogueChoiceV01::Decline: {
      quest.Lifecycle = Declined;
      result.DialogueRequests.push_back(
          DialogueFromBranch("VULDO-QUEST-DIALOGUE-DECLINE-" + id, quest.SpeakerName, id, "",
                             RequireFamily(registry, quest.DefinitionId).DialogueBranches.at("DECLINE"),
                             *quest.DialogueContext, 0, ChoiceSet::Continue));
      return Commit(result, HasOriginalGeneratedOfferRecord(quest)
                                ? "QUEST_DECLINED_ORIGINAL_STOCK_CLEARED"
                                : "QUEST_DECLINED_REOFFERABLE_WITH_FROZEN_CONTEXT");
    }
    default:
      return Reject(result, "QUEST_DIALOGUE_CHOICE_HAS_NO_TRANSITION");
  }
}

}  // namespace vuldo::VuldoQuestRuntimeV01
