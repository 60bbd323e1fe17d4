// The streamed wilderness on a small source made in code: contract, compile, binding, matrices, collision
// proxies and materials.
#include "scene/builder/wilderness_streaming.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/workers/worker_pool.h"
#include "engine/collision/body.h"
#include "engine/collision/collider.h"
#include "engine/render/graphics.h"
#include "engine/render/scene_drawing.h"
#include "engine/render/shader.h"
#include "maps/model/map_ids.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"
#include "support/log_capture.h"

namespace vuldo {
namespace {

using engine::Vec3;
using Runtime = VuldoWildernessStreamingRuntimeV02;

constexpr std::string_view kLocation = "VULDO-LOCATION-P01-S02";
// Texture 2 is grass, texture 1 a wall.
constexpr std::int32_t kGrass = 0x0200;
constexpr std::int32_t kWall = 0x0202;

std::string Window(std::int32_t bx, std::int32_t by, std::string_view location = kLocation) {
  return VuldoWildernessProductRuntimeV01::BuildMapId(location, bx, by);
}

VuldoWildernessStreamingTemplateSourceV02 FlatTemplate(std::int32_t id, bool with_wall,
                                                       bool with_tree = false) {
  VuldoWildernessStreamingTemplateSourceV02 source{.TemplateId = id};
  for (std::int32_t plane = 0; plane < 3; ++plane) {
    std::vector<std::int32_t> words(4096, plane == 0 ? kGrass : 0);
    // A wall in the middle of cell row 10, columns 10 to 12.
    if (plane == 1 && with_wall)
      for (int x = 10; x <= 12; ++x) words[10 * 64 + x] = kWall;
    // A tree, the first flat, in cell 30, 40.
    if (plane == 0 && with_tree) words[40 * 64 + 30] = kGrass | 1;
    source.Planes.push_back(
        {.PlaneIndex = plane, .Width = 64, .Height = 64, .WordCount = 4096, .Words = words});
  }
  return source;
}

// 70 flat grass templates, template 5 with a wall and template 6 with a tree; every block of the grid is
// `grid(index)`.
std::shared_ptr<VuldoWildernessStreamingSourceV02> Source(
    std::string_view location = kLocation,
    const std::function<std::int32_t(std::int32_t)>& grid = [](std::int32_t) { return 5; }) {
  auto source = std::make_shared<VuldoWildernessStreamingSourceV02>();
  source->LocationId = std::string(location);
  source->Composition.Result = "PASS";
  for (std::int32_t i = 0; i < 4096; ++i) source->Composition.TemplateGrid.TemplateIds.push_back(grid(i));
  for (std::int32_t id = 70; id >= 1; --id)
    source->Composition.Templates.push_back(FlatTemplate(id, id == 5, id == 6));
  for (std::int32_t i = 0; i < 3; ++i)
    source->ClimateInfo.VoxelTextureEntries.push_back(
        {i, i == 2 ? "NGRASS.IMG" : "WALL" + std::to_string(i) + ".IMG"});
  source->ClimateInfo.FlatEntries.push_back({.Index = 0, .Filename = "TREE1.IMG"});
  return source;
}

class StreamingTest : public testing::SceneTest {
 protected:
  StreamingTest() {
    VuldoClassicShadersV01::Register(shaders);
    auto catalog = std::make_shared<VuldoPresentationAssetCatalogV01>();
    catalog->UvStableBoxMesh = engine::Mesh::UnitCube();
    catalog->TwoSidedDoorPlaneMesh = engine::Mesh::UnitQuad();
    catalog->WaterMaterial = Material("water");
    catalog->DryChasmMaterial = Material("dry");
    std::vector<VuldoPresentationMaterialEntryV01> entries;
    for (const char* identity :
         {"NGRASS.IMG#frame:0", "RGRASS.IMG#frame:0", "SGRASS.IMG#frame:0", "WALL1.IMG#frame:0"})
      entries.push_back({.TextureIdentity = identity, .Material = Material(identity)});
    entries.push_back({.TextureIdentity = "TREE1.IMG#frame:0",
                       .TransparencyMode = "INDEX_0_BINARY_CUTOUT",
                       .Material = Material("TREE1.IMG#frame:0")});
    catalog->SetMaterials(std::move(entries));
    catalog->Fixtures.push_back({.SourceRecordPrefix = "tree1.img#flat:0",
                                 .TextureIdentity = "TREE1.IMG#frame:0",
                                 .WidthPixels = 96,
                                 .HeightPixels = 256});
    assets = catalog;
  }

