// A small but complete quest registry document for the quest tests: eight stages of 17 anchors, the eleven
// families with sound palace tables, sixteen artifact quests, seventeen cinematics, the four sequences and
// the 54 token contracts. Every text is a short made-up line whose tokens the tests supply.
#pragma once

#include <memory>
#include <string>

#include "audio/speech/speech_registry.h"
#include "base/json/value.h"
#include "quests/registry/quest_registry.h"

namespace vuldo::test {

json::Value QuestRegistryDocument();
std::string QuestRegistryText(const json::Value& document);
VuldoQuestRegistryV01 LoadFixtureQuestRegistry();
// The 25 speech sections, one second a clip, each bound to the film that speaks it in the fixture.
std::unique_ptr<VuldoOriginalSpeechRegistryV01> FixtureSpeechRegistry();

// The fixture's ids.
std::string FixtureStageId(int stage_number);
std::string FixtureStaffPieceId(int stage_number);
std::string FixtureMainLocationId(int stage_number);
std::string FixtureSupportLocationId(int stage_number);
std::string FixtureMainMapId(int stage_number);
std::string FixtureSupportMapId(int stage_number);
std::string FixtureGiverCity(int stage_number);
std::string FixtureArtifactQuestId(int text_order_index);

}  // namespace vuldo::test
