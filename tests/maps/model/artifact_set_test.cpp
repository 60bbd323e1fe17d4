/*
 * Checks how a normalized map package becomes a set of files on disk: the names derived from the
 * map ID, the text of each kind of file, and the digests returned to the caller. The tests write
 * into temporary directories and read the files back, so the digests are compared with what was
 * really stored. One small package serves as the common input and is adjusted where a test needs a
 * difference.
 */
#include "maps/model/artifact_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "maps/model/canonical_json.h"
#include "maps/model/ids.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Importer = VuldoNormalizedMapImporterV02;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// Upper bound handed to the file reader, 1,048,576 bytes, far above what the small package needs.
constexpr std::uint64_t kLimit = 1 << 20;

// The contents are picked for the assertions below: one primary and one supporting source, two
// cells, and anchors B, C and A spread over three lists so that their order in the output reveals
// sorting. Doors and transitions stay empty on purpose.
VuldoNormalizedMapPackage Package() {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = "VULDO-MAP-STARTING-DUNGEON-0001";
  package.SourceRecords = {
      {"VULDO_ORIGINAL/START.MIF", "PRIMARY_MAP", "aa", 10, std::nullopt, 0},
      {"VULDO_ORIGINAL/GLOBAL.QDA", "ASSET_BINDING_CONTAINER", "bb", 20, std::nullopt, 0}};
  package.Provenance.PrimarySource = "VULDO_ORIGINAL/START.MIF";
  package.Levels.push_back({"L", 0, 1, 2, true, "START.INF"});
  for (std::int32_t y = 0; y < 2; ++y) {
    VuldoNormalizedCell cell;
    cell.CellId = Importer::CellIdInLevel("L", 0, y);
    package.TileGrid.push_back(cell);
  }
  package.MonsterSpawnAnchors.emplace_back().AnchorId = "B";
  package.PlayerStartAnchors.emplace_back().AnchorId = "C";
  package.TriggerAnchors.emplace_back().AnchorId = "A";
  return package;
}

TEST(ArtifactSet, DefaultNamesComeFromTheMapIdStem) {
  const auto naming = Importer::DefaultArtifactNaming("VULDO-MAP-STARTING-DUNGEON-0001");
  EXPECT_EQ(naming.NormalizedMapFilename, "VULDO_MAP_STARTING_DUNGEON_0001_NORMALIZED_MAP_V02.json");
  EXPECT_EQ(naming.UnresolvedFieldsFilename, "VULDO_MAP_STARTING_DUNGEON_0001_UNRESOLVED_FIELDS_V02.jsonl");
  // A run of separators collapses to one underscore, so "--" and ".." leave no gaps in the name.
  EXPECT_EQ(Importer::DefaultArtifactNaming("vuldo--map..x").CellRegistryFilename,
            "VULDO_MAP_X_CELL_REGISTRY_V02.jsonl");
  // An ID made of separators alone yields an empty stem, and the name then starts with the
  // suffix's own underscore.
  EXPECT_EQ(Importer::DefaultArtifactNaming("-.-").SourceDescriptorFilename, "_SOURCE_DESCRIPTOR_V02.json");
  // Letters beyond ASCII stay, in upper case.
  EXPECT_EQ(Importer::DefaultArtifactNaming("caf\xC3\xA9 map").TopologyGraphFilename,
            "CAF\xC3\x89_MAP_TOPOLOGY_GRAPH_V02.json");
}

