// The geometry plans of streamed wilderness templates, compiled from small templates made in code.
#include "scene/builder/streaming_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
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

std::size_t TriangleCount(const Geometry::TemplateGeometryPlan& plan) {
  std::size_t count = 0;
  for (const auto& part : plan.Parts) count += part.Triangles.size() / 3;
  return count;
}

// The triangles whose corners all lie on the plane where coordinate `axis` is `at`, none below the ground.
std::size_t TrianglesOnPlane(const Geometry::TemplateGeometryPlan& plan, std::size_t axis, float at) {
  std::size_t count = 0;
  for (const auto& part : plan.Parts)
    for (std::size_t i = 0; i + 2 < part.Triangles.size(); i += 3) {
      bool on = true;
      for (std::size_t k = 0; k < 3; ++k) {
        const PlanPoint& p = plan.Vertices[static_cast<std::size_t>(part.Triangles[i + k])];
        on = on && p[axis] == at && p[1] >= 0.0f;
      }
      count += on ? 1 : 0;
    }
  return count;
}

// The area of the boxes' faces that face sideways, or up and down, without the floor's part.
float BoxArea(const Geometry::TemplateGeometryPlan& plan, bool sides) {
  float area = 0.0f;
  for (const auto& part : plan.Parts) {
    if (part.MaterialKey.TextureIdentity == "WALL2.IMG#frame:0") continue;
    for (std::size_t i = 0; i + 2 < part.Triangles.size(); i += 3) {
      const PlanPoint& a = plan.Vertices[static_cast<std::size_t>(part.Triangles[i])];
      const PlanPoint& b = plan.Vertices[static_cast<std::size_t>(part.Triangles[i + 1])];
      const PlanPoint& c = plan.Vertices[static_cast<std::size_t>(part.Triangles[i + 2])];
      const PlanPoint u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      const PlanPoint n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      if ((n[1] == 0.0f) == sides) area += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2.0f;
    }
  }
  return area;
}

// The picture's coordinates at `p` within the triangle of `corners`, if it holds `p`.
std::optional<Geometry::PlanUv> UvAt(const Geometry::TemplateGeometryPlan& plan,
                                     const std::array<std::size_t, 3>& corners, const PlanPoint& p) {
  const PlanPoint& a = plan.Vertices[corners[0]];
  const PlanPoint& b = plan.Vertices[corners[1]];
  const PlanPoint& c = plan.Vertices[corners[2]];
  const auto sub = [](const PlanPoint& q, const PlanPoint& r) {
    return PlanPoint{q[0] - r[0], q[1] - r[1], q[2] - r[2]};
  };
  const auto dot = [](const PlanPoint& q, const PlanPoint& r) {
    return q[0] * r[0] + q[1] * r[1] + q[2] * r[2];
  };
  const PlanPoint v0 = sub(b, a), v1 = sub(c, a), v2 = sub(p, a);
  const float d00 = dot(v0, v0), d01 = dot(v0, v1), d11 = dot(v1, v1), d20 = dot(v2, v0), d21 = dot(v2, v1);
  const float denominator = d00 * d11 - d01 * d01;
  const PlanPoint n{v0[1] * v1[2] - v0[2] * v1[1], v0[2] * v1[0] - v0[0] * v1[2],
                    v0[0] * v1[1] - v0[1] * v1[0]};
  if (denominator == 0.0f || std::fabs(dot(v2, n)) > 1e-5f) return std::nullopt;
  const float s = (d11 * d20 - d01 * d21) / denominator, r = (d00 * d21 - d01 * d20) / denominator;
  if (s < -1e-4f || r < -1e-4f || s + r > 1.0f + 1e-4f) return std::nullopt;
  const Geometry::PlanUv& ua = plan.Uvs[corners[0]];
  const Geometry::PlanUv& ub = plan.Uvs[corners[1]];
  const Geometry::PlanUv& uc = plan.Uvs[corners[2]];
  return Geometry::PlanUv{ua[0] + s * (ub[0] - ua[0]) + r * (uc[0] - ua[0]),
                          ua[1] + s * (ub[1] - ua[1]) + r * (uc[1] - ua[1])};
}

// The same, in whichever triangle of the plan faces along `normal` and holds `p`.
std::optional<Geometry::PlanUv> UvAt(const Geometry::TemplateGeometryPlan& plan, const PlanPoint& normal,
                                     const PlanPoint& p) {
  for (const auto& part : plan.Parts)
    for (std::size_t i = 0; i + 2 < part.Triangles.size(); i += 3) {
      const std::array<std::size_t, 3> corners{static_cast<std::size_t>(part.Triangles[i]),
                                               static_cast<std::size_t>(part.Triangles[i + 1]),
                                               static_cast<std::size_t>(part.Triangles[i + 2])};
      if (plan.Normals[corners[0]] != normal) continue;
      if (const auto uv = UvAt(plan, corners, p)) return uv;
    }
  return std::nullopt;
}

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

