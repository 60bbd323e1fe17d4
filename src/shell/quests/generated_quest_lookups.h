// The world lookups that a generated quest offer, the arrival's stock refresh, the artifact rumours and the
// restored classic quests share: the running game as the generated quests read it now, the palaces, the
// candidates a quest may send the player to and the dialogue of its giver.
//
// The world is read afresh on every call; the citizen catalog and the settlements' building rows are kept.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/quests/quest_interactions.h"
#include "shell/quests/generated_quest_world.h"

namespace vuldo {

class QuestNarrative;
struct QuestScene;
class QuestSpeakers;
class VuldoPalaceRegistryV01;

class GeneratedQuestLookups {
 public:
  GeneratedQuestLookups(const QuestScene& scene, const QuestSpeakers& speakers, QuestNarrative& narrative);

  std::vector<VuldoGeneratedQuestCandidateV01> BuildGeneratedQuestCandidates(
      VuldoQuestFamilyV01 family, std::string_view quest_instance_id,
      const std::optional<std::string>& source_origin, bool include_imported_local);
  VuldoQuestDialogueContextSnapshotV01 BuildGeneratedQuestDialogueContext(
      VuldoQuestFamilyV01 family, const VuldoQuestRoleProductInteractionV01& interaction,
      std::string_view speaker, const std::optional<std::string>& source_origin);
  // The palaces of the travel locations; "GENERATED_QUEST_WORLD_AUTHORITY_REQUIRED" without them.
  const VuldoPalaceRegistryV01& Palaces() const;
  std::int32_t QuoteLocalRescueInitialRouteDays(const VuldoWorldLocationDefinitionV02& origin);
  // The display name of the creature of a classic entity id in the loaded map's population.
  std::string ResolveGeneratedQuestCreatureSpeciesName(std::int32_t entity_id) const;
  // What the generated quests read of the running game now.
  GeneratedQuestWorld GeneratedWorld();
  // The candidates and dialogue of a world other than the one read now, as a stock quest's giver sees it.
  GeneratedQuestWorldBuilder& Builder() { return generated_; }

 private:
  const QuestScene& scene_;
  QuestNarrative& narrative_;
  GeneratedQuestWorldBuilder generated_;
};

}  // namespace vuldo
