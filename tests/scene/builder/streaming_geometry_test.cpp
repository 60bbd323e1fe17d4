// The geometry plans of streamed wilderness templates, compiled from small templates made in code.
#include "scene/builder/streaming_geometry.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Geometry = VuldoWildernessStreamingGeometryV02;
namespace Compiler = Geometry::GeometryCompiler;
using Geometry::PlanPoint;
using Geometry::SurfaceMaterialKey;

constexpr float kUnit = 1.0f / 128.0f;
constexpr float kCeiling = 100.0f * kUnit;
// Floor texture 2 everywhere, no flats.
constexpr std::int32_t kFloorWord = 0x0200;

struct Template {
  std::vector<std::int32_t> Flor = std::vector<std::int32_t>(4096, kFloorWord);
  std::vector<std::int32_t> Map1 = std::vector<std::int32_t>(4096, 0);
  std::vector<std::int32_t> Map2 = std::vector<std::int32_t>(4096, 0);

  void Set(std::vector<std::int32_t>& plane, int x, int y, std::int32_t word) { plane[y * 64 + x] = word; }

  VuldoWildernessStreamingTemplateSourceV02 Source(std::int32_t id = 7) const {
    VuldoWildernessStreamingTemplateSourceV02 source{.TemplateId = id};
    const std::vector<std::int32_t>* planes[] = {&Flor, &Map1, &Map2};
    for (int i = 0; i < 3; ++i)
      source.Planes.push_back(
          {.PlaneIndex = i, .Width = 64, .Height = 64, .WordCount = 4096, .Words = *planes[i]});
    return source;
  }
};

// Textures 0 "WALL0.IMG" .. 3, texture 4 "TMU.IMG", texture 5 a set frame; the chasm specials; flat 0.
InfMetadata Info(std::int32_t ceiling = 100, std::optional<std::int32_t> flat_properties = std::nullopt) {
  InfMetadata info;
  for (std::int32_t i = 0; i < 4; ++i)
    info.VoxelTextureEntries.push_back({i, "WALL" + std::to_string(i) + ".IMG"});
  info.VoxelTextureEntries.push_back({4, "TMU.IMG"});
  info.VoxelTextureEntries.push_back({5, "ground.set", 3});
  info.SpecialTextureIds = {{"*DRYCHASM", 1}, {"*WETCHASM", 1}, {"*LAVACHASM", 1}};
  info.FlatEntries.push_back({.Index = 0, .Filename = "TREE1.IMG", .SourceFlatProperties = flat_properties});
  info.Ceiling.Height = ceiling;
  return info;
}

Geometry::PresentationSnapshot Snapshot(bool fixture_collider = false) {
  return {.VerticalUnit = kUnit,
          .FloorThickness = 2.0f * kUnit,
          .FloorToCeilingHeight = 0.5f,
          .WallThickness = 1.0f,
          .Fixtures = {{"tree1.img#flat:0", "TREE1.IMG#frame:0", 32, 64, 0, fixture_collider}}};
}

Geometry::TemplateGeometryPlan Compile(const Template& t, const InfMetadata& info = Info(),
                                       const Geometry::PresentationSnapshot& snapshot = Snapshot()) {
  return Compiler::CompileTemplate(t.Source(), info, snapshot, kCeiling);
}

SurfaceMaterialKey Catalog(std::string identity, std::string mode = "OPAQUE") {
  return {"CATALOG", std::move(identity), std::move(mode)};
}

// The key of a closed box's faces.
SurfaceMaterialKey Culled(SurfaceMaterialKey key) {
  key.CullBack = true;
  return key;
}

// Quads are four vertices in a row; the first vertex of every quad that `fits`.
template <typename F>
std::vector<std::size_t> Quads(const std::vector<PlanPoint>& vertices, F fits) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i + 3 < vertices.size(); i += 4)
    if (fits(&vertices[i])) found.push_back(i);
  return found;
}

