/*
 * Plans, measures and writes the picture catalogs of a release, using small copies of the game
 * data made by CopyFixture. A plan function fills a shared recipe expansion with picture files,
 * population sources and the names of absent files. MeasurePictures then reads that expansion and
 * yields results that are looked up by asset key, and a writer joins the plan with the
 * measurements to make rows. The order is fixed, since each stage needs what the one before it
 * left behind. The last part does the same for creatures, items and fixed characters, whose names
 * come from a made-up executable.
 */
#include "release/catalogs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "copy_fixture.h"
#include "encoders/animation_writers.h"
#include "maps/presentation/supplemental_routes.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Rows are matched on these exact strings. Sorted as text, the cutout comes before the opaque row
// of the same texture, which is the order the expected lists below use.
constexpr std::string_view Opaque = "OPAQUE";
constexpr std::string_view Cutout = "INDEX_0_BINARY_CUTOUT";

// A map info with a set of three textures (the map info names a fourth), a grass picture, a texture the copy
// lacks, and two flats.
constexpr std::string_view Inf =
    "@FLOORS\n"
    "FLOOR.SET #4\n"
    "NGRASS.IMG\n"
    "@WALLS\n"
    "GONE.IMG\n"
    "@FLATS\n"
    "TREE.IMG Y:-10 F:1\n"
    "-STONE.IMG\n"
    "KMORVEK\n";

// Gives the copy a small picture for each file that the distant land names. An identity such as
// "MOUNT011.IMG#frame:0" is cut at the '#' to get the file name; several frames of one file just
// write the same entry again. The volcano is held back so that a test can see it reported as
// missing.
void AddDistantLand(testing::CopyFixture& copy) {
  for (const VuldoPresentationTexturePairV01& pair : SourceCompleteWildernessDistantLandRequirements()) {
    const std::string file = pair.TextureIdentity.substr(0, pair.TextureIdentity.find('#'));
    if (file == "VOLCANO2.DFA") continue;
    copy.Loose(file, testing::FlatImg(8, 4, 3));
  }
}

