// The quest id form of names, and the palace ruler as a speaker.
#include <gtest/gtest.h>

#include "shell/quests/quest_flow.h"
#include "support/error_matchers.h"
#include "world/palaces/palace_definition.h"

namespace vuldo {
namespace {

TEST(QuestSpeakers, AQuestSlugUpperCasesAndUnderscoresWithoutTrimming) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Harrow-ford 2", "HARROW_FORD_2"}, {" Vell ", "_VELL_"}, {"_a_", "_A_"}, {"", ""}};
  for (const auto& [name, slug] : cases) EXPECT_EQ(QuestFlow::QuestSlug(name), slug) << name;
}

TEST(QuestSpeakers, TheCentralProvincesRulerHasAFixedNameAndOthersNeedTheCatalog) {
  QuestFlow flow(QuestFlowServices{});
  VuldoPalaceDefinitionV01 palace;
  palace.RulerTitle = "Empress";
  palace.ProvinceIndex = 8;
  for (const std::uint32_t seed : {0u, 991u}) {
    palace.RulerSeed = seed;
    EXPECT_EQ(flow.ResolvePalaceRulerSpeaker(palace), "Empress Dromar Varnholt");
  }
  // Without the world's catalog no other ruler can be named.
  palace.ProvinceIndex = 3;
  EXPECT_VULDO_ERROR(flow.ResolvePalaceRulerSpeaker(palace), ErrorKind::InvalidOperation,
                     "GENERATED_QUEST_NAME_AUTHORITY_REQUIRED");
}

}  // namespace
}  // namespace vuldo
