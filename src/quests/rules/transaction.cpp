/*
 * Runs one quest event as a transaction: it works on copies of the state and journal and writes
 * them back only if the outcome is committed. Handle validates the event, filters repeats by
 * transaction id and calls Apply, which first expires overdue quests and then lets Route pick the
 * handler for the event kind. Handlers share one result, and where several could apply they are
 * tried in order until one takes the event. Because expiry comes first, handlers see quests as
 * they stand at the event's minute.
 */
#include <fmt/format.h>

#include <limits>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "quests/rules/rule_steps.h"

namespace vuldo::VuldoQuestRuntimeV01 {

namespace {

using Kind = VuldoQuestEventKindV01;
using enum VuldoQuestLifecycleV01;

// An accepted artifact quest does not expire, whatever deadline it still carries. The deadline
// repair in restores.cpp clears such deadlines to match.
bool Expirable(const VuldoQuestInstanceRuntimeStateV01& quest) {
  const bool open = quest.Lifecycle == Offered || quest.Lifecycle == Declined || quest.Lifecycle == Active ||
                    quest.Lifecycle == Rumored;
  return open && !(quest.Family == VuldoQuestFamilyV01::Artifact && quest.Lifecycle == Active);
}

// The lifecycle is changed near the end because the palace and tavern steps above it must still
// see whether the quest had been accepted.
void Expire(const Registry& registry, VuldoQuestInstanceRuntimeStateV01& quest, Journal& journal,
            std::int64_t world_minutes, Result& result) {
  if (quest.Family == VuldoQuestFamilyV01::Palace) {
    // An offer that was not accepted frees its giver at once, with the current minute as the retry
    // time. Failing an accepted quest adds the penalty, through a checked addition so that a huge
    // world minute cannot wrap into the past.
    std::int64_t retry = world_minutes;
    if (quest.Lifecycle == Active) {
      retry = CheckedAdd(retry, OriginalPalaceFailureRetryMinutes);
    }
    quest.GiverRetryWorldMinutes = retry;
  }
  // A failure text is shown only for accepted tavern work with a dialogue context, since the text
  // is filled in from that context. A family without the branch still expires, just silently.
  if (quest.Family == VuldoQuestFamilyV01::TavernWork && quest.Lifecycle == Active && quest.DialogueContext) {
    const auto* family = FamilyDefinition(registry, quest.DefinitionId);
    const auto* failure = family ? FindBranch(*family, "FAILURE") : nullptr;
    if (failure != nullptr)
      result.TextRequests.push_back(
          Text("VULDO-TEXT-GENERATED-FAILURE-" + quest.QuestInstanceId, failure->SectionId,
               ResolveBranchText(*failure, *quest.DialogueContext, 0, quest.QuestRngState)));
  }
  quest.Lifecycle = Expired;
  UpdateJournal(journal, result, "VULDO-JOURNAL-" + quest.QuestInstanceId, VuldoJournalStatusV01::Failed,
                world_minutes);
}

// For events that may do nothing but let deadlines run out: without a commit the expiries would be
// lost with the working copy.
Result& DeadlinesOnly(Result& result, bool commit, std::string_view otherwise) {
  return commit ? Commit(result, "QUEST_DEADLINES_UPDATED") : Reject(result, otherwise);
}

Result& Rest(const Registry& registry, State& state, Journal& journal, const Event& event, Result& result) {
  const auto& campaign = state.MainCampaign;
  // The campaign starts on a rest, not on the level gain. Quests that expired during the rest are
  // already in the working state and are saved together with the start if it commits.
  if (!campaign.FirstCampaignStarted && event.DisplayLevel >= 2)
    return StartMainCampaign(registry, state, journal, event, result);
  return DeadlinesOnly(
      result, !result.JournalMutations.empty(),
      campaign.FirstCampaignStarted ? "NO_QUEST_DEADLINE_CHANGE" : "FIRST_CAMPAIGN_LEVEL_TWO_REQUIRED");
}

// Rejects on each path and changes nothing; the code tells the caller why. Level 1 is not
// eligible, level 2 before the campaign requires a rest, and after the start the trigger is
// already used.
Result& LevelAdvanced(const State& state, const Event& event, Result& result) {
  if (event.DisplayLevel < 2) return Reject(result, "FIRST_CAMPAIGN_TRIGGER_NOT_ELIGIBLE");
  return Reject(result, state.MainCampaign.FirstCampaignStarted ? "FIRST_CAMPAIGN_TRIGGER_ALREADY_COMMITTED"
                                                                : "FIRST_CAMPAIGN_REST_REQUIRED");
}

Result& ExitStartingDungeon(State& state, Result& result) {
  if (state.MainCampaign.StartingDungeonExited)
    return Reject(result, "STARTING_DUNGEON_EXIT_ALREADY_COMMITTED");
  state.MainCampaign.StartingDungeonExited = true;
  return Commit(result, "STARTING_DUNGEON_EXIT_COMMITTED");
}

Result& EnterLocation(const Registry& registry, State& state, const Event& event, Result& result) {
  // The order is a priority. A handler that returns true has settled the result, so a later one
  // must not run and overwrite it.
  if (TryProjectArtifactItem(state, event, result)) return result;
  if (TryHandleGeneratedQuestTargetArrival(state, event, result)) return result;
  return EnterMainLocation(registry, state, event, result);
}

Result& InteractWithRole(const Registry& registry, State& state, Journal& journal, const Event& event,
                         Result& result) {
  if (TryHandleGeneratedQuestContact(registry, state, journal, event, result)) return result;
  // Talking to the target can complete a capture or a rescue, but not a defeat, which needs its
  // own event.
  if (TryCompleteGeneratedActorObjective(state, event, result,
                                         {VuldoGeneratedQuestObjectiveKindV01::CaptureTargetActor,
                                          VuldoGeneratedQuestObjectiveKindV01::RescueTargetActor}))
    return result;
  return InteractMainGiver(registry, state, event, result);
}

Result& ChooseDialogue(const Registry& registry, State& state, Journal& journal, const Event& event,
                       Result& result) {
  if (event.QuestId == registry.MainQuestId)
    return ChooseMainDialogue(registry, state, journal, event, result);
  return ChooseGeneratedDialogue(registry, state, journal, event, result);
}

Result& AcquireItem(const Registry& registry, State& state, Journal& journal, const Event& event,
                    Result& result) {
  // The main campaign gets the first look at an item; what it does not claim goes to the artifact
  // quests, which then decide the result.
  if (AcquireMainItem(registry, state, journal, event, result)) return result;
  return AcquireArtifactItem(registry, state, journal, event, result);
}

Result& ActorObjective(State& state, const Event& event, Result& result,
                       VuldoGeneratedQuestObjectiveKindV01 kind, std::string_view otherwise) {
  if (TryCompleteGeneratedActorObjective(state, event, result, {kind})) return result;
  return Reject(result, otherwise);
}

// Expired is needed only by the travel and time events; the other handlers reach their own
// verdict.
Result Route(const Registry& registry, State& state, Journal& journal, const Event& event, Result& result,
             bool expired) {
  switch (event.Kind) {
    case Kind::PlayerExitedStartingDungeon:
      return ExitStartingDungeon(state, result);
    case Kind::PlayerLevelAdvanced:
      return LevelAdvanced(state, event, result);
    case Kind::PlayerEnteredLocation:
      return EnterLocation(registry, state, event, result);
    case Kind::PlayerInteractedWithRole:
      return InteractWithRole(registry, state, journal, event, result);
    case Kind::QuestDialogueChoice:
      return ChooseDialogue(registry, state, journal, event, result);
    case Kind::PlayerAcquiredItem:
      return AcquireItem(registry, state, journal, event, result);
    case Kind::PlayerDefeatedActor:
      return ActorObjective(state, event, result, VuldoGeneratedQuestObjectiveKindV01::DefeatTargetActor,
                            "DEFEATED_ACTOR_HAS_NO_QUEST_TRANSITION");
    // Damage counts toward a capture, while a target that must be defeated needs the
    // PlayerDefeatedActor event.
    case Kind::PlayerDamagedActor:
      return ActorObjective(state, event, result, VuldoGeneratedQuestObjectiveKindV01::CaptureTargetActor,
                            "DAMAGED_ACTOR_HAS_NO_QUEST_TRANSITION");
    case Kind::PlayerRested:
      return Rest(registry, state, journal, event, result);
    case Kind::PlayerTraveled:
    case Kind::WorldTimeAdvanced:
      // An expired quest is enough to commit even without a journal change, because an offer that
      // was not accepted may have no entry to update and its new lifecycle still has to be saved.
      return DeadlinesOnly(result, expired || !result.JournalMutations.empty(), "NO_QUEST_DEADLINE_CHANGE");
    case Kind::RandomEncounterCheck:
      return ResolveKessokEncounter(registry, state, event, result, false);
    case Kind::PlayerRequestedTravel:
      return ResolveKessokEncounter(registry, state, event, result, true);
    case Kind::CinematicCompleted:
      return CompleteCinematic(registry, state, journal, event, result);
    case Kind::PlayerActivatedCinderStone:
      return CompleteMainCampaign(registry, state, event, result);
    // Rejected outright, so an objective can be completed only through what the player does, such
    // as defeating or talking to an actor.
    case Kind::GeneratedQuestObjectiveCompleted:
      return Reject(result, "GENERATED_QUEST_OBJECTIVE_REQUIRES_SEMANTIC_PRODUCT_EVENT");
    case Kind::GeneratedQuestOffered:
      // The offer is dereferenced without a test here, so an event of this kind must arrive with
      // one. The same holds for ArtifactRumorDiscovered.
      return OfferGeneratedQuest(registry, state, event, *event.GeneratedOffer, result);
    case Kind::GeneratedQuestTurnedIn:
      return TurnInGeneratedQuest(registry, state, journal, event, result);
    case Kind::ArtifactRumorDiscovered:
      return DiscoverArtifactRumor(registry, state, event, *event.GeneratedOffer, result);
    case Kind::PlayerInteractedWithArtifactInformant:
      return InteractArtifactInformant(registry, state, event, result);
    case Kind::PlayerRequestedArtifactRumor:
      return AttemptArtifactRumor(registry, state, event, result);
    case Kind::PlayerInteractedWithGeneratedQuestGiver:
      return InteractGeneratedQuestGiver(registry, state, journal, event, result);
    case Kind::GeneratedQuestStockRefresh:
      return RefreshGeneratedQuestStock(registry, state, event, result);
    default:
      return Reject(result, "QUEST_EVENT_NO_MATCHING_TRANSITION");
  }
}

}  // namespace

// Judges by family and deadline alone, for callers that have an offer but no instance yet, such as
// the restores. It does not know the palace exceptions of the overload below.
bool HasDeadlinePassed(VuldoQuestFamilyV01 family, const std::optional<std::int64_t>& deadline,
                       std::int64_t world_minutes) {
  return QuestDeadlinePassed(family, deadline, world_minutes);
}

bool HasDeadlinePassed(const VuldoQuestInstanceRuntimeStateV01& quest, std::int64_t world_minutes) {
  if (quest.Family == VuldoQuestFamilyV01::Palace && quest.Lifecycle == Active) {
    // A palace rescue gets a day's grace; a palace quest whose objective is done waits for its turn-in.
    if (quest.SourceTypeIndex == 4 && quest.DeadlineWorldMinutes)
      return world_minutes - *quest.DeadlineWorldMinutes >= 1440;
    if (quest.SourceTypeIndex == 6 && quest.ObjectiveComplete) return false;
  }
  return HasDeadlinePassed(quest.Family, quest.DeadlineWorldMinutes, world_minutes);
}

bool ExpireGeneratedQuests(const Registry& registry, State& state, Journal& journal,
                           std::int64_t world_minutes, Result& result) {
  bool expired = false;
  // Expire changes fields of the quests but does not add or remove map entries, so the loop stays
  // valid.
  for (auto& [id, quest] : state.QuestInstances) {
    if (!Expirable(quest) || !HasDeadlinePassed(quest, world_minutes)) continue;
    Expire(registry, quest, journal, world_minutes, result);
    expired = true;
  }
  return expired;
}

Result Apply(const Registry& registry, State& state, Journal& journal, const Event& event) {
  Result result = NewResult(event);
  // Must come before Route: otherwise a quest could be accepted or turned in during the very event
  // that finds it overdue.
  const bool expired = ExpireGeneratedQuests(registry, state, journal, event.WorldMinutes, result);
  return Route(registry, state, journal, event, result, expired);
}

Result Handle(const Registry& registry, State& state, Journal& journal, const Event& event) {
  // The registry is validated once, when it is loaded, and cannot change after that.
  event.Validate();
  // Runs on the real state rather than a copy, so the initialization remains even if the event is
  // then rejected.
  state.EnsureInitialized(registry);
  // A repeated transaction id gets an answer without running its handler again, so sending an
  // event twice does not pay a reward twice.
  if (state.CompletedTransactionIds.contains(event.TransactionId)) {
    Result replay = NewResult(event);
    replay.IdempotentReplay = true;
    replay.Code = "QUEST_TRANSACTION_ALREADY_COMMITTED";
    return replay;
  }
  // Value copies are deep, so the working copies need no round trip through JSON.
  State working = state;
  Journal working_journal = journal;
  Result result = Apply(registry, working, working_journal, event);
  // The id of a rejected event is not recorded, so the same transaction may be sent again later.
  // Expiries found on the way are dropped as well and found again by the next event.
  if (!result.Committed) return result;
  // Queued in the working state before it is stored, so the requests are saved together with the
  // change that caused them.
  QueuePresentation(working, result);
  working.CompletedTransactionIds.insert(event.TransactionId);
  // Reached only after everything above has succeeded. If a handler throws, the quest changes and
  // journal entries exist only in the copies and vanish with them.
  state = std::move(working);
  journal.Entries = std::move(working_journal.Entries);
  return result;
}

}  // namespace vuldo::VuldoQuestRuntimeV01