  std::shared_ptr<engine::Material> Material(std::string name) {
    return std::make_shared<engine::Material>(shaders.Require(VuldoClassicShaderNamesV01::Opaque),
                                              std::move(name));
  }

  // Frames until the compile is collected and every plan adopted.
  void Settle() {
    for (int i = 0; i < 4; ++i) {
      pool.WaitIdle();
      Frame();
    }
  }

  Runtime& Configured(std::shared_ptr<const VuldoWildernessStreamingSourceV02> source = Source()) {
    runtime.Configure(std::move(source), assets, profile);
    Settle();
    return runtime;
  }

  WorkerPool pool{1};
  engine::ShaderLibrary shaders;
  std::shared_ptr<const VuldoPresentationAssetCatalogV01> assets;
  std::shared_ptr<const VuldoMapPresentationProfileV01> profile = BuildPresentationProfile();
  engine::Node& host = scene.CreateNode("loader");
  Runtime& runtime = host.AddComponent<Runtime>(pool);
  engine::Node& map_root = scene.CreateNode("GENERATED__window");
};

TEST_F(StreamingTest, AdoptsAllSeventyTemplatesAndPasses) {
  EXPECT_EQ(runtime.Result, "NOT_CONFIGURED");
  runtime.Configure(Source(), assets, profile);
  EXPECT_EQ(runtime.Result, "COMPILING_GEOMETRY");
  EXPECT_EQ(runtime.LocationId, kLocation);
  Settle();
  EXPECT_EQ(runtime.Result, "PASS");
  EXPECT_TRUE(runtime.ContinuousCoverageReady());
  ASSERT_EQ(runtime.Templates().size(), 70u);
  // The flat template's floor and its skirts: one submesh of grass.
  const Runtime::RuntimeTemplate& flat = runtime.Templates().at(1);
  EXPECT_EQ(flat.MaterialKeys,
            (std::vector<Runtime::SurfaceMaterialKey>{{"CATALOG", "NGRASS.IMG#frame:0", "OPAQUE"}}));
  EXPECT_EQ(flat.VisualMesh->SubmeshCount(), 1u);
  EXPECT_EQ(runtime.Templates().at(5).VisualMesh->SubmeshCount(), 2u);
}

TEST_F(StreamingTest, RefusesABrokenSourceOrCatalogAndKeepsWhatItHad) {
  Configured();
  auto short_source = Source("VULDO-LOCATION-P02-S00");
  short_source->Composition.Templates.pop_back();
  auto other_runtime = Source("VULDO-LOCATION-P02-S00");
  other_runtime->RuntimeId = "VULDO_WILDERNESS_STREAMING_RUNTIME_V01";
  auto no_chasm = std::make_shared<VuldoPresentationAssetCatalogV01>();
  no_chasm->UvStableBoxMesh = assets->UvStableBoxMesh;
  no_chasm->TwoSidedDoorPlaneMesh = assets->TwoSidedDoorPlaneMesh;
  no_chasm->WaterMaterial = assets->WaterMaterial;
  auto odd_profile = std::make_shared<VuldoMapPresentationProfileV01>();
  odd_profile->ProfileId = "ANOTHER_PROFILE";

  try {
    runtime.Configure(nullptr, nullptr, nullptr);
    ADD_FAILURE() << "accepted no source";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Argument);
    EXPECT_EQ(e.Parameter(), "streamingSource");
  }
  EXPECT_VULDO_ERROR(runtime.Configure(short_source, assets, profile), ErrorKind::InvalidOperation,
                     "WILDERNESS_STREAMING_SOURCE_CONTRACT_INVALID");
  EXPECT_VULDO_ERROR(runtime.Configure(other_runtime, assets, profile), ErrorKind::InvalidOperation,
                     "WILDERNESS_STREAMING_SOURCE_CONTRACT_INVALID");
  EXPECT_VULDO_ERROR(runtime.Configure(Source("VULDO-LOCATION-P02-S00"), no_chasm, profile),
                     ErrorKind::InvalidOperation, "WILDERNESS_STREAMING_PRESENTATION_ASSETS_INCOMPLETE");
  EXPECT_THROW(runtime.Configure(Source("VULDO-LOCATION-P02-S00"), assets, odd_profile), Error);
  EXPECT_EQ(runtime.Result, "PASS");
  EXPECT_EQ(runtime.LocationId, kLocation);
  EXPECT_EQ(runtime.PreparedTemplateCount, 70);
  EXPECT_EQ(runtime.GeometryGeneration(), 1);
}

// Only the compile of the second call is adopted: the first source's wall never appears.
TEST_F(StreamingTest, TwoConfiguresInOneFrameAdoptOnlyTheSecondsPlan) {
  auto first = Source("VULDO-LOCATION-P02-S00");
  first->Composition.Templates[65] = FlatTemplate(5, false);
  runtime.Configure(first, assets, profile);
  runtime.Configure(Source(), assets, profile);
  EXPECT_EQ(runtime.GeometryGeneration(), 2);
  Settle();
  EXPECT_EQ(runtime.Result, "PASS");
  EXPECT_EQ(runtime.LocationId, kLocation);
  EXPECT_EQ(runtime.Templates().at(5).VisualMesh->SubmeshCount(), 2u);
}

TEST_F(StreamingTest, AFailedCompileAdoptsNothingAndDrawsNothing) {
  testing::LogCapture log;
  auto source = Source();
  source->Composition.Templates[3].Planes.pop_back();
  Configured(source);
  EXPECT_EQ(runtime.Result, "FAILED:WILDERNESS_STREAMING_TEMPLATE_PLANE_COUNT_INVALID");
  EXPECT_EQ(runtime.GeometryFailureCount, 1);
  EXPECT_FALSE(runtime.ContinuousCoverageReady());
  EXPECT_THAT(log.Messages(), ::testing::Contains(::testing::HasSubstr(
                                  "WILDERNESS_STREAMING_GEOMETRY_FAILED:invalid-operation: "
                                  "WILDERNESS_STREAMING_TEMPLATE_PLANE_COUNT_INVALID")));
  runtime.BindActiveWindow(Window(31, 30), {10, 10}, &map_root);
  Frame();
  EXPECT_EQ(runtime.VisibleBlockCount, 0);
  EXPECT_EQ(runtime.CollisionProxyCount, 0);
}

TEST_F(StreamingTest, PutsThePlayerInTheBlockUnderHisPoint) {
  Configured();
  const struct {
    VuldoPoint2 Point;
    std::int32_t Bx, By, X, Y;
  } cases[] = {{{-1, 9000}, 10, 20, 9, 21}, {{0, 0}, 10, 20, 10, 20}, {{16384, -8193}, 3, 40, 5, 38}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.X * 100 + c.Y);
    runtime.BindActiveWindow(Window(c.Bx, c.By), c.Point, &map_root);
    EXPECT_EQ(runtime.PlayerBlockX(), c.X);
    EXPECT_EQ(runtime.PlayerBlockY(), c.Y);
  }
}

