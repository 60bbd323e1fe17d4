/*
 * Checks the pure geometry rules behind a map level with small hand-made inputs: texture and
 * record name tests, floor heights, chasm and water edge walls, flat placement, wall and platform
 * spans, and table collider stretch. Two containers are tested beside them: a bounded cell grid
 * and the mesh builder for merged floors. Map elevations go in as integers and come out as scene
 * floats, scaled by 1/128. That factor is a power of two, so many results are exact and compared
 * with EXPECT_EQ; the table stretch divides by 0.1 and needs a float tolerance.
 */
#include "scene/builder/level_rules.h"

#include <gtest/gtest.h>

#include "scene/builder/floor_batch_geometry.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace rules = MapLevelRules;

// The picture name must be TREE or PALM, then digits alone, then .IMG, in either case. A folder
// before it and a #flat part after it do not count, so TREE12.IMG#flat:3 passes while
// TREE1A.IMG#flat:0 fails on the letter after its digit.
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

// Bit 0x04 triples the size and 0x40 gives one and a half. With both set (0x44) the factor is 3,
// not 4.5, so 0x04 wins and the two are not multiplied. Bit 0x01 leaves the size alone, as it
// concerns collision.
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
  // A liquid name of blanks counts as no liquid, so this chasm keeps its floor height.
  dry.LiquidFamilyId = "  ";
  constexpr float u = 1.0f / 128.0f;
  // Water shows 20 units above its chasm's floor: -50 + 20 = -30. The three checks below each
  // change one condition, and the top stays at -50.
  EXPECT_EQ(rules::ResolveFloorPresentationTop(water, u, "DUNGEON"), -30.0f * u);
  EXPECT_EQ(rules::ResolveFloorPresentationTop(water, u, "WILDERNESS_COMPOSITION_BASE"), -50.0f * u);
  EXPECT_EQ(rules::ResolveFloorPresentationTop(lava, u, "DUNGEON"), -50.0f * u);
  EXPECT_EQ(rules::ResolveFloorPresentationTop(dry, u, "DUNGEON"), -50.0f * u);
}

TEST(MapLevelRules, TakesTheLowestOfTheFourNeighboursThatHaveAFloor) {
  // Cell (1, 1) has floors east at 0.25 and south at 0.75, so its minimum is 0.25.
  const MapSceneElevations tops = {{{1, 1}, 0.5f}, {{2, 1}, 0.25f}, {{1, 2}, 0.75f}, {{0, 0}, -9.0f}};
  EXPECT_EQ(rules::MinimumCardinalElevation(tops, 1, 1, 0.5f), 0.25f);
  // The diagonal neighbour (0, 0) of (1, 1) does not count, and without neighbours the fallback stands.
  EXPECT_EQ(rules::MinimumCardinalElevation(tops, 2, 2, 9.0f), 0.25f);
  EXPECT_EQ(rules::MinimumCardinalElevation(tops, 5, 5, 3.0f), 3.0f);
}

