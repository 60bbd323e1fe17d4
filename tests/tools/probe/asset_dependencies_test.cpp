/*
 * Checks how asset uses in level cells and triggers are gathered into one manifest per level,
 * summed up, and looked up in a folder of files. Small helpers build the input by hand, and
 * results are flattened to lines of text, so one comparison covers both content and order. The
 * builder joins a level with an INF, which supplies the sound file names and the special texture
 * bindings. The availability check starts from summaries alone and needs no level data.
 */
#include "tools/probe/asset_dependencies.h"

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The two ids serve different ends: the entry's index becomes the VOXEL key, while the clamped id
// is matched against the special texture ids of the INF. Wall(10, "WALLB.SET", 4) therefore yields
// both VOXEL:10 and the bindings for id 4.
TextureReferenceMetadata Wall(std::int32_t index, std::string filename,
                              std::optional<std::int32_t> clamped = {}) {
  TextureReferenceMetadata texture;
  texture.ClampedTextureId = clamped;
  texture.Entry = TextureEntryMetadata{.Index = index, .Filename = std::move(filename)};
  return texture;
}

// The flat's index is copied from its entry, so the two cannot disagree. Without a flat the member
// stays unset and the cell counts for its textures alone.
LayerCellReferenceMetadata Cell(std::vector<TextureReferenceMetadata> textures,
                                std::optional<FlatEntryMetadata> flat = {}) {
  auto reference = std::make_shared<LayerReferenceMetadata>();
  reference->Textures = std::move(textures);
  if (flat) reference->Flat = FlatReferenceMetadata{.FlatIndex = flat->Index, .Entry = flat};
  LayerCellReferenceMetadata cell;
  cell.Reference = std::move(reference);
  return cell;
}

// The builder's four inputs, in the order of its parameters. Structures and interactions carry a
// level index, while an INF is tied to a level by file name.
struct Fixture {
  MifMetadata Mif;
  std::vector<VuldoLevelStructureMetadata> Structures;
  std::vector<MifInteractionMetadata> Interactions;
  std::vector<InfMetadata> Infs;
};

// Level 0 names "second" (without the extension) and level 1 names an INF that the copy lacks.
Fixture TwoLevels() {
  Fixture fixture;
  fixture.Mif.Levels.resize(2);
  fixture.Mif.Levels[0].Index = 0;
  // The first reference finds no INF and is passed over; "second" then finds "SECOND.inf", so
  // neither case nor a left-out extension matters.
  fixture.Mif.Levels[0].InfoReferences = {"ABSENT.INF", "second"};
  fixture.Mif.Levels[1].Index = 1;
  fixture.Mif.Levels[1].InfoReferences = {"ABSENT"};
  fixture.Infs.resize(2);
  // Stands first in the list because level 1 falls back on it; its one sound shows which INF was
  // used.
  fixture.Infs[0].Filename = "FIRST.INF";
  fixture.Infs[0].SoundFilenames = {{0, "FIRST.VOC"}};
  fixture.Infs[1].Filename = "SECOND.inf";
  // Both keys name texture id 4, so a single cell with that clamped id produces two bindings.
  fixture.Infs[1].SpecialTextureIds = {{"*BOXCAP:1", 4}, {"*LEVELUP", 4}};
  fixture.Infs[1].SoundFilenames = {{2, "DOOR.VOC"}, {3, "B.VOC"}};

  VuldoLevelStructureMetadata level0{.LevelIndex = 0};
  // Forty equal cells must merge into one dependency with a usage count of 40.
  for (int i = 0; i < 40; ++i) level0.FlorCells.push_back(Cell({Wall(2, "WALLB.SET")}));
  level0.Map1Cells.push_back(Cell({Wall(10, "WALLB.SET", 4)}));
  // Same index as the forty cells but another spelling of the name, which keeps it a dependency of
  // its own.
  level0.Map1Cells.push_back(Cell({Wall(2, "wallb.set")}));
  level0.Map2Cells.push_back(
      Cell({}, FlatEntryMetadata{.Index = 5, .Filename = "BARREL1.IMG", .ItemId = 150}));
  // Items 150 and 9 show the order of keys: as text, "ITEM:150" comes before "ITEM:9".
  level0.Map2Cells.push_back(Cell({}, FlatEntryMetadata{.Index = 6, .Filename = "KEY.IMG", .ItemId = 9}));
  VuldoLevelStructureMetadata level1{.LevelIndex = 1};
  // Carries clamped id 4 like the cell on level 0, but the INF that level 1 borrows binds nothing
  // to it, so only the voxel use remains.
  level1.FlorCells.push_back(Cell({Wall(1, "WALLA.SET", 4)}));
  fixture.Structures = {level0, level1};

  MifInteractionMetadata triggers{.LevelIndex = 0};
  // Sound 2 occurs twice and counts as two uses. Neither -1 nor 7 has a file name in the INF, and
  // neither appears in the manifest.
  for (const int sound : {2, 2, -1, 7, 3}) triggers.Triggers.push_back({.SoundIndex = sound});
  fixture.Interactions = {triggers, MifInteractionMetadata{.LevelIndex = 1, .Triggers = {{.SoundIndex = 0}}}};
  return fixture;
}

