/*
 * Checks how the texture store loads PNG pictures and JSON text from the hydrated folder, with
 * files that the fixture writes there. Textures are kept by path and wrap mode, and cut-outs by
 * the texture they were made from, so many checks compare pointers instead of pixels. The last
 * test runs without the fixture, to see what the static calls do when no store is active.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "presentation_fixture.h"
#include "scene/presentation/source_texture_cache.h"
#include "scene/presentation/texture_store.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using engine::TextureWrap;
using Store = VuldoPresentationTextureStoreV01;

struct TextureStoreTest : ::testing::Test {
  // Stands before the store, and the cache before it too, because members are built in this order
  // and the store is constructed from the cache.
  testing::HydratedStoreFixture files;
  VuldoSourcePresentationTextureCacheV01 source_textures;
  Store store{source_textures};
};

TEST_F(TextureStoreTest, KeepsOneTexturePerFileAndWrapModeNamedAndSampledByItsKey) {
  files.WritePng("Vuldo/T/DOOR__frame_000.png", 4, 2);
  const auto repeat = store.LoadPngAsset("Assets/Vuldo/T/DOOR__frame_000.png", TextureWrap::Repeat);
  const auto clamp = store.LoadPngAsset("Assets/Vuldo/T/DOOR__frame_000.png", TextureWrap::Clamp);
  EXPECT_NE(repeat, clamp);
  EXPECT_EQ(repeat->Width(), 4);
  EXPECT_EQ(repeat->Height(), 2);
  // The name is the file name without folder and extension.
  EXPECT_EQ(repeat->Name(), "DOOR__frame_000");
  EXPECT_EQ(repeat->Sampling(), (engine::TextureSampling{engine::TextureFilter::Point, true, 0}));
  EXPECT_EQ(clamp->Wrap(), TextureWrap::Clamp);
  // Backslashes lead to the same entry as slashes, so one file is not decoded twice for its
  // spelling.
  EXPECT_EQ(store.LoadPngAsset("Assets\\Vuldo\\T\\DOOR__frame_000.png", TextureWrap::Repeat), repeat);
}

TEST_F(TextureStoreTest, RefusesPortablePathsOutsideTheAssetsAndMissingOrBrokenPngs) {
  // The root is matched by exact case, and ".." is refused as a whole path segment, even the last.
  // "..x.png" below merely begins with dots: it passes the path check and fails only as missing.
  for (std::string_view path : {"assets/Vuldo/x.png", "Assets/Vuldo/../x.png", "Assets/Vuldo/.."})
    EXPECT_VULDO_ERROR(store.LoadPngAsset(path, TextureWrap::Repeat), ErrorKind::InvalidData,
                       "HYDRATED_PORTABLE_ASSET_PATH_INVALID:" + std::string(path));
  EXPECT_VULDO_ERROR(store.LoadPngAsset("Assets/Vuldo/..x.png", TextureWrap::Repeat), ErrorKind::InvalidData,
                     "HYDRATED_PNG_MISSING:Assets/Vuldo/..x.png");
  files.WriteText("Vuldo/broken.png", "not a picture");
  EXPECT_VULDO_ERROR(store.LoadPngAsset("Assets/Vuldo/broken.png", TextureWrap::Repeat),
                     ErrorKind::InvalidData, "HYDRATED_PNG_DECODE_FAILED:Assets/Vuldo/broken.png");
}

TEST_F(TextureStoreTest, CutsOutPureBlackOncePerSourceKeepingTheFirstName) {
  // Top row: black, then (0, 0, 1); bottom row: white, black half transparent.
  files.WritePng("Vuldo/T/TABLE.png", 2, 2, {0, 0, 0, 255, 0, 0, 1, 255, 255, 255, 255, 255, 0, 0, 0, 128});
  const auto source = store.LoadPngAsset("Assets/Vuldo/T/TABLE.png", TextureWrap::Clamp);
  const auto cutout = store.CreateIndexZeroCutoutTexture(source, "FIRST");
  EXPECT_EQ(cutout->Name(), "FIRST");
  EXPECT_EQ(cutout->Wrap(), TextureWrap::Clamp);
  // Pixel (x, y) counts y from the bottom; alpha is the low byte of the packed RGBA.
  EXPECT_EQ(cutout->PixelAt(0, 1) & 0xFFu, 0u);
  // Blue of 1 is enough to stay opaque: the match with black is exact, without tolerance.
  EXPECT_EQ(cutout->PixelAt(1, 1) & 0xFFu, 255u);
  EXPECT_EQ(cutout->PixelAt(0, 0) & 0xFFu, 255u);
  // The source alpha of 128 plays no part: black becomes fully transparent.
  EXPECT_EQ(cutout->PixelAt(1, 0) & 0xFFu, 0u);
  // The cut-out is a separate texture, and its source stays opaque.
  EXPECT_EQ(source->PixelAt(0, 1) & 0xFFu, 255u);
  EXPECT_EQ(store.CreateIndexZeroCutoutTexture(source, "SECOND"), cutout);

  const auto repeat_source = store.LoadPngAsset("Assets/Vuldo/T/TABLE.png", TextureWrap::Repeat);
  EXPECT_NE(store.CreateIndexZeroCutoutTexture(repeat_source, "R"), cutout);

  auto stranger = std::make_shared<engine::Texture>(1, 1);
  stranger->SetName("STRANGER");
  // A cut-out needs a source that the store can trace to a path; a texture made elsewhere is
  // refused by name.
  EXPECT_VULDO_ERROR(store.CreateIndexZeroCutoutTexture(stranger, "X"), ErrorKind::InvalidData,
                     "CUTOUT_SOURCE_PATH_MISSING:STRANGER");
}

TEST_F(TextureStoreTest, ReadsJsonFromTheHydratedFolderOptionallyOrRequired) {
  // The text begins with the three bytes of a UTF-8 byte order mark, which both loaders must
  // strip.
  files.WriteText("Vuldo/Data/a.json", "\xEF\xBB\xBF{\"a\":1}");
  EXPECT_EQ(Store::LoadJsonTextAsset("Vuldo/Data/a.json"), std::optional<std::string>("{\"a\":1}"));
  EXPECT_EQ(Store::LoadRequiredHydratedTextAsset("Vuldo/Data/a.json"), "{\"a\":1}");
  // A missing file is an empty optional for one loader and an error for the other.
  EXPECT_EQ(Store::LoadJsonTextAsset("Vuldo/Data/b.json"), std::nullopt);
  EXPECT_VULDO_ERROR(Store::LoadRequiredHydratedTextAsset("Vuldo/Data/b.json"), ErrorKind::FileNotFound,
                     "HYDRATED_JSON_MISSING:Vuldo/Data/b.json");
}

TEST(TextureStore, WithoutTheStoreFindsNoJsonAndKnowsTheBoatIdentities) {
  EXPECT_EQ(Store::LoadJsonTextAsset("Vuldo/Data/a.json"), std::nullopt);
  // With no store active the required load reports that state, not a missing file.
  EXPECT_VULDO_ERROR(Store::LoadRequiredHydratedTextAsset("Vuldo/Data/a.json"), ErrorKind::InvalidOperation,
                     "HYDRATED_RUNTIME_STORE_NOT_ACTIVE");
  EXPECT_TRUE(Store::IsSourceBoatTextureIdentity("BOATSIDE.IMG#frame:0"));
  EXPECT_TRUE(Store::IsSourceBoatTextureIdentity("BOATQURT.IMG#frame:0"));
  // Both the frame number and the letter case must match exactly.
  EXPECT_FALSE(Store::IsSourceBoatTextureIdentity("BOATSIDE.IMG#frame:1"));
  EXPECT_FALSE(Store::IsSourceBoatTextureIdentity("boatside.img#frame:0"));
}

}  // namespace
}  // namespace vuldo
