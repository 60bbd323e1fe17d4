/*
 * Checks the classic rain and snow overlay first as plain data and then as pixels. The data tests
 * pass a map id, minute, palette index, time and view straight to the layout and read back the
 * blocks it fills in. The render test goes the long way round: it configures and activates a map
 * environment, gives it a rainy clock, takes a shot and counts the pixels of the rain colour.
 */
#include "scene/presentation/precipitation_overlay.h"

#include <set>

#include <gtest/gtest.h>

#include "engine/interface/interface_pass.h"
#include "scene/presentation/map_environment.h"
#include "scene/render_fixture.h"

namespace vuldo::testing {
namespace {

namespace Overlay = VuldoPrecipitationOverlayV01;
using Blocks = std::array<VuldoPrecipitationBlockV01, Overlay::MaxBlocks>;

TEST(PrecipitationOverlay, OneClassicPixelIsTheViewOver320By200AndNeverBelowOne) {
  // The smaller ratio wins: for 1920 × 1080 the width gives 6 and the height 5.4, so the scale is
  // 5.4. For 200 × 100 both ratios are below 1 and the result is raised to 1.
  const struct {
    float Width, Height, Scale;
  } cases[] = {{1280, 800, 4.0f}, {640, 400, 2.0f}, {200, 100, 1.0f}, {1920, 1080, 5.4f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Overlay::BlockScale(c.Width, c.Height), c.Scale) << c.Width;
}

TEST(PrecipitationOverlay, SeedsFollowTheMapAndTheMinuteAndEveryCharacterOfTheId) {
  std::set<std::uint32_t> seeds;
  for (std::uint32_t i = 0; i < 60; ++i) {
    const std::uint32_t seed = Overlay::StableParticleSeed("TOWN_07", 900, i, 103);
    EXPECT_EQ(seed, Overlay::StableParticleSeed("TOWN_07", 900, i, 103));
    EXPECT_NE(seed, Overlay::StableParticleSeed("TOWN_08", 900, i, 103)) << i;
    EXPECT_NE(seed, Overlay::StableParticleSeed("TOWN_07", 901, i, 103)) << i;
    EXPECT_NE(seed, Overlay::StableParticleSeed("TOWN_07", 900, i, 16)) << i;
    seeds.insert(seed);
  }
  // A set drops repeats, so 60 entries mean that no two indices share a seed.
  EXPECT_EQ(seeds.size(), 60u);
}

TEST(PrecipitationOverlay, RainFallsInSlantingStreaksAndSnowInSmallAndLargeFlakes) {
  const Overlay::View view{100.0f, 50.0f, 640.0f, 400.0f};
  Blocks blocks{};
  ASSERT_EQ(Overlay::Layout(103, "TOWN_07", 900, 0.0, view, blocks), 480u);
  for (std::size_t drop = 0; drop < 60; ++drop) {
    // Blocks lie streak by streak, eight to a drop, so drop 2 starts at block 16.
    const auto* streak = &blocks[drop * 8];
    // Only the top block is held to the view's 100 to 740; the tail leans 4 pixels left and may
    // cross the left edge.
    EXPECT_GE(streak[0].X, 100.0f);
    EXPECT_LT(streak[0].X, 740.0f);
    // Down a block at a time, two blocks to the left over the streak, each block 2 pixels.
    EXPECT_FLOAT_EQ(streak[7].Y - streak[0].Y, 14.0f);
    EXPECT_FLOAT_EQ(streak[0].X - streak[7].X, 4.0f);
    EXPECT_FLOAT_EQ(streak[3].Size, 2.0f);
  }
  // A quarter second later every drop is 24 pixels lower, or has wrapped to the top.
  Blocks later{};
  Overlay::Layout(103, "TOWN_07", 900, 0.25, view, later);
  for (std::size_t b = 0; b < 480; b += 8) {
    const float fall = later[b].Y - blocks[b].Y;
    // 24 pixels in a quarter second is 96 a second. A wrapped drop has a smaller Y than before,
    // hence the second condition.
    EXPECT_TRUE(std::abs(fall - 24.0f) < 1e-3f || fall < 0.0f) << b;
    EXPECT_EQ(later[b].X, blocks[b].X);
  }

  ASSERT_EQ(Overlay::Layout(16, "TOWN_07", 900, 0.0, view, blocks), 100u);
  // The size changes between blocks 48 and 49, from one classic pixel (2 here) to two.
  EXPECT_EQ(blocks[48].Size, 2.0f);
  EXPECT_EQ(blocks[49].Size, 4.0f);
  EXPECT_EQ(Overlay::Layout(42, "TOWN_07", 900, 0.0, view, blocks), 0u);
  // A view without width gives no blocks rather than an error.
  EXPECT_EQ(Overlay::Layout(103, "TOWN_07", 900, 0.0, {0, 0, 0, 400}, blocks), 0u);
}

TEST_F(RenderTest, RainDrawsGreyStreaksOverAnOutdoorViewAndIndoorsNone) {
  AddCamera({0.0f, 0.0f, 0.0f});
  engine::Node& node = scene.CreateNode("VULDO_MAP_ENVIRONMENT_ROOT_V01");
  auto& town = node.AddComponent<VuldoMapEnvironmentRuntimeV01>(shaders);
  town.Configure("TOWN_07", VuldoMapEnvironmentContractV01::Resolve("SETTLEMENT_TOWN"));
  const VuldoMapPresentationProfileV01 profile;
  town.Activate(profile);
  VuldoWorldClockProjectionV02 rain;
  rain.Hour = 12;
  rain.WorldMinutes = 720;
  rain.WeatherPresentation.Visual = VuldoOriginalWeatherVisualV01::Rain;
  rain.WeatherPresentation.PrecipitationCount = 60;
  rain.WeatherPresentation.PrecipitationPaletteIndex = 103;
  town.ApplyWorldClock(rain);
  // Counts exact matches only, so a blended or filtered streak pixel would not be counted.
  const auto count_rain = [](const RgbaImage& image) {
    int pixels = 0;
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x)
        if (PixelAt(image, x, y) == std::array<int, 4>{79, 79, 91, 255}) ++pixels;
    return pixels;
  };
  // 160 × 120 gives blocks of one pixel: 60 streaks of 8, less the ones above the view's top.
  const int raining = count_rain(Shot("classic-rain-overlay"));
  EXPECT_GT(raining, 200);
  EXPECT_LE(raining, 480);
  EXPECT_EQ(scene.System<engine::InterfacePass>().LastDrawing().Batches.size(), 1u)
      << "one batch for every block";

  engine::Node& dungeon_node = scene.CreateNode("dungeon environment");
  auto& dungeon = dungeon_node.AddComponent<VuldoMapEnvironmentRuntimeV01>(shaders);
  dungeon.Configure("DUNGEON", VuldoMapEnvironmentContractV01::Resolve("FIXED_STARTING_DUNGEON"));
  dungeon.Activate(profile);
  // The town's runtime is not released first, so zero also shows that its rain stops once the
  // dungeon is active.
  EXPECT_EQ(count_rain(Shot("classic-rain-indoors")), 0);
}

}  // namespace
}  // namespace vuldo::testing
