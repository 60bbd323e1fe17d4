/*
 * Covers the two stages a data document goes through. ReadDocument throws at once when the shape
 * is broken, while Validate takes a document that could be read and gathers breaches of the format
 * as lines, in a fixed order. LoadDirectory applies the reading to a folder. Most inputs are built
 * in memory by pasting row text into a small envelope; the folder case writes real files.
 */
#include "rules/rpg/data_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace loader = VuldoRpgDataLoader;

// The rows are pasted in as raw text, so a caller can pass several joined by commas, none at all,
// or something that is not an object. The default schema is the one Validate accepts.
std::string Document(std::string rows, std::string schema = "vuldo-rpg-data-v1") {
  return R"({"schema": ")" + schema + R"(", "rows": [)" + rows + "]}";
}

// The quoted bracket inside "sizes" is deliberate input: a scan for the end of the array that
// ignored strings would stop too early.
const char* const kRow = R"({"id": "a", "display_name": "Lamp", "source_reference": "table 3",
  "confidence": "high", "raw_source_path": "raw/lamps.txt", "weight": 7, "price": 3.5,
  "sizes": [1, [2, "]"]], "lit": true, "colour": null})";

TEST(RpgDataDocument, KeepsEveryPropertyAsATypedValue) {
  const auto document = loader::ReadDocument(Document(kRow), "lamps.json");
  ASSERT_EQ(document.Rows.size(), 1u);
  const auto& row = document.GetRequiredRow("a");
  EXPECT_EQ(row.DisplayName, "Lamp");
  EXPECT_EQ(row.Notes, "");
  EXPECT_EQ(row.GetInt32("weight"), 7);
  EXPECT_EQ(row.TryGetValue("price")->NumberValue, 3.5);
  // A fraction has a NumberValue but no IntegerValue, so a reader of whole numbers gets nothing
  // instead of a rounded 3.
  EXPECT_EQ(row.TryGetValue("price")->IntegerValue, std::nullopt);
  // Asking for the wrong type gives an empty result and does not throw.
  EXPECT_EQ(row.GetInt32("confidence"), std::nullopt);
  EXPECT_EQ(row.TryGetValue("sizes")->RawJson, R"([1, [2, "]"]])");
  EXPECT_EQ(row.GetBoolean("lit"), true);
  EXPECT_TRUE(row.IsNull("colour"));
  // A property that is absent is not the same as one that is present with null.
  EXPECT_FALSE(row.IsNull("missing"));
  EXPECT_TRUE(loader::Validate(document).Passed);
  EXPECT_VULDO_ERROR(document.GetRequiredRow("b"), ErrorKind::KeyNotFound,
                     "RPG data row 'b' was not found in 'lamps.json'.");
}

TEST(RpgDataDocument, ReportsEveryBreachOfTheFormatAsALine) {
  // The missing display_name is allowed because unresolved_fields names it. The other two names
  // are breaches: "confidence" has a value, and " " is blank.
  const std::string unnamed =
      R"({"id": "a", "source_reference": "s", "confidence": "c", "raw_source_path": "r",
    "unresolved_fields": ["display_name", "confidence", " "]})";
  const auto document =
      loader::ReadDocument(Document(unnamed + "," + unnamed, "vuldo-rpg-data-v2"), "d.json");
  // The wrong schema did not stop the reading; it is reported here first. For the second copy of
  // the row the duplicate id comes before that row's own field errors, and the row is still
  // checked in full.
  const auto result = loader::Validate(document);
  EXPECT_FALSE(result.Passed);
  EXPECT_THAT(result.Errors,
              ::testing::ElementsAre("d.json: schema 'vuldo-rpg-data-v2' does not match 'vuldo-rpg-data-v1'.",
                                     "d.json:a: unresolved field 'confidence' is present but not null.",
                                     "d.json:a: unresolved_fields contains an empty field name.",
                                     "d.json: duplicate row id 'a'.",
                                     "d.json:a: unresolved field 'confidence' is present but not null.",
                                     "d.json:a: unresolved_fields contains an empty field name."));
  EXPECT_THROW(result.ThrowIfFailed(), Error);
  const std::string nameless =
      R"({"id": "b", "source_reference": "s", "confidence": "c", "raw_source_path": "r"})";
  EXPECT_THAT(
      loader::Validate(loader::ReadDocument(Document(nameless), "d.json")).Errors,
      ::testing::ElementsAre("d.json:b: nullable field 'display_name' must be named in unresolved_fields."));
}

TEST(RpgDataDocument, RefusesBrokenDocuments) {
  EXPECT_VULDO_ERROR(loader::ReadDocument(R"({"schema": "x"})", "d.json"), ErrorKind::InvalidData,
                     "RPG data document 'd.json' must contain a rows array.");
  EXPECT_VULDO_ERROR(loader::ReadDocument(R"({"rows": []})", "d.json"), ErrorKind::InvalidData,
                     "RPG data document 'd.json' is missing required string property 'schema'.");
  EXPECT_VULDO_ERROR(loader::ReadDocument(Document("3"), "d.json"), ErrorKind::InvalidData,
                     "RPG data document 'd.json' has a non-object row.");
  std::string numbered = kRow;
  // Position 1 is just after the opening brace, so the extra property becomes the first one of an
  // otherwise valid row.
  numbered.insert(1, R"("notes": 4, )");
  EXPECT_VULDO_ERROR(loader::ReadDocument(Document(numbered), "d.json"), ErrorKind::InvalidData,
                     "Property 'notes' must be a string.");
  // JSON with a comment in front is refused, even though the document after it is valid.
  EXPECT_THROW(loader::ReadDocument("// note\n" + Document(""), "d.json"), Error);
}

TEST(RpgDataDocument, LoadsTheFolderInNameOrder) {
  const testing::TempDirectory folder;
  WriteFile(folder / "b.json", Document(""));
  WriteFile(folder / "B.json", Document(""));
  WriteFile(folder / "a.txt", "not json");
  CreateFolders(folder / "sub");
  // Loading would throw if it went down into this folder, so the success below shows that
  // subfolders are left out.
  WriteFile(folder / "sub" / "c.json", "broken");
  const auto documents = loader::LoadDirectory(folder.Path());
  ASSERT_EQ(documents.size(), 2u);
  // Names are ordered by character code, which puts "B" before "b". The two files can exist side
  // by side only on a file system that tells letter case apart.
  EXPECT_EQ(std::filesystem::path(documents[0].SourcePath).filename(), "B.json");
  EXPECT_VULDO_ERROR(loader::LoadDirectory(folder / "missing"), ErrorKind::DirectoryNotFound, ::testing::_);
}

}  // namespace
}  // namespace vuldo
