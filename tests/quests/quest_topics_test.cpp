/*
 * Checks which quest topics a citizen can be asked about, what the answer says, and where the
 * intros of the story dungeons come from. The topic tests share a fixture that pairs a loaded
 * registry with an initialised state; they edit the campaign and the quests in that state, then
 * ask ActiveTopics for the list or Resolve for the text. The intro tests need no game state: one
 * reads the built-in table, the other a lore file written to a temporary folder.
 */
#include "quests/quest_topics.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "quests/story_intros.h"
#include "source/archive/file_provider.h"
#include "support/quests/quest_registry_fixture.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Topics = VuldoQuestTopicRuntimeV01;
using Phase = VuldoMainQuestStagePhaseV01;

// The state must be initialised against the registry before use, since tests index its campaign
// stages at once. GoogleTest makes a new fixture object for each test, so edits do not carry over.
class QuestTopics : public ::testing::Test {
 protected:
  QuestTopics() { state_.EnsureInitialized(registry_); }

  // Only the place varies; the names are fixed because answers may quote them, as the clue about
  // Odo does.
  VuldoCitizenDialogueRequestV01 AskedIn(int province, const std::string& city) {
    VuldoCitizenDialogueRequestV01 request;
    request.Context.PlayerFullName = "Aldra Venn";
    request.Context.CitizenName = "Odo";
    request.Context.ProvinceIndex = province;
    request.Context.CityName = city;
    return request;
  }

  VuldoQuestRegistryV01 registry_ = test::LoadFixtureQuestRegistry();
  VuldoQuestRuntimeStateV01 state_;
};

TEST_F(QuestTopics, ListStagesUnderWayWithTheirLeadsAndTheQuestsBeingWorked) {
  EXPECT_TRUE(Topics::ActiveTopics(registry_, state_).empty());
  state_.MainCampaign.FirstCampaignStarted = true;
  state_.MainCampaign.Stages[0].Phase = Phase::LeadActive;
  VuldoQuestInstanceRuntimeStateV01 rumour;
  rumour.QuestInstanceId = "A-1";
  rumour.Family = VuldoQuestFamilyV01::Artifact;
  rumour.DefinitionId = test::FixtureArtifactQuestId(4);
  rumour.Lifecycle = VuldoQuestLifecycleV01::Rumored;
  rumour.RumorEntryOrdinal = 5;
  rumour.DialogueContext->PlayerFullName = "Aldra Venn";
  rumour.DialogueContext->Values = {{"%an", "Mara"}, {"%mpr", "Province 1"}, {"%art", "Relic 4"}};
  state_.QuestInstances.insert({"A-1", rumour});
  // Same quest but for its id, family and lifecycle. An offer not yet taken is neither listed nor
  // answered: Resolve gives nullopt for it.
  auto offered = rumour;
  offered.QuestInstanceId = "T-1";
  offered.Family = VuldoQuestFamilyV01::TavernWork;
  offered.Lifecycle = VuldoQuestLifecycleV01::Offered;
  state_.QuestInstances.insert({"T-1", offered});

  // A stage in LeadActive yields two topics, its own id and the same id with ":lead". Quests
  // follow the stages, and the rumour takes its title from the "%art" value.
  const std::vector<VuldoQuestCitizenTopicV01> expected = {{test::FixtureStageId(1), "Vault 1"},
                                                           {test::FixtureStageId(1) + ":lead", "Crypt 1"},
                                                           {"A-1", "Relic 4"}};
  EXPECT_EQ(Topics::ActiveTopics(registry_, state_), expected);

  // A constant seed makes any draw repeat from run to run.
  VuldoCitizenRngV01 rng(12345);
  // The rumour entry is clamped to the last of the three.
  EXPECT_EQ(Topics::Resolve(registry_, state_, "A-1", AskedIn(0, "Town1"), rng, "King", {}),
            "They say Mara in Province 1 knows of Relic 4, rumour 3.");
  EXPECT_EQ(Topics::Resolve(registry_, state_, "T-1", AskedIn(0, "Town1"), rng, "King", {}), std::nullopt);
  const auto clue =
      Topics::Resolve(registry_, state_, test::FixtureStageId(1), AskedIn(3, "Elsewhere"), rng, "King", {});
  ASSERT_TRUE(clue.has_value());
  EXPECT_NE(clue->find("Clue 1305 about Odo in Province 1"), std::string::npos);

  // Completing the campaign drops both stage topics, so of three only the artifact rumour is left.
  state_.MainCampaign.CampaignComplete = true;
  EXPECT_EQ(Topics::ActiveTopics(registry_, state_).size(), 1u);
}

// Stage 3 belongs to province index 2. Asked in another province the section is 1305, even if the
// city is called Town3; in the right province but another city it is 1306; in the city itself
// 1309, whatever the case of the name.
TEST_F(QuestTopics, TheClueSectionDependsOnWhereThePlayerAsks) {
  const auto& stage = registry_.Stage(3);
  EXPECT_EQ(Topics::ClueSection(stage, 0, "Town3"), "1305");
  EXPECT_EQ(Topics::ClueSection(stage, 2, "Town1"), "1306");
  EXPECT_EQ(Topics::ClueSection(stage, 2, "TOWN3"), "1309");
}

TEST(StoryIntros, BelongToTheMainDungeonsOfTheEightOuterProvinces) {
  const auto& all = VuldoStoryLocationIntroRuntimeV01::Definitions();
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(all.front().LocationId, "VULDO-LOCATION-P00-S32");
  // Province numbers are padded to two digits, so sorting the ids as text also sorts them by
  // province.
  EXPECT_TRUE(std::ranges::is_sorted(all, {}, &VuldoStoryLocationIntroDefinitionV01::LocationId));
  EXPECT_EQ(VuldoStoryLocationIntroRuntimeV01::TryResolve("VULDO-LOCATION-P05-S32")->SourceName, "STORY5");
  for (const char* none : {"VULDO-LOCATION-P08-S32", "VULDO-LOCATION-P03-S33", ""})
    EXPECT_FALSE(VuldoStoryLocationIntroRuntimeV01::TryResolve(none).has_value()) << none;
}

TEST(StoryIntros, ReadTheLoreOfANamedDungeonFromTheCopy) {
  const testing::TempDirectory folder;
  std::string text;
  // Each entry is a heading, indented text with a blank line inside, and a closing "#". The lore
  // comes back without heading, indentation, blank line or carriage returns.
  for (int i = 1; i <= 8; ++i)
    text += fmt::format("Vault {}\r\n  Deep below the hills,\r\n\r\nthe vault {} waits.\r\n#\r\n", i, i);
  WriteFile(folder.Path() / "DUNGEON.TXT", text);
  const auto files = VuldoFileProvider::Open(folder.Path());
  EXPECT_EQ(VuldoStoryLocationIntroRuntimeV01::ReadOriginalLore(*files, "Vault 3"),
            "Deep below the hills,\nthe vault 3 waits.");
  // An unknown dungeon name is an error, not an empty text.
  EXPECT_THROW(VuldoStoryLocationIntroRuntimeV01::ReadOriginalLore(*files, "Vault 9"), Error);
}

}  // namespace
}  // namespace vuldo
