/*
 * Builds package manifests from a source descriptor and a normalized package, and checks which
 * anchors reach which reference list, in what order and with what duplicates. Descriptor and
 * Package supply a pair that agrees on map id, source kind and family, and each test changes only
 * what it is about. The first test also takes the manifest through its canonical text and back.
 */
#include "maps/providers/manifest.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Compiler = VuldoMapPackageCompilerV02;
namespace Store = VuldoProductionMapPackageStoreCompilerV01;

// The family stays empty except for NPC anchors, whose service and role lists are tested through
// it.
VuldoNormalizedAnchor Anchor(std::string id, std::string source, std::string family = "") {
  VuldoNormalizedAnchor anchor;
  anchor.AnchorId = std::move(id);
  anchor.SourceRecordId = std::move(source);
  anchor.Family = std::move(family);
  return anchor;
}

VuldoWorldMapSourceRecordV01 Descriptor() {
  VuldoWorldMapSourceRecordV01 descriptor;
  descriptor.MapId = "M";
  descriptor.LocationId = "LOC";
  descriptor.SourceRecordId = "VULDO-SOURCE-MIF-LOOSE-M";
  descriptor.SourceKind = "FIXED_MAP";
  descriptor.MapFamily = "FIXED_STORY_DUNGEON";
  descriptor.PresentationProfile = "CLASSIC_ORIGINAL";
  descriptor.LootTableReference = "LOOT-CHEST-TABLE";
  return descriptor;
}

VuldoNormalizedMapPackage Package() {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = "M";
  package.Identity.SourceKind = "FIXED_MAP";
  package.Identity.MapFamily = "FIXED_STORY_DUNGEON";
  return package;
}

TEST(PackageManifest, ListsReferencesSortedAndCountsStructure) {
  auto package = Package();
  package.MonsterSpawnAnchors = {Anchor("m2", "SRC-B"), Anchor("m1", "SRC-B")};
  package.NpcAnchors = {Anchor("npc-b", "SRC-B", "town_service"), Anchor("npc-a", "SRC-a", "GUARD")};
  package.LootAnchors = {Anchor("l1", "src-chest-1"), Anchor("l2", "BONES"), Anchor("l3", "src-chest-1")};
  package.ItemAnchors = {Anchor("i1", "Z"), Anchor("i2", "A")};
  package.QuestAnchors = {Anchor("q", "S"), Anchor("q", "S")};

  const auto manifest = Compiler::BuildRuntimeManifest(Descriptor(), package);
  // Sources are listed once each and sorted by byte value, so "SRC-B" comes before "SRC-a". Three
  // anchors share SRC-B, yet the count below is 4 because it counts two monsters and two NPCs, not
  // distinct sources.
  EXPECT_EQ(manifest.PopulationReferences, (std::vector<std::string>{"SRC-B", "SRC-a"}));
  EXPECT_EQ(manifest.StructuralCounts.find("population_anchors")->second, 4);
  // The descriptor's loot table is put in front and takes no part in the sorting; otherwise BONES
  // would precede it. The repeated chest source appears once.
  EXPECT_EQ(manifest.LootReferences, (std::vector<std::string>{"LOOT-CHEST-TABLE", "BONES", "src-chest-1"}));
  EXPECT_EQ(manifest.ContainerReferences, (std::vector<std::string>{"src-chest-1"}));
  EXPECT_EQ(manifest.FixedItemReferences, (std::vector<std::string>{"A", "Z"}));
  // Quest anchors keep their duplicates, unlike the reference lists above.
  EXPECT_EQ(manifest.QuestAnchors, (std::vector<std::string>{"q", "q"}));
  // Only the town_service NPC is listed as a service, while both NPCs appear among the roles,
  // sorted by anchor id.
  EXPECT_EQ(manifest.ServiceAnchors, (std::vector<std::string>{"npc-b"}));
  EXPECT_EQ(manifest.NpcRoleAnchors, (std::vector<std::string>{"npc-a", "npc-b"}));
  EXPECT_TRUE(manifest.IlvraCinematicAnchors.empty());

  const std::string text = Store::SerializeCanonical(manifest);
  // The canonical text ends in a line feed and uses no carriage-return pairs. The counts keep a
  // fixed order, from levels to automap_levels, rather than an alphabetical one.
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find("\r\n"), std::string::npos);
  EXPECT_NE(text.find("\"structural_counts\": {\n    \"levels\": 0,\n    \"cells\": 0,\n    \"walls\": 0,"),
            std::string::npos);
  EXPECT_NE(text.find("\"automap_levels\": 0\n  }"), std::string::npos);
  EXPECT_EQ(Compiler::ReadManifest(text), manifest);
  EXPECT_VULDO_ERROR(Compiler::ReadManifest("null"), ErrorKind::InvalidOperation,
                     "Map package manifest deserialized to null.");
}

TEST(PackageManifest, AnEmptyPackageKeepsOnlyTheLootTable) {
  const auto manifest = Compiler::BuildRuntimeManifest(Descriptor(), Package());
  EXPECT_EQ(manifest.LootReferences, (std::vector<std::string>{"LOOT-CHEST-TABLE"}));
  EXPECT_TRUE(manifest.ContainerReferences.empty());
  // Counts are written even when they are zero, so an empty package still has all 13 entries.
  EXPECT_EQ(manifest.StructuralCounts.size(), 13u);
  EXPECT_EQ(manifest.Schema, "VULDO_MAP_PACKAGE_MANIFEST_V01");
  EXPECT_EQ(manifest.CompilerId, "VULDO_MAP_PACKAGE_COMPILER_V02");

  auto other_family = Descriptor();
  other_family.MapFamily = "SETTLEMENT_TOWN";
  EXPECT_VULDO_ERROR(Compiler::BuildRuntimeManifest(other_family, Package()), ErrorKind::InvalidData,
                     "RUNTIME_MAP_MANIFEST_DESCRIPTOR_IDENTITY_MISMATCH");
  // A different location is no mismatch: the manifest simply takes it from the descriptor.
  auto other_location = Descriptor();
  other_location.LocationId = "ELSEWHERE";
  EXPECT_EQ(Compiler::BuildRuntimeManifest(other_location, Package()).LocationId, "ELSEWHERE");
}

}  // namespace
}  // namespace vuldo