TEST(ArtifactSet, WritesTenFilesWhoseDigestsItReturns) {
  testing::TempDirectory temp;
  const auto package = Package();
  // Neither out nor nested exists beforehand, so writing has to create the whole chain of
  // directories.
  const auto set = Importer::WriteArtifacts(package, (temp / "out/nested").string());
  EXPECT_EQ(set.OutputDirectory, (temp / "out/nested").string());
  ASSERT_EQ(set.Sha256ByFilename.size(), 10u);
  // Hashes the stored bytes again, which would expose a digest taken from text that differs from
  // the file.
  for (const auto& [name, digest] : set.Sha256ByFilename) {
    EXPECT_EQ(digest, Sha256FileHexLower(temp / "out/nested" / name)) << name;
  }
  const auto naming = Importer::DefaultArtifactNaming(package.Identity.MapId);
  const auto read = [&](const std::string& name) { return ReadFileText(temp / "out/nested" / name, kLimit); };
  EXPECT_EQ(read(naming.NormalizedMapFilename), Importer::SerializeCanonical(package));
  // Empty registries differ by format: the transition registry is a JSON document and holds an
  // empty array, while the door registry has one record per line and so becomes an empty file.
  // That empty file still gets an entry with a digest.
  EXPECT_EQ(read(naming.TransitionRegistryFilename), "[]\n");
  EXPECT_EQ(read(naming.DoorRegistryFilename), "");
  EXPECT_EQ(set.Sha256ByFilename.at(naming.DoorRegistryFilename), Sha256HexLower(std::string_view()));
  // Cells are written one after another in grid order, with no enclosing array.
  EXPECT_EQ(read(naming.CellRegistryFilename),
            json::Write(package.TileGrid[0], json::Lines) + json::Write(package.TileGrid[1], json::Lines));
  const std::string anchors = read(naming.RuntimeAnchorsFilename);
  // The anchors are merged from their separate lists and ordered by ID, so A comes first although
  // it is a trigger and B a monster.
  EXPECT_LT(anchors.find("\"anchor_id\":\"A\""), anchors.find("\"anchor_id\":\"B\""));
  EXPECT_LT(anchors.find("\"anchor_id\":\"B\""), anchors.find("\"anchor_id\":\"C\""));

  const std::string descriptor = read(naming.SourceDescriptorFilename);
  EXPECT_THAT(descriptor, HasSubstr("\"primary_source_identity\": \"VULDO_ORIGINAL/START.MIF\""));
  // The player start is left out of these counts: the package holds anchor C, yet the four totals
  // cover monsters, items, loot and triggers.
  EXPECT_THAT(descriptor, HasSubstr("\"known_anchor_evidence\": {\n    \"monsters\": 1,\n    \"items\": 0,\n"
                                    "    \"loot\": 0,\n    \"triggers\": 1\n  }"));
  // The list opens with GLOBAL.QDA although START.MIF is the first source record, because the
  // primary source is named separately.
  EXPECT_THAT(
      descriptor,
      HasSubstr("\"supporting_sources\": [\n    {\n      \"source_id\": \"VULDO_ORIGINAL/GLOBAL.QDA\""));
  EXPECT_THAT(descriptor, HasSubstr("\"raw_payload_embedded\": false\n}\n"));
}

// Equal digests for two map IDs show that nothing from the package leaks into the schema file.
TEST(ArtifactSet, TheSchemaIsTheSameForEveryPackage) {
  testing::TempDirectory temp;
  const auto first = Importer::WriteArtifacts(Package(), (temp / "a").string());
  auto other = Package();
  other.Identity.MapId = "OTHER";
  const auto second = Importer::WriteArtifacts(other, (temp / "b").string());
  const std::string name(Importer::SchemaFilename);
  EXPECT_EQ(first.Sha256ByFilename.at(name), second.Sha256ByFilename.at(name));
  const std::string schema = ReadFileText(temp / "a" / name, kLimit);
  EXPECT_THAT(schema,
              HasSubstr("\"schema_id\": \"VULDO_NORMALIZED_MAP_PACKAGE_SCHEMA_V01\",\n  \"version\": 2,\n"));
  EXPECT_THAT(schema, HasSubstr("\"certification_status\"\n  ],\n  \"data_boundary\""));
  // These totals guard against a section or field being added or dropped unnoticed, so an intended
  // schema change must update them.
  EXPECT_EQ(Importer::BuildSchema().RequiredSections.size(), 28u);
  EXPECT_EQ(
      Importer::BuildSchema().BackwardCompatiblePresentationExtension.SurfaceDescriptorOptionalFields.size(),
      22u);
}

TEST(ArtifactSet, ARepeatedNameLeavesTheLaterFileAndOneEntry) {
  testing::TempDirectory temp;
  auto naming = Importer::DefaultArtifactNaming("M");
  // Two artifacts now share one name. The door registry is empty while the unresolved fields hold
  // a record, so the surviving text tells which was written last.
  naming.UnresolvedFieldsFilename = naming.DoorRegistryFilename;
  auto package = Package();
  package.UnresolvedRawFieldDescriptors.emplace_back().FieldId = "unresolved:M:mhdr:unknown1";
  const auto set = Importer::WriteArtifacts(package, temp.Path().string(), naming);
  // Ten writes onto nine distinct names leave nine entries, and the shared entry must carry the
  // digest of the final content, not of the overwritten one.
  EXPECT_EQ(set.Sha256ByFilename.size(), 9u);
  const std::string text = ReadFileText(temp / naming.DoorRegistryFilename, kLimit);
  EXPECT_THAT(text, HasSubstr("unresolved:M:mhdr:unknown1"));
  EXPECT_EQ(set.Sha256ByFilename.at(naming.DoorRegistryFilename), Sha256HexLower(text));
  EXPECT_VULDO_ERROR(Importer::WriteArtifacts(package, "  "), ErrorKind::Argument,
                     "Output directory is required.");
}

}  // namespace
}  // namespace vuldo
