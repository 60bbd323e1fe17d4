/*
 * Puts quests read from a classic save into the quest state and journal, and brings artifact
 * deadlines in a loaded state up to policy version 1. The three restores share a pattern: leave an
 * already present quest instance as it is, build a new one from its offer, override the fields the
 * classic flags decide, then write the journal and the state. The deadline repair depends on the
 * journal ids and quest references that the restores write, because it pairs quests with entries
 * through them.
 */
#include "quests/rules/restores.h"

#include <algorithm>
#include <limits>

#include "base/error.h"
#include "base/text/strings.h"
#include "quests/rules/rule_steps.h"

namespace vuldo::VuldoQuestRuntimeV01 {

namespace {

using enum VuldoQuestLifecycleV01;
using Phase = VuldoGeneratedQuestObjectivePhaseV01;
using Quest = VuldoQuestInstanceRuntimeStateV01;

// The lifecycles in which a quest can still move on. Expired, Failed and finished quests are not
// open, so they neither hold on to a map item nor block the resume in the deadline repair.
bool Open(const Quest& quest) {
  return quest.Lifecycle == Offered || quest.Lifecycle == Declined || quest.Lifecycle == Active ||
         quest.Lifecycle == Rumored;
}

void AddJournalOnce(VuldoJournalStateV01& journal, const std::string& quest_id, VuldoJournalStatusV01 status,
                    const std::string& text, std::int64_t start, const std::string& location) {
  // The same prefix plus quest id is used by Expire in transaction.cpp and by the deadline repair
  // below to find this entry. A different format here would leave the entry stuck at its first
  // status.
  const std::string id = "VULDO-JOURNAL-" + quest_id;
  if (std::ranges::find(journal.Entries, id, &VuldoJournalEntryV01::StableId) != journal.Entries.end())
    return;
  // The quest id goes into the references because the deadline repair resumes a quest only if its
  // entry refers back to it.
  journal.Entries.push_back({id, status, text, start, {quest_id, location}});
}

}  // namespace

void RestoreOriginalArtifactQuest(const VuldoQuestRegistryV01&, VuldoQuestRestoreTargetV01 game,
                                  const VuldoGeneratedQuestOfferV01& offer,
                                  const VuldoWorldLocationDefinitionV02* first,
                                  const VuldoWorldLocationDefinitionV02* second, bool paid, bool map_acquired,
                                  bool repeated, const std::string& hash, std::int64_t start,
                                  const std::string& journal_text,
                                  const OrderedMap<std::string, std::string>& saved_names) {
  auto& q = game.Quests;
  // Restoring the same record twice changes nothing, while the same instance id with another hash
  // is refused. This and the two conflict checks below come before the first write, so a refused
  // restore leaves the state as it was.
  if (const auto existing = q.QuestInstances.find(offer.QuestInstanceId);
      existing != q.QuestInstances.end()) {
    RequireData(existing->second.OriginalDosRecordSha256 == hash, "DOS_ARTIFACT_NATIVE_IDENTITY_CONFLICT");
    return;
  }
  RequireData(!ArtifactLaneOccupied(q), "DOS_ARTIFACT_NATIVE_PENDING_QUEST_CONFLICT");
  if (map_acquired) {
    // The map item may be taken over only from a quest that exists and is no longer open. An item
    // whose owner is missing is refused too, since nothing then shows that it is free.
    if (const auto item = q.QuestItems.find(offer.ArtifactMapItemId); item != q.QuestItems.end()) {
      const auto owner = q.QuestInstances.find(item->second.QuestId);
      RequireData(owner != q.QuestInstances.end() && !Open(owner->second),
                  "DOS_ARTIFACT_NATIVE_MAP_OWNER_CONFLICT");
    }
  }
  // The order decides. Payment comes first, so a paid quest is Active even when its deadline lies
  // behind the current minute, in line with Expirable, which exempts accepted artifact quests. An
  // unpaid quest past its deadline is Expired even if the offer was repeated.
  const auto lifecycle = paid ? Active
                         : HasDeadlinePassed(offer.Family, offer.DeadlineWorldMinutes, game.WorldMinutes)
                             ? Expired
                         : repeated ? Declined
                                    : Rumored;
  Quest quest = CreateGeneratedQuestInstance(offer, lifecycle);
  quest.OriginalDosRecordSha256 = hash;
  quest.ArtifactOfferRepeated = repeated;
  quest.ArtifactMapAcquired = map_acquired;
  // With a null location the instance keeps what CreateGeneratedQuestInstance gave it.
  if (first != nullptr) {
    quest.DestinationLocationId = first->LocationId;
    quest.TargetMapId = first->DestinationMapId;
    quest.SourceDestinationSlot = first->SourceSlot;
  }
  if (second != nullptr) {
    quest.SecondaryDestinationLocationId = second->LocationId;
    quest.SecondaryTargetMapId = second->DestinationMapId;
  }
  // Names the game already holds for a location win over the saved ones, because try_emplace does
  // not overwrite.
  for (const auto& [location, name] : saved_names) q.OriginalLocalDungeonNames.try_emplace(location, name);
  // Copied before the instance is moved into the map, since the map item and the journal entry
  // still need the id afterwards.
  const std::string id = quest.QuestInstanceId;
  q.QuestInstances.insert({id, std::move(quest)});
  if (first != nullptr) q.RevealedLocationIds.insert(first->LocationId);
  if (second != nullptr) q.RevealedLocationIds.insert(second->LocationId);
  // Assignment through the index replaces an existing item, which moves the map from its closed
  // former owner to this quest.
  if (map_acquired)
    q.QuestItems[offer.ArtifactMapItemId] = {offer.ArtifactMapItemId, id, "ARTIFACT_MAP_STAGE", true, false};
  if (paid) {
    // The entry points at the furthest known place: the second location if there is one, else the
    // first.
    const std::string location = second != nullptr  ? second->LocationId
                                 : first != nullptr ? first->LocationId
                                                    : "";
    AddJournalOnce(game.Journal, id, VuldoJournalStatusV01::Active, journal_text, start, location);
  }
}

void RestoreOriginalCityQuest(const VuldoQuestRegistryV01&, VuldoQuestRestoreTargetV01 game,
                              const VuldoGeneratedQuestOfferV01& offer, std::int32_t original_lifecycle,
                              bool returning, const std::string& source_hash, std::int64_t start,
                              const std::string& journal_text) {
  auto& q = game.Quests;
  if (q.QuestInstances.contains(offer.QuestInstanceId)) return;
  const bool passed = HasDeadlinePassed(offer.Family, offer.DeadlineWorldMinutes, game.WorldMinutes);
  // A passed deadline outranks the classic lifecycle. An accepted quest (1) with deadline 5000,
  // restored at a minute that counts as past it, becomes Expired and its journal entry below is
  // written as Failed, the same pair Expire leaves behind.
  Quest quest = CreateGeneratedQuestInstance(offer, passed                    ? Expired
                                                    : original_lifecycle == 1 ? Active
                                                                              : Offered);
  quest.OriginalDosRecordSha256 = source_hash;
  quest.ObjectiveComplete = returning;
  // Lifecycle 2 gives no phase whatever the returning flag says; otherwise the flag picks between
  // the way back and the pending target.
  quest.ObjectivePhase = original_lifecycle == 2 ? Phase::None
                         : returning             ? Phase::ReturnToOrigin
                                                 : Phase::TargetPending;
  // Offers that were not accepted get no entry. The journal is written before the insert because
  // the quest is moved from there.
  if (original_lifecycle == 1)
    AddJournalOnce(game.Journal, quest.QuestInstanceId,
                   passed ? VuldoJournalStatusV01::Failed : VuldoJournalStatusV01::Active, journal_text,
                   start, quest.DestinationLocationId);
  q.QuestInstances.insert({quest.QuestInstanceId, std::move(quest)});
}

void RestoreOriginalPalaceQuest(const VuldoQuestRegistryV01&, VuldoQuestRestoreTargetV01 game,
                                const VuldoGeneratedQuestOfferV01& offer, bool returning, std::int64_t start,
                                const std::string& journal_text,
                                std::optional<std::int64_t> failed_retry_at) {
  auto& q = game.Quests;
  if (q.QuestInstances.contains(offer.QuestInstanceId)) return;
  // The retry minute doubles as the failure flag: with one the quest is restored as Failed,
  // without one as Active. The deadline is not looked at here, so an accepted quest that is
  // overdue is judged by the next event's expiry pass, under the palace rules of
  // HasDeadlinePassed.
  const bool accepted = !failed_retry_at.has_value();
  Quest quest = CreateGeneratedQuestInstance(offer, accepted ? Active : Failed);
  quest.GiverRetryWorldMinutes = failed_retry_at;
  quest.ObjectivePhase = !accepted ? Phase::None : returning ? Phase::ReturnToOrigin : Phase::TargetPending;
  quest.ObjectiveComplete = accepted && returning;
  // For this pool the destination is revealed even when the quest has failed, but the target actor
  // becomes active only for an accepted quest. An actor state or dungeon name already present is
  // kept, and a blank name is not stored.
  if (quest.SourceCandidatePoolIndex == 7) {
    q.RevealedLocationIds.insert(quest.DestinationLocationId);
    if (accepted) q.QuestActorStates.try_emplace(quest.TargetActorId, "ACTIVE");
    if (quest.DialogueContext) {
      const auto tan = quest.DialogueContext->Values.find(std::string("%tan"));
      if (tan != quest.DialogueContext->Values.end() && !IsBlank(tan->second))
        q.OriginalLocalDungeonNames.try_emplace(quest.DestinationLocationId, tan->second);
    }
  }
  AddJournalOnce(game.Journal, quest.QuestInstanceId,
                 accepted ? VuldoJournalStatusV01::Active : VuldoJournalStatusV01::Failed, journal_text,
                 start, quest.DestinationLocationId);
  q.QuestInstances.insert({quest.QuestInstanceId, std::move(quest)});
}

void ReconcileArtifactInformantDeadlinesAfterLoad(VuldoQuestRuntimeStateV01& state,
                                                  VuldoJournalStateV01& journal) {
  // The cast to unsigned turns a negative version into a huge number, so one comparison refuses
  // both ends: -1 becomes 4294967295, which is above 1.
  RequireData(static_cast<std::uint32_t>(state.ArtifactInformantDeadlinePolicyVersion) <= 1,
              "ARTIFACT_DEADLINE_POLICY_VERSION_INVALID");
  if (state.ArtifactInformantDeadlinePolicyVersion == 1) return;
  // Pointers into the map stay usable because nothing below adds or removes quests.
  std::vector<Quest*> artifacts;
  for (auto& [id, quest] : state.QuestInstances)
    if (quest.Family == VuldoQuestFamilyV01::Artifact) artifacts.push_back(&quest);
  // With an open artifact quest around, resuming an old one would make two. Without artifact
  // quests the test also holds, but then no pair is built and latest stays at none.
  if (std::ranges::none_of(artifacts, [](const Quest* quest) { return Open(*quest); })) {
    constexpr std::int64_t none = std::numeric_limits<std::int64_t>::min();
    struct Pair {
      Quest* Instance;
      VuldoJournalEntryV01* Entry;
      std::int64_t Order;
    };
    std::vector<Pair> pairs;
    for (Quest* quest : artifacts) {
      VuldoJournalEntryV01* entry = nullptr;
      for (auto& candidate : journal.Entries) {
        if (candidate.StableId != "VULDO-JOURNAL-" + quest->QuestInstanceId) continue;
        // The scan runs on after a match so that a second entry with the same id is caught rather
        // than ignored.
        RequireOperation(entry == nullptr, "DUPLICATE_QUEST_JOURNAL_ENTRY:{}", candidate.StableId);
        entry = &candidate;
      }
      const std::int64_t time = entry && entry->TimeToken ? *entry->TimeToken : none;
      // A quest is dated by the later of its deadline and its journal time: deadline 5000 and
      // entry time 5200 give 5200. The smallest integer stands for no date and loses to a real
      // one.
      pairs.push_back({quest, entry, std::max(quest->DeadlineWorldMinutes.value_or(none), time)});
    }
    std::int64_t latest = none;
    for (const auto& pair : pairs) latest = std::max(latest, pair.Order);
    const auto at_latest = std::ranges::count_if(pairs, [&](const Pair& p) { return p.Order == latest; });
    // Only a single latest quest is resumed. If two share 5200, the count is 2 and neither is
    // touched, as the dates cannot tell which was under way.
    if (latest != none && at_latest == 1) {
      const Pair& last = *std::ranges::find_if(pairs, [&](const Pair& p) { return p.Order == latest; });
      const Quest& q = *last.Instance;
      // Expired with a Failed entry is what Expire leaves for an accepted quest. A finished
      // objective, a paid reward or an artifact already owned rules out resuming, which could
      // otherwise hand out the unique reward again.
      const bool resumable = q.Lifecycle == Expired && last.Entry != nullptr &&
                             last.Entry->Status == VuldoJournalStatusV01::Failed &&
                             std::ranges::find(last.Entry->SemanticReferences, q.QuestInstanceId) !=
                                 last.Entry->SemanticReferences.end() &&
                             !q.ObjectiveComplete && !q.RewardCommitted &&
                             !state.AcquiredUniqueArtifactIds.contains(q.UniqueRewardId);
      if (resumable) {
        // The deadline must go along with the lifecycle change, because it has already run out.
        last.Instance->DeadlineWorldMinutes.reset();
        last.Instance->Lifecycle = Active;
        last.Entry->Status = VuldoJournalStatusV01::Active;
      }
    }
  }
  for (Quest* quest : artifacts)
    if (quest->Lifecycle == Active) quest->DeadlineWorldMinutes.reset();
  // Set last, so a failure above leaves the old version in place and the repair runs again on the
  // next load.
  state.ArtifactInformantDeadlinePolicyVersion = 1;
}

}  // namespace vuldo::VuldoQuestRuntimeV01