// In the corner of the grid: blocks 0 to 32 on each axis but the window's four, and 3 x 3 but those four
// for collision.
TEST_F(StreamingTest, StreamsTheBlocksAroundThePlayerButNotTheWindowsOwn) {
  Configured();
  map_root.SetPosition({100.0f, 0.0f, 200.0f});
  runtime.BindActiveWindow(Window(0, 0), {0, 0}, &map_root);
  Frame();
  EXPECT_EQ(runtime.VisibleBlockCount, 33 * 33 - 4);
  ASSERT_EQ(runtime.MatricesByTemplate().at(5).size(), 2u);
  EXPECT_EQ(runtime.MatricesByTemplate().at(5)[0].size(), 1023u);
  // The first block in the scan is (2, 0), 128 cells east of the window's corner.
  const engine::Mat4& first = runtime.MatricesByTemplate().at(5)[0][0];
  EXPECT_EQ(Vec3(first[3]), Vec3(228.0f, 0.0f, 200.0f));
  EXPECT_EQ(runtime.CollisionProxyCount, 5);
  engine::Node* root = runtime.CollisionRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), Runtime::CollisionRootName);
  EXPECT_EQ(root->Position(), Vec3(100.0f, 0.0f, 200.0f));
  engine::Node* proxy = root->FindChild("WILDERNESS_STREAM_COLLIDER_BX02_BY01");
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->LocalPosition(), Vec3(128.0f, 0.0f, 64.0f));
  EXPECT_EQ(proxy->GetComponent<engine::MeshCollider>()->GetMesh(), runtime.Templates().at(5).CollisionMesh);
}

