/*
 * Repairs a loaded quest state and checks that its records agree with each other. Fields absent
 * from the document get their values from `ApplyDocumentDefaults`, which needs the raw document.
 * `ValidatePersistenceShape` then reconciles the state in place before it runs the checks, while
 * `CheckPersistenceShape` can run alone on a const state because it reconciles copies of the
 * pending cinematics. The checks go from generated stock through campaign and quest instances to
 * pending presentations, and a broken rule ends in one of two error codes, apart from what a stock
 * entry's own `Validate` reports.
 */
#include "quests/quest_runtime_state.h"

#include <algorithm>
#include <set>
#include <string_view>

#include <fmt/format.h>
#include "base/error.h"
#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo {

namespace {

constexpr const char* ShapeInvalid = "QUEST_PERSISTENCE_SHAPE_INVALID";
constexpr const char* StockInvalid = "GENERATED_QUEST_STOCK_PERSISTENCE_INVALID";

// Both ends are inclusive.
bool InRange(std::int64_t value, std::int64_t low, std::int64_t high) {
  return value >= low && value <= high;
}

// Keeps the name a quest gave a dungeon, unless it is the placeholder "Dungeon {n}" of the location's slot
// or the location already has one.
void RetainOriginalDungeonName(VuldoQuestRuntimeStateV01& state,
                               const VuldoQuestInstanceRuntimeStateV01& quest, std::string_view token,
                               const std::string& locationId) {
  if (IsBlank(locationId) || !quest.DialogueContext) return;
  const auto found = quest.DialogueContext->Values.find(std::string(token));
  if (found == quest.DialogueContext->Values.end() || IsBlank(found->second)) return;
  const std::string& value = found->second;
  // The slot is the number after the last "-S" of the location id. For an id ending in "-S12" the
  // name "Dungeon 12" is dropped, while "Dungeon 7" is kept. A suffix that does not parse as a
  // number cannot match a placeholder, so the name is kept too.
  const auto marker = locationId.rfind("-S");
  if (marker != std::string::npos) {
    if (const auto slot = TryParseInteger<std::int32_t>(std::string_view(locationId).substr(marker + 2)))
      if (value == fmt::format("Dungeon {}", *slot)) return;
  }
  // `try_emplace` leaves an existing name alone, so the first caller wins and repeating the
  // reconcile changes nothing.
  state.OriginalLocalDungeonNames.try_emplace(locationId, value);
}

// Fills whichever of the single id and the id list is missing from the other. The list must be
// settled before the speech sections, which take their size from it. A request with neither stays
// empty and is rejected by the shape check.
void ReconcileCinematic(VuldoQuestCinematicRequestV01& request) {
  if (request.CinematicIds.empty() && !IsBlank(request.CinematicId))
    request.CinematicIds.push_back(request.CinematicId);
  if (IsBlank(request.CinematicId) && !request.CinematicIds.empty())
    request.CinematicId = request.CinematicIds.front();
  // The one text section goes to the last cinematic of the sequence: three cinematics with section
  // "T" get "", "" and "T".
  if (request.SpeechSectionIds.empty() && !request.CinematicIds.empty()) {
    request.SpeechSectionIds.assign(request.CinematicIds.size(), std::string());
    request.SpeechSectionIds.back() = request.TextSectionId;
  }
}

// Returns true when an artifact quest breaks a rule. It needs the whole state because the map item
// and the rewarded artifact are recorded outside the quest.
bool ArtifactInvalid(const VuldoQuestRuntimeStateV01& state, const VuldoQuestInstanceRuntimeStateV01& quest) {
  const std::int32_t version = quest.ArtifactDungeonAllocationVersion;
  if (IsBlank(quest.OriginMapId) || !InRange(version, 0, 2)) return true;
  // Version 0 must have both target maps and the second destination from the start. Later versions
  // may leave places blank until the quest reaches them, as checked below.
  if (version == 0 && (IsBlank(quest.SecondaryDestinationLocationId) || IsBlank(quest.TargetMapId) ||
                       IsBlank(quest.SecondaryTargetMapId)))
    return true;
  if (version >= 1) {
    // The two provinces must differ, each within 0 to 7.
    if (!InRange(quest.SourceProvinceIndex, 0, 7) || !InRange(quest.ArtifactSecondProvinceIndex, 0, 7) ||
        quest.ArtifactSecondProvinceIndex == quest.SourceProvinceIndex)
      return true;
    const bool underway = quest.Lifecycle == VuldoQuestLifecycleV01::Active ||
                          quest.Lifecycle == VuldoQuestLifecycleV01::Completed;
    // The first dungeon is required once the quest is active or completed, the second once the map
    // has been acquired.
    if (underway && (IsBlank(quest.DestinationLocationId) || IsBlank(quest.TargetMapId))) return true;
    if (quest.ArtifactMapAcquired &&
        (IsBlank(quest.SecondaryDestinationLocationId) || IsBlank(quest.SecondaryTargetMapId)))
      return true;
  }
  if (IsBlank(quest.RumorSpeakerName) || IsBlank(quest.ArtifactMapItemId) || quest.OfferPriceGold < 1 ||
      !InRange(quest.RumorEntryOrdinal, 0, 2) || !InRange(quest.OfferEntryOrdinal, 0, 2))
    return true;
  // An acquired map must have an item entry whatever the lifecycle. Only while the quest is active
  // must that item also belong to this quest, be unconsumed and be held by the player, so a
  // finished quest may have used it up.
  if (quest.ArtifactMapAcquired) {
    const auto item = state.QuestItems.find(quest.ArtifactMapItemId);
    if (item == state.QuestItems.end()) return true;
    if (quest.Lifecycle == VuldoQuestLifecycleV01::Active &&
        (item->second.QuestId != quest.QuestInstanceId || item->second.Consumed ||
         !item->second.OwnedByPlayer))
      return true;
  }
  // A paid reward implies both a completed objective and the artifact's id among those acquired.
  if (quest.RewardCommitted &&
      (!quest.ObjectiveComplete || !state.AcquiredUniqueArtifactIds.contains(quest.UniqueRewardId)))
    return true;
  return false;
}

// Returns true when a palace or tavern quest breaks a rule. The last three conditions tie the
// phase to the progress flags: an active quest has a phase, a completed objective is no longer
// pending, and a committed reward means the Completed phase.
bool GeneratedInvalid(const VuldoQuestInstanceRuntimeStateV01& quest) {
  using Phase = VuldoGeneratedQuestObjectivePhaseV01;
  if (quest.SourceTypeIndex == 2) return true;
  return IsBlank(quest.OriginMapId) || IsBlank(quest.TargetMapId) || IsBlank(quest.TargetSpeakerName) ||
         (quest.GiverRetryWorldMinutes && *quest.GiverRetryWorldMinutes < 0) ||
         !InRange(quest.SourceCandidatePoolIndex, 0, 7) || !InRange(quest.SourceProvinceIndex, 0, 8) ||
         !InRange(quest.SourceDestinationSlot, 0, 47) || quest.SourceTargetRowIndex < 0 ||
         !InRange(quest.SourceTargetTypeId, 0, 255) ||
         quest.ObjectiveKind == VuldoGeneratedQuestObjectiveKindV01::None ||
         (quest.Lifecycle == VuldoQuestLifecycleV01::Active && quest.ObjectivePhase == Phase::None) ||
         (quest.ObjectiveComplete && quest.ObjectivePhase == Phase::TargetPending) ||
         (quest.RewardCommitted && quest.ObjectivePhase != Phase::Completed);
}

}  // namespace

