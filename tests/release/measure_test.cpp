/*
 * Measures small stored pictures from a memory session and compares the resulting keys, sizes,
 * pixel hashes and optional PNGs with values worked out by hand. The helpers write a palette, a 2
 * × 1 picture, a set of three tiles and a file that does not decode; a test then describes how one
 * of them is used and passes it to MeasurePictureFile. The last test instead runs a whole
 * expansion through MeasurePictures on workers and hands the measurements to AddPictureAssets, so
 * it also covers order, progress, skipped files and grouping.
 */
#include "release/measure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/png/png_reader.h"
#include "base/workers/worker_pool.h"
#include "encoders/still_writers.h"
#include "support/error_matchers.h"
#include "support/memory_session.h"
#include "visuals/frame_composition.h"
#include "visuals/palettes.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;

// PAL.COL as stored: colour i is (i / 4, 1, 2), all at most 63, so it is used expanded (times 4).
std::vector<std::uint8_t> SixBitPalette() {
  std::vector<std::uint8_t> palette(768);
  for (int i = 0; i < 256; ++i) {
    // Integer division gives runs of four indices the same red: 0 to 3 give 0, 8 gives 2 and 255
    // gives 63, the highest value used here.
    palette[3 * i] = static_cast<std::uint8_t>(i / 4);
    palette[3 * i + 1] = 1;
    palette[3 * i + 2] = 2;
  }
  return palette;
}

// A 2 × 1 picture of indices 0 and 8 at offsets (3, 4).
std::vector<std::uint8_t> SmallImg() {
  // Index 0 is the one that a transparent use clears. Index 8 has a red that tells the two palette
  // readings apart: 2 as stored, 8 when expanded.
  IndexedPictureToWrite picture{2, 1, 3, 4, {0, 8}};
  return WriteImg(picture, 0);
}

// Each tile is filled with its number plus one, so three tiles use the indices 1, 2 and 3. Index 0
// does not occur in them, which keeps them opaque throughout.
std::vector<std::uint8_t> Tiles(int count) {
  std::vector<IndexedPictureToWrite> tiles;
  for (int t = 0; t < count; ++t)
    tiles.push_back({64, 64, 0, 0, std::vector<std::uint8_t>(64 * 64, static_cast<std::uint8_t>(t + 1))});
  return WriteSet(tiles);
}

// The error cases and frame counts below depend on these contents: WALLS.SET holds exactly three
// frames, and the three bytes of BROKEN.IMG are no readable picture.
testing::MemorySession Session() {
  testing::MemorySession session;
  session.Add("PAL.COL", WriteCol(SixBitPalette()));
  session.Add("SMALL.IMG", SmallImg());
  session.Add("WALLS.SET", Tiles(3));
  session.Add("BROKEN.IMG", {1, 2, 3});
  return session;
}

// Describes one member with a single use. In the brace lists that the tests pass as `use`, the
// fifth value turns transparency on, the sixth and seventh give the canvas (0, 0 keeps the
// picture's own size), the eighth asks for a PNG and the ninth names a group. Named keeps its
// default, under which a picture that does not decode is an error.
VuldoReleasePictureFile File(std::string member, VuldoReleasePictureUse use) {
  VuldoReleasePictureFile file;
  file.Member = member;
  file.SourceMembers = {"GLOBAL.QDA#" + member};
  file.Uses = {std::move(use)};
  return file;
}

// The expected 8 × 8 canvas, worked out by hand: index 0 at (3, 4) stays clear, index 8 at (4, 4) is
// (8 / 4 × 4, 1 × 4, 2 × 4) = (8, 4, 8), opaque.
std::vector<std::uint8_t> ExpectedCanvas() {
  // The zero fill is already the right result for all the pixels but one, because a clear pixel is
  // expected as four zero bytes.
  std::vector<std::uint8_t> rgba(8 * 8 * 4, 0);
  // Row times width plus column, times four bytes: (4 × 8 + 4) × 4 = 144 is the red byte of pixel
  // (4, 4).
  const std::size_t at = (4 * 8 + 4) * 4;
  rgba[at] = 8;
  rgba[at + 1] = 4;
  rgba[at + 2] = 8;
  rgba[at + 3] = 255;
  return rgba;
}

