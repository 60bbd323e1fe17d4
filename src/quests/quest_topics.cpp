/*
 * Lists the quest topics a citizen can be asked about and turns a chosen topic id into its answer.
 * `Resolve` rebuilds the list from the state on each call and answers only ids found in it, so a
 * topic that has lapsed since it was shown yields nothing. Stage topics go to `StageAnswer`, which
 * works with the citizen's generator; the others are looked up as quest instances and go to
 * `QuestAnswer`, which is not given that generator. The quest state is const throughout.
 */
#include "quests/quest_topics.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/case.h"
#include "population/dialogue/dialogue_resolver.h"

namespace vuldo::VuldoQuestTopicRuntimeV01 {

namespace {

using enum VuldoQuestLifecycleV01;
using Phase = VuldoMainQuestStagePhaseV01;

const VuldoArtifactQuestDefinitionV01* ArtifactOf(const VuldoQuestRegistryV01& registry,
                                                  const std::string& id) {
  const VuldoArtifactQuestDefinitionV01* found = nullptr;
  for (const auto& artifact : registry.ArtifactQuests) {
    if (artifact.QuestId != id) continue;
    // The scan runs on after a hit so that a second definition with the same id raises an error
    // instead of being ignored. An unknown id gives null, and the artifact then gets no topic.
    RequireOperation(found == nullptr, "ARTIFACT_QUEST_DEFINITION_NOT_UNIQUE:{}", id);
    found = &artifact;
  }
  return found;
}

const VuldoQuestStageDefinitionV01* StageOfTopic(const VuldoQuestRegistryV01& registry,
                                                 std::string_view topic) {
  const VuldoQuestStageDefinitionV01* found = nullptr;
  for (const auto& stage : registry.MainStages) {
    // Both topics of a stage lead to the same definition; `StageAnswer` tells them apart by the
    // ":lead" suffix.
    if (topic != stage.StageId && topic != stage.StageId + ":lead") continue;
    RequireOperation(found == nullptr, "QUEST_TOPIC_STAGE_NOT_UNIQUE:{}", topic);
    found = &stage;
  }
  return found;
}

std::optional<std::string> QuestAnswer(const VuldoQuestRegistryV01& registry,
                                       const VuldoQuestRuntimeStateV01& state,
                                       const VuldoQuestInstanceRuntimeStateV01& quest) {
  // Needed for artifact quests above all: `ActiveTopics` lists them without looking at the
  // context, while palace and tavern work must have one to be listed.
  if (!quest.DialogueContext) return std::nullopt;
  std::string text;
  if (quest.Family == VuldoQuestFamilyV01::Artifact) {
    const auto& definition = registry.Artifact(quest.DefinitionId);
    if (quest.Lifecycle == Offered || quest.Lifecycle == Rumored) {
      // An empty list would make `last` -1, and `std::clamp` has undefined behaviour when its
      // upper bound lies below its lower one.
      RequireArgument(!definition.RumorEntries.empty(), "RumorEntries");
      const auto last = static_cast<std::int32_t>(definition.RumorEntries.size()) - 1;
      // With three entries, ordinal 5 reads entry 2 and ordinal -1 reads entry 0.
      text = definition.RumorEntries[static_cast<std::size_t>(std::clamp(quest.RumorEntryOrdinal, 0, last))];
    } else {
      // Once the quest is active, the hint points to the map until that is found, then to the
      // artifact's own place.
      text = quest.ArtifactMapAcquired ? definition.ArtifactLocationHintText : definition.ArtifactMapHintText;
    }
  } else {
    const VuldoGeneratedQuestFamilyDefinitionV01* family = nullptr;
    for (const auto& f : registry.GeneratedFamilies) {
      // Inactive families are skipped before the uniqueness test, so one may share its id with an
      // active family.
      if (f.FamilyId != quest.DefinitionId || !f.ActiveOriginalFamily) continue;
      RequireOperation(family == nullptr, "GENERATED_QUEST_FAMILY_NOT_UNIQUE:{}", quest.DefinitionId);
      family = &f;
    }
    if (family == nullptr || family->JournalEntries.empty()) return std::nullopt;
    text = family->JournalEntries.front();
  }
  // Takes the generator state of the whole quest state, not the quest's own. It is const here, so
  // asking does not advance it.
  return quest.DialogueContext->Resolve(text, state.QuestRngState);
}

std::string StageAnswer(const VuldoQuestRegistryV01& registry, const VuldoQuestStageDefinitionV01& stage,
                        std::string_view topic_id, const VuldoCitizenDialogueRequestV01& request,
                        VuldoCitizenRngV01& rng, std::string_view ruler_title,
                        const std::vector<std::string>& province_cities) {
  const auto& world = request.Context;
  std::string text;
  // The lead's text is fixed and costs no draw. The main topic draws once even if its section has
  // a single line, which shifts the later draws.
  if (topic_id.ends_with(":lead")) {
    text = stage.SupportRevealText;
  } else {
    const std::string section = ClueSection(stage, world.ProvinceIndex, world.CityName);
    const auto lines = registry.MainQuestClueSections.find(section);
    // The non-empty test also guards the modulo below against division by zero.
    RequireData(lines != registry.MainQuestClueSections.end() && !lines->second.empty(),
                "MAIN_QUEST_CITIZEN_CLUE_SECTION_MISSING:{}", section);
    // A draw of 10 over four lines picks index 2.
    text = lines->second[rng.NextUInt16() % lines->second.size()];
  }
  VuldoCitizenDialogueContextV01 context(world.PlayerFullName, world.PlayerGender, rng);
  context.InitialDialogueGender = world.CitizenGender;
  context.Set("%n", world.CitizenName, world.CitizenGender);
  context.Set("%cp", stage.Province);
  context.Set("%cll", stage.MainLocationName);
  context.Set("%ccs", stage.GiverCity);
  context.Set("%t", std::string(ruler_title));
  // Draws only when the text uses the token and there are cities to choose from; an extra draw
  // here would change what the resolver picks afterwards.
  if (text.find("%rcn") != std::string::npos)
    context.Set("%rcn", province_cities.empty() ? stage.GiverCity
                                                : province_cities[rng.NextUInt16() % province_cities.size()]);
  return VuldoCitizenDialogueResolverV01().Resolve(text, context).Text;
}

}  // namespace

std::vector<VuldoQuestCitizenTopicV01> ActiveTopics(const VuldoQuestRegistryV01& registry,
                                                    const VuldoQuestRuntimeStateV01& state) {
  std::vector<VuldoQuestCitizenTopicV01> topics;
  const auto& campaign = state.MainCampaign;
  if (campaign.FirstCampaignStarted && !campaign.CampaignComplete) {
    for (const auto& stage : campaign.Stages) {
      // The main topic lasts from LeadAvailable to MainLocationRevealed and ends once the piece is
      // taken.
      if (stage.Phase == Phase::Unavailable || stage.Phase == Phase::StaffPieceAcquired) continue;
      const auto& definition = registry.Stage(stage.StageId);
      topics.push_back({definition.StageId, definition.MainLocationName});
      // A stage "S" in LeadActive gives "S" and "S:lead"; when the main location is revealed only
      // "S" is left.
      if (stage.Phase == Phase::LeadActive || stage.Phase == Phase::LeadItemAcquired)
        topics.push_back({definition.StageId + ":lead", definition.SupportLocationName});
    }
  }
  std::vector<const VuldoQuestInstanceRuntimeStateV01*> quests;
  for (const auto& [id, quest] : state.QuestInstances) quests.push_back(&quest);
  // Sorting by id fixes the order shown, whatever order the map yields.
  std::ranges::sort(quests, {}, &VuldoQuestInstanceRuntimeStateV01::QuestInstanceId);
  for (const auto* quest : quests) {
    // Offered and rumoured quests pass here, but only artifact quests become topics in those
    // states; the branch for palace and tavern work asks for Active again.
    if (quest->RewardCommitted ||
        (quest->Lifecycle != Offered && quest->Lifecycle != Active && quest->Lifecycle != Rumored))
      continue;
    if (quest->Family == VuldoQuestFamilyV01::Artifact) {
      if (const auto* artifact = ArtifactOf(registry, quest->DefinitionId))
        topics.push_back({quest->QuestInstanceId, artifact->ArtifactName});
    } else if ((quest->Family == VuldoQuestFamilyV01::Palace ||
                quest->Family == VuldoQuestFamilyV01::TavernWork) &&
               quest->Lifecycle == Active && quest->DialogueContext) {
      topics.push_back({quest->QuestInstanceId, "Work for " + quest->SpeakerName});
    }
  }
  return topics;
}

std::optional<std::string> Resolve(const VuldoQuestRegistryV01& registry,
                                   const VuldoQuestRuntimeStateV01& state, std::string_view topic_id,
                                   const VuldoCitizenDialogueRequestV01& request, VuldoCitizenRngV01& rng,
                                   std::string_view ruler_title,
                                   const std::vector<std::string>& province_cities) {
  const auto topics = ActiveTopics(registry, state);
  if (std::ranges::none_of(topics, [&](const auto& topic) { return topic.TopicId == topic_id; }))
    return std::nullopt;
  // Stages are tried first, so a quest instance sharing a stage's topic id would not be reached.
  if (const auto* stage = StageOfTopic(registry, topic_id))
    return StageAnswer(registry, *stage, topic_id, request, rng, ruler_title, province_cities);
  // Works because the topic id is the instance's `QuestInstanceId`, which equals its map key.
  const auto quest = state.QuestInstances.find(std::string(topic_id));
  if (quest == state.QuestInstances.end()) return std::nullopt;
  return QuestAnswer(registry, state, quest->second);
}

std::string ClueSection(const VuldoQuestStageDefinitionV01& stage, std::int32_t province_index,
                        std::string_view city_name) {
  if (province_index != stage.ProvinceIndex) return "1305";
  if (!EqualsIgnoreCase(city_name, stage.GiverCity)) return "1306";
  // Stage 3 gives "1309"; stages 1 to 8 cover "1307" to "1314", clear of the two general sections
  // above.
  return std::to_string(stage.StageNumber + 1306);
}

}  // namespace vuldo::VuldoQuestTopicRuntimeV01
