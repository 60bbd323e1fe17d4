// The classic quests of an imported game, made the game's own once the loaded map is active: the artifact
// quest, then the palace quests, then the city quests. A migration that fails is a message; the game plays
// on, and the next load tries again.
//
// Main thread only.
#pragma once

#include "quests/generated/generated_quest_offer.h"

namespace vuldo {

class GeneratedQuestLookups;
class QuestNarrative;
struct QuestScene;
class QuestSpeakers;
struct VuldoGeneratedQuestFactoryV01;

class ClassicQuestRestore {
 public:
  ClassicQuestRestore(const QuestScene& scene, const QuestSpeakers& speakers, QuestNarrative& narrative,
                      GeneratedQuestLookups& lookups)
      : scene_(scene), speakers_(speakers), narrative_(narrative), lookups_(lookups) {}

  // After a load, once its map is active: the classic quests kept with an imported game are made the game's
  // own.
  void RestoreClassicQuests();
  // After a load, once the classic quests are restored and while the player's files are open: the building
  // names that the quests carry are brought in line with the settlements' own.
  void RepairQuestBuildingNames();

 private:
  // A palace quest rebuilt as its ruler would offer it now, from the palace the record names.
  VuldoGeneratedQuestGenerationRequestV01 PalaceQuestRequest(const VuldoGeneratedQuestFactoryV01& factory);

  const QuestScene& scene_;
  const QuestSpeakers& speakers_;
  QuestNarrative& narrative_;
  GeneratedQuestLookups& lookups_;
};

}  // namespace vuldo