// Sets values by the absence of a key, which the loaded fields alone cannot show. A document that
// is not an object leaves the state untouched.
void VuldoQuestRuntimeStateV01::ApplyDocumentDefaults(const json::Value& document) {
  if (!document.IsObject()) return;
  if (document.Find("artifactInformantDeadlinePolicyVersion") == nullptr)
    ArtifactInformantDeadlinePolicyVersion = 0;
  if (document.Find("originalGeneratedQuestRefreshPhase") == nullptr)
    OriginalGeneratedQuestRefreshPhase.reset();
}

void VuldoQuestRuntimeStateV01::ReconcileAfterLoad() {
  // Null collections, token maps included, already read as empty ones: their fields keep the new state's
  // value for null.
  for (auto& request : Cinematics.Pending) ReconcileCinematic(request);

  // Quests are visited in id order because the first name stored for a location wins; the result
  // then does not hang on the map's own order. The pointers stay valid since the loop adds only to
  // `OriginalLocalDungeonNames`.
  std::vector<const VuldoQuestInstanceRuntimeStateV01*> quests;
  for (const auto& entry : QuestInstances) quests.push_back(&entry.second);
  std::sort(quests.begin(), quests.end(),
            [](const auto* a, const auto* b) { return a->QuestInstanceId < b->QuestInstanceId; });
  for (const auto* quest : quests) {
    if (!quest->DialogueContext) continue;
    // Among palace quests only those with pool index 7 contribute a name. The token order is a
    // priority: "%tan" is tried first, and "%tl" and "%tc" count only if nothing was stored before
    // them.
    if (quest->Family == VuldoQuestFamilyV01::Palace && quest->SourceCandidatePoolIndex == 7) {
      for (const char* token : {"%tan", "%tl", "%tc"})
        RetainOriginalDungeonName(*this, *quest, token, quest->DestinationLocationId);
    } else if (quest->Family == VuldoQuestFamilyV01::Artifact) {
      // An artifact dungeon's name is kept only once its location is revealed, "%amn" for the
      // first destination and "%adn" for the second.
      if (RevealedLocationIds.contains(quest->DestinationLocationId))
        RetainOriginalDungeonName(*this, *quest, "%amn", quest->DestinationLocationId);
      if (RevealedLocationIds.contains(quest->SecondaryDestinationLocationId))
        RetainOriginalDungeonName(*this, *quest, "%adn", quest->SecondaryDestinationLocationId);
    }
  }
}

