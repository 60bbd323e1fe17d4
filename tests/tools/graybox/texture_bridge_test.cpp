/*
 * Checks how a manifest of exported pictures becomes a set of chosen frames and counts, and how
 * picture paths are resolved or shortened. The first test writes a manifest and small files to a
 * temporary folder, loads it and compares the result, then tries blank, absent and malformed
 * input. The second calls the path helpers on plain strings.
 */
#include "tools/graybox/texture_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace bridge = VuldoPrismTextureExportBridge;

TEST(GrayboxTextureBridgeTest, PicksFramesByNameAndTakesTheFirstRecordOfAFile) {
  testing::TempDirectory dir;
  // The manifest also lists gone.png, which is left out here; that is why the set frame count
  // below is 2 and not 3.
  for (const char* png : {"walla/a__frame_001.png", "walla/a__frame_000.png", "key.png", "x__frame001.png",
                          "x__frame000.png"}) {
    std::filesystem::create_directories((dir.Path() / png).parent_path());
    WriteFile(dir.Path() / png, std::string_view("png"));
  }
  // The comment and the trailing commas inside this text are not strict JSON, so the loader has to
  // accept both.
  WriteFile(dir.Path() / "manifest.json", std::string_view(R"({
    // the first record of WALLA.SET wins over the second, in any letter case
    "Schema": "test",
    "records": [
      {"original_filename": "art/WALLA.SET", "decode_status": "exported", "source_format": "set",
       "output_png_paths": ["walla/a__frame_001.png", "walla/a__frame_000.png", "gone.png"]},
      {"original_filename": "walla.set", "decode_status": "exported", "source_format": "SET",
       "output_png_paths": ["key.png"]},
      {"original_filename": "KEY.IMG", "decode_status": "exported", "output_png_paths": ["key.png"]},
      {"original_filename": "GATE.IMG", "decode_status": "failed", "output_png_paths": ["key.png"]},
      {"original_filename": "RAT1.CFA", "decode_status": "exported", "source_format": "cfa",
       "output_png_paths": ["x__frame001.png", "x__frame000.png"]},
    ],
  })"));
  const auto load = bridge::LoadPrismTextureExportBridge((dir.Path() / "manifest.json").string());
  ASSERT_TRUE(load.has_value());
  EXPECT_EQ(load->ManifestSchema, "test");
  // The manifest lists frame 001 before 000, so taking the first listed path would give
  // a__frame_001.png here.
  EXPECT_EQ(load->SelectedSetFramePngs, "WALLA.SET->walla/a__frame_000.png");
  EXPECT_EQ(load->SetFramePngCount, 2);
  EXPECT_EQ(load->SelectedFlatImagePngs, "KEY.IMG->key.png");
  EXPECT_EQ(load->SelectedEnemySpriteByKind.at("Rat").RelativePngPath, "x__frame000.png");
  EXPECT_EQ(load->EnemySpriteFramePngCount, 2);
  EXPECT_EQ(load->ReplacementCandidateCount, 2);
  // GATE.IMG failed: neither missing nor bound.
  EXPECT_THAT(load->MissingRequiredFilenames, ::testing::Not(::testing::HasSubstr("GATE.IMG")));
  EXPECT_EQ(load->ExpectedUnsupportedMissingCount, 2);

  // A blank path gives an empty result, while a named but absent file is an error.
  EXPECT_FALSE(bridge::LoadPrismTextureExportBridge("  ").has_value());
  EXPECT_VULDO_ERROR(bridge::LoadPrismTextureExportBridge((dir.Path() / "absent.json").string()),
                     ErrorKind::FileNotFound, "Prism texture export manifest file was not found.");
  // This is well-formed JSON, but records is a number and not a list, and that is reported as a
  // parse failure.
  WriteFile(dir.Path() / "bad.json", std::string_view(R"({"records": 3})"));
  EXPECT_VULDO_ERROR(bridge::LoadPrismTextureExportBridge((dir.Path() / "bad.json").string()),
                     ErrorKind::InvalidOperation, "Prism texture export manifest JSON could not be parsed.");
}

TEST(GrayboxTextureBridgeTest, PathsResolveAgainstTheManifestFolder) {
  EXPECT_EQ(bridge::ResolvePrismTextureBridgeOutputPath("C:/tex/a.png", "/m"), "C:/tex/a.png");
  EXPECT_EQ(bridge::ResolvePrismTextureBridgeOutputPath(" b/a.png ", "/m"), "/m/b/a.png");
  // Outside the manifest folder only the file name is left; inside it the subfolder stays, and
  // extra slashes after the folder do not matter.
  EXPECT_EQ(bridge::MakeRelativeBridgePath("/elsewhere/a.png", "/m/"), "a.png");
  EXPECT_EQ(bridge::MakeRelativeBridgePath("/m/sub/a.png", "/m//"), "sub/a.png");
  EXPECT_EQ(bridge::FirstDungeonTextureBridgeRequiredFilenames().size(), 20u);
}

}  // namespace
}  // namespace vuldo
