/*
 * Checks how the assets one level depends on are labelled once a replacement catalog is known. The
 * asset planner gives a row to every listed dependency, while the audio planner looks at sounds
 * alone and folds names that differ only in case. Both take the same two constants, so their
 * results can be compared: three sound rows in one plan become two entries in the other. Each
 * plan's summary is then checked against its rows.
 */
#include "tools/probe/replacement_planners.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vuldo {
namespace {

using ::testing::ElementsAre;

// The values are chosen to collide: lock.voc and LOCK.VOC differ only in case, and item 9 appears
// twice with different counts.
const VuldoAssetDependencySummaryMetadata kLevel{.LevelIndex = 2,
                                                 .VoxelTextureFilenames = {"WALLA.SET", "wallb.set"},
                                                 .FlatTextureFilenames = {"BARREL1.IMG"},
                                                 .SoundFilenames = {"lock.voc", "DOOR.VOC", "LOCK.VOC"},
                                                 .SpecialTextureKeys = {"*LEVELUP"},
                                                 .ItemIdCounts = {{10, 1}, {9, 2}, {9, 1}}};
// WALLA.SET is listed under flat textures while the level uses it as a voxel texture. It must
// therefore stay a fallback, since a name is looked up within its own kind only.
const VuldoReplacementCatalog kCatalog{.VoxelTextureFilenames = {"WALLB.SET"},
                                       .FlatTextureFilenames = {"WALLA.SET"},
                                       .SoundFilenames = {"Lock.Voc"}};

TEST(AssetResolutionPlanner, LabelsEveryAssetOfALevelAgainstTheCatalogIgnoringCase) {
  const auto plan = VuldoAssetResolutionPlanner::Build(kLevel, kCatalog);
  EXPECT_EQ(plan.LevelIndex, 2);
  std::vector<std::string> lines;
  for (const auto& r : plan.Resolutions) lines.push_back(r.Kind + " " + r.Key + " " + r.Mode);
  // Rows are sorted by kind and then by key as plain text, so ITEM:10 comes before ITEM:9 and
  // upper-case names before lower-case ones. Nothing is merged: item 9 keeps both rows, and both
  // spellings of the lock sound stay and match the catalog's Lock.Voc. Items and special textures
  // are labelled MetadataOnly, and the special key is used as it stands, without a prefix.
  EXPECT_THAT(lines,
              ElementsAre("FlatTexture FLAT:BARREL1.IMG LocalInstallFallback", "ItemId ITEM:10 MetadataOnly",
                          "ItemId ITEM:9 MetadataOnly", "ItemId ITEM:9 MetadataOnly",
                          "Sound SOUND:DOOR.VOC LocalInstallFallback", "Sound SOUND:LOCK.VOC Replacement",
                          "Sound SOUND:lock.voc Replacement", "SpecialTextureBinding *LEVELUP MetadataOnly",
                          "VoxelTexture VOXEL:WALLA.SET LocalInstallFallback",
                          "VoxelTexture VOXEL:wallb.set Replacement"));
  EXPECT_EQ(plan.Resolutions[1].NumericId, 10);
  EXPECT_EQ(plan.Resolutions[0].Filename, "BARREL1.IMG");
  // A row without a file leaves the name unset rather than empty; the item is identified by its
  // number instead.
  EXPECT_EQ(plan.Resolutions[1].Filename, std::nullopt);

  const auto summary = plan.ToSummary();
  EXPECT_EQ(summary.ResolutionCount, 10);
  // The three replacements are the two lock sounds and wallb.set. The fallbacks are BARREL1.IMG,
  // DOOR.VOC and WALLA.SET. Three items and one special texture make the remaining four of the ten
  // rows.
  EXPECT_EQ(summary.ReplacementCount, 3);
  EXPECT_EQ(summary.LocalInstallFallbackCount, 3);
  EXPECT_EQ(summary.MetadataOnlyCount, 4);
  EXPECT_EQ(summary.KindCounts, (std::map<std::string, std::int32_t>{{"FlatTexture", 1},
                                                                     {"ItemId", 3},
                                                                     {"Sound", 3},
                                                                     {"SpecialTextureBinding", 1},
                                                                     {"VoxelTexture", 2}}));
  // With an empty catalog the same level must still resolve, with no row marked as a replacement.
  EXPECT_EQ(VuldoAssetResolutionPlanner::Build(kLevel, VuldoReplacementCatalog::Empty())
                .ToSummary()
                .ReplacementCount,
            0);
}

TEST(AudioReplacementPlanner, OneEntryPerSoundIgnoringCaseWithItsModeAndHint) {
  const auto plans = VuldoAudioReplacementPlanner::Build({kLevel, {.LevelIndex = 3}}, kCatalog);
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0].Scheme, "vuldo-replacement-audio-v1");
  // Three sound names give two entries because the two lock spellings fold into one, reported in
  // upper case.
  ASSERT_EQ(plans[0].Entries.size(), 2u);
  EXPECT_EQ(plans[0].Entries[0].Key, "SOUND:DOOR.VOC");
  // The fallback label differs from the asset planner's LocalInstallFallback, so code that
  // compares modes cannot share one constant for both plans.
  EXPECT_EQ(plans[0].Entries[0].Mode, "LocalInstallFallbackInMemory");
  EXPECT_EQ(plans[0].Entries[0].LoaderHint, "FutureLocalVuldoInstallAudioFallback");
  EXPECT_EQ(plans[0].Entries[1], (VuldoAudioReplacementMetadata{
                                     .Key = "SOUND:LOCK.VOC",
                                     .Filename = "LOCK.VOC",
                                     .Mode = "Replacement",
                                     .HasReplacement = true,
                                     .LoaderHint = "FutureLocalUserReplacementAudio",
                                     .Notes = {"user replacement audio path accepted by replacement catalog "
                                               "validation; no audio bytes loaded by planner"}}));
  // A level without sounds still gets a plan, which keeps the result aligned with the input list.
  EXPECT_TRUE(plans[1].Entries.empty());

  const auto summary = plans[0].ToSummary();
  EXPECT_EQ(summary.EntryCount, 2);
  EXPECT_EQ(summary.ReplacementCount, 1);
  EXPECT_EQ(summary.LocalInstallFallbackInMemoryCount, 1);
  EXPECT_EQ(summary.ModeCounts,
            (std::map<std::string, std::int32_t>{{"LocalInstallFallbackInMemory", 1}, {"Replacement", 1}}));
  EXPECT_EQ(summary.Entries, plans[0].Entries);
  EXPECT_EQ(plans[1].ToSummary().EntryCount, 0);
}

}  // namespace
}  // namespace vuldo