float MinY(const PlanPoint* q) { return std::min({q[0][1], q[1][1], q[2][1], q[3][1]}); }
float MaxY(const PlanPoint* q) { return std::max({q[0][1], q[1][1], q[2][1], q[3][1]}); }

// One floor quad over the whole template, one collision floor, and a skirt along each edge, its texture
// repeated once a cell; for collision a skirt on each of the 256 edge cells' outer sides. The floor
// is the ground that a far block draws.
TEST(StreamingGeometry, AFlatTemplateIsOneFloorWithAFloorThickSkirtAllRound) {
  const auto plan = Compile(Template{});
  ASSERT_EQ(plan.Parts.size(), 1u);
  EXPECT_EQ(plan.Parts[0].MaterialKey, Catalog("WALL2.IMG#frame:0"));
  // 4 floor vertices and 4 for each skirt: the floor's material draws both faces, so no quad is doubled.
  EXPECT_EQ(plan.Vertices.size(), 4u + 4u * 4u);
  EXPECT_EQ(plan.Normals.size(), plan.Vertices.size());
  EXPECT_EQ(plan.Uvs.size(), plan.Vertices.size());
  EXPECT_EQ(plan.Parts[0].Triangles.size(), 6u + 4u * 6u);
  EXPECT_EQ(plan.GroundVertexCount, 4u);
  EXPECT_EQ(plan.Parts[0].GroundIndexCount, 6u);
  EXPECT_EQ((PlanPoint{-0.5f, 0.0f, -0.5f}), plan.Vertices[0]);
  EXPECT_EQ((PlanPoint{63.5f, 0.0f, 63.5f}), plan.Vertices[2]);
  EXPECT_EQ((Geometry::PlanUv{64.0f, 64.0f}), plan.Uvs[2]);
  const auto skirts =
      Quads(plan.Vertices, [](const PlanPoint* q) { return MinY(q) == -2.0f * kUnit && MaxY(q) == 0.0f; });
  ASSERT_EQ(skirts.size(), 4u);
  // The first skirt, the west edge's, runs from the south corner to the north one as a cell's
  // skirt on that side does.
  EXPECT_EQ(plan.Vertices[skirts[0]], (PlanPoint{-0.5f, -2.0f * kUnit, 63.5f}));
  EXPECT_EQ(plan.Vertices[skirts[0] + 1], (PlanPoint{-0.5f, -2.0f * kUnit, -0.5f}));
  EXPECT_EQ(plan.Uvs[skirts[0] + 2], (Geometry::PlanUv{64.0f, 1.0f}));
  // The floor is two-sided for collision (12 indexes), each skirt too.
  EXPECT_EQ(plan.CollisionVertices.size(), 4u + 256u * 4u);
  EXPECT_EQ(plan.CollisionTriangles.size(), 12u + 256u * 12u);
}

TEST(StreamingGeometry, TopsMatchWithinAMillionthOfTheLarger) {
  const struct {
    float A, B;
    bool Equal;
  } cases[] = {
      {1.0f, 1.0000001f, true}, {0.0f, 0.0000001f, false}, {0.0f, 0.0f, true}, {1.0f, 1.00001f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.B);
    EXPECT_EQ(Compiler::TopsEqual(c.A, c.B), c.Equal);
  }
}

// Columns 0-31 of texture 2 and 32-63 of texture 3 at one height: two visual floors, one collision floor.
TEST(StreamingGeometry, CollisionFloorsMergeAcrossTexturesThatVisualFloorsKeepApart) {
  Template t;
  for (int y = 0; y < 64; ++y)
    for (int x = 32; x < 64; ++x) t.Set(t.Flor, x, y, 0x0300);
  const auto plan = Compile(t);
  const auto floors =
      Quads(plan.Vertices, [](const PlanPoint* q) { return MaxY(q) == 0.0f && MinY(q) == 0.0f; });
  ASSERT_EQ(floors.size(), 2u);
  EXPECT_EQ(plan.Vertices[floors[0] + 2], (PlanPoint{31.5f, 0.0f, 63.5f}));
  EXPECT_EQ(plan.Vertices[floors[1]], (PlanPoint{31.5f, 0.0f, -0.5f}));
  // The north and south edges' skirts part where the texture does; the west and east ones run whole.
  const auto skirts = Quads(plan.Vertices, [](const PlanPoint* q) { return MinY(q) < 0.0f; });
  EXPECT_EQ(skirts.size(), 6u);
  const auto collision_floors =
      Quads(plan.CollisionVertices, [](const PlanPoint* q) { return MaxY(q) == 0.0f && MinY(q) == 0.0f; });
  EXPECT_EQ(collision_floors.size(), 1u);
}