// Two boxes side by side at cell (20, 20) and its neighbour: the triangles that they add to the same
// template without them, and how many stand between them on the plane where they meet. Opaque boxes that
// meet draw no face there, and a box draws no bottom on its floor; a box that shows through its holes keeps
// its faces and leaves its neighbour's, as does a lower box beside a taller one.
TEST(StreamingGeometry, TouchingOpaqueBoxesLeaveOutTheFacesBetweenThem) {
  const struct {
    const char* Name;
    std::int32_t First, Second;
    bool AlongZ = false;
    std::int32_t Floor = kFloorWord;
    std::int32_t Upper = 0;
    std::size_t Added, Between;
  } cases[] = {
      {.Name = "two walls", .First = 0x0101, .Second = 0x0101, .Added = 10, .Between = 0},
      {.Name = "two walls along z",
       .First = 0x0101,
       .Second = 0x0101,
       .AlongZ = true,
       .Added = 10,
       .Between = 0},
      {.Name = "a wall and a door", .First = 0x0101, .Second = 0xB001, .Added = 10, .Between = 0},
      {.Name = "a wall and a transparent wall", .First = 0x0101, .Second = 0x9001, .Added = 22, .Between = 4},
      {.Name = "a raised platform beside a wall",
       .First = 0x1211,
       .Second = 0x0101,
       .Added = 30,
       .Between = 8},
      {.Name = "a wall in the water",
       .First = 0x0101,
       .Second = 0,
       .Floor = 0x0D00,
       .Added = 12,
       .Between = 2},
      {.Name = "a wall under an upper storey",
       .First = 0x0101,
       .Second = 0,
       .Upper = 0x0101,
       .Added = 18,
       .Between = 4},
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
    EXPECT_EQ(TriangleCount(plan) - TriangleCount(Compile(bare)), c.Added);
    EXPECT_EQ(TrianglesOnPlane(plan, c.AlongZ ? 2 : 0, 20.5f), c.Between);
  }
}

// Closed boxes side by side draw each plane of their faces as one face where one material and one height
// run on: a row of walls is drawn as one long box. The faces cover what the cells' own faces would: the
// tops of the cells and each side a wall shows, a ceiling high.
TEST(StreamingGeometry, ClosedBoxesInARowOrABlockDrawAsOneBox) {
  const struct {
    const char* Name;
    int X0, Y0, W, H;
    // Two words split the shape at its middle column when the second is not 0.
    std::int32_t Word, Second = 0;
    std::size_t Triangles;
    float Sides;
  } cases[] = {
      {"a row of ten walls", 10, 20, 10, 1, 0x0101, 0, 10, 22.0f},
      {"a column of ten walls", 20, 10, 1, 10, 0x0101, 0, 10, 22.0f},
      {"a block of 4 x 3 walls", 10, 10, 4, 3, 0x0101, 0, 10, 14.0f},
      {"a row of two textures", 10, 20, 6, 1, 0x0101, 0x0202, 16, 14.0f},
  };
  const auto bare = Compile(Template{});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Template t;
    for (int y = c.Y0; y < c.Y0 + c.H; ++y)
      for (int x = c.X0; x < c.X0 + c.W; ++x)
        t.Set(t.Map1, x, y, c.Second != 0 && x >= c.X0 + c.W / 2 ? c.Second : c.Word);
    const auto plan = Compile(t);
    EXPECT_EQ(TriangleCount(plan) - TriangleCount(bare), c.Triangles);

    EXPECT_NEAR(BoxArea(plan, false), static_cast<float>(c.W * c.H), 1e-4f);
    EXPECT_NEAR(BoxArea(plan, true), c.Sides * kCeiling, 1e-4f);
  }
}

