#include "sample/texts/main_quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "base/text/case.h"
#include "base/text/strings.h"
#include "classic_ui/cinematics/cinematic_screens.h"
#include "sample/sample_context.h"
#include "sample/sample_data.h"
#include "sample/steps.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// Nine-letter words: six fill a line of 60 characters (59), a seventh opens the next.
std::string Words(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::string("abcdefghi");
  return text;
}

TEST(SampleMainQuest, SubtitlePagesAreThreeGreedyLinesWithTheNamePutIn) {
  const struct {
    std::string Text;
    std::size_t NameLength;
    std::size_t Pages;
  } cases[] = {
      {"", 25, 0},
      {Words(18), 25, 1},             // 6 + 6 + 6 words
      {Words(19), 25, 2},             // a fourth line
      {Words(17) + " %pcn", 1, 1},    // the third line is 49 + 2 characters
      {Words(17) + " %pcn", 25, 2},   // 49 + 26 does not fit: a fourth line
      {Words(17) + " %pcf.", 9, 1},   // 49 + 1 + 10 is exactly 60
      {Words(17) + " %pcf.", 10, 2},  // 61 is one too many
      {Words(36), 25, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SampleSubtitlePages(c.Text, c.NameLength), c.Pages) << c.Text << " with " << c.NameLength;
}

TEST(SampleMainQuest, RefusesSpokenTextsThatOutrunTheirCuesAndLongUnspokenOnes) {
  const struct {
    SampleQuestText Text;
    std::string Message;
  } cases[] = {
      // One clip is one cue: one page.
      {{"cinder stone", 1404, {Words(19)}, {}, 1},
       "SAMPLE_DATA_INVALID:main_quest.txt: cinder stone: 2 subtitle pages for 1 cues"},
      // Three clips are two cues; after five full lines, the long name opens a seventh line.
      {{"early death", 1402, {Words(35) + " %pcn"}, {"pcn"}, 3},
       "SAMPLE_DATA_INVALID:main_quest.txt: early death: 3 subtitle pages for 2 cues"},
      // Eighteen words and a short name fill one page; the last word opens a second page of its own.
      {{"opening", 1400, {"%pcf " + Words(17) + " hills."}, {"pcf"}, 21},
       "SAMPLE_DATA_INVALID:main_quest.txt: opening: a last subtitle page of the one word \"hills.\" with a "
       "name 1 letters long"},
      // 34 words of nine letters are 339 characters; %pcf makes them 365 with a long name.
      {{"stage 2 lead item", 2011, {Words(34) + " %pcf"}, {"pcf"}, 0},
       "SAMPLE_DATA_INVALID:main_quest.txt: stage 2 lead item: 350 characters or more with a long name"},
      {{"stage 2 FAILURE", 2019, {" "}, {}, 0},
       "SAMPLE_DATA_INVALID:main_quest.txt: stage 2 FAILURE: an empty text"},
      // An oath is an exclamation of its own ("By the mist!"): not inside a sentence, nor before a stop.
      {{"stage 4 INITIAL_OFFER", 2034, {"They say you follow a voice, %oth. I hear one too."}, {"oth"}, 0},
       "SAMPLE_DATA_INVALID:main_quest.txt: stage 4 INITIAL_OFFER: an oath inside a sentence: They say you "
       "follow a voice, %oth. I hear one too."},
      {{"stage 4 INITIAL_OFFER", 2034, {"They say you follow a voice. %oth. I hear one too."}, {"oth"}, 0},
       "SAMPLE_DATA_INVALID:main_quest.txt: stage 4 INITIAL_OFFER: an oath inside a sentence: They say you "
       "follow a voice. %oth. I hear one too."},
      {{"stage 4 INITIAL_OFFER", 2034, {"%oth, welcome."}, {"oth"}, 0},
       "SAMPLE_DATA_INVALID:main_quest.txt: stage 4 INITIAL_OFFER: an oath inside a sentence: %oth, "
       "welcome."},
      // Only the giver's branches have an oath; a vision names the player and nothing else.
      {{"stage 3 vision", 1296, {"Go now, %pcf. %oth"}, {"pcn", "pcf"}, 9},
       "SAMPLE_TEMPLATE_INVALID:stage 3 vision:0: the token %oth is not allowed here"},
  };
  for (const auto& c : cases)
    EXPECT_VULDO_ERROR(CheckSampleQuestText(c.Text), ErrorKind::InvalidData, c.Message) << c.Text.Role;
  EXPECT_NO_THROW(CheckSampleQuestText({"cinder stone", 1404, {Words(18)}, {}, 1}));
  EXPECT_NO_THROW(CheckSampleQuestText({"stage 2 lead item", 2011, {Words(34)}, {}, 0}));
  EXPECT_NO_THROW(CheckSampleQuestText(
      {"stage 4 INITIAL_OFFER", 2034, {"%oth Welcome. Sit! %oth Come closer. %oth"}, {"oth"}, 0}));
}

class SampleMainQuestTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    AddSampleWorldLists(context_);
    quest_ = MakeSampleMainQuest(context_.World);
  }
  const std::string& Text(const std::string& role) const { return quest_.Text(role).Entries.at(0); }

  SampleContext context_;
  SampleMainQuest quest_;
};

