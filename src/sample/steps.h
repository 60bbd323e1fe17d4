// The steps of the sample generator: one for each group of files, run in order over one context.
//
// The world step runs first and fills the shared lists; each later step adds its files and its sections of
// the release description. The assembler then builds GLOBAL.QDA and the description (generator.h).
#pragma once

#include <span>
#include <string_view>

#include "sample/sample_context.h"

namespace vuldo {

struct SampleStep {
  std::string_view Name;
  void (*Run)(SampleContext& context);
};

std::span<const SampleStep> SampleSteps();

// The steps, each defined beside the files it makes.
void AddSampleWorldLists(SampleContext& context);
void AddStartingDungeon(SampleContext& context);
void AddRandomDungeonRooms(SampleContext& context);
void AddStoryDungeons(SampleContext& context);
void AddCastlePalace(SampleContext& context);
void AddSettlementMaps(SampleContext& context);
void AddSettlementInteriors(SampleContext& context);
void AddWilderness(SampleContext& context);
void AddCityDataAndTerrain(SampleContext& context);
void AddEncounterTables(SampleContext& context);
void AddClassicExecutable(SampleContext& context);
void AddQuestionnaire(SampleContext& context);
void AddStandardSpells(SampleContext& context);
void AddNameChunks(SampleContext& context);
void AddSamplePalettes(SampleContext& context);
void AddSampleFonts(SampleContext& context);
void AddSamplePictures(SampleContext& context);
void AddCitizenTexts(SampleContext& context);
void AddMainQuestTexts(SampleContext& context);
void AddSampleSounds(SampleContext& context);
void AddSampleMusic(SampleContext& context);
void AddSampleSpeech(SampleContext& context);
void AddQuestCore(SampleContext& context);
// Writes the sections that the steps before it gathered: keep it last.
void AddTemplateFile(SampleContext& context);

}  // namespace vuldo
