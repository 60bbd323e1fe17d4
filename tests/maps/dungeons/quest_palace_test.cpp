/*
 * Checks the two guards of the quest palace: the validation of a compiled package and the
 * recognition of the artifact's anchor. A helper builds a package that passes, and the refusal
 * checks spoil one thing in a fresh copy of it, so that a failure has a single cause. The
 * recognition test works without a package and passes the identifying values directly.
 */
#include "maps/dungeons/quest_palace.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/model/package.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Palace = VuldoQuestPalaceMapCompilerV01;

constexpr std::string_view kLast = "VULDO-MAP-QUEST-CASTREL-PALACE-V01:L003";

// The entity index is optional because the start anchor has none; the artifact, the villain and
// the key each carry one.
VuldoNormalizedAnchor Anchor(std::string level, std::int32_t x, std::int32_t y, std::string record,
                             std::optional<std::int32_t> entity = std::nullopt) {
  VuldoNormalizedAnchor anchor;
  anchor.LevelId = std::move(level);
  anchor.X = x;
  anchor.Y = y;
  anchor.SourceRecordId = std::move(record);
  anchor.OriginalEntityIndex = entity;
  return anchor;
}

// The palace as the quest needs it: four levels, fourteen stairs, the start on level 0 at (23, 47), the
// artifact at (20, 24), the villain at (23, 28) and the key at (26, 25) of the last level.
VuldoNormalizedMapPackage Compiled() {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = Palace::MapId;
  package.Identity.SourceKind = "FIXED_MAP";
  package.Identity.MapFamily = "FIXED_STORY_DUNGEON";
  package.Identity.LootTableReference = "VULDO-LOOT-ZONE-1-PALACE-V01";
  // Three-digit numbering from zero gives L000 to L003, so the id of the fourth level equals
  // kLast.
  for (int level = 0; level < 4; ++level)
    package.Levels.push_back({.LevelId = fmt::format("VULDO-MAP-QUEST-CASTREL-PALACE-V01:L{:03}", level)});
  package.EntrancesAndExits.resize(14);
  auto start = Anchor("VULDO-MAP-QUEST-CASTREL-PALACE-V01:L000", 23, 47, "");
  start.AnchorId = Palace::PlayerArrivalAnchorId;
  package.PlayerStartAnchors = {start};
  auto artifact = Anchor(std::string(kLast), 20, 24, "FIREGEM.DFA#flat:47", 13);
  artifact.SourceLightIntensity = 5;
  package.QuestAnchors = {artifact};
  auto villain = Anchor(std::string(kLast), 23, 28, "KMORVEK#flat:48", 73);
  villain.EntityTemplateId = "VULDO-ACTOR-KESSOK_MORVEK-V01";
  package.MonsterSpawnAnchors = {villain};
  package.ItemAnchors = {Anchor(std::string(kLast), 26, 25, "KEY.IMG#flat:5", 1)};
  return package;
}

TEST(QuestPalace, AcceptsOnlyThePalaceWithItsAnchorsInPlace) {
  EXPECT_NO_THROW(Palace::ValidateCompiledPackage(Compiled()));

  // Only the level list shrinks. The anchors still name L003, so the refusal concerns the identity
  // of the package and not its anchors.
  auto three_levels = Compiled();
  three_levels.Levels.pop_back();
  EXPECT_VULDO_ERROR(Palace::ValidateCompiledPackage(three_levels), ErrorKind::InvalidData,
                     "Compiled Castrel Palace package identity is invalid.");
  auto moved_start = Compiled();
  moved_start.PlayerStartAnchors[0].Y = 46;
  EXPECT_VULDO_ERROR(Palace::ValidateCompiledPackage(moved_start), ErrorKind::InvalidData,
                     "Castrel Palace source start anchor changed.");
  // The next three packages differ from the sound one in a single value each: column 21 for 20,
  // light 4 for 5, and another actor. They share one message, which does not tell which anchor was
  // off.
  auto moved_artifact = Compiled();
  moved_artifact.QuestAnchors[0].X = 21;
  auto dim_artifact = Compiled();
  dim_artifact.QuestAnchors[0].SourceLightIntensity = 4;
  auto other_villain = Compiled();
  other_villain.MonsterSpawnAnchors[0].EntityTemplateId = "VULDO-ACTOR-RAT-V01";
  for (const auto& package : {moved_artifact, dim_artifact, other_villain})
    EXPECT_VULDO_ERROR(Palace::ValidateCompiledPackage(package), ErrorKind::InvalidData,
                       "Castrel Palace Cinder Stone/Kessok/key source anchors changed.");
  // A duplicate key is another kind of error, InvalidOperation instead of InvalidData, and its
  // text is left open.
  auto two_keys = Compiled();
  two_keys.ItemAnchors.push_back(two_keys.ItemAnchors[0]);
  EXPECT_VULDO_ERROR(Palace::ValidateCompiledPackage(two_keys), ErrorKind::InvalidOperation, ::testing::_);
}

TEST(QuestPalace, KnowsTheArtifactOnlyOnTheLastLevelAtItsCell) {
  struct Case {
    std::string_view Level;
    std::int32_t Index, X, Y, Entity;
    std::string_view Record;
    bool Expected;
  };
  // The first row matches and each later row changes one value. The level is given both as id and
  // as index, and the two must agree: L003 with index 2 fails, and so does L002 with index 3. The
  // last row shows that the record id is compared with regard to case.
  const Case cases[] = {
      {kLast, 3, 20, 24, 13, "FIREGEM.DFA#flat:47", true},
      {kLast, 2, 20, 24, 13, "FIREGEM.DFA#flat:47", false},
      {"VULDO-MAP-QUEST-CASTREL-PALACE-V01:L002", 3, 20, 24, 13, "FIREGEM.DFA#flat:47", false},
      {kLast, 3, 20, 25, 13, "FIREGEM.DFA#flat:47", false},
      {kLast, 3, 20, 24, 12, "FIREGEM.DFA#flat:47", false},
      {kLast, 3, 20, 24, 13, "firegem.dfa#flat:47", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Palace::IsCinderStoneAnchor(Palace::MapId, c.Level, c.Index, c.X, c.Y, c.Entity, c.Record),
              c.Expected)
        << c.Level << " " << c.Index << " " << c.Y << " " << c.Entity << " " << c.Record;
  EXPECT_FALSE(
      Palace::IsCinderStoneAnchor("VULDO-MAP-LOCATION-P08-S00", kLast, 3, 20, 24, 13, "FIREGEM.DFA#flat:47"));
}

}  // namespace
}  // namespace vuldo