TEST(MapSceneCellGrid, HoldsOneValueForEachCellOfItsRectangleAndNoneBeyondIt) {
  // Both corners belong to the rectangle: x from -2 to 1 and y from 3 to 5, which is 4 columns by
  // 3 rows.
  MapSceneCellGrid<float> grid({-2, 3}, {1, 5});
  EXPECT_TRUE(grid.Emplace(-2, 3, 1.0f));
  EXPECT_TRUE(grid.Emplace(1, 5, 2.0f));
  EXPECT_TRUE(grid.Emplace(-2, 4, 4.0f));
  EXPECT_FALSE(grid.Emplace(1, 5, 3.0f)) << "a cell keeps its first value";
  const struct {
    std::int32_t X, Y;
    std::optional<float> Value;
  } cases[] = {{-2, 3, 1.0f},
               {1, 5, 2.0f},
               {-2, 4, 4.0f},
               {0, 4, std::nullopt},
               {-3, 3, std::nullopt},
               {2, 5, std::nullopt},
               {1, 6, std::nullopt},
               {-2, 2, std::nullopt},
               // A column past the right edge would land on the next row's first cell.
               {2, 3, std::nullopt}};
  for (const auto& c : cases) {
    const float* found = grid.Find(c.X, c.Y);
    EXPECT_EQ(found ? std::optional<float>(*found) : std::nullopt, c.Value) << c.X << "," << c.Y;
  }
  // With cells stored row by row, (-3, 4) would fall on the last cell of row 3 and (2, 4) on the
  // first of row 5. The column therefore needs its own bounds check; a check on the flat index
  // alone would let both through.
  for (const auto& [x, y] : {std::pair{-3, 4}, std::pair{2, 4}, std::pair{0, 6}, std::pair{0, 2}})
    EXPECT_FALSE(grid.Emplace(x, y, 9.0f)) << x << "," << y;
  // A default grid has no cells, so even (0, 0) lies outside it.
  EXPECT_FALSE(MapSceneCellGrid<float>().Contains(0, 0));

  // A set gives a held cell its new value and an empty one its first; a cell beyond the rectangle takes none.
  EXPECT_TRUE(grid.Set(1, 5, 3.0f));
  EXPECT_TRUE(grid.Set(0, 4, 5.0f));
  EXPECT_FALSE(grid.Set(2, 3, 9.0f));
  EXPECT_EQ(*grid.Find(1, 5), 3.0f);
  EXPECT_EQ(*grid.Find(0, 4), 5.0f);
  EXPECT_FALSE(grid.Contains(-1, 4)) << "the set beyond the edge reached no cell of the next row";
  grid.clear();
  EXPECT_FALSE(grid.Contains(-2, 3));
}

TEST(MapLevelRules, HangsShopSignsAtLeastTwoUnitsDown) {
  constexpr float u = 1.0f / 128.0f;
  // The bottom is the lower of the given height and -2 units: 8 becomes -2, while -5 is already
  // lower and stays.
  EXPECT_EQ(rules::MountShopSignBottom(8.0f * u, u), -2.0f * u);
  EXPECT_EQ(rules::MountShopSignBottom(-5.0f * u, u), -5.0f * u);
  EXPECT_TRUE(rules::IsMountedShopSignAsset("TTAV.IMG#frame:0"));
  EXPECT_TRUE(rules::IsMountedShopSignAsset("T_TEQ.IMG"));
  // Sign names are matched with their case, unlike tree names.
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
  // A missing binding is no hedge, even when the foliage flag is set.
  EXPECT_FALSE(rules::IsHedgeSurfaceBinding(nullptr, true));
}

// The floor maps in the tests below hold pointers to these descriptors, so a test keeps each
// result in a local that outlives its map.
VuldoNormalizedSurfaceDescriptor FloorAt(std::int32_t x, std::int32_t y, std::string kind,
                                         std::int32_t elevation,
                                         std::optional<std::string> liquid = std::nullopt) {
  VuldoNormalizedSurfaceDescriptor floor;
  floor.SurfaceId = "f";
  floor.X = x;
  floor.Y = y;
  floor.Kind = std::move(kind);
  floor.FloorElevationVuldoUnits = elevation;
  floor.LiquidFamilyId = std::move(liquid);
  return floor;
}

TEST(MapLevelRules, ClosesAChasmOnlyTowardHigherGround) {
  // A dry chasm at -80 (-0.625) with ground at 0 west, another chasm east, lower ground north, nothing south.
  const auto chasm = FloorAt(5, 5, "DryChasm", -80);
  const auto west = FloorAt(4, 5, "Floor", 0);
  // This water shows at -60, above the chasm's -80, yet no wall is expected: a neighbouring chasm
  // is passed over for its kind, not its height.
  const auto east = FloorAt(6, 5, "WetChasm", -80, "WATER");
  const auto north = FloorAt(5, 4, "Floor", -96);
  const MapSceneFloorsByCell floors = {{{5, 5}, &chasm}, {{4, 5}, &west}, {{6, 5}, &east}, {{5, 4}, &north}};
  const auto walls = rules::ResolveChasmWalls(chasm, floors, 1.0f / 128.0f, "DUNGEON");
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(walls[0].Facing, "NegativeX");
  EXPECT_EQ(walls[0].Neighbour, &west);
  EXPECT_EQ(walls[0].Height, 0.625f);
  // The wall runs from -0.625 up to 0, so its centre is at half of that.
  EXPECT_EQ(walls[0].CentreY, -0.3125f);
  EXPECT_EQ(walls[0].Inward, (std::array<float, 3>{1, 0, 0}));
}

