/*
 * Holds the generator's steps in running order, each a name with its function. Steps share data
 * only through the context they are given, so a step that reads what another adds must stand after
 * it: the world lists come first, the template file last.
 */
#include "sample/steps.h"

namespace vuldo {

// Declaring a step in the header does not put it in this list; it needs a row here too.
std::span<const SampleStep> SampleSteps() {
  // Static, because the returned span points into this array after the call ends.
  static constexpr SampleStep steps[] = {
      {"world lists", AddSampleWorldLists},
      {"starting dungeon", AddStartingDungeon},
      {"random dungeon rooms", AddRandomDungeonRooms},
      {"story dungeons", AddStoryDungeons},
      {"palace at Castrel", AddCastlePalace},
      {"settlements", AddSettlementMaps},
      {"interiors", AddSettlementInteriors},
      {"wilderness", AddWilderness},
      {"city data and terrain", AddCityDataAndTerrain},
      {"encounters", AddEncounterTables},
      // Reads the encounter rows: after them.
      {"executable", AddClassicExecutable},
      {"questionnaire", AddQuestionnaire},
      {"spells", AddStandardSpells},
      {"name chunks", AddNameChunks},
      {"palettes", AddSamplePalettes},
      {"fonts", AddSampleFonts},
      {"pictures", AddSamplePictures},
      {"citizen texts", AddCitizenTexts},
      {"main quest texts", AddMainQuestTexts},
      {"sounds", AddSampleSounds},
      {"music", AddSampleMusic},
      {"speech", AddSampleSpeech},
      {"quest core", AddQuestCore},
      {"template file", AddTemplateFile},
  };
  return steps;
}

}  // namespace vuldo