// The written file with one line of a block dropped (or the whole block when `prefix` is empty), or replaced.
SampleBlocks Without(std::string block, std::string prefix, std::string replacement = "") {
  SampleBlocks blocks = ReadSampleBlocks("main_quest.txt", false);
  if (prefix.empty()) {
    blocks.erase(block);
    return blocks;
  }
  std::vector<std::string>& lines = blocks.at(block);
  const auto found =
      std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
  EXPECT_NE(found, lines.end()) << block << " has no " << prefix;
  if (replacement.empty())
    lines.erase(found);
  else
    *found = replacement;
  return blocks;
}

TEST(SampleMainQuest, RefusesAMissingRecordBranchOrClueAndNamesIt) {
  const struct {
    SampleBlocks Blocks;
    std::string Message;
  } cases[] = {
      {Without("stage 3", "ACCEPTED:"), "SAMPLE_DATA_INVALID:main_quest.txt: stage 3: ACCEPTED is missing"},
      {Without("stage 8", "FAILURE:"), "SAMPLE_DATA_INVALID:main_quest.txt: stage 8: FAILURE is missing"},
      {Without("stage 5", "kessok:"), "SAMPLE_DATA_INVALID:main_quest.txt: stage 5: kessok is missing"},
      {Without("ending", ""), "SAMPLE_DATA_INVALID:main_quest.txt: ending: missing"},
      {Without("wrong province", "clue:"),
       "SAMPLE_DATA_INVALID:main_quest.txt: wrong province: 11 clues, not 12"},
      {Without("stage 2", "role:", "role: GUARD"),
       "SAMPLE_DATA_INVALID:main_quest.txt: stage 2: a giver role that is not RULER, TEMPLE or MAGES_GUILD: "
       "GUARD"},
  };
  SampleContext context;
  AddSampleWorldLists(context);
  for (const auto& c : cases)
    EXPECT_VULDO_ERROR(MakeSampleMainQuest(context.World, c.Blocks), ErrorKind::InvalidData, c.Message);
  EXPECT_NO_THROW(MakeSampleMainQuest(context.World, ReadSampleBlocks("main_quest.txt", false)));
}

TEST_F(SampleMainQuestTexts, EveryStageSendsThePlayerOnByExactNames) {
  std::set<std::string> roles;
  for (int n = 1; n <= SampleStageCount; ++n) {
    const SampleMainStage& stage = quest_.Stages[n - 1];
    const std::string name = "stage " + std::to_string(n);
    EXPECT_EQ(stage.Province, context_.World.Provinces[n - 1].Name);
    EXPECT_EQ(stage.GiverCity, context_.World.Place(n - 1, 0).Name);
    roles.insert(stage.GiverRole);
    // The vision names the province and the giver's city; the giver's offer names the support dungeon and
    // the lead item; the journal entry (the support reveal) names the dungeon, the city and the province;
    // the lead item sends the player back to the city; the main reveal names the main dungeon.
    for (const std::string& part : {stage.Province, stage.GiverCity})
      EXPECT_TRUE(Contains(Text(name + " vision"), part)) << name << " vision lacks " << part;
    for (const std::string& part : {stage.SupportDungeon, stage.LeadItem})
      EXPECT_TRUE(Contains(Text(name + " INITIAL_OFFER"), part)) << name << " offer lacks " << part;
    for (const std::string& part : {stage.SupportDungeon, stage.GiverCity, stage.Province, stage.LeadItem})
      EXPECT_TRUE(Contains(Text(name + " support reveal"), part)) << name << " journal lacks " << part;
    EXPECT_TRUE(Contains(Text(name + " lead item"), stage.GiverCity)) << name;
    EXPECT_TRUE(Contains(Text(name + " main reveal"), stage.MainDungeon)) << name;
    EXPECT_TRUE(Contains(Text(name + " COMPLETION"), stage.MainDungeon)) << name;
    EXPECT_EQ(quest_.Text(name + " clues").Entries.size(), 3u);
  }
  EXPECT_EQ(roles, (std::set<std::string>{"RULER", "TEMPLE", "MAGES_GUILD"}));
  EXPECT_TRUE(Contains(Text("final vision"), "Castrel"));
  EXPECT_EQ(quest_.Text("wrong province").Entries.size(), 12u);
  EXPECT_EQ(quest_.Text("wrong city").Entries.size(), 10u);
}