TEST(MaterialCatalog, TakesEveryMapInfoTextureInBothModesAndTheNamedRows) {
  testing::CopyFixture copy;
  copy.Loose("TOWN.INF", testing::Text(Inf));
  // Stored in the archive, unlike the loose files around it, which is why its source member is
  // later expected with the "GLOBAL.QDA#" prefix.
  copy.Member("FLOOR.SET", testing::TileSet(3));
  copy.Loose("NGRASS.IMG", testing::FlatImg(64, 64, 5));
  // The map info names only NGRASS.IMG. This file's rows and the report about SGRASS.IMG show that
  // the other forms are derived from that name.
  copy.Loose("RGRASS.IMG", testing::FlatImg(64, 64, 6));
  copy.Loose("TREE.IMG", testing::FlatImg(10, 20, 7));
  copy.Loose("STONE.IMG", testing::FlatImg(4, 4, 7));
  copy.Loose("TAV_DOOR.IMG", testing::FlatImg(64, 64, 9));
  AddDistantLand(copy);
  // The fixture owns both the session and the folder behind it, so `copy` must outlive this
  // reference. Files have to be added before Open, which writes them to disk.
  const IVuldoSourceSession& session = copy.Open();

  VuldoReleaseRecipeExpansion expansion;
  const std::vector<VuldoReleaseMaterialEntry> entries = PlanMaterialCatalog(session, expansion);
  // The volcano and the snow form of the grass are named and absent; the missing texture is only skipped.
  // The villain's flat, which is no texture file, is the population's and is left out without a word: a
  // stranger's first start reads no line about it.
  EXPECT_THAT(expansion.MissingFiles, Contains("VOLCANO2.DFA"));
  // Two kinds of absence are kept apart: a file that the recipe asks for goes into MissingFiles,
  // while one that only a map info names becomes a line in Skipped.
  EXPECT_THAT(expansion.MissingFiles, Contains("SGRASS.IMG"));
  EXPECT_THAT(expansion.MissingFiles, Not(Contains("GONE.IMG")));
  // ElementsAre wants exactly this one line, so a line about KMORVEK would fail the test too.
  EXPECT_THAT(expansion.Skipped, ElementsAre("GONE.IMG: named by a map info, not in the copy"));

  auto has = [&](std::string_view identity, std::string_view mode) {
    return std::ranges::any_of(entries, [&](const VuldoReleaseMaterialEntry& entry) {
      return entry.TextureIdentity == identity && entry.TransparencyMode == mode;
    });
  };
  // "FLOOR.SET #4" yields frames 0 to 3 although the file has only three tiles: the plan goes by
  // the count in the map info and doesn't check it against the file.
  for (std::string_view identity :
       {"FLOOR.SET#frame:0", "FLOOR.SET#frame:3", "NGRASS.IMG#frame:0", "RGRASS.IMG#frame:0"}) {
    EXPECT_TRUE(has(identity, Opaque)) << identity;
    EXPECT_TRUE(has(identity, Cutout)) << identity;
  }
  // Flats get the cutout row only. The options after TREE.IMG and the minus sign before STONE.IMG
  // are not part of the file name.
  EXPECT_TRUE(has("TREE.IMG#frame:0", Cutout));
  EXPECT_FALSE(has("TREE.IMG#frame:0", Opaque));
  EXPECT_TRUE(has("STONE.IMG#frame:0", Cutout));
  // The door is not in the map info at all; its row comes from the recipe's own list, which gives
  // it one mode.
  EXPECT_TRUE(has("TAV_DOOR.IMG#frame:0", Opaque));
  EXPECT_FALSE(has("TAV_DOOR.IMG#frame:0", Cutout));
  EXPECT_TRUE(has("MOUNT011.IMG#frame:0", Cutout));
  EXPECT_TRUE(std::ranges::is_sorted(entries, {}, [](const VuldoReleaseMaterialEntry& entry) {
    return std::pair(entry.TextureIdentity, entry.TransparencyMode);
  }));

  // One picture file for the set, with a use for each mode.
  const auto set = std::ranges::find(expansion.Pictures, "FLOOR.SET", &VuldoReleasePictureFile::Member);
  ASSERT_NE(set, expansion.Pictures.end());
  EXPECT_THAT(set->SourceMembers, ElementsAre("GLOBAL.QDA#FLOOR.SET"));
  ASSERT_EQ(set->Uses.size(), 2u);
  // Frame 3 is asked for but doesn't exist in the file, so the use must be optional for measuring
  // to get past it. The PNG has to be encoded because the rows carry its digest.
  EXPECT_THAT(set->Uses[0].Frames, ElementsAre(0, 1, 2, 3));
  EXPECT_TRUE(set->Uses[0].Optional);
  EXPECT_TRUE(set->Uses[0].EncodePng);
}

