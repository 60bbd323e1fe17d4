#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "population/dialogue/citizen_names.h"
#include "quests/dungeon_names.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

// The lists as NAMECHNK.DAT holds them.
std::vector<std::vector<std::string>> WrittenLists() {
  SampleContext context;
  AddNameChunks(context);
  const std::vector<std::uint8_t>& bytes = context.Files.Find("NAMECHNK.DAT")->Bytes;
  std::vector<std::vector<std::string>> lists;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = bytes[at] | (bytes[at + 1] << 8);
    std::vector<std::string> list;
    std::string chunk;
    for (std::size_t i = at + 3; i < at + length; ++i) {
      if (bytes[i] == 0) {
        list.push_back(chunk);
        chunk.clear();
      } else {
        chunk.push_back(static_cast<char>(bytes[i]));
      }
    }
    EXPECT_EQ(list.size(), bytes[at + 2]);
    lists.push_back(list);
    at += length;
  }
  return lists;
}

TEST(SampleNameChunks, HoldsFiftyEightFullListsWithShortDungeonChunks) {
  const std::vector<std::vector<std::string>> lists = WrittenLists();
  ASSERT_EQ(lists.size(), 58u);
  for (const auto& list : lists) EXPECT_GE(list.size(), 6u);
  for (int i = 47; i <= 49; ++i) {
    for (const std::string& chunk : lists[i]) EXPECT_LE(chunk.size(), 2u) << chunk;
  }
}

// A quest creature's name, as the game joins it for every kind of creature, reads as a name: one or two
// words, each with a capital at its start alone. The lair that a hunt sends the player to is named after
// the creature, and the whole name stands in it.
TEST(SampleNameChunks, GiveEveryQuestCreatureANameThatItsLairKeepsWhole) {
  const std::vector<std::vector<std::string>> lists = WrittenLists();
  const std::regex name(R"([A-Z][a-z]+( [A-Z][a-z]+)?)");
  for (std::int32_t entity = 0; entity <= 23; ++entity) {
    for (std::uint32_t draw = 0; draw < 300; ++draw) {
      const std::uint32_t seed = draw * 2654435761u;
      const std::string creature =
          VuldoCitizenNameRuntimeV01::GenerateQuestCreatureName(entity + 9, seed, lists);
      EXPECT_TRUE(std::regex_match(creature, name)) << entity << ": " << creature;
      EXPECT_EQ(
          VuldoQuestDungeonNameRuntimeV01::GenerateLocalProposal(2, 0, 0, seed, 0, 720, 0, 0, entity, lists),
          creature + "'s Lair");
    }
  }
}

}  // namespace
}  // namespace vuldo