// The water's own floor is 10 classic units down; each of its four floor neighbours steps down to it with
// the neighbour's texture, the front side facing the water.
TEST(StreamingGeometry, AWetChasmGetsTheWaterKeyAndStepsDownFromEachNeighbour) {
  Template t;
  t.Set(t.Flor, 10, 10, 0x0D00);
  const auto plan = Compile(t);
  ASSERT_EQ(plan.Parts.size(), 2u);
  EXPECT_EQ(plan.Parts[1].MaterialKey, (SurfaceMaterialKey{"WATER", "", "OPAQUE"}));
  EXPECT_EQ(plan.Parts[1].Triangles.size(), 6u);
  const auto steps =
      Quads(plan.Vertices, [](const PlanPoint* q) { return MinY(q) == -10.0f * kUnit && MaxY(q) == 0.0f; });
  ASSERT_EQ(steps.size(), 4u);
  const struct {
    float X, Z;
    PlanPoint Normal;
  } fronts[] = {{9.5f, 10.0f, {1, 0, 0}},
                {10.5f, 10.0f, {-1, 0, 0}},
                {10.0f, 9.5f, {0, 0, 1}},
                {10.0f, 10.5f, {0, 0, -1}}};
  for (const auto& front : fronts) {
    SCOPED_TRACE(front.X + front.Z);
    const bool found = std::any_of(steps.begin(), steps.end(), [&](std::size_t i) {
      const float cx = (plan.Vertices[i][0] + plan.Vertices[i + 2][0]) / 2;
      const float cz = (plan.Vertices[i][2] + plan.Vertices[i + 2][2]) / 2;
      return cx == front.X && cz == front.Z && plan.Normals[i] == front.Normal;
    });
    EXPECT_TRUE(found);
  }
  // Every step is drawn with the floor's texture: only the water's own quad is in the water part.
  for (std::size_t i : steps)
    EXPECT_EQ(std::count(plan.Parts[1].Triangles.begin(), plan.Parts[1].Triangles.end(), std::int32_t(i)), 0);
}

// What each MAP1 kind adds beyond the flat template, in visual and collision vertices. A wall or a door
// stands on the floor and so draws no bottom; its collider keeps all six faces.
TEST(StreamingGeometry, EachMapWordKindAddsItsBoxQuadOrNothing) {
  const struct {
    const char* Name;
    std::int32_t Word;
    std::size_t Visual, Collision;
  } cases[] = {
      {"wall", 0x0101, 20, 24},
      {"door", 0xB001, 20, 24},
      {"solid transparent wall", 0x9001, 24, 24},
      {"open transparent wall", 0x9101, 24, 0},
      {"open edge", 0xA001, 4, 0},
      {"solid edge", 0xA101, 4, 4},
      {"diagonal", 0xD001, 4, 4},
      {"raised platform", 0x1211, 24, 24},
      {"flat without fixture", 0x8001, 0, 0},
  };
  const auto flat = Compile(Template{});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Template t;
    t.Set(t.Map1, 20, 20, c.Word);
    const auto plan = Compile(t);
    EXPECT_EQ(plan.Vertices.size() - flat.Vertices.size(), c.Visual);
    EXPECT_EQ(plan.CollisionVertices.size() - flat.CollisionVertices.size(), c.Collision);
  }
}