TEST(MaterialCatalog, WritesTheMeasuredRowsWithTheirFileAndPngDigests) {
  testing::CopyFixture copy;
  // The set stands before any section heading here and still counts as a texture in both modes.
  copy.Loose("TOWN.INF", testing::Text("FLOOR.SET #4\n@FLATS\nTREE.IMG\n"));
  copy.Member("FLOOR.SET", testing::TileSet(3));
  copy.Loose("TREE.IMG", testing::FlatImg(10, 20, 7));
  copy.Loose("TAV_DOOR.IMG", testing::FlatImg(64, 64, 9));
  const IVuldoSourceSession& session = copy.Open();

  VuldoReleaseRecipeExpansion expansion;
  const std::vector<VuldoReleaseMaterialEntry> entries = PlanMaterialCatalog(session, expansion);
  // Measuring takes its work from the expansion, so the plan must have filled it first. The recipe
  // also names files that this copy lacks; they bring no measurement and end up without a row.
  const VuldoReleaseMeasurements measurements = MeasurePictures(session, expansion, nullptr, {});
  VuldoReleaseFileDigests digests(session);
  const VuldoReleaseMaterialCatalog catalog = WriteMaterialCatalog(entries, measurements, digests);

  // Frame 3 of the set is named by the map info only, and the set holds three: it has no row.
  std::vector<std::string> identities;
  for (const VuldoPresentationMaterialRowV01& row : catalog.Rows)
    identities.push_back(row.TextureIdentity + " " + row.TransparencyMode);
  // Three tiles in two modes make six rows, and the door and the tree add one each, so eight in
  // all.
  EXPECT_THAT(identities,
              ElementsAre("FLOOR.SET#frame:0 INDEX_0_BINARY_CUTOUT", "FLOOR.SET#frame:0 OPAQUE",
                          "FLOOR.SET#frame:1 INDEX_0_BINARY_CUTOUT", "FLOOR.SET#frame:1 OPAQUE",
                          "FLOOR.SET#frame:2 INDEX_0_BINARY_CUTOUT", "FLOOR.SET#frame:2 OPAQUE",
                          "TAV_DOOR.IMG#frame:0 OPAQUE", "TREE.IMG#frame:0 INDEX_0_BINARY_CUTOUT"));
  const VuldoPresentationMaterialRowV01& tree = catalog.Rows.back();
  const std::string key = "Vuldo/ClassicOriginal/Atlas/Textures/T_TREE_IMG_FRAME_0__CUTOUT_INDEX_0.png";
  EXPECT_EQ(tree.AssetKey, key);
  EXPECT_EQ(tree.SourceMember, "TREE.IMG");
  // This digest covers the whole source file, while the PNG digest further down covers one encoded
  // frame.
  EXPECT_EQ(tree.SourceSha256, Sha256HexLower(testing::FlatImg(10, 20, 7)));
  ASSERT_NE(measurements.Find(key), nullptr);
  EXPECT_EQ(tree.DerivedPngSha256, Sha256HexLower(*measurements.Find(key)->Png));
  // The 64 hex digits of the key's digest are split in two: the first 32 name the texture and the
  // last 32 the material. Both depend on the key alone, so a change of pixels leaves them as they
  // are, and a change of key changes them.
  EXPECT_EQ(tree.TextureGuid, Sha256HexLower(key).substr(0, 32));
  EXPECT_EQ(tree.MaterialGuid, Sha256HexLower(key).substr(32));
  // Counts distinct source files, not rows: the set, the tree and the door.
  EXPECT_EQ(catalog.SourceMembers, 3);
  EXPECT_EQ(VuldoPresentationMaterialCatalogV01::Parse(catalog.Text), catalog.Rows);
}

TEST(SupplementalRoutes, DigestsComeFromTheFileAndTheMeasuredPng) {
  testing::CopyFixture copy;
  // The sets hold 23 tiles together, but only 20 routes are expected below, so not every tile is
  // routed. Changing a count here can take away a frame that a route needs.
  const std::map<std::string, int> sets{{"WALLD.SET", 5}, {"DWB01.SET", 2}, {"INTA.SET", 3}, {"INTB.SET", 3},
                                        {"INTC.SET", 2},  {"NOBD.SET", 2},  {"TAVA.SET", 3}, {"TAVB.SET", 3}};
  for (const auto& [file, tiles] : sets) copy.Member(file, testing::TileSet(tiles));
  const IVuldoSourceSession& session = copy.Open();
  VuldoReleaseRecipeExpansion expansion;
  PlanSupplementalRoutes(session, expansion);
  EXPECT_THAT(expansion.MissingFiles, IsEmpty());
  // One entry for each file, however many of its frames are routed; the measurements are counted
  // by frame.
  ASSERT_EQ(expansion.Pictures.size(), 8u);
  const VuldoReleaseMeasurements measurements = MeasurePictures(session, expansion, nullptr, {});
  EXPECT_EQ(measurements.Pictures.size(), 20u);
  VuldoReleaseFileDigests digests(session);
  const std::vector<ReleaseProfileSupplementalRoute> routes = SupplementalRouteDigests(measurements, digests);
  ASSERT_EQ(routes.size(), 20u);
  // The same position is used in the routes and in the table, so both must keep one order. This
  // row has a frame other than 0, which shows that the frame number is carried through.
  EXPECT_EQ(routes[13].Identity, "INTC.SET#frame:1");
  EXPECT_EQ(routes[13].SourceSha256, Sha256HexLower(testing::TileSet(2)));
  const std::string key =
      VuldoSupplementalMaterialRoutesV01::AssetKey(VuldoSupplementalMaterialRoutesV01::Table[13]);
  const VuldoReleaseMeasuredPicture* picture = measurements.Find(key);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->FrameIndex, 1);
  EXPECT_FALSE(picture->Transparent);
  EXPECT_EQ(routes[13].DerivedPngSha256, Sha256HexLower(*picture->Png));
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// An unpacked executable whose creature animation names are `names` (the rest "none@.cfa").
std::vector<std::uint8_t> Module(const std::vector<std::string>& names) {
  // The names begin at offset 0x3E7FF, after that many zero bytes. There are always 24 of them,
  // each closed by a zero byte and without padding, so "rat@.cfa" takes 9 bytes and the next name
  // starts right after it. Names beyond the 24th would be dropped.
  std::vector<std::uint8_t> module(0x3E7FF);
  for (std::size_t i = 0; i < 24; ++i) {
    const std::string name = i < names.size() ? names[i] : "none@.cfa";
    module.insert(module.end(), name.begin(), name.end());
    module.push_back(0);
  }
  return module;
}

