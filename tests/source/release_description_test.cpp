/*
 * Checks that a release description survives being written as JSON and read back, and that
 * malformed sections are refused with a code naming the fault. The accepted description and the
 * duplicate-slot case both start from the same full list of story dungeon rows. The other refusals
 * are hand-written JSON texts.
 */
#include "source/release_description.h"

#include <gtest/gtest.h>

#include <string>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

const std::string Digest(64, 'a');

// Builds the complete set the reader accepts: 8 provinces with slots 32 and 33 each, 16 rows in
// province order.
std::vector<ReleaseDescriptionStoryDungeon> StoryRows() {
  std::vector<ReleaseDescriptionStoryDungeon> rows;
  for (int province = 0; province < 8; ++province) {
    for (int slot : {32, 33}) rows.push_back({province, slot, "ALIAS", "Name"});
  }
  return rows;
}

TEST(ReleaseDescription, ReadsBackWhatItWritesAndLeavesAbsentSectionsOut) {
  ReleaseDescription description;
  description.RequiredFiles = ReleaseDescriptionFiles{.GlobalQdaSha256 = Digest};
  description.StoryDungeons = StoryRows();
  description.Music = json::Value::EmptyObject();
  description.SaveKeyStream = std::vector<std::uint8_t>(ReleaseDescriptionKeyStreamBytes, 7);
  const std::string text = WriteReleaseDescription(description);
  EXPECT_EQ(ReadReleaseDescription(text), description);
  EXPECT_EQ(text.find("narrative"), std::string::npos);
  EXPECT_EQ(text.find("kvd_exe_sha256"), std::string::npos);

  // With only the schema id present, the result equals a default description: every section is
  // optional.
  EXPECT_EQ(ReadReleaseDescription(R"({"schema_id": "VULDO_RELEASE_DESCRIPTION_V01"})"),
            ReleaseDescription{});
}

TEST(ReleaseDescription, RefusesSectionsOfTheWrongShape) {
  const std::string head = R"({"schema_id": "VULDO_RELEASE_DESCRIPTION_V01", )";
  const struct {
    std::string Text;
    std::string Code;
  } cases[] = {
      {"null", "RELEASE_DESCRIPTION_EMPTY"},
      {R"({"schema_id": "OTHER"})", "RELEASE_DESCRIPTION_SCHEMA_UNKNOWN:OTHER"},
      {head + R"("required_files": {"start_mif_sha256": ")" + std::string(64, 'A') + "\"}}",
       "RELEASE_DESCRIPTION_DIGEST_INVALID:start_mif_sha256"},
      {head + R"("story_dungeons": [{"province": 0, "slot": 32, "alias": "A", "name": "B"}]})",
       "RELEASE_DESCRIPTION_STORY_DUNGEONS_INVALID:count 1"},
      {head + R"("save_key_stream": "AAAA"})", "RELEASE_DESCRIPTION_KEY_STREAM_LENGTH_INVALID:3"},
      {std::string(ReleaseDescriptionMaxBytes + 1, ' '), "RELEASE_DESCRIPTION_TOO_LARGE"},
  };
  // The digest case differs from the accepted one in letter case, and "AAAA" is base64 for 3
  // bytes. The oversized text is all blanks, so the size check has to come before parsing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    EXPECT_VULDO_ERROR(ReadReleaseDescription(c.Text), ErrorKind::InvalidData, c.Code);
  }

  ReleaseDescription description;
  std::vector<ReleaseDescriptionStoryDungeon> rows = StoryRows();
  // Turns row (0, 33) into a second (0, 32). The count stays 16, so the count check passes and the
  // duplicate is what gets reported.
  rows[1].Slot = 32;
  description.StoryDungeons = rows;
  EXPECT_VULDO_ERROR(ReadReleaseDescription(WriteReleaseDescription(description)), ErrorKind::InvalidData,
                     "RELEASE_DESCRIPTION_STORY_DUNGEONS_INVALID:province 0 slot 32 twice");
}

}  // namespace
}  // namespace vuldo
