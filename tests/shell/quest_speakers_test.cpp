// The quest id form of names, the quest roles of the people addressed, and the palace ruler as a speaker.
#include <gtest/gtest.h>

#include "shell/quests/quest_scene.h"
#include "shell/quests/quest_speakers.h"
#include "support/error_matchers.h"
#include "world/palaces/palace_definition.h"

namespace vuldo {
namespace {

// Each space or hyphen becomes one underscore, at the ends too: " Vell " gives "_VELL_".
// Underscores and digits stay, and an empty name gives an empty slug.
TEST(QuestSpeakers, AQuestSlugUpperCasesAndUnderscoresWithoutTrimming) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Harrow-ford 2", "HARROW_FORD_2"}, {" Vell ", "_VELL_"}, {"_a_", "_A_"}, {"", ""}};
  for (const auto& [name, slug] : cases) EXPECT_EQ(QuestSlug(name), slug) << name;
}

TEST(QuestSpeakers, ARoleIsReadUpperCasedWithSpacesAsUnderscores) {
  // The role may sit inside a longer text: "city mages guild keeper" becomes
  // CITY_MAGES_GUILD_KEEPER and yields MAGES_GUILD. "mage service" alone is not enough, though
  // MAGE_SERVICE_NPC_ANCHOR is. An unmatched role gives an empty string, not an error.
  const std::pair<std::string_view, std::string_view> cases[] = {{"city mages guild keeper", "MAGES_GUILD"},
                                                                 {"MAGE_SERVICE_NPC_ANCHOR", "MAGES_GUILD"},
                                                                 {"temple healer", "TEMPLE"},
                                                                 {"palace court jester", "RULER"},
                                                                 {"RULER_NPC_ANCHOR", "RULER"},
                                                                 {"merchant", ""},
                                                                 {"mage service", ""}};
  for (const auto& [role, quest_role] : cases) EXPECT_EQ(QuestRole(role), quest_role) << role;
}

TEST(QuestSpeakers, TheCentralProvincesRulerHasAFixedNameAndOthersNeedTheCatalog) {
  const QuestScene scene;
  const QuestSpeakers speakers(scene);
  VuldoPalaceDefinitionV01 palace;
  palace.RulerTitle = "Empress";
  palace.ProvinceIndex = 8;
  // Two different seeds give the same name, so for province 8 the seed plays no part; only the
  // title is taken from the palace.
  for (const std::uint32_t seed : {0u, 991u}) {
    palace.RulerSeed = seed;
    EXPECT_EQ(speakers.ResolvePalaceRulerSpeaker(palace), "Empress Dromar Varnholt");
  }
  // Without the world's catalog no other ruler can be named.
  palace.ProvinceIndex = 3;
  // The title and seed are still set here, but the lookup throws instead of making up a name from
  // them.
  EXPECT_VULDO_ERROR(speakers.ResolvePalaceRulerSpeaker(palace), ErrorKind::InvalidOperation,
                     "GENERATED_QUEST_NAME_AUTHORITY_REQUIRED");
}

}  // namespace
}  // namespace vuldo
