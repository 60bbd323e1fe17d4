/*
 * Brings a new or loaded quest state to the form the quest rules work on. `EnsureInitialized`
 * repairs the state, fills an empty stage list, checks it, then derives map reveals and mends
 * waiting artifact texts. A bad stage list throws before the last two steps run. Repeated calls
 * are expected: stages are created only for an empty list, and reveals go into a set.
 */
#include <fmt/format.h>

#include <set>

#include "base/error.h"
#include "quests/quest_runtime_state.h"
#include "quests/registry/quest_registry.h"

namespace vuldo {

namespace {

void CreateStages(VuldoMainCampaignRuntimeStateV01& campaign, const VuldoQuestRegistryV01& registry) {
  // A partly filled list is not topped up: with three saved stages nothing is added, and the check
  // that follows throws.
  if (!campaign.Stages.empty()) return;
  for (const auto& definition : registry.MainStages) {
    VuldoMainQuestStageRuntimeStateV01 stage;
    stage.StageId = definition.StageId;
    campaign.Stages.push_back(std::move(stage));
  }
}

void RequireEightStages(const VuldoMainCampaignRuntimeStateV01& campaign) {
  std::set<std::string> ids;
  for (const auto& stage : campaign.Stages) ids.insert(stage.StageId);
  // Both counts are needed: eight entries with one id repeated give seven ids, and nine entries
  // can still hold eight.
  RequireData(campaign.Stages.size() == 8 && ids.size() == 8, "MAIN_QUEST_RUNTIME_STAGE_STATE_INVALID");
}

// A palace quest in a world dungeon shows its dungeon on the world map once it is under way.
void RevealPalaceDungeons(VuldoQuestRuntimeStateV01& state) {
  using enum VuldoQuestLifecycleV01;
  for (const auto& [id, quest] : state.QuestInstances) {
    // Lifecycles other than Offered and Declined pass, finished ones included, as long as the
    // objective phase is set.
    const bool under_way = quest.Family == VuldoQuestFamilyV01::Palace &&
                           quest.SourceCandidatePoolIndex == 7 && quest.SourceDestinationSlot >= 34 &&
                           quest.SourceDestinationSlot <= 47 && quest.Lifecycle != Offered &&
                           quest.Lifecycle != Declined &&
                           quest.ObjectivePhase != VuldoGeneratedQuestObjectivePhaseV01::None &&
                           quest.SourceProvinceIndex >= 0 && quest.SourceProvinceIndex <= 8;
    if (!under_way) continue;
    // Province 2 and slot 34 give "VULDO-LOCATION-P02-S34". A quest whose stored destination
    // differs reveals nothing.
    const std::string location =
        fmt::format("VULDO-LOCATION-P{:02}-S{:02}", quest.SourceProvinceIndex, quest.SourceDestinationSlot);
    if (quest.DestinationLocationId == location) state.RevealedLocationIds.insert(location);
  }
}

const VuldoQuestInstanceRuntimeStateV01* ArtifactQuestOfText(const VuldoQuestRuntimeStateV01& state,
                                                             const std::string& event_id) {
  for (const auto& [id, quest] : state.QuestInstances) {
    if (quest.Family != VuldoQuestFamilyV01::Artifact) continue;
    // The whole id is compared, so a map hint's id does not match the same quest through the
    // shorter map prefix.
    for (const char* prefix : {"VULDO-TEXT-ARTIFACT-MAP-", "VULDO-TEXT-ARTIFACT-MAP-HINT-",
                               "VULDO-TEXT-ARTIFACT-FOUND-", "VULDO-TEXT-ARTIFACT-LORE-"})
      if (event_id == prefix + id) return &quest;
  }
  return nullptr;
}

// Texts of artifact quests queued before their dungeon names existed still hold tokens; a map hint queued
// before the map was found becomes the hint of the artifact's own dungeon.
void RepairArtifactTexts(VuldoQuestRuntimeStateV01& state, const VuldoQuestRegistryV01& registry) {
  for (auto& request : state.PendingTextRequests) {
    // Section "0502" passes even without '%', because its text may still have to be swapped below.
    if (request.Text.empty() || (request.Text.find('%') == std::string::npos && request.SectionId != "0502"))
      continue;
    const auto* quest = ArtifactQuestOfText(state, request.EventId);
    if (quest == nullptr) continue;
    const auto& definition = registry.Artifact(quest->DefinitionId);
    if (quest->ArtifactMapAcquired &&
        request.EventId == "VULDO-TEXT-ARTIFACT-MAP-HINT-" + quest->QuestInstanceId &&
        request.SectionId == definition.ArtifactMapHintSectionId) {
      request.SectionId = definition.ArtifactLocationHintSectionId;
      request.Text = definition.ArtifactLocationHintText;
    }
    // Must follow the swap, since the new text comes from the registry and may hold tokens itself.
    if (request.Text.find('%') != std::string::npos && quest->DialogueContext)
      request.Text = quest->DialogueContext->Resolve(request.Text, quest->QuestRngState);
  }
}

}  // namespace

void VuldoQuestRuntimeStateV01::EnsureInitialized(const VuldoQuestRegistryV01& registry) {
  // Comes first because the text repair resolves tokens from the dialogue contexts that this call
  // mends.
  ReconcileAfterLoad();
  CreateStages(MainCampaign, registry);
  RequireEightStages(MainCampaign);
  RevealPalaceDungeons(*this);
  RepairArtifactTexts(*this, registry);
}

}  // namespace vuldo
