#include "sample/texts/quest_core.h"

#include <gtest/gtest.h>

#include <string>

#include "sample/sample_context.h"
#include "sample/steps.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// The written families and artifacts with one record changed: its `key` lines dropped, or its `nth` line of
// that key replaced by "key: text", or a line "key: text" added when it has none.
struct TextChange {
  bool Artifacts;
  std::string Record;
  std::string Key;
  int Nth;  // -1 drops every line of the key
  std::string Text;
};

void Apply(SampleBlocks& blocks, const TextChange& change) {
  std::vector<std::string>& lines = blocks.at(change.Record);
  const std::string prefix = change.Key + ": ";
  if (change.Nth < 0) {
    std::erase_if(lines, [&](const std::string& line) { return line.starts_with(prefix); });
    return;
  }
  int seen = 0;
  for (std::string& line : lines) {
    if (!line.starts_with(prefix) || seen++ != change.Nth) continue;
    line = prefix + change.Text;
    return;
  }
  lines.push_back(prefix + change.Text);
}

class SampleQuestCoreTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    AddSampleWorldLists(context_);
    quest_ = MakeSampleMainQuest(context_.World);
  }

  SampleContext context_;
  SampleMainQuest quest_;
  SampleBlocks families_ = ReadSampleBlocks("quest_families.txt", false);
  SampleBlocks artifacts_ = ReadSampleBlocks("artifacts.txt", false);
};

TEST_F(SampleQuestCoreTexts, TheWrittenFamiliesAndArtifactsPass) {
  const SampleQuestCore core = MakeSampleQuestCore(quest_, families_, artifacts_);
  EXPECT_EQ(core.Artfact1.size(), 16u * 15u);
  EXPECT_EQ(core.Artfact2.size(), 16u * 15u);
}

TEST_F(SampleQuestCoreTexts, RefuseAMissingBranchAndATokenThatTheRoleDoesNotSetAndNameTheRecord) {
  const struct {
    TextChange Change;
    std::string Message;
  } cases[] = {
      // Missing branches, which the game's validation would not notice.
      {{false, "palace 1", "ITEM_PICKUP", -1, ""},
       "SAMPLE_DATA_INVALID:quest_families.txt: palace 1: 0 ITEM_PICKUP entries, not 1"},
      {{false, "palace 0", "NO_OFFER", -1, ""},
       "SAMPLE_DATA_INVALID:quest_families.txt: palace 0: 0 NO_OFFER entries, not 1"},
      {{false, "tavern 3", "JOURNAL", -1, ""},
       "SAMPLE_DATA_INVALID:quest_families.txt: tavern 3: 0 JOURNAL entries, not 1"},
      {{false, "palace 3", "ITEM_PICKUP", 0, "Here it is."},
       "SAMPLE_DATA_INVALID:quest_families.txt: palace 3: a branch it has no use for: ITEM_PICKUP"},
      {{true, "artifact 5", "lore", -1, ""},
       "SAMPLE_DATA_INVALID:artifacts.txt: artifact 5: 0 lore entries, not 1"},
      {{true, "artifact 5", "acceptance", -1, ""},
       "SAMPLE_DATA_INVALID:artifacts.txt: artifact 5: 0 acceptance entries, not 1"},
      {{true, "shared", "refusal", -1, ""},
       "SAMPLE_DATA_INVALID:artifacts.txt: shared: 0 refusal entries, not 3"},
      // Tokens: the monster's name only in the slaying family, the powers against an errand in every other,
      // and none of an errand's in a court's answer that it has no work.
      {{false, "palace 4", "OFFER", 1, "Capture %nc in %tan, who fed %mn, by %da for %a gold."},
       "SAMPLE_TEMPLATE_INVALID:palace 4 OFFER:1: the token %mn is not allowed here"},
      {{false, "palace 6", "JOURNAL", 0, "The %t of %cn wants %mn dead, for %o, by %da."},
       "SAMPLE_TEMPLATE_INVALID:palace 6 JOURNAL:0: the token %o is not allowed here"},
      {{false, "palace 0", "NO_OFFER", 0, "Nothing for you before %da."},
       "SAMPLE_TEMPLATE_INVALID:palace 0 NO_OFFER:0: the token %da is not allowed here"},
      {{false, "tavern 0", "FAILURE", 0, "You let %r down."},
       "SAMPLE_TEMPLATE_INVALID:tavern 0 FAILURE:0: the token %r is not allowed here"},
      // An artifact's dungeons: the map's only after acceptance, the artifact's only once the map is found.
      {{true, "artifact 5", "rumour", 1, "They say %art lies in %adn."},
       "SAMPLE_TEMPLATE_INVALID:artifact 5 rumour:1: the token %adn is not allowed here"},
      {{true, "artifact 5", "map hint", 0, "The map of %art shows %adn."},
       "SAMPLE_TEMPLATE_INVALID:artifact 5 map hint:0: the token %adn is not allowed here"},
      {{true, "artifact 5", "offer", 1, "Its map lies in %amn. %oap gold."},
       "SAMPLE_TEMPLATE_INVALID:artifact 5 offers:2: the token %amn is not allowed here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    SampleBlocks families = families_;
    SampleBlocks artifacts = artifacts_;
    Apply(c.Change.Artifacts ? artifacts : families, c.Change);
    EXPECT_VULDO_ERROR(MakeSampleQuestCore(quest_, families, artifacts), ErrorKind::InvalidData, c.Message);
  }
  SampleBlocks families = families_;
  families.erase("tavern 2");
  EXPECT_VULDO_ERROR(MakeSampleQuestCore(quest_, families, artifacts_), ErrorKind::InvalidData,
                     "SAMPLE_DATA_INVALID:quest_families.txt: tavern 2: missing");
}

}  // namespace
}  // namespace vuldo