// A hyphen stands for an absent file name or number, so an optional without a value stays visible
// in the compared text.
std::vector<std::string> Lines(const VuldoAssetDependencyManifestMetadata& manifest) {
  std::vector<std::string> lines;
  for (const auto& d : manifest.Dependencies)
    lines.push_back(d.Kind + " " + d.Key + " " + d.Filename.value_or("-") + " " +
                    (d.NumericId ? std::to_string(*d.NumericId) : "-") + " x" + std::to_string(d.UsageCount));
  return lines;
}

TEST(AssetDependencyManifest, MergesUsesPerLevelAndSortsKeysAsText) {
  const Fixture fixture = TwoLevels();
  const auto manifests = VuldoAssetDependencyManifestBuilder::Build(fixture.Mif, fixture.Structures,
                                                                    fixture.Interactions, fixture.Infs);
  ASSERT_EQ(manifests.size(), 2u);
  // Sorted by kind, then by key as text, which puts VOXEL:10 before VOXEL:2, then by file name,
  // where upper case comes before lower case.
  EXPECT_THAT(
      Lines(manifests[0]),
      ElementsAre("FlatTexture FLAT:5 BARREL1.IMG 5 x1", "FlatTexture FLAT:6 KEY.IMG 6 x1",
                  "ItemId ITEM:150 - 150 x1", "ItemId ITEM:9 - 9 x1", "Sound SOUND:2 DOOR.VOC 2 x2",
                  "Sound SOUND:3 B.VOC 3 x1", "SpecialTextureBinding *BOXCAP:1 WALLB.SET 4 x1",
                  "SpecialTextureBinding *LEVELUP WALLB.SET 4 x1", "VoxelTexture VOXEL:10 WALLB.SET 10 x1",
                  "VoxelTexture VOXEL:2 WALLB.SET 2 x40", "VoxelTexture VOXEL:2 wallb.set 2 x1"));
  // Level 1's INF is absent, so it borrows the first of the list, which names no special texture.
  EXPECT_THAT(Lines(manifests[1]),
              ElementsAre("Sound SOUND:0 FIRST.VOC 0 x1", "VoxelTexture VOXEL:1 WALLA.SET 1 x1"));

  // With no INF at all there is nothing to borrow: the trigger's sound has no name and drops out,
  // while voxel textures do not depend on an INF and stay.
  const auto without_inf =
      VuldoAssetDependencyManifestBuilder::Build(fixture.Mif, fixture.Structures, fixture.Interactions, {});
  EXPECT_THAT(Lines(without_inf[1]), ElementsAre("VoxelTexture VOXEL:1 WALLA.SET 1 x1"));
}

