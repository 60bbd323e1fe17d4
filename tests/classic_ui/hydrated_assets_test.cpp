/*
 * Checks how classic UI bytes and pictures are read from the hydrated folder of the on-demand
 * cache. The folder is found through the current content context, which is global, so tests that
 * read assets install a fresh one first and restore the old one at the end. One test has no cache
 * at all, and another writes a small cache by hand before activating it.
 */
#include "classic_ui/hydrated_assets.h"

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "classic_fixture.h"
#include "content/context.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

// Installs a fresh content context for the test, and puts the old one back afterwards.
struct FreshContext {
  // Install returns the context it replaces, and that is what is kept for the destructor.
  FreshContext() : previous(VuldoContentContext::Install(std::make_shared<VuldoContentContext>())) {}
  // Runs also when an ASSERT leaves the test early, so later tests don't inherit this context.
  ~FreshContext() { VuldoContentContext::Install(previous); }
  std::shared_ptr<VuldoContentContext> previous;
};

TEST(HydratedAssets, RefusesLeafNamesThatLeaveTheFolder) {
  // Both separators and a drive prefix are refused on any platform, since a leaf is joined to a
  // folder path.
  for (const char* leaf : {"", " ", ".", "..", "a/b", "a\\b", "/PAL.COL", "C:PAL.COL"}) {
    SCOPED_TRACE(leaf);
    EXPECT_VULDO_ERROR(VuldoHydratedGameStartAssetsV01::RequireLeaf(leaf), ErrorKind::InvalidData,
                       std::string("HYDRATED_ASSET_LEAF_INVALID:") + leaf);
  }
  EXPECT_NO_THROW(VuldoHydratedGameStartAssetsV01::RequireLeaf("PAL.COL"));
}

TEST(HydratedAssets, HasNothingWithoutTheCache) {
  FreshContext context;
  VuldoHydratedGameStartAssetsV01 assets;
  EXPECT_FALSE(assets.LazyDirectContent());
  // With no cache these lookups answer with an empty result and don't throw.
  EXPECT_EQ(assets.LoadClassicUiBytes("PAL.COL"), std::nullopt);
  EXPECT_EQ(assets.LoadClassicUiTexture("VULDORW__texture-v2-4a562cce7e990098.png"), nullptr);
  EXPECT_EQ(assets.FrameCount("MENU"), 0);
}

TEST(HydratedAssets, ReadsTheCachesHydratedFolderWithoutADirectSource) {
  FreshContext context;
  testing::TempDirectory cache;
  const auto folder = cache / "Hydrated/Assets/GameStart/ClassicOriginal/Resources/VuldoClassicUI";
  CreateFolders(folder);
  WriteFile(folder / "PAL.COL.bytes", std::vector<std::uint8_t>{1, 2, 3});
  const auto red = testing::SolidPicture("x", 2, 1, {200, 0, 0, 255});
  const auto blue = testing::SolidPicture("x", 2, 1, {0, 0, 200, 255});
  // Frame 1 is written before frame 0, so the order checked below must come from the names.
  WriteFile(folder / "MENU__texture-1.png", EncodePicturePng(*blue));
  WriteFile(folder / "MENU__texture-0.png", EncodePicturePng(*red));
  WriteFile(folder / "BROKEN__texture-0.png", std::vector<std::uint8_t>{1, 2, 3});
  VuldoContentContext::Current().Roots().ActivateOnDemandCache(cache.Path().string());

  VuldoHydratedGameStartAssetsV01 assets;
  EXPECT_FALSE(assets.LazyDirectContent());
  // Raw files carry an added .bytes suffix on disk, which the caller leaves out.
  EXPECT_EQ(assets.LoadClassicUiBytes("PAL.COL"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(assets.LoadClassicUiBytes("NONE.IMG"), std::nullopt);
  // The family is found whatever the case of its letters.
  const auto frames = assets.LoadClassicUiTextureFrames("menu");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->Pixels[0], red->Pixels[0]);
  EXPECT_EQ(frames[0]->Name, "MENU__texture-0");
  EXPECT_EQ(assets.LoadClassicUiTextureFrame("MENU", 1)->Pixels[0], blue->Pixels[0]);
  EXPECT_EQ(assets.FrameCount("MENU"), 2);
  // Compares pointers: the lookup by full name shares the picture already decoded for the family.
  EXPECT_EQ(assets.LoadClassicUiTexture("MENU__texture-1"), frames[1]);
  // An absent family throws here, unlike absent bytes, and a file that is there but can't be
  // decoded gets a different error.
  EXPECT_VULDO_ERROR(assets.LoadClassicUiTextureFrames("NONE"), ErrorKind::FileNotFound,
                     "HYDRATED_CLASSIC_UI_SOURCE_MISSING:NONE");
  EXPECT_VULDO_ERROR(assets.LoadClassicUiTextureFrames("BROKEN"), ErrorKind::InvalidData,
                     ::testing::StartsWith("HYDRATED_PNG_DECODE_FAILED:"));
}

}  // namespace
}  // namespace vuldo
