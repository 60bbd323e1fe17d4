/*
 * Loads small routing indexes from a temporary folder and checks the lookups, the cache and the
 * error code for each fault. The loaders take the expected digests from the installed context's
 * profile and compare them before parsing, so a test that damages an index must pin the damaged
 * text's digest to reach the later checks. Write sets up an intact pair, and EditMain and
 * EditVisual then change one file and pin it again. The rule tests at the end need neither files
 * nor a context.
 */
#include "content/ondemand/routing_index.h"

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/context.h"
#include "support/error_matchers.h"
#include "support/routing_fixture.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace request = VuldoDirectContentRequestV01;
using ::testing::HasSubstr;

class RoutingIndex : public ::testing::Test {
 protected:
  // Writes the indexes, then makes a context whose profile pins the given texts' digests.
  void Write(const testing::RoutingFixture& fixture) {
    written_ = testing::WriteRoutingIndexes(folder_.Path(), fixture);
    Pin(written_.MainSha256, written_.VisualSha256);
  }

  // Builds a new context each time, since the profile is handed over at construction. The install
  // root override points the loaders at the temporary folder where the indexes were written.
  void Pin(const std::string& main, const std::string& visual) {
    ReleaseProfile profile;
    profile.Content.RoutingIndexSha256 = main;
    profile.Content.VisualRoutingIndexSha256 = visual;
    context_ = std::make_shared<VuldoContentContext>(profile);
    context_->Roots().SetInstallRootOverride(folder_.Path().string());
    VuldoContentContext::Install(context_);
  }

  // Replaces a piece of the written main index and pins the result, so that only the change is at fault.
  void EditMain(std::string_view from, std::string_view to) {
    // The searched piece must match the written text exactly, line breaks and indentation
    // included; otherwise nothing changes and the expected error does not come. The visual index
    // still names the old main digest afterwards, so tests that use this load the main index only.
    const std::string text = ReplaceAll(ReadFileText(written_.MainPath, 1 << 20), from, to);
    WriteFile(written_.MainPath, text);
    Pin(Sha256HexLower(text), written_.VisualSha256);
  }

  void EditVisual(std::string_view from, std::string_view to) {
    const std::string text = ReplaceAll(ReadFileText(written_.VisualPath, 1 << 20), from, to);
    WriteFile(written_.VisualPath, text);
    Pin(written_.MainSha256, Sha256HexLower(text));
  }

  // The installed context is shared by the whole process, and without this the next test would
  // inherit one that points at a deleted folder.
  void TearDown() override { VuldoContentContext::Install(nullptr); }

  testing::TempDirectory folder_;
  testing::WrittenRoutingIndexes written_;
  std::shared_ptr<VuldoContentContext> context_;
};