// Changes the state even when the check then fails, because the repairs come first.
void VuldoQuestRuntimeStateV01::ValidatePersistenceShape() {
  ReconcileAfterLoad();
  CheckPersistenceShape();
}

void VuldoQuestRuntimeStateV01::CheckPersistenceShape() const {
  // Reconciling only adds dungeon names that pass and repairs the pending cinematics, which are checked here
  // as it would leave them.
  for (const auto& entry : GeneratedQuestStock) entry.Validate();
  RequireData(GeneratedQuestStock.size() <= MaximumStockEntries, StockInvalid);
  std::set<std::string> stockIds;
  std::set<std::uint32_t> givers;
  for (const auto& entry : GeneratedQuestStock) {
    const std::string& id = entry.Factory.QuestInstanceId;
    // `insert(...).second` is false for a duplicate, the test used for the other id sets here as
    // well. A stocked quest must also not exist as a quest instance already.
    RequireData(stockIds.insert(id).second && !QuestInstances.contains(id), StockInvalid);
    // A giver building holds at most one stock entry; entries without a building are not compared.
    if (entry.GiverBuildingIdentity)
      RequireData(givers.insert(*entry.GiverBuildingIdentity).second, StockInvalid);
  }

  const auto& campaign = MainCampaign;
  RequireData(SchemaId == Schema && InRange(ArtifactInformantDeadlinePolicyVersion, 0, 1), ShapeInvalid);
  RequireData(InRange(campaign.StaffPieceCount, 0, 8) &&
                  InRange(campaign.KessokEncounterEligiblePiece, 0, 8) &&
                  InRange(campaign.KessokEncounterCompletedThroughPiece, 0, 8),
              ShapeInvalid);
  // Either no stages at all or exactly eight, with distinct ids.
  RequireData(campaign.Stages.empty() || campaign.Stages.size() == 8, ShapeInvalid);
  std::set<std::string> stageIds;
  for (const auto& stage : campaign.Stages) RequireData(stageIds.insert(stage.StageId).second, ShapeInvalid);
  // The map key repeats the record's own id, so lookup by key and by record must agree.
  for (const auto& [key, quest] : QuestInstances) RequireData(key == quest.QuestInstanceId, ShapeInvalid);
  for (const auto& [location, name] : OriginalLocalDungeonNames)
    RequireData(!IsBlank(location) && !IsBlank(name), ShapeInvalid);
  for (const auto& [key, quest] : QuestInstances) {
    const bool generated =
        quest.Family == VuldoQuestFamilyV01::Palace || quest.Family == VuldoQuestFamilyV01::TavernWork;
    RequireData(!(generated && GeneratedInvalid(quest)), ShapeInvalid);
    RequireData(!(quest.Family == VuldoQuestFamilyV01::Artifact && ArtifactInvalid(*this, quest)),
                ShapeInvalid);
    RequireData(!IsBlank(quest.OriginLocationId) && !IsBlank(quest.GiverRoleId) &&
                    !IsBlank(quest.SpeakerName) && quest.DialogueContext.has_value(),
                ShapeInvalid);
  }
  for (const auto& [key, item] : QuestItems) RequireData(key == item.ItemId, ShapeInvalid);

  // A pending text must be unique by event id and not yet presented.
  std::set<std::string> textIds;
  for (const auto& text : PendingTextRequests)
    RequireData(!IsBlank(text.EventId) && !IsBlank(text.SectionId) && !IsBlank(text.Text) &&
                    textIds.insert(text.EventId).second && !PresentedTextEventIds.contains(text.EventId),
                ShapeInvalid);
  // A pending audio event must already be requested and not completed. Together with the loop
  // below, completed ids are a subset of the requested ones.
  std::set<std::string> audioIds;
  for (const auto& audio : PendingAudioRequests)
    RequireData(!IsBlank(audio.EventId) && !IsBlank(audio.AudioEventId) &&
                    audioIds.insert(audio.EventId).second && RequestedAudioEventIds.contains(audio.EventId) &&
                    !CompletedAudioEventIds.contains(audio.EventId),
                ShapeInvalid);
  for (const auto& id : CompletedAudioEventIds)
    RequireData(RequestedAudioEventIds.contains(id), ShapeInvalid);
  std::set<std::string> cinematicIds;
  for (const auto& pending : Cinematics.Pending) {
    // Works on a copy because this method is const; the saved request may still lack the parts
    // that reconciling derives.
    VuldoQuestCinematicRequestV01 request = pending;
    ReconcileCinematic(request);
    // The single id must be the first of the list, and each cinematic needs its own speech entry,
    // even an empty one.
    const bool sequenceOk = !request.CinematicIds.empty() &&
                            std::none_of(request.CinematicIds.begin(), request.CinematicIds.end(),
                                         [](const std::string& id) { return IsBlank(id); }) &&
                            request.CinematicIds.front() == request.CinematicId &&
                            request.SpeechSectionIds.size() == request.CinematicIds.size();
    RequireData(cinematicIds.insert(request.EventId).second &&
                    Cinematics.RequestedEventIds.contains(request.EventId) && sequenceOk,
                ShapeInvalid);
  }
  // A complete campaign implies the activated stone, all eight staff pieces and the revealed
  // palace; an incomplete one may have any of these.
  RequireData(!campaign.CampaignComplete || (campaign.CinderStoneActivated && campaign.StaffPieceCount == 8 &&
                                             campaign.CastrelPalaceRevealed),
              ShapeInvalid);
}

}  // namespace vuldo
