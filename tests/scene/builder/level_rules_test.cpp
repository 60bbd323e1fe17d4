#include "scene/builder/level_rules.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace rules = MapLevelRules;

TEST(MapLevelRules, NamesTreeTrunksByTheirPictureName) {
  const struct {
    std::string_view Record;
    bool Trunk;
  } cases[] = {
      {"TREE12.IMG#flat:3", true}, {"palm2.img", true},          {"FOLDER/TREE7.IMG", true},
      {"TREE.IMG", false},         {"TREEA.IMG", false},         {"TREE1.DFA", false},
      {"BUSH12.IMG", false},       {"TREE1A.IMG#flat:0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(rules::IsTreeTrunkFixture(c.Record), c.Trunk) << c.Record;
}

TEST(MapLevelRules, SizesAFlatByItsPropertyBits) {
  const struct {
    std::optional<std::int32_t> Properties;
    float Factor;
  } cases[] = {{std::nullopt, 1.0f}, {0x00, 1.0f}, {0x01, 1.0f}, {0x04, 3.0f}, {0x40, 1.5f}, {0x44, 3.0f}};
  for (const auto& c : cases) EXPECT_EQ(rules::ResolveSourceFlatDimensionModifier(c.Properties), c.Factor);
}

TEST(MapLevelRules, RaisesOnlyNonLavaLiquidsOutsideTheWilderness) {
  VuldoNormalizedSurfaceDescriptor water;
  water.Kind = "WetChasm";
  water.FloorElevationVuldoUnits = -50;
  water.LiquidFamilyId = "WATER";
  VuldoNormalizedSurfaceDescriptor lava = water;
  lava.Kind = "LavaChasm";
  VuldoNormalizedSurfaceDescriptor dry = water;
  dry.LiquidFamilyId = "  ";
  constexpr float u = 1.0f / 128.0f;
  EXPECT_EQ(rules::ResolveFloorPresentationTop(water, u, "DUNGEON"), -30.0f * u);
  EXPECT_EQ(rules::ResolveFloorPresentationTop(water, u, "WILDERNESS_COMPOSITION_BASE"), -50.0f * u);
  EXPECT_EQ(rules::ResolveFloorPresentationTop(lava, u, "DUNGEON"), -50.0f * u);
  EXPECT_EQ(rules::ResolveFloorPresentationTop(dry, u, "DUNGEON"), -50.0f * u);
}

TEST(MapLevelRules, TakesTheLowestOfTheFourNeighboursThatHaveAFloor) {
  const MapSceneElevations tops = {{{1, 1}, 0.5f}, {{2, 1}, 0.25f}, {{1, 2}, 0.75f}, {{0, 0}, -9.0f}};
  EXPECT_EQ(rules::MinimumCardinalElevation(tops, 1, 1, 0.5f), 0.25f);
  // The diagonal neighbour (0, 0) of (1, 1) does not count, and without neighbours the fallback stands.
  EXPECT_EQ(rules::MinimumCardinalElevation(tops, 2, 2, 9.0f), 0.25f);
  EXPECT_EQ(rules::MinimumCardinalElevation(tops, 5, 5, 3.0f), 3.0f);
}

TEST(MapLevelRules, HangsShopSignsAtLeastTwoUnitsDown) {
  constexpr float u = 1.0f / 128.0f;
  EXPECT_EQ(rules::MountShopSignBottom(8.0f * u, u), -2.0f * u);
  EXPECT_EQ(rules::MountShopSignBottom(-5.0f * u, u), -5.0f * u);
  EXPECT_TRUE(rules::IsMountedShopSignAsset("TTAV.IMG#frame:0"));
  EXPECT_TRUE(rules::IsMountedShopSignAsset("T_TEQ.IMG"));
  EXPECT_FALSE(rules::IsMountedShopSignAsset("ttav.img"));
  EXPECT_FALSE(rules::IsMountedShopSignAsset("TTAVX.IMG"));
}

TEST(MapLevelRules, TellsHedgesAndPalaceFacadesByTheirTexture) {
  VuldoNormalizedSurfaceBinding binding;
  const struct {
    std::string Texture;
    bool Foliage;
    bool Hedge;
    bool Facade;
  } cases[] = {
      {"NORTH/hedgeb.set#frame:1", false, true, false}, {"ERIE.SET#frame:0", false, false, false},
      {"erie.set#frame:0", true, true, false},          {"TBK01PAL.IMG#frame:0", false, false, true},
      {"bk02pald.img#frame:3", false, false, true},     {"BK01PAL.IMG", false, false, false},
  };
  for (const auto& c : cases) {
    binding.TextureIdentity = c.Texture;
    EXPECT_EQ(rules::IsHedgeSurfaceBinding(&binding, c.Foliage), c.Hedge) << c.Texture;
    EXPECT_EQ(rules::IsPalaceFacadeBinding(&binding), c.Facade) << c.Texture;
  }
  EXPECT_FALSE(rules::IsHedgeSurfaceBinding(nullptr, true));
}

}  // namespace
}  // namespace vuldo