// Each frame is filled with its own index, so no two frames of a file share their pixels:
// Animation(2, 5) gives one frame of index 5 and one of index 6. The 15 indices fit the 5 by 3
// size.
std::vector<std::uint8_t> Animation(int frames, std::uint8_t index) {
  std::vector<IndexedPictureToWrite> pictures;
  for (int f = 0; f < frames; ++f)
    pictures.push_back({5, 3, 0, 0, std::vector<std::uint8_t>(15, static_cast<std::uint8_t>(index + f))});
  return WriteCfa(pictures, 8);
}

TEST(Population, RoutesEachFolderAndNamesWhatTheCopyLacks) {
  testing::CopyFixture copy;
  // The '@' in a creature's name stands for the digits 1 to 6, so "rat@.cfa" needs all six of
  // these files.
  for (char d = '1'; d <= '6'; ++d) copy.Loose(std::string("RAT") + d + ".CFA", Animation(2, 5));
  copy.Loose("KMORVEK.IMG", testing::FlatImg(6, 5, 4));
  copy.Loose("KEY.IMG", testing::FlatImg(3, 2, 4));
  copy.Loose("KING.IMG", testing::FlatImg(8, 9, 4));
  const IVuldoSourceSession& session = copy.Open();
  std::vector<std::string> names(24, "none@.cfa");
  names[0] = "rat@.cfa";
  // The last slot holds a single picture, not a pattern for six files. It is still planned as an
  // animation, with an owner of its own and a folder among the fixed characters.
  names[23] = "kmorvek.img";

  VuldoReleaseRecipeExpansion expansion;
  PlanPopulation(session, Module(names), expansion);
  // Planning goes on after an absent file and collects the names; here they belong to an unfilled
  // creature slot, a weapon and a character picture.
  EXPECT_THAT(expansion.MissingFiles, Contains("NONE1.CFA"));
  EXPECT_THAT(expansion.MissingFiles, Contains("01AXE.CFA"));
  EXPECT_THAT(expansion.MissingFiles, Contains("QUEEN.IMG"));
  EXPECT_THAT(expansion.MissingFiles, Not(Contains("RAT1.CFA")));

  std::vector<std::string> owners;
  // A source without a kind has the value 0, which would put a zero byte into the text, so it is
  // shown as "-".
  for (const VuldoReleasePopulationSource& source : expansion.Population)
    owners.push_back(std::string(source.Kind == 0 ? "-" : std::string(1, source.Kind)) + " " + source.Owner +
                     " " + source.Folder);
  // The rat is listed once for its six files, and slots whose files are all absent have no source.
  // The king has no kind, and his owner is simply the file name.
  EXPECT_THAT(owners, ElementsAre("A VULDO-ACTOR-ANIMATION-RAT-V01 Actors/Rat",
                                  "A VULDO-ACTOR-ANIMATION-KESSOK_MORVEK-V01 Npcs/Fixed/KMORVEK",
                                  "I VULDO-ITEM-VISUAL-KEY-V01 Items/KEY", "- KING.IMG Npcs/Fixed/KING"));
  const auto rat = std::ranges::find(expansion.Pictures, "RAT3.CFA", &VuldoReleasePictureFile::Member);
  ASSERT_NE(rat, expansion.Pictures.end());
  EXPECT_EQ(rat->Uses[0].Group, "POPULATION_FOLDER/ACTORS/RAT");
  EXPECT_TRUE(rat->Uses[0].Transparent);
  // "{frame}" is filled in for each frame: the second frame of RAT2.CFA gets "__frame001", as the
  // next test shows, while the key of the still KEY.IMG has no such part.
  EXPECT_EQ(rat->Uses[0].KeyPattern, "Vuldo/ClassicOriginal/Population/Textures/Actors/Rat/RAT3" +
                                         TextureIdPart("RAT3.CFA") + "{frame}.png");
}