// Ilvra's next vision comes on a rest at the second level or above, not on any rest out of the dungeon:
// the opening's last sentence must ask for both, or a player who rests as told waits in vain.
TEST_F(SampleMainQuestTexts, TheOpeningAsksForTheLevelAndTheRestThatBringTheNextVision) {
  const std::string& opening = Text("opening");
  const std::size_t before_last = opening.rfind(". ", opening.size() - 2);
  ASSERT_NE(before_last, std::string::npos);
  const std::string last = ToLower(opening.substr(before_last + 2));
  EXPECT_TRUE(Contains(last, "risen a level")) << last;
  EXPECT_TRUE(Contains(last, "rest")) << last;
}

// Every spoken vision turns each page at a sentence's end, whatever the length of the player's name.
TEST_F(SampleMainQuestTexts, TheVisionsTurnTheirPagesAtSentenceEnds) {
  std::vector<std::string> roles = {"opening", "campaign start", "final vision", "final palace", "thanks"};
  for (int n = 1; n <= SampleStageCount; ++n) roles.push_back("stage " + std::to_string(n) + " vision");
  for (const std::string& role : roles) {
    for (std::size_t length = 1; length <= SampleLongestPlayerName; ++length) {
      const std::string name(length, 'W');
      const std::vector<std::string> pages = VuldoClassicCinematicScreensV01::SourceCinematicSubtitlePages(
          ReplaceAll(ReplaceAll(Text(role), "%pcn", name), "%pcf", name));
      ASSERT_FALSE(pages.empty()) << role;
      for (std::size_t page = 0; page + 1 < pages.size(); ++page)
        EXPECT_NE(std::string_view(".?!").find(pages[page].back()), std::string_view::npos)
            << role << " with a name " << length << " letters long, page " << page << ": " << pages[page];
    }
  }
}

TEST_F(SampleMainQuestTexts, SectionsAreTheSpeechNumbersThenTheCluesThenTwoThousandOnward) {
  const std::map<std::string, int> expected = {
      {"opening", 1400},
      {"campaign start", 1500},
      {"stage 1 vision", 1294},
      {"stage 8 vision", 1301},
      {"final vision", 1302},
      {"stage 1 kessok", 1392},
      {"stage 8 kessok", 1399},
      {"final palace", 1447},
      {"cinder stone", 1404},
      {"thanks", 1407},
      {"proclamation", 1405},
      {"wrong province", 1305},
      {"wrong city", 1306},
      {"stage 1 clues", 1307},
      {"stage 8 clues", 1314},
      {"stage 1 support reveal", 2000},
      {"stage 1 INITIAL_OFFER", 2004},
      {"stage 2 FAILURE", 2019},
      {"stage 8 staff piece", 2073},
  };
  for (const auto& [role, section] : expected) EXPECT_EQ(quest_.Text(role).Section, section) << role;
  std::set<int> sections;
  for (const SampleQuestText& text : quest_.Texts)
    EXPECT_TRUE(sections.insert(text.Section).second) << text.Section << " given twice";
  // 9 spoken sections, 2 clue sections, and 8 stages of vision, Kessok, clues, 4 texts and 6 branches.
  EXPECT_EQ(quest_.Texts.size(), 9u + 2u + 8u * 13u);
}

TEST_F(SampleMainQuestTexts, NoTwoStagesShareASentence) {
  std::map<std::string, int> owner;
  for (const SampleQuestText& text : quest_.Texts) {
    if (!text.Role.starts_with("stage ")) continue;
    const int stage = text.Role[6] - '0';
    for (const std::string& entry : text.Entries)
      for (std::string_view sentence : Split(entry, ". ", SplitOptions::TrimEntries)) {
        const auto [it, added] = owner.emplace(std::string(sentence), stage);
        EXPECT_TRUE(added || it->second == stage)
            << "stages " << it->second << " and " << stage << " share \"" << sentence << "\"";
      }
  }
}

TEST(SampleMainQuestFiles, DungeonTextHasEightBlocksUnderTheMainDungeonsNames) {
  SampleContext context;
  AddSampleWorldLists(context);
  AddMainQuestTexts(context);
  const SampleFile* file = context.Files.Find("DUNGEON.TXT");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Place, SampleFilePlace::Loose);
  const std::string text(file->Bytes.begin(), file->Bytes.end());
  const std::vector<std::string_view> blocks = Split(text, "#\r\n");
  ASSERT_EQ(blocks.size(), 8u);
  for (int n = 0; n < SampleStageCount; ++n) {
    const std::vector<std::string_view> lines = Split(blocks[n], "\r\n", SplitOptions::RemoveEmpty);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], context.World.Place(n, SampleMainDungeonSlot).Name);
    EXPECT_LE(lines.size() - 1, 6u) << lines[0];
    for (std::string_view line : lines) {
      EXPECT_LE(line.size(), 60u) << line;
      EXPECT_NE(line, "#");
    }
  }
  const SampleFile* ending = context.Files.Find("KSKTEMP.DAT");
  ASSERT_NE(ending, nullptr);
  EXPECT_EQ(ending->Place, SampleFilePlace::Loose);
  EXPECT_FALSE(ending->Bytes.empty());
}

}  // namespace
}  // namespace vuldo