// Two boxes side by side at cell (20, 20) and its neighbour: the visual vertices that they add to the same
// template without them, and how many quads stand between them on the plane where they meet. Opaque boxes
// that meet draw no face there, and a box draws no bottom on its floor; a box that shows through its holes
// keeps its faces and leaves its neighbour's, as does a lower box beside a taller one.
TEST(StreamingGeometry, TouchingOpaqueBoxesLeaveOutTheFacesBetweenThem) {
  const struct {
    const char* Name;
    std::int32_t First, Second;
    bool AlongZ = false;
    std::int32_t Floor = kFloorWord;
    std::int32_t Upper = 0;
    std::size_t Visual, Between;
  } cases[] = {
      {.Name = "two walls", .First = 0x0101, .Second = 0x0101, .Visual = 32, .Between = 0},
      {.Name = "two walls along z",
       .First = 0x0101,
       .Second = 0x0101,
       .AlongZ = true,
       .Visual = 32,
       .Between = 0},
      {.Name = "a wall and a door", .First = 0x0101, .Second = 0xB001, .Visual = 32, .Between = 0},
      {.Name = "a wall and a transparent wall",
       .First = 0x0101,
       .Second = 0x9001,
       .Visual = 44,
       .Between = 2},
      {.Name = "a raised platform beside a wall",
       .First = 0x1211,
       .Second = 0x0101,
       .Visual = 40,
       .Between = 1},
      {.Name = "a wall in the water",
       .First = 0x0101,
       .Second = 0,
       .Floor = 0x0D00,
       .Visual = 24,
       .Between = 1},
      {.Name = "a wall under an upper storey",
       .First = 0x0101,
       .Second = 0,
       .Upper = 0x0101,
       .Visual = 36,
       .Between = 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Template bare;
    bare.Set(bare.Flor, 20, 20, c.Floor);
    Template t = bare;
    t.Set(t.Map1, 20, 20, c.First);
    t.Set(t.Map1, c.AlongZ ? 20 : 21, c.AlongZ ? 21 : 20, c.Second);
    t.Set(t.Map2, 20, 20, c.Upper);
    const auto plan = Compile(t);
    EXPECT_EQ(plan.Vertices.size() - Compile(bare).Vertices.size(), c.Visual);
    const std::size_t axis = c.AlongZ ? 2 : 0;
    const auto between = Quads(plan.Vertices, [&](const PlanPoint* q) {
      return MinY(q) >= 0.0f && std::all_of(q, q + 4, [&](const PlanPoint& p) { return p[axis] == 20.5f; });
    });
    EXPECT_EQ(between.size(), c.Between);
  }
}

TEST(StreamingGeometry, AWallIsACeilingHighBoxWithOneSidedInwardSides) {
  Template t;
  t.Set(t.Map1, 5, 6, 0x0202);
  const auto plan = Compile(t);
  const auto flat = Compile(Template{});
  const PlanPoint* box = &plan.CollisionVertices[flat.CollisionVertices.size()];
  // The +Z side: (minX, 0, maxZ), (maxX, 0, maxZ), (maxX, top, maxZ), (minX, top, maxZ).
  EXPECT_EQ(box[0], (PlanPoint{4.5f, 0.0f, 6.5f}));
  EXPECT_EQ(box[2], (PlanPoint{5.5f, kCeiling, 6.5f}));
  // Six faces of two triangles each: none of them doubled back.
  EXPECT_EQ(plan.CollisionTriangles.size() - flat.CollisionTriangles.size(), 36u);
  const std::size_t first = flat.CollisionTriangles.size();
  const auto base = static_cast<std::int32_t>(flat.CollisionVertices.size());
  EXPECT_EQ(std::vector<std::int32_t>(plan.CollisionTriangles.begin() + first,
                                      plan.CollisionTriangles.begin() + first + 6),
            (std::vector<std::int32_t>{base, base + 2, base + 1, base, base + 3, base + 2}));
  ASSERT_EQ(plan.Parts.size(), 2u);
  EXPECT_EQ(plan.Parts[0].MaterialKey, Culled(Catalog("WALL1.IMG#frame:0")));
}

// A closed box culls its back faces, so each of its drawn triangles must face out of it: the front of a
// triangle (p0, p1, p2) lies along (p1 - p0) x (p2 - p0), which is the face's outward normal. A raised
// platform stands above its floor and so draws its bottom too.
TEST(StreamingGeometry, EveryDrawnFaceOfAClosedBoxFacesOut) {
  const struct {
    const char* Name;
    std::int32_t Word;
    std::size_t Faces;
  } cases[] = {{"wall", 0x0101, 5}, {"door", 0xB001, 5}, {"raised platform", 0x1211, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Template t;
    t.Set(t.Map1, 20, 20, c.Word);
    const auto plan = Compile(t);
    std::size_t triangles = 0;
    for (const auto& part : plan.Parts) {
      if (!part.MaterialKey.CullBack) continue;
      for (std::size_t i = 0; i + 2 < part.Triangles.size(); i += 3, ++triangles) {
        const PlanPoint& p0 = plan.Vertices[part.Triangles[i]];
        const PlanPoint& p1 = plan.Vertices[part.Triangles[i + 1]];
        const PlanPoint& p2 = plan.Vertices[part.Triangles[i + 2]];
        const PlanPoint u{p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const PlanPoint v{p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        const PlanPoint front{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                              u[0] * v[1] - u[1] * v[0]};
        const PlanPoint& out = plan.Normals[part.Triangles[i]];
        EXPECT_GT(front[0] * out[0] + front[1] * out[1] + front[2] * out[2], 0.0f) << "triangle " << i / 3;
      }
    }
    EXPECT_EQ(triangles, 2 * c.Faces);
  }
}

// Only a closed box culls its back faces. A box that shows through its holes, an open upper storey, an
// edge, a diagonal and the floor are seen from both sides.
TEST(StreamingGeometry, OnlyAClosedBoxCullsItsBackFaces) {
  const struct {
    const char* Name;
    std::int32_t Map1, Map2;
    bool CullBack;
  } cases[] = {
      {"wall", 0x0101, 0, true},
      {"door", 0xB001, 0, true},
      {"raised platform", 0x1211, 0, true},
      {"solid transparent wall", 0x9001, 0, false},
      {"solid edge", 0xA101, 0, false},
      {"diagonal", 0xD001, 0, false},
      {"upper storey", 0, 0x0101, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Template t;
    t.Set(t.Map1, 20, 20, c.Map1);
    t.Set(t.Map2, 20, 20, c.Map2);
    const auto plan = Compile(t);
    ASSERT_GE(plan.Parts.size(), 2u);
    for (const auto& part : plan.Parts)
      EXPECT_EQ(part.MaterialKey.CullBack, part.MaterialKey != Catalog("WALL2.IMG#frame:0") && c.CullBack)
          << part.MaterialKey.TextureIdentity;
  }
}

// A shop sign on an edge that lets the player through hangs in front of the wall and past both ends; the
// same picture on a solid edge stands at its source bottom. Step 0 puts the bottom at -8 classic units.
TEST(StreamingGeometry, AShopSignEdgeHangsInFrontOnlyWhenItDoesNotCollide) {
  const auto flat = Compile(Template{});
  const struct {
    std::int32_t Word;
    PlanPoint A;
  } cases[] = {{0xA005, {20.5625f, -8.0f * kUnit, 20.5f - 0.00390625f}},
               {0xA105, {20.5f, -8.0f * kUnit, 20.5f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Word);
    Template t;
    t.Set(t.Map1, 20, 20, c.Word);
    const auto plan = Compile(t);
    const PlanPoint* quad = &plan.Vertices[flat.Vertices.size()];
    EXPECT_FLOAT_EQ(quad[0][0], c.A[0]);
    EXPECT_FLOAT_EQ(quad[0][1], c.A[1]);
    EXPECT_FLOAT_EQ(quad[0][2], c.A[2]);
    EXPECT_FLOAT_EQ(quad[2][1], c.A[1] + kCeiling);
    EXPECT_EQ(plan.Parts[0].MaterialKey, Catalog("TMU.IMG#frame:0", "INDEX_0_BINARY_CUTOUT"));
  }
}

// A flat in a FLOR word: scaled by its properties (0x04 before 0x40), colliding by bit 0x01 or, without
// properties, by the fixture's default. The fixture's sprite is 32 x 64 pixels.
TEST(StreamingGeometry, AFlatIsACrossedBillboardScaledAndSolidByItsProperties) {
  const auto flat = Compile(Template{});
  const struct {
    std::optional<std::int32_t> Properties;
    bool FixtureCollider;
    float Scale;
    bool Collides;
  } cases[] = {{0x44, true, 3.0f, false},
               {0x40, false, 1.5f, false},
               {0x01, false, 1.0f, true},
               {std::nullopt, true, 1.0f, true},
               {std::nullopt, false, 1.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Scale);
    Template t;
    t.Set(t.Flor, 30, 40, kFloorWord | 1);
    const auto plan = Compile(t, Info(100, c.Properties), Snapshot(c.FixtureCollider));
    ASSERT_EQ(plan.Vertices.size() - flat.Vertices.size(), 8u);
    // A fixture is no part of the ground.
    EXPECT_EQ(plan.GroundVertexCount, 4u);
    const PlanPoint* quad = &plan.Vertices[flat.Vertices.size()];
    EXPECT_FLOAT_EQ(quad[1][0] - quad[0][0], 32.0f * kUnit * c.Scale);
    EXPECT_FLOAT_EQ(quad[2][1] - quad[0][1], 64.0f * kUnit * c.Scale);
    EXPECT_EQ(plan.CollisionVertices.size() - flat.CollisionVertices.size(), c.Collides ? 24u : 0u);
    EXPECT_EQ(plan.Parts[0].MaterialKey, Catalog("TREE1.IMG#frame:0", "INDEX_0_BINARY_CUTOUT"));
  }
}

// A part tells where each of its crossed billboards begins: twelve indexes, the quad along x (on the cell's
// own z) before the quad along z (on its own x), in the order of the cells.
TEST(StreamingGeometry, APartTellsWhereEachCrossedBillboardBegins) {
  Template t;
  const std::int32_t columns[] = {30, 31, 33};
  for (const std::int32_t x : columns) t.Set(t.Flor, x, 40, kFloorWord | 1);
  const auto plan = Compile(t);
  ASSERT_EQ(plan.Parts.size(), 2u);
  const Geometry::VisualPartPlan& trees = plan.Parts[0];
  ASSERT_EQ(trees.MaterialKey, Catalog("TREE1.IMG#frame:0", "INDEX_0_BINARY_CUTOUT"));
  ASSERT_EQ(trees.CrossedBillboards, (std::vector<std::int32_t>{0, 12, 24}));
  for (std::size_t b = 0; b < 3; ++b) {
    SCOPED_TRACE(b);
    const auto begin = static_cast<std::size_t>(trees.CrossedBillboards[b]);
    for (std::size_t i = 0; i < 12; ++i) {
      const PlanPoint& p = plan.Vertices[static_cast<std::size_t>(trees.Triangles[begin + i])];
      if (i < 6)
        EXPECT_EQ(p[2], 40.0f);
      else
        EXPECT_EQ(p[0], static_cast<float>(columns[b]));
    }
  }
  EXPECT_TRUE(plan.Parts[1].CrossedBillboards.empty());
}

TEST(StreamingGeometry, AnUpperWallWordWithBits7And15StacksFourOpenBoxesWithoutCollision) {
  const auto flat = Compile(Template{});
  Template t;
  t.Set(t.Map2, 3, 3, 0x8081);
  const auto plan = Compile(t);
  EXPECT_EQ(plan.Vertices.size() - flat.Vertices.size(), 4u * 4u * 4u);
  EXPECT_EQ(plan.CollisionVertices.size(), flat.CollisionVertices.size());
  const PlanPoint* first = &plan.Vertices[flat.Vertices.size()];
  const PlanPoint* last = &plan.Vertices[plan.Vertices.size() - 4];
  EXPECT_FLOAT_EQ(MinY(first), kCeiling);
  EXPECT_FLOAT_EQ(MaxY(last), 5.0f * kCeiling);
}

TEST(StreamingGeometry, PartsAreOrderedByKindThenTextureIdentity) {
  Template t;
  t.Set(t.Flor, 1, 1, 0x0D00);
  t.Set(t.Flor, 3, 1, 0x0C00);
  t.Set(t.Flor, 5, 1, 0x0500);
  t.Set(t.Flor, 7, 1, 0x0000);
  const auto plan = Compile(t);
  std::vector<SurfaceMaterialKey> keys;
  for (const auto& part : plan.Parts) keys.push_back(part.MaterialKey);
  EXPECT_EQ(keys, (std::vector<SurfaceMaterialKey>{Catalog("GROUND.SET#frame:3"),
                                                   Catalog("WALL0.IMG#frame:0"),
                                                   Catalog("WALL2.IMG#frame:0"),
                                                   {"DRY_CHASM", "", "OPAQUE"},
                                                   {"WATER", "", "OPAQUE"}}));
}

// The climate's ceiling of 0 gives the profile's; templates come out in ascending id with the generation.
TEST(StreamingGeometry, CompilesEveryTemplateInIdOrderWithTheClimatesOrTheFallbackCeiling) {
  Template t;
  t.Set(t.Map1, 8, 8, 0x0101);
  const struct {
    std::int32_t Ceiling;
    float Top;
  } cases[] = {{100, kCeiling}, {0, 0.5f}, {50, 50.0f * kUnit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ceiling);
    VuldoWildernessStreamingSourceV02 source;
    source.ClimateInfo = Info(c.Ceiling);
    source.Composition.Templates = {t.Source(9), t.Source(2)};
    const auto catalog = Compiler::Compile(41, source, Snapshot());
    EXPECT_EQ(catalog.Generation, 41);
    ASSERT_EQ(catalog.Templates.size(), 2u);
    EXPECT_EQ(catalog.Templates[0].TemplateId, 2);
    EXPECT_EQ(catalog.Templates[1].TemplateId, 9);
    const auto& vertices = catalog.Templates[0].CollisionVertices;
    const auto highest = std::max_element(vertices.begin(), vertices.end(),
                                          [](const PlanPoint& a, const PlanPoint& b) { return a[1] < b[1]; });
    EXPECT_FLOAT_EQ((*highest)[1], c.Top);
  }
}

TEST(StreamingGeometry, ATemplateThatCannotBeDrawnFailsTheCompile) {
  Template unresolved;
  unresolved.Set(unresolved.Map1, 1, 1, 0x2828);
  auto two_planes = Template{}.Source();
  two_planes.Planes.pop_back();
  auto doubled = Template{}.Source();
  doubled.Planes[2].PlaneIndex = 1;
  auto short_plane = Template{}.Source();
  short_plane.Planes[1].Words.resize(4000);
  const struct {
    const char* Name;
    VuldoWildernessStreamingTemplateSourceV02 Source;
    ErrorKind Kind;
    const char* Message;
  } cases[] = {
      {"two planes", two_planes, ErrorKind::InvalidOperation,
       "WILDERNESS_STREAMING_TEMPLATE_PLANE_COUNT_INVALID"},
      {"doubled", doubled, ErrorKind::InvalidOperation,
       "WILDERNESS_STREAMING_TEMPLATE_PLANE_INDEX_INVALID:7"},
      {"short", short_plane, ErrorKind::InvalidData,
       "WILDERNESS_STREAMING_TEMPLATE_PLANE_WORD_COUNT_INVALID:7"},
      {"texture", unresolved.Source(), ErrorKind::InvalidOperation,
       "WILDERNESS_STREAMING_TEXTURE_REFERENCE_UNRESOLVED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_VULDO_ERROR(Compiler::CompileTemplate(c.Source, Info(), Snapshot(), kCeiling), c.Kind, c.Message);
  }
}

}  // namespace
}  // namespace vuldo