TEST(MeasurePictures, PlacesAFrameOnItsCanvasWithTheExpandedPaletteAndEncodesThePngWhenAsked) {
  const testing::MemorySession session = Session();
  VuldoColPaletteCacheV01 palettes;
  VuldoReleasePictureUse use{"UI/SMALL__frame_000.png", {}, 0, 0, true, 8, 8, true, "UI_SOURCE/SMALL", "UI"};
  const auto pictures = MeasurePictureFile(session, File("SMALL.IMG", use), palettes);
  ASSERT_TRUE(pictures.has_value());
  // This has to be an ASSERT, since the next line takes element 0 and must not run on an empty
  // list.
  ASSERT_EQ(pictures->size(), 1u);
  const VuldoReleaseMeasuredPicture& picture = (*pictures)[0];
  EXPECT_EQ(picture.Key, "UI/SMALL__frame_000.png");
  EXPECT_EQ(picture.Width, 8);
  EXPECT_EQ(picture.Height, 8);
  EXPECT_EQ(picture.NormalizedHash, ComputeNormalizedRgbaHash(8, 8, ExpectedCanvas()));
  ASSERT_TRUE(picture.Png.has_value());
  // Comparing decoded pixels instead of PNG bytes keeps the test independent of how the encoder
  // compresses them.
  const RgbaImage png = DecodePngRgba(*picture.Png, 1 << 20);
  EXPECT_EQ(png.Rgba, ExpectedCanvas());
  EXPECT_EQ(picture.PngSha256.size(), 64u);
  EXPECT_THAT(picture.SourceMembers, ElementsAre("GLOBAL.QDA#SMALL.IMG"));
}

TEST(MeasurePictures, TakesThePaletteFileAsStoredWhereTheFileAsksForIt) {
  const testing::MemorySession session = Session();
  VuldoColPaletteCacheV01 palettes;
  VuldoReleasePictureFile file =
      File("SMALL.IMG", {"UI/SMALL__frame_000.png", {}, 0, 0, true, 8, 8, false, "", "UI"});
  file.StoredPalette = true;
  // Only the opaque pixel differs from the expanded case. The clear one is zero under either
  // palette, and the alpha stays 255.
  std::vector<std::uint8_t> expected = ExpectedCanvas();
  const std::size_t at = (4 * 8 + 4) * 4;
  expected[at] = 2;  // colour 8 as stored: (2, 1, 2)
  expected[at + 1] = 1;
  expected[at + 2] = 2;
  const auto pictures = MeasurePictureFile(session, file, palettes);
  ASSERT_TRUE(pictures.has_value());
  EXPECT_EQ((*pictures)[0].NormalizedHash, ComputeNormalizedRgbaHash(8, 8, expected));
  EXPECT_FALSE((*pictures)[0].Png.has_value());
}

TEST(MeasurePictures, KeysEveryFrameOfASetByItsNumber) {
  const testing::MemorySession session = Session();
  VuldoColPaletteCacheV01 palettes;
  const auto pictures = MeasurePictureFile(
      session,
      File("WALLS.SET", {"T/WALLS__frame_{NNN}.png", {}, 0, 0, false, 0, 0, false, "", "PRESENTATION"}),
      palettes);
  ASSERT_TRUE(pictures.has_value());
  ASSERT_EQ(pictures->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*pictures)[i].FrameIndex, static_cast<std::int32_t>(i));
    // The frame number fills {NNN} with three digits. The fixed "00" in front of the number is
    // right only for single-digit frames, which the three tiles are.
    EXPECT_EQ((*pictures)[i].Key, "T/WALLS__frame_00" + std::to_string(i) + ".png");
    // Tile t is all index t + 1: colour ((t + 1) / 4 × 4, 4, 8).
    std::vector<std::uint8_t> rgba(64 * 64 * 4);
    for (std::size_t p = 0; p < 64 * 64; ++p) {
      // The division must come before the multiplication, as it does in the palette: for i = 2 the
      // index is 3 and 3 / 4 × 4 is 0, while 3 × 4 / 4 would give 3.
      rgba[4 * p] = static_cast<std::uint8_t>((i + 1) / 4 * 4);
      rgba[4 * p + 1] = 4;
      rgba[4 * p + 2] = 8;
      rgba[4 * p + 3] = 255;
    }
    EXPECT_EQ((*pictures)[i].NormalizedHash, ComputeNormalizedRgbaHash(64, 64, rgba));
  }
}