TEST_F(RoutingIndex, LoadsBothIndexesOnceAndLooksKeysUpIgnoringCase) {
  Write({.Assets = {{.Key = "A/B.PNG", .SourceMembers = {"GLOBAL.QDA#X.IMG"}, .Decoders = {"D"}}}});
  const auto main = request::GetRoutingIndex();
  // The table is keyed by the lower-case form, while CanonicalKey keeps the spelling from the
  // file.
  const auto& route = main->Assets.at("a/b.png");
  EXPECT_EQ(route.CanonicalKey, "A/B.PNG");
  EXPECT_EQ(route.SourceMembers, std::vector<std::string>{"GLOBAL.QDA#X.IMG"});
  EXPECT_EQ(main->Families.size(), 8u);
  const auto visual = request::GetVisualRoutingIndex();
  EXPECT_EQ(visual->GroupOwners.at("fixture/magic/runtime/frame0.png"), "MAGIC/RUNTIME");

  // The file is ruined after the load, so getting the same object back shows that the second call
  // did not read the disk.
  WriteFile(written_.MainPath, "not even json");
  EXPECT_EQ(request::GetRoutingIndex(), main);
  request::ResetRoutingIndexesForTests();
  // After the reset the file is read again. The error is a digest mismatch and not a JSON error,
  // which shows that the digest is checked before the text is parsed.
  EXPECT_VULDO_ERROR(request::GetRoutingIndex(), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_ROUTING_INDEX_HASH_MISMATCH");
}

TEST_F(RoutingIndex, AChangedByteOrAnAbsentDigestIsAMismatch) {
  Write({});
  Pin("", written_.VisualSha256);
  // This context is made without the fixture's digests while both files on the disk are intact.
  // The loads must still fail, as an index is accepted only against a digest that the profile
  // pins.
  context_ = std::make_shared<VuldoContentContext>();
  context_->Roots().SetInstallRootOverride(folder_.Path().string());
  VuldoContentContext::Install(context_);
  EXPECT_VULDO_ERROR(request::GetRoutingIndex(), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_ROUTING_INDEX_HASH_MISMATCH");
  EXPECT_VULDO_ERROR(request::GetVisualRoutingIndex(), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_VISUAL_ROUTING_INDEX_HASH_MISMATCH");
}

TEST_F(RoutingIndex, MainIndexFaultsGiveTheirCodes) {
  // Each row breaks one rule and keeps the JSON well formed, so the routing checks and not the
  // parser must object. The first row gives "families" the wrong type and moves the real array to
  // an unused name. The last renames PRESENTATION to "ui", which collides with "UI" because family
  // names ignore case, and the error quotes the later spelling.
  const struct {
    std::string_view From, To, Message;
    ErrorKind Kind = ErrorKind::InvalidData;
  } cases[] = {
      {"\"families\": [", "\"families\": {}, \"familiez\": [", "DIRECT_CONTENT_ROUTING_INDEX_INVALID"},
      {"\"family\": \"AUDIO_REQUESTED\"", "\"family\": \"AUDIO_LATER\"",
       "DIRECT_CONTENT_REQUIRED_FAMILY_MISSING"},
      {"\"family\": \"UI\",\n      \"route_kind\"", "\"family\": \" \",\n      \"route_kind\"",
       "DIRECT_CONTENT_ROUTING_ASSET_FAMILY_INVALID"},
      {"\"source_members\": [", "\"source_members\": [null, ",
       "DIRECT_CONTENT_ROUTING_ARRAY_VALUE_INVALID:source_members"},
      {"\"decoder_ids\": [", "\"decoder_idz\": [", "DIRECT_CONTENT_ROUTING_ARRAY_INVALID:decoder_ids"},
      {"\"family\": \"PRESENTATION\"", "\"family\": \"ui\"", "DIRECT_CONTENT_ROUTING_DUPLICATE_FAMILY:ui"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    // The indexes are written afresh for each row, so that one row's damage does not carry over
    // into the next.
    Write({.Assets = {{.Key = "a.png", .SourceMembers = {"X.IMG"}, .Decoders = {"D"}}}});
    EditMain(c.From, c.To);
    EXPECT_VULDO_ERROR(request::GetRoutingIndex(), c.Kind, std::string(c.Message));
  }
}

TEST_F(RoutingIndex, RepeatedNamesFailTheLoad) {
  // Keys that differ only in case would share one lookup entry, so the second is refused and named
  // in the error.
  Write({.Assets = {{.Key = "a.png"}, {.Key = "A.PNG"}}});
  EXPECT_VULDO_ERROR(request::GetRoutingIndex(), ErrorKind::InvalidData, HasSubstr("DUPLICATE_ASSET:A.PNG"));
  Write({.Assets = {{.Key = "a.png"}}});
  // Here a property name is repeated inside one object, which the JSON reader itself refuses.
  EditMain("\"family\": \"UI\",", "\"family\": \"UI\", \"family\": \"UI\",");
  EXPECT_VULDO_ERROR(request::GetRoutingIndex(), ErrorKind::InvalidData, HasSubstr("JSON_DUPLICATE_NAME"));
}

TEST_F(RoutingIndex, VisualIndexFaultsGiveTheirCodes) {
  // The prehydrated count must be the integer 0, so even 0.0 is refused. An artifact length must
  // be a number and not negative. A group needs at least one asset, and an asset may belong to one
  // group only, so adding the GAME_START frame to MAGIC/RUNTIME makes its owner ambiguous.
  const struct {
    std::string_view From, To, Message;
  } cases[] = {
      {"\"prehydrated_content_bytes\": 0", "\"prehydrated_content_bytes\": 1",
       "DIRECT_CONTENT_VISUAL_ROUTING_INDEX_INVALID"},
      {"\"prehydrated_content_bytes\": 0", "\"prehydrated_content_bytes\": 0.0",
       "DIRECT_CONTENT_VISUAL_ROUTING_INDEX_INVALID"},
      {"\"bytes\": 3", "\"bytes\": -1", "DIRECT_CONTENT_ARTIFACT_LENGTH_INVALID:b.png"},
      {"\"bytes\": 3", "\"bytes\": \"3\"", "DIRECT_CONTENT_ARTIFACT_LENGTH_INVALID:b.png"},
      {"\"asset_keys\": [\n        \"Fixture/MAGIC/RUNTIME/frame0.png\"\n      ]", "\"asset_keys\": []",
       "DIRECT_CONTENT_VISUAL_GROUP_ASSET_SET_INVALID:MAGIC/RUNTIME"},
      {"\"Fixture/MAGIC/RUNTIME/frame0.png\"\n",
       "\"Fixture/MAGIC/RUNTIME/frame0.png\", \"Fixture/GAME_START/AUTHORITY/frame0.png\"\n",
       "DIRECT_CONTENT_VISUAL_GROUP_ASSET_AMBIGUOUS:Fixture/GAME_START/AUTHORITY/frame0.png"},
      {"\"ISOLATED_VISUAL_MULTI_SOURCE_GROUP_V01\"", "\"OTHER\"",
       "DIRECT_CONTENT_REQUIRED_VISUAL_GROUP_MISSING"},
      {"\"UI_SOURCE/FIXTURE\"", "\"UI_SOURCES/FIXTURE\"", "DIRECT_CONTENT_REQUIRED_VISUAL_GROUP_MISSING"},
  };
  for (const auto& c : cases) {
    // Several rows expect the same message, so the trace shows the replacement text instead.
    SCOPED_TRACE(std::string(c.To));
    // The artifact has three bytes, which gives the "bytes" value of 3 that two of the rows
    // replace.
    Write({.Assets = {{.Key = "b.png", .SourceMembers = {"X.IMG"}, .Decoders = {"D"}}},
           .Artifacts = {{.Key = "b.png", .ProducerId = "P", .Bytes = {1, 2, 3}}}});
    EditVisual(c.From, c.To);
    EXPECT_VULDO_ERROR(request::GetVisualRoutingIndex(), ErrorKind::InvalidData, std::string(c.Message));
  }
}

TEST_F(RoutingIndex, TheVisualIndexNamesItsMainIndexInLowerCase) {
  Write({});
  // The value is the same digest and only its case differs, so the comparison is on the exact
  // lower-case text.
  EditVisual(written_.MainSha256, ToUpper(written_.MainSha256));
  EXPECT_VULDO_ERROR(request::GetVisualRoutingIndex(), ErrorKind::InvalidData,
                     "DIRECT_CONTENT_VISUAL_ROUTING_INDEX_INVALID");
}

TEST(RoutingRules, RelativeAssetPaths) {
  // Outer spaces are dropped and backslashes become slashes before the path is judged.
  EXPECT_EQ(request::RequireRelativeAssetPath(" a\\b.png "), "a/b.png");
  // Empty, "." and ".." segments are refused, not resolved, so an asset has one spelling of its
  // path and cannot climb out of its root.
  for (const std::string& bad : {std::string(""), std::string("/a"), std::string("a//b"),
                                 std::string("a/./b"), std::string("a/../b"), std::string(513, 'x')}) {
    SCOPED_TRACE(bad);
    EXPECT_VULDO_ERROR(request::RequireRelativeAssetPath(bad), ErrorKind::Argument,
                       "DIRECT_CONTENT_ASSET_PATH_INVALID");
  }
  // Together with the 513 characters refused above, this fixes the limit at 512.
  EXPECT_EQ(request::RequireRelativeAssetPath(std::string(512, 'x')).size(), 512u);
}

TEST(RoutingRules, GroupIds) {
  EXPECT_EQ(request::RequireGroupId(" ui_source/intro "), "UI_SOURCE/INTRO");
  // A backslash is refused here, whereas asset paths convert it. Empty segments are refused
  // wherever they stand: at the start, in the middle or at the end.
  for (const std::string_view bad : {"AB", "A B", "/A", "A/", "A//B", "A\\B", "POPULATION_FOLDER/"}) {
    SCOPED_TRACE(bad);
    EXPECT_VULDO_ERROR(request::RequireGroupId(bad), ErrorKind::Argument, "DIRECT_CONTENT_GROUP_ID_INVALID");
  }
}

TEST(RoutingRules, LowerHexAcceptsEitherCaseAndReturnsLower) {
  const std::string upper(64, 'A');
  // The second argument is the caller's error text, thrown unchanged when the value has the wrong
  // length or a letter beyond f.
  EXPECT_EQ(request::RequireLowerHex64(upper, "E"), std::string(64, 'a'));
  EXPECT_VULDO_ERROR(request::RequireLowerHex64(std::string(63, 'a'), "E"), ErrorKind::InvalidData, "E");
  EXPECT_VULDO_ERROR(request::RequireLowerHex64(std::string(64, 'g'), "E"), ErrorKind::InvalidData, "E");
}

}  // namespace
}  // namespace vuldo
