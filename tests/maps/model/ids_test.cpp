/*
 * Pins the exact text of the ids given to levels, cells, surfaces, anchors, regions and doors, the
 * records that describe where source bytes came from, and the order in which a package's anchors
 * are gathered. Ids nest: a level id is the prefix of the cell and door ids inside it, and a door
 * edge id wraps a finished door id, so a change to one format spreads to the ids built on it.
 */
#include "maps/model/ids.h"

#include <gtest/gtest.h>

#include "maps/model/package.h"
#include "source/archive/source_file.h"

namespace vuldo {
namespace {

namespace Ids = VuldoNormalizedMapImporterV02;

constexpr std::string_view kMap = "VULDO-MAP-STARTING-DUNGEON-0001";

// Padding sets a minimum width and never cuts: level 0 becomes L000 and 1234 stays L1234, column 5
// becomes 05 and 128 stays 128. A minus sign comes before the padded digits, so -3 becomes -03.
// Flat numbers differ by id kind: an anchor writes 3 as 03, a template population binding writes 7
// as 007.
TEST(MapIds, PadLevelsToThreeDigitsAndCoordinatesToTwoWithoutCuttingLongerNumbers) {
  const struct {
    // Binding ids drop a 0x or 0X prefix and lower the case of code and asset, so both spellings
    // of 0x01AB give the same id. Transition ids also turn underscores into hyphens, while flat
    // anchor ids keep them, as in decor_or_runtime.
    std::string Id;
    std::string Expected;
  } cases[] = {
      {Ids::LevelId(kMap, 0), "VULDO-MAP-STARTING-DUNGEON-0001:L000"},
      {Ids::LevelId(kMap, 1234), "VULDO-MAP-STARTING-DUNGEON-0001:L1234"},
      {Ids::CellId(kMap, 0, 5, 12), "VULDO-MAP-STARTING-DUNGEON-0001:L000:cell:05:12"},
      {Ids::CellId(kMap, 2, 128, 7), "VULDO-MAP-STARTING-DUNGEON-0001:L002:cell:128:07"},
      {Ids::SurfaceId(kMap, 0, "upper-wall", 3, 100),
       "VULDO-MAP-STARTING-DUNGEON-0001:L000:surface:upper-wall:03:100"},
      {Ids::BindingId(kMap, 0, "wall-side", "0x01AB", "Wall.IMG"),
       "VULDO-MAP-STARTING-DUNGEON-0001:L000:binding:wall-side:01ab:wall.img"},
      {Ids::BindingId(kMap, 0, "wall-side", "0X01AB", "Wall.IMG"),
       "VULDO-MAP-STARTING-DUNGEON-0001:L000:binding:wall-side:01ab:wall.img"},
      {Ids::TransitionId("M:L000", "DUNGEON_EXIT", 46, 48), "M:L000:transition:dungeon-exit:46:48"},
      {Ids::TransitionId("M:L000", "DUNGEON_EXIT", 5, 12), "M:L000:transition:dungeon-exit:05:12"},
      {Ids::FlatAnchorId("M:L001", "decor_or_runtime", 4, 9, "MAP1", 3),
       "M:L001:anchor:decor_or_runtime:04:09:map1:flat:03"},
      {Ids::TemplatePopulationBindingId("M:L000", "FLOR", 1, 2, 7),
       "M:L000:template-population:flor:01:02:flat:007"},
      {Ids::TriggerAnchorId("M:L000", 10, 3, 0), "M:L000:anchor:trigger:10:03:00"},
      {Ids::TargetInteractionId("M:L000", 10, 3, 1), "interaction:M:L000:target:10:03:01"},
      {Ids::ConditionalRegionId("M:L000", 1, 2), "M:L000:region:conditional:01:02"},
      {Ids::SourceBlockerRegionId("M:L000", 1, 2), "M:L000:region:source-blocker:01:02"},
      {Ids::LiquidRegionId("M:L000", 1, 2), "M:L000:liquid-region:01:02"},
      {Ids::DoorEdgeId(Ids::DoorId("M:L000", 7, 70)), "edge:M:L000:door:07:70"},
      {Ids::CellIdInLevel("M:L000", -3, 4), "M:L000:cell:-03:04"},
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(id, expected);
}

TEST(MapIds, NameArchiveMembersAndLooseFilesApart) {
  VuldoFileBlob member;
  member.Source = "global.qda";
  member.Bytes = std::make_shared<const VuldoBytes>(VuldoBytes{1, 2, 3});
  // The offset and record index must reach the record unchanged, and the archive name goes before
  // the member name with a # between them. Names end up in upper case, the hash in lower case.
  member.ArchiveOffset = 4096;
  member.ArchiveRecordIndex = 17;
  const auto archived = Ids::SourceRecord("start.mif", "PRIMARY_MAP", "ABCDEF", member);
  EXPECT_EQ(archived, (VuldoNormalizedSourceRecord{"VULDO_ORIGINAL/GLOBAL.QDA#START.MIF", "PRIMARY_MAP",
                                                   "abcdef", 3, 17, 4096}));

  VuldoFileBlob loose;
  loose.Source = "loose";
  // Four bytes here against three above show that the recorded length is the size of the blob.
  // With no record index set, the path names no archive and the offset is 0.
  loose.Bytes = std::make_shared<const VuldoBytes>(VuldoBytes{1, 2, 3, 4});
  const auto plain = Ids::SourceRecord("start.mif", "PRIMARY_MAP", "ABCDEF", loose);
  EXPECT_EQ(plain, (VuldoNormalizedSourceRecord{"VULDO_ORIGINAL/START.MIF", "PRIMARY_MAP", "abcdef", 4,
                                                std::nullopt, 0}));
}

TEST(MapIds, GatherAllAnchorsByIdKeepingTheListOrderOfEqualIds) {
  VuldoNormalizedMapPackage package;
  EXPECT_TRUE(Ids::AllAnchors(package).empty());
  const auto anchor = [](std::string id, std::string role) {
    VuldoNormalizedAnchor a;
    a.AnchorId = std::move(id);
    a.Role = std::move(role);
    return a;
  };
  package.TriggerAnchors = {anchor("A:2", "TRIGGER")};
  package.MonsterSpawnAnchors = {anchor("A:3", "MONSTER"), anchor("A:1", "MONSTER")};
  package.PlayerStartAnchors = {anchor("A:3", "PLAYER_START")};
  // Keeping the role beside the id makes ties visible. Both A:3 anchors have the same id, and the
  // player start must come before the monster although the monster list is filled first above:
  // ties follow the order in which the lists are gathered.
  std::vector<std::string> order;
  for (const auto& a : Ids::AllAnchors(package)) order.push_back(a.AnchorId + "/" + a.Role);
  EXPECT_EQ(order,
            (std::vector<std::string>{"A:1/MONSTER", "A:2/TRIGGER", "A:3/PLAYER_START", "A:3/MONSTER"}));
}

}  // namespace
}  // namespace vuldo