TEST(MeasurePictures, RefusesWhatTheDecoderWouldReadOtherwise) {
  const testing::MemorySession session = Session();
  struct Case {
    VuldoReleasePictureFile File;
    std::string Message;
  };
  VuldoReleasePictureFile film =
      File("WALLS.SET", {"T/WALLS__frame_{NNN}.png", {}, 0, 0, false, 0, 0, false, "", ""});
  film.RequiredFrames = 4;
  // The two numbers that end a message are the wanted one and the number of frames found: frame 4,
  // or 4 required frames, against the 3 in WALLS.SET. The OPAQUE case fails because its use turns
  // transparency on. In the last case the picture lies at (3, 4) and is 2 wide, so it needs 5
  // columns and 5 rows and cannot fit a 4 × 4 canvas.
  const Case cases[] = {
      // Every frame under one key would read frame 0 three times.
      {File("WALLS.SET", {"T/WALLS.png", {}, 0, 0, false, 0, 0, false, "", ""}),
       "RELEASE_RECIPE_FRAME_KEY_MISMATCH:T/WALLS.png"},
      {File("WALLS.SET", {"T/WALLS__frame_{NNN}.png", {}, 4, 0, false, 0, 0, false, "", ""}),
       "RELEASE_PICTURE_FRAMES_MISSING:WALLS.SET:4:3"},
      {File("WALLS.SET", {"T/WALLS__frame_{NNN}__OPAQUE.png", {}, 0, 0, true, 0, 0, false, "", ""}),
       "RELEASE_RECIPE_TRANSPARENCY_MISMATCH:T/WALLS__frame_000__OPAQUE.png"},
      {film, "RELEASE_FILM_FRAME_COUNT_MISMATCH:WALLS.SET:4:3"},
      {File("SMALL.IMG", {"UI/SMALL.png", {}, 0, 0, false, 4, 4, false, "", ""}),
       "VISUAL_FRAME_DIMENSIONS_MISMATCH:UI/SMALL.png"},
  };
  for (const Case& c : cases) {
    // A new cache for each case keeps palettes read by one case out of the next.
    VuldoColPaletteCacheV01 palettes;
    EXPECT_VULDO_ERROR(MeasurePictureFile(session, c.File, palettes), ErrorKind::InvalidData, c.Message);
  }
}

TEST(MeasurePictures, SkipsAFoundFileThatDoesNotDecodeAndFailsANamedOne) {
  const testing::MemorySession session = Session();
  VuldoColPaletteCacheV01 palettes;
  VuldoReleasePictureFile file = File("BROKEN.IMG", {"UI/BROKEN.png", {}, 0, 0, false, 0, 0, false, "", ""});
  // The matcher needs something it can call, so the measurement is wrapped in a lambda, and the
  // cast drops the result that is not looked at.
  EXPECT_THAT([&] { (void)MeasurePictureFile(session, file, palettes); },
              ::testing::Throws<Error>(testing::ErrorIs(
                  ErrorKind::InvalidData, ::testing::StartsWith("RELEASE_PICTURE_UNDECODABLE:BROKEN.IMG:"))));
  // The same file and bytes now give an empty result instead of an error; Named alone makes the
  // difference.
  file.Named = false;
  EXPECT_FALSE(MeasurePictureFile(session, file, palettes).has_value());
}