TEST_F(StreamingTest, CutsATemplateOfFifteenHundredBlocksIntoTwoChunks) {
  Configured(Source(kLocation, [](std::int32_t i) { return i < 1500 ? 1 : 2; }));
  runtime.BindActiveWindow(Window(31, 31), {0, 0}, &map_root);
  Frame();
  EXPECT_EQ(runtime.VisibleBlockCount, 4096 - 4);
  const auto& chunks = runtime.MatricesByTemplate().at(1);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].size(), 1023u);
  EXPECT_EQ(chunks[1].size(), 477u);
}

TEST_F(StreamingTest, RebuildsOnlyWhenTheWindowThePlayersBlockOrTheRootChanges) {
  Configured();
  runtime.BindActiveWindow(Window(20, 20), {100, 100}, &map_root);
  Frame();
  const auto visual = runtime.VisualRecenterCount, collision = runtime.CollisionRecenterCount;
  runtime.BindActiveWindow(Window(20, 20), {200, 300}, &map_root);
  Frame();
  EXPECT_EQ(runtime.VisualRecenterCount, visual);
  EXPECT_EQ(runtime.CollisionRecenterCount, collision);
  runtime.BindActiveWindow(Window(20, 20), {8192 + 5, 300}, &map_root);
  Frame();
  EXPECT_EQ(runtime.VisualRecenterCount, visual + 1);
  EXPECT_EQ(runtime.CollisionRecenterCount, collision + 1);
  engine::Node& reloaded = scene.CreateNode("GENERATED__window");
  runtime.BindActiveWindow(Window(20, 20), {8192 + 5, 300}, &reloaded);
  Frame();
  EXPECT_EQ(runtime.VisualRecenterCount, visual + 2);

  // Another location, or no root, unbinds; the templates stay for the next binding.
  runtime.BindActiveWindow(Window(20, 20, "VULDO-LOCATION-P02-S00"), {0, 0}, &reloaded);
  Frame();
  EXPECT_EQ(runtime.VisibleBlockCount, 0);
  EXPECT_EQ(runtime.CollisionProxyCount, 0);
  EXPECT_EQ(runtime.PreparedTemplateCount, 70);
  runtime.BindActiveWindow(Window(20, 20), {0, 0}, &reloaded);
  Frame();
  // Blocks 0 to 52 on each axis from block (20, 20).
  EXPECT_EQ(runtime.VisibleBlockCount, 53 * 53 - 4);
}

TEST_F(StreamingTest, RecreatesAProxyDestroyedFromOutside) {
  Configured();
  runtime.BindActiveWindow(Window(20, 20), {0, 0}, &map_root);
  Frame();
  engine::Node* proxy = runtime.CollisionRoot()->FindChild("WILDERNESS_STREAM_COLLIDER_BX19_BY20");
  ASSERT_NE(proxy, nullptr);
  scene.Destroy(*proxy);
  runtime.BindActiveWindow(Window(20, 20), {-1, 0}, &map_root);
  Frame();
  EXPECT_NE(runtime.CollisionRoot()->FindChild("WILDERNESS_STREAM_COLLIDER_BX19_BY20"), nullptr);
  EXPECT_EQ(runtime.CollisionProxyCount, 25 - 4);
}

// The wall of template 5 stands in cells (10..12, 10) of block (22, 20), just east of the window. Its box
// sides face inward; the mesh collider still stops a body walking at it from the south.
TEST_F(StreamingTest, AStreamedBuildingStopsABody) {
  Configured();
  runtime.BindActiveWindow(Window(20, 20), {127 * 128, 20 * 128}, &map_root);
  Frame();
  ASSERT_GT(runtime.CollisionProxyCount, 0);
  engine::Node& walker = scene.CreateNode("walker");
  walker.SetPosition({128.0f + 11.0f, 0.001f, 12.0f});
  auto& body = walker.AddComponent<engine::Body>();
  body.SetRadius(0.2f);
  body.SetHeight(0.4765625f);
  body.SetStepOffset(0.25f);
  body.SetCenter({0.0f, 0.4765625f / 2.0f, 0.0f});
  for (int i = 0; i < 80; ++i) body.Move(Vec3(0.0f, -0.02f, -0.05f));
  // The wall's south face is at z = 10.5: the body's edge comes to rest there.
  EXPECT_NEAR(walker.Position().z, 10.5f + 0.2f, 0.01f);
  EXPECT_NEAR(walker.Position().y, 0.0f, 0.01f);
}