TEST(Population, TheFrameCatalogRunsACreaturesFramesOnThroughItsSixFiles) {
  testing::CopyFixture copy;
  for (char d = '1'; d <= '6'; ++d) copy.Loose(std::string("RAT") + d + ".CFA", Animation(2, 5));
  copy.Loose("KEY.IMG", testing::FlatImg(3, 2, 4));
  copy.Loose("KING.IMG", testing::FlatImg(8, 9, 4));
  const IVuldoSourceSession& session = copy.Open();
  std::vector<std::string> names(24, "none@.cfa");
  names[0] = "rat@.cfa";
  VuldoReleaseRecipeExpansion expansion;
  PlanPopulation(session, Module(names), expansion);
  const VuldoReleaseMeasurements measurements = MeasurePictures(session, expansion, nullptr, {});
  const std::vector<VuldoPopulationFrameRowV01> rows = WriteFrameCatalog(expansion.Population, measurements);

  // Six files of two frames, then the key; the king has routes but no row.
  ASSERT_EQ(rows.size(), 13u);
  // The frame number runs on across files: row i comes from file i / 2 + 1, frame i % 2 within it.
  // Row 3 is thus frame 1 of RAT2.CFA, but its FrameIndex is 3.
  for (std::int32_t i = 0; i < 12; ++i) {
    EXPECT_EQ(rows[i].Kind, 'A');
    EXPECT_EQ(rows[i].Owner, "VULDO-ACTOR-ANIMATION-RAT-V01");
    EXPECT_EQ(rows[i].FrameIndex, i);
  }
  const std::string fourth = "Vuldo/ClassicOriginal/Population/Textures/Actors/Rat/RAT2" +
                             TextureIdPart("RAT2.CFA") + "__frame001.png";
  // The asset path is the key with "Assets/" in front; the source path, the guid and the
  // measurement lookup use the bare key.
  EXPECT_EQ(rows[3].AssetPath, "Assets/" + fourth);
  EXPECT_EQ(rows[3].SourcePath, fourth);
  EXPECT_EQ(rows[3].PrismGuid, Sha256HexLower(fourth).substr(0, 32));
  EXPECT_EQ(rows[3].Width, 5);
  EXPECT_EQ(rows[3].Height, 3);
  ASSERT_NE(measurements.Find(fourth), nullptr);
  // Here both digests are those of the encoded PNG, unlike a material row, whose source digest is
  // that of the game file.
  EXPECT_EQ(rows[3].SourceSha256, Sha256HexLower(*measurements.Find(fourth)->Png));
  EXPECT_EQ(rows[3].DerivedPngSha256, rows[3].SourceSha256);

  const VuldoPopulationFrameRowV01& key = rows[12];
  EXPECT_EQ(key.Kind, 'I');
  // Numbering starts again at 0 with a new owner.
  EXPECT_EQ(key.FrameIndex, 0);
  EXPECT_EQ(key.AssetPath, "Assets/Vuldo/ClassicOriginal/Population/Textures/Items/KEY/KEY" +
                               TextureIdPart("KEY.IMG") + ".png");
  // The king was measured like the rest; what keeps him out of the rows is that his source has no
  // kind.
  ASSERT_NE(measurements.Find("Vuldo/ClassicOriginal/Population/Textures/Npcs/Fixed/KING/KING" +
                              TextureIdPart("KING.IMG") + ".png"),
            nullptr);
  EXPECT_EQ(VuldoPopulationFrameCatalogV01::Parse(VuldoPopulationFrameCatalogV01::Write(rows)).Rows, rows);
}

}  // namespace
}  // namespace vuldo
