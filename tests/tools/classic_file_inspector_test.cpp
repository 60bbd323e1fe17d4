/*
 * Runs the inspector over a made-up game folder and over loose files, and checks the files it
 * writes, the failures it reports and its counts. Copy builds the folder with the encoders: an
 * archive of pictures, a film, a map and texts, beside a palette file and a packed program. The
 * expected pixels follow from the few palette entries that Copy sets, so a change there must be
 * carried into the tests.
 */
#include "tools/inspect/classic_file_inspector.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/files/files.h"
#include "base/png/png_reader.h"
#include "encoders/archive/qda_writer.h"
#include "encoders/flic_writer.h"
#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "encoders/packed_executable_writer.h"
#include "encoders/still_writers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ClassicFileInspector::InspectFailure;
using ClassicFileInspector::InspectRequest;

Bytes BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

Bytes Rgba(const std::filesystem::path& png) {
  return DecodePngRgba(ReadFileBytes(png, 1 << 20), 1 << 20).Rgba;
}

// Each test that needs it builds a fresh copy in a folder of its own; Image and PictureImg keep
// the bytes that went in, for comparison with what comes out.
struct Copy {
  testing::TempDirectory Folder;
  Bytes Image;
  Bytes PictureImg;

  Copy() {
    Bytes six_bit(768, 0);
    six_bit[3 * 5] = 63;  // colour 5 is pure red
    // Indices 5, 5, 0, 5 come out as red, red, black, red, by the palette stored in the picture
    // itself.
    PictureImg = WriteImg({2, 2, 0, 0, {5, 5, 0, 5}}, 4, six_bit);

    FlicFilmToWrite film{3, 1};
    Bytes film_palette(768, 0);
    // Byte 2 of entry 7 is its blue part; unlike the six-bit palettes, this value is expected back
    // unscaled, as 200.
    film_palette[3 * 7 + 2] = 200;
    film.Frames.push_back({Bytes{7, 7, 7}, film_palette});
    // This frame brings no palette, so its 7 must still show the blue set by the frame before.
    film.Frames.push_back({Bytes{0, 7, 0}, std::nullopt, FlicPixelChunk::LineDelta});

    InfToWrite inf;
    inf.Floors.push_back({"FLOOR.SET", 4});
    inf.Walls.push_back({"WALL.IMG"});
    for (std::int32_t k = 1; k <= 6; ++k) {
      inf.Flats.push_back({"TREE" + std::to_string(k) + ".IMG"});
      inf.Texts.push_back(
          {k, std::nullopt, {"The door is locked. A key lies in the north hall, past the old well."}});
    }
    const std::string inf_text = WriteInf(inf);

    MifToWrite mif;
    mif.MapWidth = 2;
    mif.MapHeight = 2;
    const std::vector<std::uint16_t> words{0x0100, 0x0100, 0x0200, 0x0100};
    mif.Levels.push_back(
        {MifTags::Info("LEVEL.INF"), MifTags::Layer("FLOR", words), MifTags::Layer("MAP1", words)});

    // Two members are not meant to decode: BAD.CIF is expected as a failure, while PARCH.CIF is
    // passed over without one.
    const std::vector<QdaMemberToWrite> members{
        {"PIC.IMG", PictureImg},          {"TILES.SET", Bytes(4096, 9)},
        {"INTRO.FLC", WriteFlic(film)},   {"BAD.CIF", Bytes{1, 0, 1, 0, 4, 0}},
        {"PARCH.CIF", Bytes{1, 2, 3}},    {"LEVEL.MIF", WriteMif(mif)},
        {"LEVEL.INF", BytesOf(inf_text)}, {"NOTES.TXT", BytesOf("hello")},
    };
    WriteFile(Folder / "GLOBAL.QDA", WriteQdaArchive(members, {3, 1, 4, 1, 5, 9, 2, 6}));
    Bytes col_palette(768, 0);
    col_palette[3 * 9 + 1] = 50;  // six-bit green, which the folder palette scales by 4
    WriteFile(Folder / "pal.col", WriteCol(col_palette));
    Image.assign(5000, 0);
    // Of every 251 bytes the first 200 hold k / 64 and so form long runs, and the other 51 climb
    // by one: byte 300 is 4, byte 451 is 195.
    for (std::size_t k = 0; k < Image.size(); ++k)
      Image[k] = static_cast<std::uint8_t>(k % 251 < 200 ? k / 64 : k);
    WriteFile(Folder / "KVD.EXE", WritePackedExecutable(Image, true));
  }
};