TEST(MeasurePictures, KeepsTheExpansionOrderOnWorkersAndGroupsFramesInOrder) {
  const testing::MemorySession session = Session();
  VuldoReleaseRecipeExpansion expansion;
  expansion.Pictures.push_back(
      File("WALLS.SET", {"T/WALLS__frame_{NNN}.png", {}, 0, 0, false, 0, 0, false, "WALLS", "PRESENTATION"}));
  VuldoReleasePictureFile broken =
      File("BROKEN.IMG", {"UI/BROKEN.png", {}, 0, 0, false, 0, 0, false, "", "UI"});
  broken.Named = false;
  expansion.Pictures.push_back(broken);
  expansion.Pictures.push_back(File("SMALL.IMG", {"UI/SMALL.png", {}, 0, 0, false, 0, 0, false, "", "UI"}));
  // A found screen row takes only pictures of its canvas; a smaller one is left to its own reader.
  VuldoReleasePictureFile small_found =
      File("SMALL.IMG", {"UI/SMALL_FOUND.png", {}, 0, 0, false, 320, 200, false, "", "UI"});
  small_found.Named = false;
  small_found.FoundWidth = 320;
  small_found.FoundHeight = 200;
  expansion.Pictures.push_back(small_found);
  WorkerPool pool(3);
  // The callback appends without a lock, so the check for 1, 2, 3, 4 relies on progress being
  // reported one call at a time and in rising order, whichever worker finishes first.
  std::vector<std::int64_t> done;
  const VuldoReleaseMeasurements measurements =
      MeasurePictures(session, expansion, &pool, {}, [&](std::int64_t d, std::int64_t total) {
        // The total counts the files of the expansion, not pictures: the skipped file and the one
        // left out are included, and the three tiles count once.
        EXPECT_EQ(total, 4);
        done.push_back(d);
      });
  // Three tiles and SMALL.IMG make four pictures. SMALL comes last because results follow the
  // expansion, and the two files that yield nothing leave no gap.
  ASSERT_EQ(measurements.Pictures.size(), 4u);
  EXPECT_EQ(measurements.Pictures[3].Key, "UI/SMALL.png");
  EXPECT_THAT(done, ElementsAre(1, 2, 3, 4));
  // The smaller picture is no screen of the found row: left out without a line.
  EXPECT_THAT(measurements.Skipped, ElementsAre("BROKEN.IMG: does not decode"));
  ASSERT_NE(measurements.Find("T/WALLS__frame_002.png"), nullptr);
  EXPECT_EQ(measurements.Find("T/WALLS__frame_002.png")->FrameIndex, 2);

  std::vector<VuldoReleaseAsset> assets;
  std::vector<VuldoReleaseGroup> groups;
  AddPictureAssets(measurements, assets, groups);
  ASSERT_EQ(assets.size(), 4u);
  EXPECT_EQ(assets[3].RouteKind, "IN_PROCESS_SOURCE_INDEX");
  EXPECT_EQ(assets[3].DecoderId, "VULDO_RUNTIME_VISUAL_CONTENT_PROVIDER_V01");
  EXPECT_THAT(assets[3].NormalizationRules, ElementsAre("RGBA8_PIXELS_2x1"));
  // Only the WALLS.SET use has a group name, so the two UI files that name none add no group.
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_THAT(groups[0].AssetKeys,
              ElementsAre("T/WALLS__frame_000.png", "T/WALLS__frame_001.png", "T/WALLS__frame_002.png"));

  // This key differs from UI/SMALL.png only in letter case, so the refusal shows that keys are
  // compared without regard to case. The null pool runs the same check without workers.
  expansion.Pictures.push_back(File("SMALL.IMG", {"ui/small.PNG", {}, 0, 0, false, 0, 0, false, "", "UI"}));
  EXPECT_VULDO_ERROR(MeasurePictures(session, expansion, nullptr, {}), ErrorKind::InvalidData,
                     "RELEASE_PICTURE_KEY_REPEATED:ui/small.PNG");
}

}  // namespace
}  // namespace vuldo
