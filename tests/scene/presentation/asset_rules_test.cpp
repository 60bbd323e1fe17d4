/*
 * Tests the small rules applied to presentation assets before they are used: making safe names,
 * reading required JSON fields, choosing texture sampling from a file key and preparing raw
 * pixels. The functions are called directly, with no fixture or shared state. Pixel data is a flat
 * run of four bytes per pixel, with alpha last.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json/reader.h"
#include "scene/presentation/asset_rules.h"
#include "scene/presentation/source_texture_cache.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace assets = VuldoHydratedMapAssetsV01;
using Cache = VuldoSourcePresentationTextureCacheV01;

TEST(PresentationAssetRules, SanitisesNamesKeepingLeadingAndInnerUnderscores) {
  EXPECT_EQ(assets::SafeName("WALLD.SET#frame:0"), "WALLD_SET_FRAME_0");
  // Both leading dots become underscores and are kept, while the trailing ones are dropped.
  EXPECT_EQ(assets::SafeName("..a.b.."), "__A_B");
  EXPECT_EQ(assets::SafeName("INDEX_0_BINARY_CUTOUT"), "INDEX_0_BINARY_CUTOUT");
}

TEST(PresentationAssetRules, ReadsRequiredStringsAndDigestsStrictly) {
  // The digests are joined in at run time to get exact lengths: "d" and "D" have 64 characters,
  // "short" has 63.
  const json::Value owner =
      json::Parse(R"({"s":"x ","blank":"  ","n":1,"z":null,"d":")" + std::string(64, 'a') + R"(","D":")" +
                  std::string(64, 'A') + R"(","short":")" + std::string(63, 'a') + R"("})");
  // The trailing space survives: a blank string is refused, but an accepted one is not trimmed.
  EXPECT_EQ(assets::RequiredString(owner, "s"), "x ");
  EXPECT_EQ(assets::RequiredSha256(owner, "d"), std::string(64, 'a'));
  // A missing field, a number and a null share one error, and a string of nothing but spaces has
  // its own. A digest must have 64 characters, and upper-case hex is refused.
  const struct {
    std::string_view Property;
    bool Digest;
    std::string Message;
  } refusals[] = {
      {"missing", false, "LAZY_MAP_PRESENTATION_STRING_REQUIRED:missing"},
      {"n", false, "LAZY_MAP_PRESENTATION_STRING_REQUIRED:n"},
      {"z", false, "LAZY_MAP_PRESENTATION_STRING_REQUIRED:z"},
      {"blank", false, "LAZY_MAP_PRESENTATION_STRING_EMPTY:blank"},
      {"D", true, "LAZY_MAP_PRESENTATION_SHA256_INVALID:D"},
      {"short", true, "LAZY_MAP_PRESENTATION_SHA256_INVALID:short"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.Property);
    if (r.Digest)
      EXPECT_VULDO_ERROR(assets::RequiredSha256(owner, r.Property), ErrorKind::InvalidData, r.Message);
    else
      EXPECT_VULDO_ERROR(assets::RequiredString(owner, r.Property), ErrorKind::InvalidData, r.Message);
  }
  // An owner that is an array has no properties, and gives the same error as a missing field
  // instead of some other failure.
  EXPECT_VULDO_ERROR(assets::RequiredString(json::Parse(R"(["s"])"), "s"), ErrorKind::InvalidData,
                     "LAZY_MAP_PRESENTATION_STRING_REQUIRED:s");
}

TEST(SurfaceSampling, MipmapsDoorsGatesAndSignsAndKeepsEverySurfaceCrisp) {
  using engine::TextureFilter;
  // A folder in front of the name, with either kind of slash, does not matter, but a letter does:
  // TEQ_SIGN.png is mipmapped and XTEQ_SIGN.png is not. The key therefore cannot be matched by
  // searching for the text anywhere in it.
  const struct {
    std::string_view Key;
    engine::TextureSampling Sampling;
  } cases[] = {
      // Crisp up close as the walls about them are, and mipmapped so that they do not shimmer from afar.
      {"Vuldo/Textures/SDOOR01.IMG.png", {TextureFilter::Point, true, 0}},
      {"Vuldo/Textures/gate__frame_000.png", {TextureFilter::Point, true, 0}},
      {"Vuldo\\Textures\\TEQ_SIGN.png", {TextureFilter::Point, true, 0}},
      {"T_TMU_03.png", {TextureFilter::Point, true, 0}},
      {"WALLB__frame_002.png", {TextureFilter::Point, false, 0}},
      {"XTEQ_SIGN.png", {TextureFilter::Point, false, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(Cache::SamplingForSurface(c.Key), c.Sampling);
    // The two narrower queries must agree with the full sampling for the same key.
    EXPECT_EQ(Cache::FilterModeForSurface(c.Key), c.Sampling.Filter);
    EXPECT_EQ(Cache::AnisotropyForSurface(c.Key), c.Sampling.Anisotropy);
  }
  // Keys that differ only in slash direction or letter case have to meet in one form.
  EXPECT_EQ(Cache::NormalizeKey("A\\B.IMG"), Cache::NormalizeKey("a/b.img"));
}

TEST(SurfaceSampling, TurnsRowsBottomFirstAndClearsOnlyPureBlack) {
  // Two rows: red on top, blue below.
  const std::vector<std::uint8_t> top_down = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  // A row is 2 pixels of 4 bytes, so 8 bytes move as a block, and the first pixel of the result is
  // blue from the lower row.
  std::vector<std::uint8_t> flipped = FlipRows(top_down, 2, 2);
  EXPECT_EQ(std::vector<std::uint8_t>(flipped.begin(), flipped.begin() + 4),
            (std::vector<std::uint8_t>{0, 0, 255, 255}));
  // Pixels one and three are black and lose their alpha, whether it was 255 or 7. The middle one
  // has a blue of 1, which is enough to keep it opaque.
  std::vector<std::uint8_t> pixels = {0, 0, 0, 255, 0, 0, 1, 255, 0, 0, 0, 7};
  ClearPureBlack(pixels);
  EXPECT_EQ(pixels, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 1, 255, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace vuldo
