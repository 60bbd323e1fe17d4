/*
 * Takes active quests through their objective and pays the reward. Arriving at the target requests
 * the actors, and a contact or an actor event then completes the objective. The phase moves from
 * TargetPending to ReturnToOrigin and, at turn-in, to Completed; deliveries and escorts pass
 * through both moves in a single contact. The functions that search for a matching quest return
 * false when the event is not theirs, while those given a quest id reject with a code.
 */
#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "quests/rules/rule_steps.h"

namespace vuldo::VuldoQuestRuntimeV01 {

namespace {

using enum VuldoQuestLifecycleV01;
using Objective = VuldoGeneratedQuestObjectiveKindV01;
using Phase = VuldoGeneratedQuestObjectivePhaseV01;
using Quest = VuldoQuestInstanceRuntimeStateV01;

bool IsGenerated(const Quest& quest) {
  return quest.Family == VuldoQuestFamilyV01::Palace || quest.Family == VuldoQuestFamilyV01::TavernWork;
}

bool IsActorObjective(Objective kind) {
  return kind == Objective::CaptureTargetActor || kind == Objective::RescueTargetActor ||
         kind == Objective::DefeatTargetActor;
}

// These objectives end at the target building, so they are turned in there, with no way back to
// the giver.
bool TurnsInAtTarget(Objective kind) {
  return kind == Objective::DeliverToTargetBuilding || kind == Objective::EscortToTargetBuilding;
}

// An event without a building id is taken to mean its map. The reference points into the event and
// must not outlive it.
const std::string& EventBuilding(const Event& event) {
  return IsBlank(event.BuildingInstanceId) ? event.MapId : event.BuildingInstanceId;
}

// A code of 0 is ambiguous: with a record hash it counts as a real code, without one it means that
// there is none.
std::optional<std::uint32_t> IdentityCode(const Quest& quest) {
  if (quest.OriginalGeneratedIdentityCode != 0) return quest.OriginalGeneratedIdentityCode;
  if (!IsBlank(quest.OriginalDosRecordSha256)) return 0u;
  return std::nullopt;
}

// The first quest by id that matches, ranked first by `rank` (lower first) when given.
Quest* First(State& state, const std::function<bool(const Quest&)>& matches,
             const std::function<int(const Quest&)>& rank = {}) {
  Quest* best = nullptr;
  for (auto& [id, quest] : state.QuestInstances) {
    if (!matches(quest)) continue;
    // Without `rank` all quests are equal and the smallest id wins. With it, "Q2" at rank 0 beats
    // "Q1" at rank 1, and ids decide only between equal ranks.
    const bool better =
        best == nullptr || (rank && rank(quest) < rank(*best)) ||
        ((!rank || rank(quest) == rank(*best)) && quest.QuestInstanceId < best->QuestInstanceId);
    if (better) best = &quest;
  }
  return best;
}

// RoleId is left unset. That is enough because only objectives turned in at the target come this
// way, and their binding check compares location, map and building.
Event TurnInEvent(const Event& event, const Quest& quest) {
  Event turn_in;
  turn_in.EventId = event.EventId;
  turn_in.TransactionId = event.TransactionId;
  turn_in.Kind = VuldoQuestEventKindV01::GeneratedQuestTurnedIn;
  turn_in.WorldMinutes = event.WorldMinutes;
  turn_in.DisplayLevel = event.DisplayLevel;
  turn_in.QuestId = quest.QuestInstanceId;
  turn_in.LocationId = event.LocationId;
  turn_in.MapId = event.MapId;
  turn_in.BuildingInstanceId = event.BuildingInstanceId;
  return turn_in;
}

}  // namespace

// Requests the actors of a capture, rescue or defeat objective when the player reaches the target
// map. Neither the quest nor the actor state changes, so each arrival asks again for as long as
// the actor is "ACTIVE".
bool TryHandleGeneratedQuestTargetArrival(State& state, const Event& event, Result& result) {
  Quest* quest = First(state, [&](const Quest& q) {
    const bool building =
        IsBlank(q.TargetBuildingInstanceId) || q.TargetBuildingInstanceId == EventBuilding(event);
    return q.Lifecycle == Active && q.ObjectivePhase == Phase::TargetPending &&
           IsActorObjective(q.ObjectiveKind) && q.DestinationLocationId == event.LocationId &&
           q.TargetMapId == event.MapId && building;
  });
  if (quest == nullptr || HasDeadlinePassed(*quest, event.WorldMinutes)) return false;
  const auto actor_state = state.QuestActorStates.find(quest->TargetActorId);
  // TryCompleteGeneratedActorObjective replaces "ACTIVE" once the objective is done, which ends
  // the requests.
  if (actor_state == state.QuestActorStates.end() || actor_state->second != "ACTIVE") return false;

  const bool rescue_companion = quest->ObjectiveKind == Objective::RescueTargetActor &&
                                (quest->OriginalGenderFlag == 0 || quest->OriginalGenderFlag == 1) &&
                                quest->OriginalTargetEntityId >= 1 && quest->OriginalTargetEntityId <= 24;
  const bool humanoid_capture = quest->ObjectiveKind == Objective::CaptureTargetActor &&
                                quest->OriginalClassCode >= 24 && quest->OriginalClassCode <= 41;
  VuldoQuestActorSpawnRequestV01 base;
  base.QuestId = quest->QuestInstanceId;
  base.StableActorId = quest->TargetActorId;
  base.LocationId = quest->DestinationLocationId;
  base.MapId = quest->TargetMapId;
  base.OriginalGeneratedIdentityCode = IdentityCode(*quest);
  base.ObjectiveKind = quest->ObjectiveKind;
  // In these two cases two requests go out under the same StableActorId. The first carries
  // OriginalTargetEntityId and is marked as not the objective; the target itself follows with
  // TargetActorEntityId.
  if (rescue_companion || humanoid_capture) {
    auto companion = base;
    companion.OriginalEntityId = quest->OriginalTargetEntityId;
    companion.IsObjectiveTarget = false;
    result.QuestActorSpawnRequests.push_back(std::move(companion));
  }
  auto target = base;
  // Class codes 24 to 41 become class ids 0 to 17, so code 30 gives 6. For a rescue, gender flag 0
  // or 1 gives static entity 11 or 12.
  if (humanoid_capture) target.OriginalHumanoidClassId = quest->OriginalClassCode - 24;
  if (rescue_companion) target.OriginalStaticEntityIndex = quest->OriginalGenderFlag + 11;
  // Only a defeat objective with an entity id from 1 to 24 uses that id for the target; the other
  // cases fall back to TargetActorEntityId.
  target.OriginalEntityId = quest->ObjectiveKind == Objective::DefeatTargetActor &&
                                    quest->OriginalTargetEntityId >= 1 && quest->OriginalTargetEntityId <= 24
                                ? quest->OriginalTargetEntityId
                                : quest->TargetActorEntityId;
  result.QuestActorSpawnRequests.push_back(std::move(target));
  result.QuestId = quest->QuestInstanceId;
  Commit(result, "GENERATED_QUEST_TARGET_ACTOR_ADMISSION_REQUESTED");
  return true;
}

// Handles talking to the contact in the target building. A retrieval hands over the item and sends
// the player back to the giver, while a delivery or escort is turned in at once.
bool TryHandleGeneratedQuestContact(const Registry& registry, State& state, Journal& journal,
                                    const Event& event, Result& result) {
  if (event.RoleId != GeneratedQuestContactRoleId) return false;
  Quest* quest = First(
      state,
      [&](const Quest& q) {
        // A retrieval still matches after the item was handed over, so talking to the contact
        // again repeats the pickup dialogue. The ranking below puts quests with a pending target
        // ahead of such repeats.
        const bool objective = (q.ObjectivePhase == Phase::TargetPending &&
                                (TurnsInAtTarget(q.ObjectiveKind) ||
                                 q.ObjectiveKind == Objective::RetrieveFromTargetBuilding)) ||
                               (q.ObjectivePhase == Phase::ReturnToOrigin &&
                                q.ObjectiveKind == Objective::RetrieveFromTargetBuilding);
        return q.Lifecycle == Active && IsGenerated(q) && q.DestinationLocationId == event.LocationId &&
               q.TargetMapId == event.MapId && q.TargetBuildingInstanceId == EventBuilding(event) &&
               objective;
      },
      [](const Quest& q) { return q.ObjectivePhase == Phase::TargetPending ? 0 : 1; });
  if (quest == nullptr || HasDeadlinePassed(*quest, event.WorldMinutes)) return false;
  // Has to be set before the turn-in below, which refuses a quest whose objective is not complete.
  quest->ObjectiveComplete = true;
  quest->ObjectivePhase = Phase::ReturnToOrigin;
  if (quest->ObjectiveKind == Objective::RetrieveFromTargetBuilding) {
    const auto* pickup = FindBranch(RequireFamily(registry, quest->DefinitionId), "ITEM_PICKUP");
    RequireData(pickup != nullptr, "QUEST_DIALOGUE_BRANCH_INVALID:{}:ITEM_PICKUP", quest->DefinitionId);
    result.DialogueRequests.push_back(DialogueFromBranch(
        "VULDO-QUEST-DIALOGUE-ITEM-PICKUP-" + quest->QuestInstanceId, quest->TargetSpeakerName,
        quest->QuestInstanceId, "", *pickup, *quest->DialogueContext, 0, ChoiceSet::Continue));
    result.QuestId = quest->QuestInstanceId;
    Commit(result, "GENERATED_QUEST_TARGET_ITEM_ACQUIRED_RETURN_TO_ORIGIN");
    return true;
  }
  TurnInGeneratedQuest(registry, state, journal, TurnInEvent(event, *quest), result);
  return result.Committed;
}

// Completes a capture, rescue or defeat when the event names the quest's actor at the target
// place. `allowed` limits the objective kinds that this event may complete. The reward waits for
// the turn-in.
bool TryCompleteGeneratedActorObjective(State& state, const Event& event, Result& result,
                                        std::initializer_list<Objective> allowed) {
  Quest* quest = First(state, [&](const Quest& q) {
    return q.Lifecycle == Active && !q.ObjectiveComplete && q.ObjectivePhase == Phase::TargetPending &&
           std::ranges::find(allowed, q.ObjectiveKind) != allowed.end() && q.TargetActorId == event.ActorId &&
           q.DestinationLocationId == event.LocationId && q.TargetMapId == event.MapId;
  });
  if (quest == nullptr || HasDeadlinePassed(*quest, event.WorldMinutes)) return false;
  if (quest->ObjectiveKind == Objective::CaptureTargetActor && quest->OriginalClassCode >= 24 &&
      quest->OriginalClassCode <= 41) {
    // A humanoid is captured only by beating it below half its health.
    const bool beaten = event.Kind == VuldoQuestEventKindV01::PlayerDamagedActor &&
                        event.ActorOriginalClassId == quest->OriginalClassCode - 24 &&
                        event.ActorMaximumHealth && *event.ActorMaximumHealth >= 1 && event.ActorHealth &&
                        *event.ActorHealth >= 0 && *event.ActorHealth < *event.ActorMaximumHealth / 2;
    if (!beaten) return false;
  }
  quest->ObjectiveComplete = true;
  quest->ObjectivePhase = Phase::ReturnToOrigin;
  state.QuestActorStates[quest->TargetActorId] =
      quest->ObjectiveKind == Objective::CaptureTargetActor  ? "CAPTURED"
      : quest->ObjectiveKind == Objective::RescueTargetActor ? "RESCUED"
                                                             : "DEFEATED";
  result.QuestId = quest->QuestInstanceId;
  Commit(result, "GENERATED_QUEST_ACTOR_OBJECTIVE_COMMITTED_RETURN_TO_ORIGIN");
  return true;
}

// Pays a completed quest exactly once. The refusals come before the first change, and the reward
// is claimed last among them, so an attempt at the wrong place does not use it up.
Result& TurnInGeneratedQuest(const Registry& registry, State& state, Journal& journal, const Event& event,
                             Result& result) {
  const auto found = state.QuestInstances.find(event.QuestId);
  if (found == state.QuestInstances.end() || found->second.Lifecycle != Active ||
      !found->second.ObjectiveComplete || found->second.RewardCommitted)
    return Reject(result, "GENERATED_QUEST_TURNIN_PRECONDITION_FAILED");
  Quest& quest = found->second;
  // Artifact quests get their reward in AcquireArtifactItem, at the moment of pickup.
  if (quest.Family == VuldoQuestFamilyV01::Artifact)
    return Reject(result, "ARTIFACT_QUEST_HAS_NO_TURNIN_REWARD");
  if (HasDeadlinePassed(quest, event.WorldMinutes)) return Reject(result, "GENERATED_QUEST_DEADLINE_REACHED");
  const bool at_target = TurnsInAtTarget(quest.ObjectiveKind);
  // Deliveries and escorts are bound to the target building. The others must return to the origin
  // location and map and speak to the giver's role; the building is not compared there.
  const bool bound = at_target ? event.LocationId == quest.DestinationLocationId &&
                                     event.MapId == quest.TargetMapId &&
                                     EventBuilding(event) == quest.TargetBuildingInstanceId
                               : event.LocationId == quest.OriginLocationId &&
                                     event.MapId == quest.OriginMapId && event.RoleId == quest.GiverRoleId;
  if (!bound) return Reject(result, "GENERATED_QUEST_TURNIN_STABLE_BINDING_MISMATCH");
  // A unique reward is its own key, so two quests offering the same one can pay it only once
  // between them. Other rewards are keyed by quest.
  const std::string reward =
      IsBlank(quest.UniqueRewardId) ? "VULDO-QUEST-REWARD-" + quest.QuestInstanceId : quest.UniqueRewardId;
  if (!state.CommittedRewardIds.insert(reward).second)
    return Reject(result, "QUEST_REWARD_DUPLICATE_REJECTED");
  quest.RewardCommitted = true;
  quest.Lifecycle = Completed;
  quest.ObjectivePhase = Phase::Completed;
  result.RewardIds.push_back(reward);
  result.GoldDelta = quest.RewardGold;
  // Levels below 1 are raised to 1 because the calculation accepts only 1 to 256.
  result.ExperienceDelta = OriginalGeneratedQuestExperience(quest.Family, std::max(1, event.DisplayLevel));
  UpdateJournal(journal, result, "VULDO-JOURNAL-" + quest.QuestInstanceId, VuldoJournalStatusV01::Completed,
                event.WorldMinutes);
  result.DialogueRequests.push_back(
      DialogueFromBranch("VULDO-QUEST-DIALOGUE-COMPLETION-" + quest.QuestInstanceId,
                         at_target ? quest.TargetSpeakerName : quest.SpeakerName, quest.QuestInstanceId, "",
                         RequireFamily(registry, quest.DefinitionId).DialogueBranches.at("COMPLETION"),
                         *quest.DialogueContext, 0, ChoiceSet::Continue));
  result.QuestId = quest.QuestInstanceId;
  return Commit(result, "GENERATED_QUEST_REWARD_COMMITTED");
}

// Completes the objective of the quest named by the event, without matching place or actor. It
// pays nothing; TurnInGeneratedQuest does that later.
Result& CompleteGeneratedObjective(State& state, const Event& event, Result& result) {
  const auto found = state.QuestInstances.find(event.QuestId);
  if (found == state.QuestInstances.end() || found->second.Lifecycle != Active ||
      found->second.ObjectiveComplete)
    return Reject(result, "GENERATED_QUEST_OBJECTIVE_PRECONDITION_FAILED");
  Quest& quest = found->second;
  if (HasDeadlinePassed(quest, event.WorldMinutes)) return Reject(result, "GENERATED_QUEST_DEADLINE_REACHED");
  quest.ObjectiveComplete = true;
  quest.ObjectivePhase = Phase::ReturnToOrigin;
  result.QuestId = quest.QuestInstanceId;
  return Commit(result, "GENERATED_QUEST_OBJECTIVE_COMMITTED");
}

// Gives 500 per level for Palace and 50 for TavernWork, with a floor of 200; other families give
// 0. The mask keeps the product within 16 bits, so it wraps: Palace at level 131 gives 65500, at
// level 132 it gives 66000 - 65536 = 464. TavernWork at level 3 gives 150, raised to 200.
std::uint32_t OriginalGeneratedQuestExperience(VuldoQuestFamilyV01 family, std::int32_t display_level) {
  if (family != VuldoQuestFamilyV01::Palace && family != VuldoQuestFamilyV01::TavernWork) return 0;
  RequireInRange(display_level >= 1 && display_level <= 256, "displayLevel");
  const std::uint32_t factor = family == VuldoQuestFamilyV01::Palace ? 500 : 50;
  return std::max<std::uint32_t>(200, (factor * static_cast<std::uint32_t>(display_level)) & 0xFFFEu);
}

}  // namespace vuldo::VuldoQuestRuntimeV01