TEST(MapLevelRules, LinesAFloorWithAThinWallUnderAHigherWetChasm) {
  // The wet chasm east at -50 shows its water 20 units up, at -30: 20 units above the floor at -50.
  const auto floor = FloorAt(3, 3, "Floor", -50);
  const auto wet = FloorAt(4, 3, "WetChasm", -50, "WATER");
  // This chasm stands higher than the floor too, but it is dry and so calls for no water edge
  // wall.
  const auto dry = FloorAt(3, 4, "DryChasm", 0);
  const MapSceneFloorsByCell floors = {{{3, 3}, &floor}, {{4, 3}, &wet}, {{3, 4}, &dry}};
  const auto walls = rules::ResolveWaterEdgeWalls(floor, floors, 1.0f / 128.0f, "DUNGEON");
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(walls[0].Dx, 1);
  EXPECT_EQ(walls[0].Dy, 0);
  // The wall is 1/4096 thick and lies just inside the cell: its centre is 3.5 - 1/8192, which puts
  // its outer face on the edge at 3.5. In height it spans -50 to -30 units, centred on -40 and
  // 20/128 = 0.15625 tall.
  EXPECT_EQ(walls[0].Position, (std::array<float, 3>{3.4998779296875f, -40.0f / 128.0f, 3.0f}));
  EXPECT_EQ(walls[0].Scale, (std::array<float, 3>{1.0f / 4096.0f, 0.15625f, 1.0f}));
}

TEST(MapLevelRules, StandsAFlatByItsPicturesSizeAndItsOwnOrTheCatalogsCollision) {
  VuldoNormalizedAnchor anchor;
  anchor.SourceRecordId = "TREE3.IMG#flat:0";
  constexpr float u = 1.0f / 128.0f;
  // The anchor has no properties yet, so the catalog's collision flag, passed as true, decides.
  auto placement = rules::ResolveFixturePlacement(anchor, 64, 128, 0, true, u, 1.0f);
  EXPECT_EQ(placement.Width, 0.5f);
  EXPECT_EQ(placement.Height, 1.0f);
  EXPECT_EQ(placement.CentreHeight, 0.5f);
  EXPECT_TRUE(placement.Collides);
  EXPECT_TRUE(placement.TreeTrunk);
  EXPECT_EQ(placement.TrunkRadius, 0.075f);
  // The anchor's own offset wins over the catalog's and lowers the sprite; its bit 0x01 decides collision.
  anchor.SourceYOffsetVuldoUnits = 16;
  anchor.SourceFlatProperties = 0x40;
  placement = rules::ResolveFixturePlacement(anchor, 64, 128, -8, true, u, 1.0f);
  EXPECT_EQ(placement.Height, 1.5f);
  // Bit 0x40 makes the sprite 1.5 high, so its middle is at 0.75, less the anchor's 16/128 =
  // 0.125. The catalog's -8 plays no part.
  EXPECT_EQ(placement.CentreHeight, 0.75f - 0.125f);
  EXPECT_FALSE(placement.Collides);
}

TEST(MapLevelRules, SpansAWallFromItsOwnBottomOrTheLowestChasmBesideIt) {
  constexpr float u = 1.0f / 128.0f;
  const float ceiling = 100.0f * u;
  VuldoNormalizedSurfaceDescriptor wall;
  wall.SurfaceId = "w";
  wall.X = 1;
  wall.Y = 1;
  const MapSceneElevations beside_chasm = {{{2, 1}, -80.0f * u}, {{0, 1}, 0.25f}};
  EXPECT_EQ(rules::ResolveWallSpan(wall, beside_chasm, ceiling, u), (MapSceneSpan{-0.625f, ceiling}));
  // A neighbour above zero does not lift the wall: without a chasm beside it the bottom stays at
  // 0.
  EXPECT_EQ(rules::ResolveWallSpan(wall, {{{2, 1}, 0.25f}}, ceiling, u), (MapSceneSpan{0.0f, ceiling}));
  // An explicit 0 differs from an unset bottom: it overrides the chasm at -0.625.
  wall.VerticalSurfaceBottomVuldoUnits = 0;
  EXPECT_EQ(rules::ResolveWallSpan(wall, beside_chasm, ceiling, u), (MapSceneSpan{0.0f, ceiling}));
  // A bottom equal to the ceiling leaves no height, which is refused rather than built as a flat
  // wall.
  wall.VerticalSurfaceBottomVuldoUnits = 100;
  EXPECT_VULDO_ERROR(rules::ResolveWallSpan(wall, beside_chasm, ceiling, u), ErrorKind::InvalidOperation,
                     "Vertical surface 'w' has no positive source-owned span.");
}