// A farm's hedge with a gap, a house with a door and an upper storey over part of it, and a raised platform
// against its wall. Where a face's corner lies on another's side, that side has a vertex there, so that no
// crack opens between them. And each face shows the picture as a cell's own face does, repeated once a
// cell: its coordinates differ from those of the lone box's face at the same place in its cell by whole
// repeats. The platform stands apart from the walls and is left out of that.
TEST(StreamingGeometry, MergedFacesMeetCornerToCornerAndRepeatThePictureOnceACell) {
  Template t;
  for (int x = 5; x < 17; ++x)
    for (int y = 5; y < 13; ++y)
      if ((x == 5 || x == 16 || y == 5 || y == 12) && x != 10) t.Set(t.Map1, x, y, 0x0202);
  for (int x = 30; x < 36; ++x)
    for (int y = 30; y < 34; ++y) {
      t.Set(t.Map1, x, y, 0x0101);
      if (x < 33) t.Set(t.Map2, x, y, 0x0101);
    }
  t.Set(t.Map1, 32, 33, 0xB001);
  t.Set(t.Map1, 36, 31, 0x1211);
  const auto plan = Compile(t);

  struct Triangle {
    std::array<std::size_t, 3> Corners;
  };
  std::vector<Triangle> boxes;
  for (const auto& part : plan.Parts)
    if (part.MaterialKey != Catalog("WALL2.IMG#frame:0"))
      for (std::size_t i = 0; i + 2 < part.Triangles.size(); i += 3)
        boxes.push_back(
            {{static_cast<std::size_t>(part.Triangles[i]), static_cast<std::size_t>(part.Triangles[i + 1]),
              static_cast<std::size_t>(part.Triangles[i + 2])}});
  ASSERT_FALSE(boxes.empty());
  // Whether p lies on the line through a and b, and strictly between them.
  const auto on_line = [](const PlanPoint& p, const PlanPoint& a, const PlanPoint& b, bool between) {
    const PlanPoint ab{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, ap{p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const PlanPoint cross{ab[1] * ap[2] - ab[2] * ap[1], ab[2] * ap[0] - ab[0] * ap[2],
                          ab[0] * ap[1] - ab[1] * ap[0]};
    const float along = ab[0] * ap[0] + ab[1] * ap[1] + ab[2] * ap[2];
    const float length = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    return std::fabs(cross[0]) + std::fabs(cross[1]) + std::fabs(cross[2]) < 1e-6f &&
           (!between || (along > 1e-6f && along < length - 1e-6f));
  };
  // A crack may open where one face's side runs along another's and a corner of the other lies inside it.
  // A side shared by two triangles of one face lies inside that face, where nothing meets it but what
  // stands on it.
  const auto shared = [&](const Triangle& triangle, std::size_t k) {
    const PlanPoint& a = plan.Vertices[triangle.Corners[k]];
    const PlanPoint& b = plan.Vertices[triangle.Corners[(k + 1) % 3]];
    for (const Triangle& other : boxes) {
      if (plan.Normals[other.Corners[0]] != plan.Normals[triangle.Corners[0]]) continue;
      for (std::size_t j = 0; j < 3; ++j)
        if (plan.Vertices[other.Corners[j]] == b && plan.Vertices[other.Corners[(j + 1) % 3]] == a)
          return true;
    }
    return false;
  };
  std::size_t cracks = 0;
  for (const Triangle& triangle : boxes)
    for (std::size_t k = 0; k < 3; ++k) {
      if (shared(triangle, k)) continue;
      const PlanPoint& a = plan.Vertices[triangle.Corners[k]];
      const PlanPoint& b = plan.Vertices[triangle.Corners[(k + 1) % 3]];
      for (const Triangle& other : boxes)
        for (std::size_t j = 0; j < 3; ++j) {
          const PlanPoint& p = plan.Vertices[other.Corners[j]];
          const PlanPoint& q = plan.Vertices[other.Corners[(j + 1) % 3]];
          const PlanPoint& r = plan.Vertices[other.Corners[(j + 2) % 3]];
          if (on_line(p, a, b, true) && (on_line(q, a, b, false) || on_line(r, a, b, false))) ++cracks;
        }
    }
  EXPECT_EQ(cracks, 0u);

  // A wall that shows through its holes, alone at (20, 20), draws each face of its box on its own, with a
  // cell's own picture coordinates.
  Template one;
  one.Set(one.Map1, 20, 20, 0x9001);
  const auto lone = Compile(one);
  std::size_t checked = 0;
  for (const Triangle& triangle : boxes) {
    const PlanPoint& normal = plan.Normals[triangle.Corners[0]];
    PlanPoint centre{0, 0, 0};
    for (const std::size_t corner : triangle.Corners)
      for (std::size_t i = 0; i < 3; ++i) centre[i] += plan.Vertices[corner][i] / 3.0f;
    // The cell whose face holds the centre; the upper storey stands on MAP2 and keeps its own faces.
    const int x = static_cast<int>(std::lround(centre[0] - 0.5f * normal[0]));
    const int y = static_cast<int>(std::lround(centre[2] - 0.5f * normal[2]));
    if (centre[1] > kCeiling + 1e-4f || t.Map1[y * 64 + x] == 0x1211) continue;
    const PlanPoint moved{centre[0] + static_cast<float>(20 - x), centre[1],
                          centre[2] + static_cast<float>(20 - y)};
    const std::optional<Geometry::PlanUv> own = UvAt(plan, triangle.Corners, centre);
    const std::optional<Geometry::PlanUv> cell = UvAt(lone, normal, moved);
    ASSERT_TRUE(own.has_value());
    ASSERT_TRUE(cell.has_value()) << x << "," << y;
    for (std::size_t i = 0; i < 2; ++i) {
      const float repeats = (*own)[i] - (*cell)[i];
      EXPECT_NEAR(repeats, std::round(repeats), 1e-2f) << "cell " << x << "," << y;
    }
    ++checked;
  }
  EXPECT_GT(checked, 20u);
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