TEST(ClassicFileInspector, WritesEveryDecodableFileOfACopyAndNamesTheDamagedOne) {
  const Copy copy;
  const testing::TempDirectory out;
  std::vector<std::string> reported;
  const auto report = ClassicFileInspector::Inspect(
      InspectRequest{copy.Folder.Path(), {}, {}, out.Path(), true},
      [&](const InspectFailure& failure) { reported.push_back(failure.Name + ": " + failure.Message); });

  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].substr(0, 9), "BAD.CIF: ");
  EXPECT_FALSE(IsFile(out / "BAD.CIF.000.png"));
  EXPECT_FALSE(IsFile(out / "PARCH.CIF.000.png"));

  EXPECT_EQ(Rgba(out / "PIC.IMG.000.png"),
            (Bytes{255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 255}));
  // The 4096 bytes of index 9 make one tile of 64 x 64 without a palette of its own; the folder
  // palette's green 50 becomes 200.
  const Bytes tile = Rgba(out / "TILES.SET.000.png");
  ASSERT_EQ(tile.size(), 64u * 64 * 4);
  EXPECT_EQ((Bytes(tile.begin(), tile.begin() + 4)), (Bytes{0, 200, 0, 255}));
  EXPECT_EQ(Rgba(out / "INTRO.FLC.000.png"), (Bytes{0, 0, 200, 255, 0, 0, 200, 255, 0, 0, 200, 255}));
  EXPECT_EQ(Rgba(out / "INTRO.FLC.001.png"), (Bytes{0, 0, 0, 255, 0, 0, 200, 255, 0, 0, 0, 255}));
  // Two frames were written, so the numbering must stop at 001.
  EXPECT_FALSE(IsFile(out / "INTRO.FLC.002.png"));
  EXPECT_EQ(ReadFileBytes(out / "KVD.EXE.unpacked", 1 << 20), copy.Image);
  // The request's last value is true here, and the undecoded member is written too; the loose-file
  // test passes false and expects none.
  EXPECT_EQ(ReadFileBytes(out / "PIC.IMG", 1 << 20), copy.PictureImg);

  const std::string map = ReadFileText(out / "LEVEL.MIF.json", 1 << 20);
  EXPECT_NE(map.find("\"layer_grids\""), std::string::npos);
  EXPECT_NE(map.find("\"interactions\""), std::string::npos);
  // The INF member is scrambled in the archive; its key is recovered from the archive alone.
  const std::string inf = ReadFileText(out / "LEVEL.INF.json", 1 << 20);
  EXPECT_NE(inf.find("WALL.IMG"), std::string::npos);
  // NOTES.TXT, PARCH.CIF, the palette and the archive itself.
  EXPECT_EQ(report.PassedOver, 4);
  EXPECT_EQ(report.Failures.size(), 1u);
}

TEST(ClassicFileInspector, ReadsLooseFilesNamesTheMissingOnesAndCountsEachDone) {
  const testing::TempDirectory folder;
  const testing::TempDirectory out;
  WriteFile(folder / "GREY.IMG", WriteImg({2, 1, 0, 0, {3, 250}}, 2));
  std::vector<std::string> reported;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  const auto report = ClassicFileInspector::Inspect(
      InspectRequest{std::nullopt, {}, {folder / "GREY.IMG", folder / "GONE.IMG"}, out.Path(), false},
      [&](const InspectFailure& failure) { reported.push_back(failure.Name); },
      [&](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); });
  EXPECT_EQ(reported, (std::vector<std::string>{"GONE.IMG"}));
  // The missing file counts as done too.
  EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 2}, {2, 2}}));
  // With no palette in the file and no copy to take one from, an index becomes a grey of the same
  // value.
  EXPECT_EQ(Rgba(out / "GREY.IMG.000.png"), (Bytes{3, 3, 3, 255, 250, 250, 250, 255}));
  EXPECT_FALSE(IsFile(out / "GREY.IMG"));
  EXPECT_EQ(report.Decoded, 1);
}

TEST(ClassicFileInspector, TakesOnlyTheNamedMembersOfACopy) {
  const Copy copy;
  const testing::TempDirectory out;
  std::vector<std::string> reported;
  const auto report = ClassicFileInspector::Inspect(
      InspectRequest{copy.Folder.Path(), {"pic.img", "MISSING.IMG"}, {}, out.Path(), false},
      [&](const InspectFailure& failure) { reported.push_back(failure.Name); });
  EXPECT_EQ(reported, (std::vector<std::string>{"MISSING.IMG"}));
  // The lower-case request finds PIC.IMG, and the output keeps the spelling of the request.
  EXPECT_TRUE(IsFile(out / "pic.img.000.png"));
  EXPECT_FALSE(IsFile(out / "TILES.SET.000.png"));
  EXPECT_EQ(report.Decoded, 1);
}

}  // namespace
}  // namespace vuldo