TEST(AssetDependencyManifest, KeepsAnAbsentFileNameApartFromAnEmptyOne) {
  Fixture fixture;
  fixture.Mif.Levels.resize(1);
  fixture.Infs.resize(1);
  fixture.Infs[0].SpecialTextureIds = {{"*MENU", 4}};
  // Has a clamped id but no entry. It still gives a use of the special binding, without a file
  // name, yet no voxel dependency, as there is no index to form a key from.
  TextureReferenceMetadata unresolved;
  unresolved.ClampedTextureId = 4;
  VuldoLevelStructureMetadata level{.LevelIndex = 0};
  level.FlorCells = {Cell({Wall(3, "", 4)}), Cell({unresolved}), Cell({Wall(3, "", 4)})};
  fixture.Structures = {level};
  const auto manifests =
      VuldoAssetDependencyManifestBuilder::Build(fixture.Mif, fixture.Structures, {}, fixture.Infs);
  ASSERT_EQ(manifests.size(), 1u);
  EXPECT_THAT(Lines(manifests[0]),
              ElementsAre("SpecialTextureBinding *MENU - 4 x1", "SpecialTextureBinding *MENU  4 x2",
                          "VoxelTexture VOXEL:3  3 x2"));
}

TEST(AssetDependencyManifest, SummarisesCountsAndDistinctNames) {
  const Fixture fixture = TwoLevels();
  auto manifest = VuldoAssetDependencyManifestBuilder::Build(fixture.Mif, fixture.Structures,
                                                             fixture.Interactions, fixture.Infs)[0];
  // Three entries the builder did not make: one without file name or number, one without a number,
  // and one of an unknown kind. The summary has to cope with each.
  manifest.Dependencies.push_back({.Kind = "VoxelTexture", .Key = "VOXEL:99", .UsageCount = 5});
  manifest.Dependencies.push_back({.Kind = "ItemId", .Key = "ITEM:?", .UsageCount = 1});
  manifest.Dependencies.push_back({.Kind = "Odd", .Key = "x", .Filename = "X.IMG", .UsageCount = 2});
  const auto summary = manifest.ToSummary();
  EXPECT_EQ(summary.UniqueDependencyCount, 14);
  // The built entries hold 51 uses, 40 of them from VOXEL:2; the added 5, 1 and 2 bring the sum to
  // 59.
  EXPECT_EQ(summary.DependencyUsageCount, 59);
  // Four voxel entries give a count of 3, so this is not a plain tally of entries, whereas their
  // usage below is the full 1 + 40 + 1 + 5 = 47.
  EXPECT_EQ(summary.VoxelTextureDependencyCount, 3);
  EXPECT_EQ(summary.FlatTextureDependencyCount, 2);
  EXPECT_EQ(summary.SoundDependencyCount, 2);
  EXPECT_EQ(summary.SpecialTextureBindingDependencyCount, 2);
  // ITEM:? has no number and is left out here and in ItemIdCounts, but its use still counts
  // towards the 3 for its kind.
  EXPECT_EQ(summary.ItemIdDependencyCount, 2);
  EXPECT_EQ(summary.DependencyKindUsageCounts,
            (std::map<std::string, std::int32_t>{{"FlatTexture", 2},
                                                 {"ItemId", 3},
                                                 {"Odd", 2},
                                                 {"Sound", 3},
                                                 {"SpecialTextureBinding", 2},
                                                 {"VoxelTexture", 47}}));
  // Names are distinct by exact spelling, and the entry without a file name adds nothing to the
  // list.
  EXPECT_THAT(summary.VoxelTextureFilenames, ElementsAre("WALLB.SET", "wallb.set"));
  EXPECT_THAT(summary.SoundFilenames, ElementsAre("B.VOC", "DOOR.VOC"));
  EXPECT_THAT(summary.SpecialTextureKeys, ElementsAre("*BOXCAP:1", "*LEVELUP"));
  // Sorted by number, so 9 comes before 150, the reverse of the text order in the manifest.
  EXPECT_EQ(summary.ItemIdCounts, (std::vector<VuldoItemIdCountMetadata>{{9, 1}, {150, 1}}));
  EXPECT_EQ(VuldoAssetDependencyManifestMetadata{}.ToSummary(), VuldoAssetDependencySummaryMetadata{});

  // Each count fits a signed 32-bit integer, but the sum of 4,000,000,000 is above its limit of
  // 2,147,483,647; the summary must fail rather than wrap.
  const VuldoAssetDependencyManifestMetadata huge{
      0,
      {{.Kind = "Sound", .Key = "a", .UsageCount = 2'000'000'000},
       {.Kind = "Sound", .Key = "b", .UsageCount = 2'000'000'000}}};
  EXPECT_VULDO_ERROR(huge.ToSummary(), ErrorKind::Overflow,
                     ::testing::StartsWith("ASSET_DEPENDENCY_USAGE_OVERFLOW"));
}

TEST(AssetAvailability, LooksNamesUpInTheIndexOncePerKindIgnoringCase) {
  testing::TempDirectory copy;
  // The contents matter only for their lengths, 5 and 2 bytes, which come back in the checks.
  WriteFile(copy / "WALLB.SET", "12345");
  WriteFile(copy / "door.voc", "12");
  const auto provider = VuldoFileProvider::Open(copy.Path());
  // The two spellings of WALLB.SET are one check within a kind, kept under the first spelling,
  // while the flat texture of that name is checked again for its own kind.
  const VuldoAssetDependencySummaryMetadata summary{
      .LevelIndex = 3,
      .VoxelTextureFilenames = {"wallb.set", "WALLB.SET", "ZED.SET"},
      .FlatTextureFilenames = {"WALLB.SET"},
      .SoundFilenames = {"DOOR.VOC", "A.VOC"}};
  const auto reports = VuldoAssetAvailabilityChecker::Build(*provider, {summary, {.LevelIndex = 4}});
  ASSERT_EQ(reports.size(), 2u);
  std::vector<std::string> lines;
  for (const auto& c : reports[0].Checks)
    lines.push_back(c.Kind + " " + c.Filename + " " + c.Source + " " + std::to_string(c.Length) + " " +
                    (c.Compressed ? (*c.Compressed ? "packed" : "plain") : "-"));
  // Checks are sorted by kind, then by name with case, which is why ZED.SET precedes wallb.set. A
  // missing file has length 0 and no word on compression.
  EXPECT_THAT(lines, ElementsAre("FlatTexture WALLB.SET loose 5 plain", "Sound A.VOC missing 0 -",
                                 "Sound DOOR.VOC loose 2 plain", "VoxelTexture ZED.SET missing 0 -",
                                 "VoxelTexture wallb.set loose 5 plain"));
  EXPECT_EQ(reports[0].Checks[0].LevelIndex, 3);
  // A summary without names still gets its report, so reports line up with summaries by position.
  EXPECT_THAT(reports[1].Checks, IsEmpty());

  const auto counts = reports[0].ToSummary();
  EXPECT_EQ(counts.CheckedAssetCount, 5);
  EXPECT_EQ(counts.AvailableAssetCount, 3);
  EXPECT_EQ(counts.MissingAssetCount, 2);
  EXPECT_EQ(counts.LooseAssetCount, 3);
  EXPECT_EQ(counts.QdaAssetCount, 0);
  EXPECT_EQ(counts.KindCounts,
            (std::map<std::string, std::int32_t>{{"FlatTexture", 1}, {"Sound", 2}, {"VoxelTexture", 2}}));
  EXPECT_THAT(counts.MissingFilenames, ElementsAre("A.VOC", "ZED.SET"));

  // Made by hand because the folder above holds only loose files. A compressed asset from an
  // archive counts in both totals, the archived and the compressed.
  const VuldoAssetAvailabilityReportMetadata archived{
      1, {{.Kind = "Sound", .Filename = "X", .Exists = true, .Source = "GLOBAL.QDA", .Compressed = true}}};
  EXPECT_EQ(archived.ToSummary().QdaAssetCount, 1);
  EXPECT_EQ(archived.ToSummary().CompressedQdaAssetCount, 1);
}

}  // namespace
}  // namespace vuldo