TEST(MapLevelRules, GivesARaisedPlatformAtLeastAFloorsThicknessAndStretchesATableToTheCeiling) {
  constexpr float u = 1.0f / 128.0f;
  VuldoNormalizedSurfaceDescriptor raised;
  raised.SurfaceId = "r";
  EXPECT_VULDO_ERROR(rules::ResolveRaisedSpan(raised, 0.1f, u), ErrorKind::InvalidOperation,
                     "Raised platform 'r' is missing normalized original vertical metrics.");
  raised.OriginalVerticalOffsetVuldoUnits = 40;
  raised.OriginalVerticalSizeVuldoUnits = 2;
  const MapSceneSpan table = rules::ResolveRaisedSpan(raised, 0.1f, u);
  // The bottom is 40/128 = 0.3125. The platform's own 2/128 = 0.015625 is thinner than the floor's
  // 0.1, so 0.1 is used and the top is 0.4125.
  EXPECT_EQ(table, (MapSceneSpan{0.3125f, 0.4125f}));
  // From 0 to the ceiling at 0.78125: 7.8125 box heights, centred 0.390625 - 0.3625 = 0.028125 above its
  // middle.
  const auto [height, centre] = rules::ResolveTableColliderStretch(table, 0.78125f);
  EXPECT_FLOAT_EQ(height, 7.8125f);
  // The centre is in box heights as well: 0.028125 / 0.1 = 0.28125.
  EXPECT_FLOAT_EQ(centre, 0.28125f);
}

TEST(BatchedFloorGeometry, GroupsByMaterialAndWeatherAndRemembersEachTrianglesCell) {
  BatchedFloorMeshBuilder builder;
  const std::size_t grass = builder.RequireMaterial(7, "floor:a");
  // Asking again with the same pair returns the existing group; a change in the second part alone
  // opens a new one.
  EXPECT_EQ(builder.RequireMaterial(7, "floor:a"), grass);
  const std::size_t other = builder.RequireMaterial(7, "floor:b");
  EXPECT_NE(other, grass);
  // The cell must be set before a face is added, since the builder records it for both of the
  // face's triangles.
  builder.CurrentCell = {2, 3};
  builder.AddTop(grass, 2.0f, 0.25f, 3.0f);
  builder.CurrentCell = {4, 3};
  builder.AddSide(other, 4.0f, 3.0f, -0.1f, 0.25f, "PositiveX");
  EXPECT_EQ(builder.Vertices.size(), 8u);
  EXPECT_EQ(builder.Groups[grass].Triangles, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
  // Faces share no vertices, so the second one starts at index 4 and repeats the first one's
  // winding.
  EXPECT_EQ(builder.Groups[other].Triangles, (std::vector<std::uint32_t>{4, 6, 5, 4, 7, 6}));
  EXPECT_EQ(builder.Groups[other].TriangleCells.size(), 2u);
  EXPECT_EQ(builder.Groups[other].TriangleCells[1], (VuldoCoordinateBridgeCellV01{4, 3}));
  // The east side of cell 4 lies on x = 4.5 from the bottom to the top.
  EXPECT_EQ(builder.Vertices[4], (MapScenePoint{4.5f, -0.1f, 2.5f}));
  EXPECT_EQ(builder.Vertices[6], (MapScenePoint{4.5f, 0.25f, 3.5f}));
  // A facing that names no side is an error, not a skipped face.
  EXPECT_VULDO_ERROR(builder.AddSide(grass, 0, 0, 0, 1, "Up"), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
}

}  // namespace
}  // namespace vuldo
