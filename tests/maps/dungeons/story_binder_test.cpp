/*
 * Runs the story binder on small inputs built in memory. It covers reading map aliases from the
 * text of DISKS.BAK, turning stair markers into transition rules, and taking the expected bindings
 * from a release profile. These steps are called separately, so no test needs the result of
 * another.
 */
#include "maps/dungeons/story_binder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Compiler = VuldoWorldDungeonLocationCompilerV01;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Sixteen copy lines after a header, numbered 10000000 to 10000015, line ends `eol`.
std::string Disks(std::string_view eol, std::string_view extra = {}) {
  // Two header lines come first, so the copy line for i stands on line i + 3. The leading spaces,
  // mixed case, tab and trailing space are part of what the parser must accept.
  std::string text = "@echo off";
  text += eol;
  text += "rem copy the story maps";
  text += eol;
  for (int i = 0; i < 16; ++i) {
    text += fmt::format("  COPY D:\\GAME\\MAPS\\Story_{}.Mif\t1000{:04}.MIF ", i, i);
    text += eol;
  }
  text += extra;
  return text;
}

TEST(StoryBinder, ReadsTheCopyLinesOfDisksBak) {
  for (std::string_view eol : {"\n", "\r\n"}) {
    SCOPED_TRACE(eol.size());
    const auto aliases = Compiler::ParseDisksAliases(Bytes(Disks(eol)));
    ASSERT_EQ(aliases.size(), 16u);
    // The text has Story_0.Mif, the keys are looked up in lower case here and in upper case below,
    // so the table must ignore case.
    const auto& first = aliases.at("story_0.mif");
    EXPECT_EQ(first.SemanticMifName, "STORY_0.MIF");
    EXPECT_EQ(first.NumericMifName, "10000000.MIF");
    EXPECT_EQ(first.LineNumber, 3);
    EXPECT_EQ(aliases.at("STORY_15.MIF").LineNumber, 18);
  }
}

TEST(StoryBinder, PassesOverLinesThatAreNoStoryCopy) {
  // No backslash, seven or nine digits, something after the name: none of them counts.
  const std::string ignored =
      "copy Name.mif 12345678.mif\ncopy a\\b.mif 1234567.mif\ncopy a\\c.mif 123456789.mif\n"
      "copy a\\d.mif 12345678.mif now\n";
  // If one of these lines counted, the parser would throw, as it does for 17 below, and not return
  // a larger table.
  EXPECT_EQ(Compiler::ParseDisksAliases(Bytes(Disks("\n", ignored))).size(), 16u);
}

TEST(StoryBinder, RefusesDuplicatesAndOtherCounts) {
  // The repeated name differs in case and has another number, so the name alone makes a duplicate.
  // It is reported as one, not as a wrong count.
  EXPECT_VULDO_ERROR(Compiler::ParseDisksAliases(Bytes(Disks("\n", "copy x\\STORY_3.MIF 20000000.MIF\n"))),
                     ErrorKind::InvalidData, "DISKS.BAK contains a duplicate fixed-story alias: STORY_3.MIF");
  EXPECT_VULDO_ERROR(Compiler::ParseDisksAliases(Bytes(Disks("\n", "copy x\\other.mif 20000000.mif\n"))),
                     ErrorKind::InvalidData, "DISKS.BAK fixed-story alias denominator mismatch: 17:16");
  EXPECT_VULDO_ERROR(Compiler::ParseDisksAliases(Bytes("copy x\\one.mif 20000000.mif\n")),
                     ErrorKind::InvalidData, "DISKS.BAK fixed-story alias denominator mismatch: 1:16");
}

// Heading 7 and activation OTHER match no expected rule, so a rule that merely copied them from
// the marker would fail.
VuldoFixedMapLevelTransitionRuntimeMarkerV01 Marker(std::int32_t level, std::int32_t x, std::int32_t y,
                                                    std::string kind, std::string disposition) {
  VuldoFixedMapLevelTransitionRuntimeMarkerV01 marker;
  marker.LevelIndex = level;
  marker.X = x;
  marker.Y = y;
  marker.Kind = std::move(kind);
  marker.Disposition = std::move(disposition);
  marker.Authority = "A";
  marker.DestinationId = "D";
  marker.ReciprocityPolicy = "RECIPROCAL_MARKER_REQUIRED";
  marker.HeadingDelta512 = 7;
  marker.ActivationPolicy = "OTHER";
  return marker;
}

TEST(StoryBinder, TurnsStairsIntoRulesAndBoundaryStairsIntoExits) {
  const std::string valid(VuldoFixedMapLevelTransitionCompilerV01::ValidDisposition);
  const std::string blocked(VuldoFixedMapLevelTransitionCompilerV01::BoundaryBlockedDisposition);
  // The markers are given out of order. The blocked one is a LevelUp like the first, so its
  // disposition, not its kind, makes it an exit.
  const auto rules = Compiler::StoryTransitionRules(
      "VULDO-MAP-LOCATION-P02-S32", {Marker(1, 3, 9, "LevelUp", valid), Marker(0, 9, 3, "LevelDown", valid),
                                     Marker(0, 3, 5, "LevelUp", blocked)});
  ASSERT_EQ(rules.size(), 3u);
  // Level 0 first, and on it row 3 before row 5.
  EXPECT_EQ(rules[0].Kind, "LEVEL_DOWN");
  EXPECT_EQ(rules[0].DestinationId, "D");
  EXPECT_EQ(rules[1].Kind, "DUNGEON_EXIT");
  EXPECT_EQ(rules[1].DestinationId, "VULDO-MAP-LOCATION-P02-S32:runtime-world-map-exit");
  EXPECT_EQ(rules[1].ReciprocityPolicy, "SOURCE_VALID_ONE_WAY");
  // An exit keeps the marker's authority and adds its own after a semicolon, while the destination
  // D is replaced.
  EXPECT_EQ(rules[1].Authority, "A;" + std::string(Compiler::FixedStoryWorldMapExitAuthority));
  EXPECT_EQ(rules[2].Kind, "LEVEL_UP");
  for (const auto& rule : rules) {
    EXPECT_EQ(rule.HeadingDelta512, 256);
    EXPECT_EQ(rule.ActivationPolicy, "FORWARD_COLLISION_SPECIAL_WALL");
  }
}

TEST(StoryBinder, NeedsTheStoryBindingsOfTheReleaseDescription) {
  ReleaseProfile profile;
  EXPECT_VULDO_ERROR(Compiler::ExpectedBindings(profile), ErrorKind::InvalidOperation,
                     ::testing::HasSubstr("lacks its story bindings"));
  // The rows are given with 1 first and come back with 0 first; by name CRYPT.MIF would lead. A
  // name without .MIF gains it.
  profile.Story.StoryDungeons =
      std::vector<ReleaseDescriptionStoryDungeon>{{1, 33, "crypt", "B"}, {0, 32, "Lair.mif", "A"}};
  const auto rows = Compiler::ExpectedBindings(profile);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (Compiler::ExpectedBindingV01{"LAIR.MIF", 0, 32, "A"}));
  EXPECT_EQ(rows[1].SemanticMifName, "CRYPT.MIF");
}

}  // namespace
}  // namespace vuldo