TEST_F(StreamingTest, DrawsTheGroundInTheWeathersFormWhereItHasOne) {
  Configured();
  const struct {
    Runtime::SurfaceMaterialKey Key;
    const char* Weather;
    std::string Name;
  } cases[] = {
      {{"CATALOG", "NGRASS.IMG#frame:0", "OPAQUE"}, "NORMAL", "NGRASS.IMG#frame:0"},
      {{"CATALOG", "NGRASS.IMG#frame:0", "OPAQUE"}, "RAIN", "RGRASS.IMG#frame:0"},
      {{"CATALOG", "NGRASS.IMG#frame:0", "OPAQUE"}, "SNOW", "SGRASS.IMG#frame:0"},
      {{"CATALOG", "WALL1.IMG#frame:0", "OPAQUE"}, "RAIN", "WALL1.IMG#frame:0"},
      {{"WATER", "", "OPAQUE"}, "SNOW", "water"},
      {{"DRY_CHASM", "", "OPAQUE"}, "RAIN", "dry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name + c.Weather);
    EXPECT_EQ(runtime.ResolveMaterial(c.Key, c.Weather)->Name(), c.Name);
  }
  EXPECT_VULDO_ERROR(runtime.ResolveMaterial({"CATALOG", "WALL0.IMG#frame:0", "OPAQUE"}, "NORMAL"),
                     ErrorKind::InvalidOperation, "WILDERNESS_STREAMING_MATERIAL_REQUIRED:WALL0.IMG#frame:0");
}

// A closed box's key draws with a copy of its surface's material, in the weather's form, that culls back
// faces; the surface's own material still draws both, and the copy keeps its queue.
TEST_F(StreamingTest, DrawsAClosedBoxWithACopyThatCullsBackFaces) {
  Configured();
  for (const char* weather : {"NORMAL", "RAIN"}) {
    SCOPED_TRACE(weather);
    const Runtime::SurfaceMaterialKey both{"CATALOG", "NGRASS.IMG#frame:0", "OPAQUE"};
    Runtime::SurfaceMaterialKey closed = both;
    closed.CullBack = true;
    const std::shared_ptr<engine::Material> source = runtime.ResolveMaterial(both, weather);
    const std::shared_ptr<engine::Material> culled = runtime.ResolveMaterial(closed, weather);
    EXPECT_EQ(culled->Name(), source->Name() + ":CULL_BACK");
    EXPECT_EQ(culled->GetFloat("_Cull"), engine::kCullBack);
    EXPECT_EQ(source->GetFloat("_Cull"), engine::kCullOff);
    EXPECT_EQ(culled->Queue(), source->Queue());
    EXPECT_EQ(runtime.ResolveMaterial(closed, weather), culled);
  }
}

// From the middle of the grid every block in view is drawn, each once: the near ones whole, template 5's
// wall where the wall's own box is in view, and those beyond `GroundOnlyDistance` as their ground alone, the
// grass without its skirts, from the merged squares of 8 x 8 blocks once their squares are made, a few a
// frame, and on their own before. A square's ranges may take along blocks out of view, which draw no pixel,
// but never a block drawn whole, one of the window's own or one beyond the radius.
TEST_F(StreamingTest, DrawsAFarBlocksGroundAloneOnceFromItsSquare) {
  Configured();
  runtime.BindActiveWindow(Window(31, 31), {0, 0}, &map_root);
  engine::Camera& camera = AddMainCamera({64.0f, 1.0f, 64.0f});
  camera.SetFarPlane(2048.0f);
  engine::Graphics graphics;
  engine::ConnectScene(scene, graphics);
  const Runtime::RuntimeTemplate& walled = runtime.Templates().at(5);
  ASSERT_EQ(walled.VisualMesh->SubmeshCount(), 2u);
  EXPECT_EQ(walled.GroundParts, (std::vector<std::size_t>{0}));
  ASSERT_EQ(walled.GroundMesh->SubmeshCount(), 1u);
  // The floor's one quad, without its skirts.
  EXPECT_EQ(walled.GroundMesh->GetSubmesh(0).Indexes.size(), 6u);
  EXPECT_EQ(walled.GroundMesh->Positions().size(), 4u);

  using Block = std::pair<std::int32_t, std::int32_t>;
  const auto block_of = [](const engine::Mat4& m) {
    return Block{31 + static_cast<std::int32_t>(std::lround(m[3].x / 64.0f)),
                 31 + static_cast<std::int32_t>(std::lround(m[3].z / 64.0f))};
  };
  // The blocks that a frame draws whole and as their ground alone, and the draws of each kind.
  struct Drawn {
    std::set<Block> Whole, Ground;
    std::size_t Walls = 0, SingleGround = 0, SquareDraws = 0;
  };
  const auto draw = [&] {
    graphics.BeginFrame({.CountUndrawn = true, .Screen = {320, 200}});
    Frame();
    Drawn drawn;
    const engine::DrawList& list = scene.System<engine::SceneDrawing>().LastList();
    for (const engine::CameraDraw& eye : list.Cameras)
      for (const engine::DrawItem& item : eye.Items) {
        const std::span<const engine::Mat4> matrices(list.Matrices.data() + item.FirstMatrix,
                                                     item.MatrixCount);
        if (item.Geometry == walled.VisualMesh) {
          if (item.SubmeshIndex == 1) drawn.Walls += item.MatrixCount;
          if (item.SubmeshIndex == 0) {
            for (const engine::Mat4& m : matrices) EXPECT_TRUE(drawn.Whole.insert(block_of(m)).second);
          }
          continue;
        }
        if (item.Geometry == walled.GroundMesh) {
          drawn.SingleGround += item.MatrixCount;
          for (const engine::Mat4& m : matrices) EXPECT_TRUE(drawn.Ground.insert(block_of(m)).second);
          continue;
        }
        const auto square = std::find_if(runtime.FarSquares().begin(), runtime.FarSquares().end(),
                                         [&](const auto& square) { return square.Ground == item.Geometry; });
        if (square == runtime.FarSquares().end()) {
          ADD_FAILURE() << "a draw of neither a template nor a square";
          continue;
        }
        EXPECT_EQ(item.MatrixCount, 1u);
        ++drawn.SquareDraws;
        const auto& starts = square->Starts.at(item.SubmeshIndex);
        const Block origin = block_of(matrices[0]);
        for (std::size_t b = 0; b + 1 < starts.size(); ++b)
          if (starts[b] >= item.IndexFirst && starts[b + 1] <= item.IndexFirst + item.IndexCount &&
              starts[b] < starts[b + 1]) {
            const Block block{origin.first + static_cast<std::int32_t>(b % 8),
                              origin.second + static_cast<std::int32_t>(b / 8)};
            EXPECT_TRUE(drawn.Ground.insert(block).second) << block.first << "," << block.second;
          }
      }
    return drawn;
  };
  // Every block of the grid: the window's, those of the radius, in view or not, near or far.
  const auto planes = camera.FrustumPlanes();
  const auto check = [&](const Drawn& drawn) {
    std::size_t far_in_view = 0;
    for (std::int32_t by = 0; by <= 63; ++by)
      for (std::int32_t bx = 0; bx <= 63; ++bx) {
        SCOPED_TRACE(::testing::Message() << bx << "," << by);
        const Block block{bx, by};
        const bool window = (bx == 31 || bx == 32) && (by == 31 || by == 32);
        engine::Mat4 matrix(1.0f);
        matrix[3] = engine::Vec4((bx - 31) * 64.0f, 0.0f, (by - 31) * 64.0f, 1.0f);
        const engine::Bounds box = walled.VisualMesh->GetBounds().Transformed(matrix);
        const bool in_view = engine::Camera::IntersectsFrustum(planes, box);
        const float dx = std::max({box.Min.x - 64.0f, 0.0f, 64.0f - box.Max.x});
        const float dz = std::max({box.Min.z - 64.0f, 0.0f, 64.0f - box.Max.z});
        const bool beyond = dx * dx + dz * dz > Runtime::GroundOnlyDistance * Runtime::GroundOnlyDistance;
        EXPECT_EQ(drawn.Whole.contains(block), !window && in_view && !beyond);
        if (window || drawn.Whole.contains(block)) {
          EXPECT_FALSE(drawn.Ground.contains(block));
        }
        if (!window && in_view && beyond) {
          EXPECT_TRUE(drawn.Ground.contains(block));
          ++far_in_view;
        }
      }
    EXPECT_GT(drawn.Whole.size(), 0u);
    EXPECT_GT(far_in_view, drawn.Whole.size());
    // A block drawn whole draws its walls only where their own box is in view.
    std::size_t walls_in_view = 0;
    for (const auto& [bx, by] : drawn.Whole) {
      engine::Mat4 matrix(1.0f);
      matrix[3] = engine::Vec4((bx - 31) * 64.0f, 0.0f, (by - 31) * 64.0f, 1.0f);
      if (engine::Camera::IntersectsFrustum(planes, walled.PartBounds.at(1).Transformed(matrix)))
        ++walls_in_view;
    }
    EXPECT_EQ(drawn.Walls, walls_in_view);
    EXPECT_LT(drawn.Walls, drawn.Whole.size());
    EXPECT_EQ(static_cast<std::int32_t>(drawn.Whole.size() + far_in_view), runtime.RenderedBlockCount);
    EXPECT_GT(runtime.CulledBlockCount, 0);
    return far_in_view;
  };
  {
    SCOPED_TRACE("the first frame");
    const Drawn first = draw();
    check(first);
    EXPECT_GT(first.SingleGround, 0u);
    EXPECT_GT(first.SquareDraws, 0u);
  }
  for (int frame = 0; frame < 16; ++frame) draw();
  SCOPED_TRACE("every square made");
  const Drawn last = draw();
  const std::size_t far_in_view = check(last);
  EXPECT_EQ(last.SingleGround, 0u);
  // A run of far blocks in a square is one draw.
  EXPECT_LT(last.SquareDraws * 4, far_in_view);
}

// A block in view beyond `CardDistance` draws one quad of each crossed billboard, the other triangles of its
// part as they are: the quad along x where the eye looks along the block's z more than along its x, else the
// quad along z. A nearer block draws its billboards whole, and each block in view draws its tree once.
TEST_F(StreamingTest, DrawsTheQuadOfAFarBillboardThatFacesTheEyeMore) {
  Configured(Source(kLocation, [](std::int32_t) { return 6; }));
  runtime.BindActiveWindow(Window(31, 31), {0, 0}, &map_root);
  const Vec3 eye{64.0f, 1.0f, 64.0f};
  engine::Camera& camera = AddMainCamera(eye);
  camera.SetFarPlane(2048.0f);
  // Half-way between +x and +z, so that the view holds blocks seen along either.
  camera.GetNode().SetEulerAngles({0.0f, 45.0f, 0.0f});
  engine::Graphics graphics;
  engine::ConnectScene(scene, graphics);

  const Runtime::RuntimeTemplate& treed = runtime.Templates().at(6);
  ASSERT_EQ(treed.MaterialKeys.size(), 2u);
  ASSERT_EQ(treed.MaterialKeys[1].TextureIdentity, "TREE1.IMG#frame:0");
  EXPECT_EQ(treed.CardSubmeshes, (std::vector<std::size_t>{Runtime::NoCard, 0}));
  ASSERT_NE(treed.CardMesh, nullptr);
  ASSERT_EQ(treed.CardMesh->SubmeshCount(), 2u);
  // The quad along x lies on the tree's own z, the one along z on its own x.
  for (std::size_t form = 0; form < 2; ++form) {
    const std::vector<std::uint32_t>& quad = treed.CardMesh->GetSubmesh(form).Indexes;
    ASSERT_EQ(quad.size(), 6u);
    for (const std::uint32_t index : quad) {
      const Vec3& p = treed.CardMesh->Positions().at(index);
      EXPECT_EQ(form == 0 ? p.z : p.x, form == 0 ? 40.0f : 30.0f);
    }
  }

  graphics.BeginFrame({.CountUndrawn = true, .Screen = {320, 200}});
  Frame();
  using Block = std::pair<std::int32_t, std::int32_t>;
  // The form that each block's tree was drawn in: 0 whole, 1 and 2 the quads along x and along z.
  std::map<Block, int> drawn;
  const engine::DrawList& list = scene.System<engine::SceneDrawing>().LastList();
  for (const engine::CameraDraw& view : list.Cameras)
    for (const engine::DrawItem& item : view.Items) {
      int form = 0;
      if (item.Geometry == treed.CardMesh)
        form = 1 + static_cast<int>(item.SubmeshIndex);
      else if (item.Geometry != treed.VisualMesh || item.SubmeshIndex != 1)
        continue;
      for (std::uint32_t m = item.FirstMatrix; m < item.FirstMatrix + item.MatrixCount; ++m) {
        const Block block{31 + static_cast<std::int32_t>(std::lround(list.Matrices[m][3].x / 64.0f)),
                          31 + static_cast<std::int32_t>(std::lround(list.Matrices[m][3].z / 64.0f))};
        EXPECT_TRUE(drawn.emplace(block, form).second) << block.first << "," << block.second;
      }
    }

  const auto planes = camera.FrustumPlanes();
  std::map<int, int> forms;
  for (std::int32_t by = 0; by <= 63; ++by)
    for (std::int32_t bx = 0; bx <= 63; ++bx) {
      SCOPED_TRACE(::testing::Message() << bx << "," << by);
      if ((bx == 31 || bx == 32) && (by == 31 || by == 32)) continue;
      engine::Mat4 matrix(1.0f);
      matrix[3] = engine::Vec4((bx - 31) * 64.0f, 0.0f, (by - 31) * 64.0f, 1.0f);
      const engine::Bounds box = treed.VisualMesh->GetBounds().Transformed(matrix);
      const float dx = std::max({box.Min.x - eye.x, 0.0f, eye.x - box.Max.x});
      const float dz = std::max({box.Min.z - eye.z, 0.0f, eye.z - box.Max.z});
      const float distance = std::sqrt(dx * dx + dz * dz);
      const bool shown = engine::Camera::IntersectsFrustum(planes, box) &&
                         engine::Camera::IntersectsFrustum(planes, treed.PartBounds[1].Transformed(matrix)) &&
                         distance <= Runtime::GroundOnlyDistance;
      const auto found = drawn.find({bx, by});
      ASSERT_EQ(found != drawn.end(), shown);
      if (!shown) continue;
      const Vec3 look = box.Center() - eye;
      const int form = distance <= Runtime::CardDistance ? 0 : std::fabs(look.z) >= std::fabs(look.x) ? 1 : 2;
      EXPECT_EQ(found->second, form);
      ++forms[form];
    }
  EXPECT_GT(forms[0], 0);
  EXPECT_GT(forms[1], 0);
  EXPECT_GT(forms[2], 0);
}

TEST_F(StreamingTest, DestroyingTheComponentDestroysItsProxiesAndCollisionRoot) {
  Configured();
  runtime.BindActiveWindow(Window(20, 20), {0, 0}, &map_root);
  Frame();
  const engine::Handle<engine::Node> root(*runtime.CollisionRoot());
  const engine::Handle<engine::Node> proxy(*root.Get()->FirstChild());
  const std::weak_ptr<engine::Mesh> mesh = runtime.Templates().at(5).CollisionMesh;
  scene.Destroy(runtime);
  Frame();
  EXPECT_EQ(root.Get(), nullptr);
  EXPECT_EQ(proxy.Get(), nullptr);
  EXPECT_TRUE(mesh.expired());
}

// A clock that moves on by 0.05 ms each time it is read, so that the 2 ms budget lasts 40 templates.
class SteppingClock final : public MonotonicClock {
 public:
  std::chrono::nanoseconds Now() const override { return std::chrono::nanoseconds(now_ += 50'000); }

 private:
  mutable std::atomic<std::int64_t> now_{0};
};

TEST_F(StreamingTest, AdoptsTemplatesWithinTheFrameBudgetAndStreamsOnlyThoseAdopted) {
  SteppingClock stepping;
  engine::Scene timed(engine::SceneSetup{
      &stepping, {64, 64}, [this](const engine::HookError& e) { errors.push_back(e.Message); }});
  auto& streamed = timed.CreateNode("loader").AddComponent<Runtime>(pool);
  engine::Node& root = timed.CreateNode("GENERATED__window");
  // Blocks west of the window hold template 1, the rest template 70, which comes last.
  streamed.Configure(Source(kLocation, [](std::int32_t i) { return i % 64 < 20 ? 1 : 70; }), assets, profile);
  pool.WaitIdle();
  streamed.BindActiveWindow(Window(20, 20), {0, 0}, &root);
  timed.RunFrame();
  EXPECT_EQ(streamed.PreparedTemplateCount, 40);
  EXPECT_EQ(streamed.Result, "APPLYING_GEOMETRY");
  EXPECT_FALSE(streamed.ContinuousCoverageReady());
  // Block columns 0 to 19 of rows 0 to 52.
  EXPECT_EQ(streamed.VisibleBlockCount, 20 * 53);
  // Columns 18 and 19 of rows 18 to 22.
  EXPECT_EQ(streamed.CollisionProxyCount, 10);
  timed.RunFrame();
  EXPECT_EQ(streamed.PreparedTemplateCount, 70);
  EXPECT_EQ(streamed.Result, "PASS");
  EXPECT_EQ(streamed.VisibleBlockCount, 53 * 53 - 4);
}

}  // namespace
}  // namespace vuldo
