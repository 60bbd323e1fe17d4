// Maps of the sample world built into scenes, checked and drawn: the starting dungeon, a town, an interior
// and a procedural dungeon. Pictures go to $VULDO_TEST_PICTURES when it is set.
#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <thread>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/workers/worker_pool.h"
#include "content/context.h"
#include "engine/collision/body.h"
#include "engine/collision/collider.h"
#include "engine/collision/collision_world.h"
#include "engine/render/renderer.h"
#include "maps/model/map_ids.h"
#include "maps/model/package_index.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "maps/settlements/exact_source_index.h"
#include "maps/state/terrain_mutations.h"
#include "maps/wilderness/interior_compiler.h"
#include "maps/wilderness/source_runtime.h"
#include "maps/wilderness/window_compiler.h"
#include "maps/wilderness/window_rules.h"
#include "release/activation.h"
#include "scene/builder/door_set.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/terrain_names.h"
#include "scene/builder/terrain_presenter.h"
#include "scene/builder/transition_runtime.h"
#include "scene/builder/transition_set.h"
#include "scene/builder/wilderness_gate.h"
#include "scene/builder/wilderness_streaming.h"
#include "scene/presentation/fixture_billboards.h"
#include "scene/presentation/generator_binding.h"
#include "scene/presentation/map_environment.h"
#include "scene/presentation/presentation_assets.h"
#include "scene/presentation/presentation_compiler_v02.h"
#include "scene/presentation/weather_surface.h"
#include "scene/render_fixture.h"
#include "source/archive/source_session.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

using engine::Vec3;
namespace binding = VuldoMapPresentationBindingV01;

class SampleSceneTest : public testing::RenderTest {
 protected:
  SampleSceneTest() : RenderTest(320, 200) {}

  struct Built {
    VuldoRuntimeMapProductPtr Product;
    std::shared_ptr<const VuldoNormalizedMapPackage> Package;
    NormalizedMapPrismGenerator* Generator = nullptr;
    NormalizedMapGenerationReport Report;
  };

  Built BuildMap(std::string_view map_id, std::int32_t work_batch_size = INT32_MAX,
                 bool development_host = true, bool defer_environment = false) {
    const VuldoRuntimeMapProductPtr product =
        sample.Context().SourceRuntime().RuntimeMapProvider()->Require(map_id);
    binding::ActivateMapProduct(assets, product);
    Built built = BuildPackage(std::make_shared<const VuldoNormalizedMapPackage>(product->Package),
                               product->PackageSha256, work_batch_size, development_host, defer_environment);
    built.Product = product;
    return built;
  }

  Built BuildPackage(std::shared_ptr<const VuldoNormalizedMapPackage> package, std::string_view sha256,
                     std::int32_t work_batch_size = INT32_MAX, bool development_host = true,
                     bool defer_environment = false) {
    Built built;
    built.Package = package;
    const std::string& map_id = package->Identity.MapId;
    engine::Node& host = scene.CreateNode("builder " + map_id);
    auto& compiler = host.AddComponent<VuldoMapPresentationCompilerV02>(shaders, &assets);
    compiler.MapFamilyId = package->Identity.MapFamily;
    const bool starting = map_id == VuldoRuntimeMapProviderV01::StartingDungeonMapId;
    const bool wilderness = package->Identity.MapFamily == "WILDERNESS_COMPOSITION_BASE";
    const VuldoGeneratorBindingV01 bound =
        binding::BindGenerator(assets, &compiler, starting ? nullptr : package.get(), wilderness);
    auto& generator = host.AddComponent<NormalizedMapPrismGenerator>();
    generator.PresentationCompiler = engine::Handle<VuldoMapPresentationCompilerV01>(compiler);
    StoreGeneratorBinding(generator.Options, bound);
    ConfigureFallbackMaterials(generator.Options, assets.Materials(), *bound.Profile);
    generator.Options.DevelopmentHost = development_host;
    generator.DeferEnvironmentActivation = defer_environment;
    NormalizedMapBuild build = generator.GenerateVerifiedPackageIncrementally(
        package, sha256, std::nullopt, work_batch_size,
        [&built](const NormalizedMapGenerationReport& report) { built.Report = report; });
    while (build.Step()) {
    }
    built.Generator = &generator;
    return built;
  }

  // No renderer under the root draws the mark of an unresolved texture.
  static int DiagnosticRenderers(const NormalizedMapPrismGenerator& generator) {
    const engine::Material* mark = generator.Options.UnresolvedClassicOriginalMaterial.get();
    std::vector<engine::Renderer*> renderers;
    generator.GeneratedRoot()->GetComponentsInChildren<engine::Renderer>(renderers,
                                                                         engine::Inactive::Include);
    int count = 0;
    for (const engine::Renderer* renderer : renderers)
      for (const auto& material : renderer->Materials())
        count += material != nullptr && material.get() == mark;
    return count;
  }

  // A camera at the eye height of the player start, or of the level's middle, facing along `yaw`.
  engine::Camera& Eye(const Built& built, float yaw) {
    const NormalizedMapPrismGenerator& generator = *built.Generator;
    Vec3 position;
    const std::int32_t start = generator.IndexOfAnchorRole("PLAYER_START");
    if (start >= 0) {
      position = generator.Anchors()[start].Marker.Get()->Position();
      position.y = 0.46875f;
    } else {
      const VuldoNormalizedLevel& level = built.Package->Levels.front();
      position = {level.Width / 2.0f, 0.46875f, level.Height / 2.0f};
    }
    engine::Camera& camera = AddCamera(position, 32.0f);
    camera.GetNode().SetEulerAngles({0.0f, yaw, 0.0f});
    camera.SetFieldOfView(60.0f);
    return camera;
  }

  RgbaImage ShotFrom(Vec3 position, Vec3 angles, const std::string& name, float field_of_view = 60.0f) {
    engine::Camera& camera = AddCamera(position, 64.0f);
    camera.GetNode().SetEulerAngles(angles);
    camera.SetFieldOfView(field_of_view);
    RgbaImage image = Shot(name);
    scene.Destroy(camera.GetNode());
    return image;
  }

  static std::size_t Colours(const RgbaImage& image) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < image.Rgba.size(); i += 4 * 7)
      colours.insert(image.Rgba[i] << 16 | image.Rgba[i + 1] << 8 | image.Rgba[i + 2]);
    return colours.size();
  }

  // The player's view in four directions.
  void ShootViews(const Built& built, const std::string& name) {
    std::size_t most = 0;
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
      engine::Camera& camera = Eye(built, yaw);
      most = std::max(most, Colours(Shot(name + "-" + std::to_string(int(yaw)))));
      scene.Destroy(camera.GetNode());
    }
    // Something textured fills the view: not one flat colour.
    EXPECT_GT(most, 12u) << name;
  }

  testing::ActivatedSample sample;
  VuldoHydratedMapAssetSessionV01 assets{
      shaders,
      {sample.Activation().Plan(), sample.Activation().WildernessRequirements(),
       sample.Activation().Profile().Presentation}};
};

TEST_F(SampleSceneTest, BuildsTheStartingDungeonWithEveryTextureAndTheSameSceneInSteps) {
  const Built whole = BuildMap(VuldoRuntimeMapProviderV01::StartingDungeonMapId);
  ASSERT_EQ(whole.Report.Result, "PASS");
  EXPECT_TRUE(whole.Report.PlayerStartValid);
  EXPECT_EQ(whole.Generator->GeneratedClassicOriginalUnresolvedRendererCount(), 0);
  EXPECT_GT(whole.Generator->GeneratedClassicOriginalResolvedRendererCount(), 2000);
  EXPECT_EQ(DiagnosticRenderers(*whole.Generator), 0);
  EXPECT_GT(whole.Report.MeshCount, 2000);
  RecordProperty("starting_dungeon_milliseconds", std::to_string(whole.Report.GenerationMilliseconds));
  RecordProperty("starting_dungeon_bytes", std::to_string(whole.Report.MemoryAllocatedBytes));

  ShootViews(whole, "starting-dungeon");
  // Water seen across its bank from the open ground before it, and the first fixture from a cell and a half.
  const VuldoNormalizedMapPackage& package = whole.Product->Package;
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  bool water_seen = false;
  for (const auto& floor : package.FloorDescriptors) {
    if (!floor.LiquidFamilyId.has_value() || water_seen) continue;
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      const auto open = [&](int steps) {
        const auto* ground = index.FloorAt(floor.LevelId, floor.X - steps * dx, floor.Y - steps * dy);
        return ground != nullptr && !ground->LiquidFamilyId.has_value() &&
               index.WallAt(floor.LevelId, floor.X - steps * dx, floor.Y - steps * dy) == nullptr;
      };
      if (!open(1) || !open(2)) continue;
      const float yaw = std::atan2(static_cast<float>(dx), static_cast<float>(dy)) * 57.29578f;
      // Within the reach of the player's light, which ends 2.5 cells from the eye.
      ShotFrom({floor.X - 1.6f * dx, 0.46875f, floor.Y - 1.6f * dy}, {25.0f, yaw, 0.0f},
               "starting-dungeon-water");
      water_seen = true;
      break;
    }
  }
  EXPECT_TRUE(water_seen);
  const auto fixture =
      std::find_if(whole.Generator->Anchors().begin(), whole.Generator->Anchors().end(),
                   [](const MapSceneAnchorRecord& anchor) {
                     return anchor.Marker.Get()->GetComponent<VuldoFixtureBillboardRuntime>();
                   });
  ASSERT_NE(fixture, whole.Generator->Anchors().end());
  const Vec3 spot = fixture->Marker.Get()->Position();
  ShotFrom({spot.x, 0.46875f, spot.z - 1.5f}, {0.0f, 0.0f, 0.0f}, "starting-dungeon-fixture");
  whole.Generator->GetNode().SetActive(false);

  const Built stepped = BuildMap(VuldoRuntimeMapProviderV01::StartingDungeonMapId, 1);
  EXPECT_EQ(stepped.Report.MeshCount, whole.Report.MeshCount);
  EXPECT_EQ(stepped.Report.VertexCount, whole.Report.VertexCount);
  EXPECT_EQ(stepped.Report.ColliderCount, whole.Report.ColliderCount);
}

// The first of `candidates` that the sample world serves and `fits`.
template <typename Fits>
std::string FirstServed(const IVuldoRuntimeMapProviderV01& provider,
                        const std::vector<std::string>& candidates, Fits fits) {
  for (const std::string& id : candidates) {
    try {
      if (fits(*provider.Require(id))) return id;
    } catch (const Error&) {
    }
  }
  return {};
}

TEST_F(SampleSceneTest, BuildsATownAnInteriorAndAProceduralDungeonWithoutTheMark) {
  const IVuldoRuntimeMapProviderV01& provider = *sample.Context().SourceRuntime().RuntimeMapProvider();
  const std::string town = "VULDO-MAP-LOCATION-P03-S14";
  std::vector<std::string> interiors;
  for (const auto& transition : provider.Require(town)->Package.LevelTransitions())
    if (transition.DestinationId.starts_with("VULDO-MAP-INTERIOR-"))
      interiors.push_back(transition.DestinationId.substr(0, transition.DestinationId.find(":arrival:")));
  const std::string interior = FirstServed(provider, interiors, [](const auto&) { return true; });
  std::vector<std::string> dungeons;
  for (int province = 0; province < 9; ++province)
    for (int slot = 34; slot < 48; ++slot)
      dungeons.push_back(fmt::format("VULDO-MAP-LOCATION-P{:02}-S{}", province, slot));
  const std::string dungeon = FirstServed(provider, dungeons, [](const VuldoRuntimeMapProductV01& product) {
    const auto& level = product.Package.Levels.front();
    return level.Width == 64 && level.Height == 32;
  });
  ASSERT_FALSE(interior.empty());
  ASSERT_FALSE(dungeon.empty());

  for (const auto& [map_id, name] :
       {std::pair{town, "town"}, std::pair{interior, "interior"}, std::pair{dungeon, "procedural-dungeon"}}) {
    SCOPED_TRACE(map_id);
    const Built built = BuildMap(map_id);
    ASSERT_EQ(built.Report.Result, "PASS");
    EXPECT_EQ(built.Generator->GeneratedClassicOriginalUnresolvedRendererCount(), 0);
    EXPECT_EQ(DiagnosticRenderers(*built.Generator), 0);
    std::vector<VuldoWeatherSurfaceRuntimeV01*> weather;
    built.Generator->GeneratedRoot()->GetComponentsInChildren<VuldoWeatherSurfaceRuntimeV01>(weather);
    if (std::string_view(name) == "procedural-dungeon") {
      // 64 cells wide and 32 deep: the ceiling repeats 32 times along z (u) and 64 along x (v), square tiles.
      const auto& ceiling = built.Package->CeilingDescriptors.front();
      const auto& mesh = *built.Generator->GeneratedRoot()
                              ->FindDescendant(ceiling.SurfaceId)
                              ->GetComponent<engine::Renderer>()
                              ->GetMesh();
      float u = 0.0f, v = 0.0f;
      for (const auto& uv : mesh.Uvs()) {
        u = std::max(u, uv.x);
        v = std::max(v, uv.y);
      }
      EXPECT_EQ(u, 32.0f);
      EXPECT_EQ(v, 64.0f);
    }
    // Outdoor ground follows the weather; indoors nothing has rain or snow counterparts.
    if (std::string_view(name) == "town") {
      EXPECT_GT(weather.size(), 1000u);
    } else {
      EXPECT_TRUE(weather.empty());
    }
    ShootViews(built, name);
    built.Generator->GetNode().SetActive(false);
  }
}

TEST_F(SampleSceneTest, MergesAWildernessWindowsGroundIntoOneBatch) {
  const std::string window = "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P01-S02:BX31:BY30";
  const Built built = BuildMap(window, INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  EXPECT_EQ(built.Generator->GeneratedClassicOriginalUnresolvedRendererCount(), 0);
  EXPECT_EQ(DiagnosticRenderers(*built.Generator), 0);
  ASSERT_TRUE(built.Generator->UsesBatchedWildernessFloors());
  const MapSceneBatchedFloors& batch = built.Generator->Context().BatchedFloors;
  std::size_t triangles = 0;
  for (const auto& owners : batch.Owners) triangles += owners.size();
  // At least the two triangles of each floor's top.
  EXPECT_GE(triangles, 2u * built.Report.FloorCount);
  EXPECT_EQ(batch.Mesh->SubmeshCount(), batch.Owners.size());
  RecordProperty("wilderness_milliseconds", std::to_string(built.Report.GenerationMilliseconds));
  ShootViews(built, "wilderness");
}

TEST_F(SampleSceneTest, DrawsTheLargestCityInHundredsOfCallsAndTheSameWithoutMerging) {
  const Built built = BuildMap("VULDO-MAP-LOCATION-P08-S00", INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  // Over the middle of the city, looking across it.
  const VuldoNormalizedLevel& level = built.Product->Package.Levels.front();
  engine::Camera& camera = AddCamera({level.Width / 2.0f, 3.0f, level.Height / 2.0f}, 64.0f);
  camera.GetNode().SetEulerAngles({25.0f, 45.0f, 0.0f});
  camera.SetFieldOfView(75.0f);
  const RgbaImage merged = Shot("largest-city");
  const std::size_t merged_calls = graphics.Counters().DrawCalls;
  scene.System<engine::SceneDrawing>().SetMerging(false);
  const RgbaImage single = Shot("largest-city-unmerged");
  const std::size_t single_calls = graphics.Counters().DrawCalls;
  RecordProperty("largest_city_draw_calls", std::to_string(merged_calls));
  RecordProperty("largest_city_unmerged_draw_calls", std::to_string(single_calls));
  EXPECT_LT(merged_calls, 1000u);
  EXPECT_GT(single_calls, 0u);
  // Merged chunks round their positions differently, so a few edge pixels may differ by a step.
  ASSERT_EQ(merged.Rgba.size(), single.Rgba.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < merged.Rgba.size(); i += 4)
    for (std::size_t c = 0; c < 3; ++c)
      if (std::abs(int(merged.Rgba[i + c]) - int(single.Rgba[i + c])) > 24) {
        ++differing;
        break;
      }
  RecordProperty("largest_city_differing_pixels", std::to_string(differing));
  EXPECT_LT(differing, merged.Rgba.size() / 4 / 100);
}

TEST_F(SampleSceneTest, OpensAStartingDungeonDoorAndLetsTheRayAndABodyThroughOnceFullyOpen) {
  const Built built = BuildMap(VuldoRuntimeMapProviderV01::StartingDungeonMapId);
  ASSERT_EQ(built.Report.Result, "PASS");
  NormalizedMapDoorSet& doors = *DoorSetOf(*built.Generator);
  ASSERT_GT(doors.DoorCount(), 0);
  const NormalizedMapDoorRecord& door = doors.Doors().front();
  engine::Node& leaf = *door.Leaf.Get();
  // Standing a cell and a half before the leaf, across its passage.
  const bool east_west = VuldoDoorPoseRulesV01::IsEastWestPassage(door.Orientation);
  const Vec3 centre = leaf.Position();
  const Vec3 across = east_west ? Vec3{-1.0f, 0.0f, 0.0f} : Vec3{0.0f, 0.0f, -1.0f};
  const Vec3 eye{centre.x + 1.5f * across.x, 0.46875f, centre.z + 1.5f * across.z};
  const float yaw = east_west ? 90.0f : 0.0f;
  const auto blocked = [&] {
    const auto hit =
        engine::CollisionWorld::Of(scene).Raycast(engine::Ray{eye, -across}, 3.0f, engine::Triggers::Ignore);
    return hit && hit->Collider->GetNode().Name() == door.DoorId;
  };
  // How far a walking body of the player's size gets toward the leaf and past it, from where the eye stands.
  const auto walked = [&](const std::string& name) {
    engine::Node& node = scene.CreateNode(name);
    node.SetPosition({eye.x, 0.001f, eye.z});
    auto& body = node.AddComponent<engine::Body>();
    body.SetRadius(0.2f);
    body.SetHeight(0.4765625f);
    body.SetStepOffset(0.25f);
    body.SetCenter({0.0f, 0.4765625f / 2.0f, 0.0f});
    for (int step = 0; step < 60; ++step) body.Move(-across * 0.05f + Vec3(0.0f, -0.02f, 0.0f));
    const Vec3 at = node.Position();
    scene.Destroy(node);
    // The leaf stands 1.5 cells along the walk.
    return (at.x - eye.x) * -across.x + (at.z - eye.z) * -across.z;
  };
  EXPECT_TRUE(blocked());
  EXPECT_LT(walked("walker before"), 1.5f);
  const RgbaImage closed = ShotFrom(eye, {0.0f, yaw, 0.0f}, "starting-dungeon-door-closed");

  const std::int32_t index = doors.IndexOfDoor(door.DoorId);
  doors.OpenDoorAwayFrom(index, eye);
  // The leaf's collider stays on, shrinking or turning with the leaf, until the door is fully open.
  for (int frame = 0; frame < 10 && doors.IsDoorAnimating(index); ++frame) {
    EXPECT_TRUE(door.Collider->Enabled());
    clock.Advance(std::chrono::milliseconds(100));
    scene.RunFrame();
  }
  EXPECT_EQ(doors.DoorAnimationProgressAt(index), 1.0f);
  EXPECT_FALSE(blocked());
  EXPECT_GT(walked("walker after"), 2.0f);
  const RgbaImage open = ShotFrom(eye, {0.0f, yaw, 0.0f}, "starting-dungeon-door-open");
  RecordProperty("starting_dungeon_first_door_type", door.DoorType);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < open.Rgba.size(); i += 4) changed += open.Rgba[i] != closed.Rgba[i];
  EXPECT_GT(changed, open.Rgba.size() / 4 / 20);
}

TEST_F(SampleSceneTest, ShowsTheLargestCitysGateWallsAsPairedPicturesThatLeadOut) {
  const Built built = BuildMap("VULDO-MAP-LOCATION-P08-S00", INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  std::vector<VuldoWildernessGateRuntimeV01*> gates;
  built.Generator->GeneratedRoot()->GetComponentsInChildren(gates, engine::Inactive::Include);
  ASSERT_FALSE(gates.empty());
  std::size_t paired = 0;
  for (const VuldoWildernessGateRuntimeV01* gate : gates) {
    EXPECT_EQ(gate->Direction, VuldoWildernessGateDirectionV01::SettlementToWilderness);
    const auto* renderer = gate->GetNode().GetComponent<engine::Renderer>();
    if (renderer != nullptr && renderer->GetMesh() == NormalizedMapTransitionSet::PairedGateFaceBoxMesh()) {
      ++paired;
      EXPECT_EQ(renderer->Materials().size(), 6u);
    }
  }
  EXPECT_GT(paired, 0u);
  RecordProperty("largest_city_gate_walls", std::to_string(gates.size()));

  // Before the first gate, from either side along the axis across the pair.
  const engine::Node& wall = gates.front()->GetNode();
  const Vec3 at = wall.Position();
  const auto* partner_on_x = [&]() -> const engine::Node* {
    for (const VuldoWildernessGateRuntimeV01* other : gates)
      if (other != gates.front() && std::abs(other->GetNode().Position().z - at.z) < 0.01f &&
          std::abs(std::abs(other->GetNode().Position().x - at.x) - 1.0f) < 0.01f)
        return &other->GetNode();
    return nullptr;
  }();
  const Vec3 middle = partner_on_x != nullptr ? (at + partner_on_x->Position()) * 0.5f : at;
  const Vec3 across = partner_on_x != nullptr ? Vec3{0.0f, 0.0f, 1.0f} : Vec3{1.0f, 0.0f, 0.0f};
  const float yaw = partner_on_x != nullptr ? 0.0f : 90.0f;
  ShotFrom({middle.x - 2.5f * across.x, 0.5f, middle.z - 2.5f * across.z}, {-10.0f, yaw, 0.0f},
           "largest-city-gate-one-side");
  ShotFrom({middle.x + 2.5f * across.x, 0.5f, middle.z + 2.5f * across.z}, {-10.0f, yaw + 180.0f, 0.0f},
           "largest-city-gate-other-side");
}

TEST_F(SampleSceneTest, LightsTheStartingDungeonsLampsOnlyOnceTheLoaderActivatesIt) {
  const Built built = BuildMap(VuldoRuntimeMapProviderV01::StartingDungeonMapId, INT32_MAX, true, true);
  NormalizedMapPrismGenerator& generator = *built.Generator;
  ASSERT_GT(generator.GeneratedSourceLocalLightCount(), 0);
  VuldoClassicLocalLightRuntimeV01* lights = generator.LocalLightRuntime();
  ASSERT_NE(lights, nullptr);
  EXPECT_EQ(lights->ConfiguredLightCount(), generator.GeneratedSourceLocalLightCount());
  EXPECT_FALSE(lights->IsActiveOwner());
  generator.ActivateMapEnvironment();
  EXPECT_TRUE(lights->IsActiveOwner());
  generator.DeactivateMapEnvironment();
  EXPECT_FALSE(lights->IsActiveOwner());
  generator.UnloadGeneratedMap();
  EXPECT_EQ(generator.LocalLightRuntime(), nullptr);
  EXPECT_EQ(generator.GeneratedSourceLocalLightCount(), 0);
}

TEST_F(SampleSceneTest, BuildsADenBehindAWildernessEntrance) {
  namespace Interiors = VuldoWildernessInteriorProductRuntimeV01;
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  const auto digests = VuldoWildernessExpectedDigestsV01::FromProfile(sample.Activation().Profile());
  const std::string location = "VULDO-LOCATION-P08-S00";
  const auto entrance = Interiors::CreateEntrance(
      VuldoWildernessProductRuntimeV01::BuildMapId(location, 31, 30), location, 31, 30, 10, 20, 31 * 64 + 10,
      30 * 64 + 20, 8, Interiors::RandomDungeonKind, "DUNGEON", "MENU.IMG", "den");
  const auto den = Interiors::CompileInterior(session->RootPath(), entrance, 1000, digests);
  const Built built =
      BuildPackage(std::make_shared<const VuldoNormalizedMapPackage>(den.Package), den.PackageSha256);
  ASSERT_EQ(built.Report.Result, "PASS");
  EXPECT_EQ(built.Report.PackageSha256, den.PackageSha256);
  EXPECT_EQ(built.Generator->GeneratedClassicOriginalUnresolvedRendererCount(), 0);
  EXPECT_EQ(DiagnosticRenderers(*built.Generator), 0);
  ShootViews(built, "den");
}

TEST_F(SampleSceneTest, ChangesTheStartingDungeonsWallsAndFloorsByMagicAndAnEarlierStateUndoesThem) {
  const Built built = BuildMap(VuldoRuntimeMapProviderV01::StartingDungeonMapId, INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  const VuldoNormalizedMapPackage& package = built.Product->Package;
  NormalizedMapTerrainPresenter& terrain = *TerrainPresenterOf(*built.Generator);
  const std::string level = terrain.ActiveTerrainLevelId(package);
  VuldoPersistentMapStateV01 state;
  state.MapId = package.Identity.MapId;

  // The first plain wall that stands, open floor on its south, free of doors, anchors and transitions.
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  const VuldoNormalizedSurfaceDescriptor* wall = nullptr;
  for (const auto& w : package.WallDescriptors)
    if (w.LevelId == level && VuldoTerrainMagicRuntimeV01::SimpleDestroyableWall(w) &&
        !VuldoTerrainMagicRuntimeV01::ProtectedCell(package, level, w.X, w.Y) &&
        VuldoTerrainMagicRuntimeV01::SourceFloorPresent(package, level, w.X, w.Y + 1) &&
        !VuldoTerrainMagicRuntimeV01::ProtectedCell(package, level, w.X, w.Y + 1) &&
        index.WallAt(level, w.X, w.Y + 1) == nullptr && index.WallAt(level, w.X, w.Y + 2) == nullptr) {
      wall = &w;
      break;
    }
  ASSERT_NE(wall, nullptr);
  const Vec3 eye = built.Generator->GeneratedRoot()->TransformPoint(
      {static_cast<float>(wall->X), 0.46875f, static_cast<float>(wall->Y) + 2.0f});
  const Vec3 look{20.0f, 180.0f, 0.0f};
  const RgbaImage before = ShotFrom(eye, look, "starting-dungeon-terrain-before");

  VuldoTerrainMagicPendingOperationV01 destroy_wall;
  destroy_wall.FallbackKind = VuldoTerrainMutationKindV01::DestroyWall;
  destroy_wall.FallbackRemainingSelections = 1;
  destroy_wall.LevelId = level;
  VuldoTerrainMagicPendingOperationV01 destroy_floor = destroy_wall;
  destroy_floor.FallbackKind = VuldoTerrainMutationKindV01::DestroyFloor;
  ASSERT_TRUE(terrain.CommitTerrainMutation(destroy_wall, state, wall->X, wall->Y).Accepted);
  const auto floor = terrain.CommitTerrainMutation(destroy_floor, state, wall->X, wall->Y + 1, eye, eye);
  ASSERT_TRUE(floor.Accepted) << floor.Code;
  ASSERT_TRUE(floor.FloorWord.has_value());
  const auto typed = terrain.TryGetTypedFloorSupport(level, wall->X, wall->Y + 1);
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(typed->first.Kind, VuldoTerrainMagicRuntimeV01::FloorKind(*floor.FloorWord));
  RecordProperty("destroyed_floor_kind", typed->first.Kind);
  const RgbaImage after = ShotFrom(eye, look, "starting-dungeon-terrain-after");
  std::size_t changed = 0;
  for (std::size_t i = 0; i < after.Rgba.size(); i += 4) changed += after.Rgba[i] != before.Rgba[i];
  EXPECT_GT(changed, after.Rgba.size() / 4 / 20);

  // A ray passes where the wall stood; applying the state from before the spell stops it again.
  const auto blocked = [&] {
    const auto hit = engine::CollisionWorld::Of(scene).Raycast(
        engine::Ray{eye, engine::Normalized(
                             built.Generator->GeneratedRoot()->TransformPoint(
                                 {static_cast<float>(wall->X), 0.46875f, static_cast<float>(wall->Y)}) -
                             eye)},
        2.0f, engine::Triggers::Ignore);
    return hit.has_value();
  };
  EXPECT_FALSE(blocked());

  // A wall made on the open floor two cells south is a copy of the level's first plain wall, dressed in the
  // floor's own material.
  VuldoTerrainMagicPendingOperationV01 create_wall = destroy_wall;
  create_wall.FallbackKind = VuldoTerrainMutationKindV01::CreateWall;
  create_wall.FallbackRemainingSelections = 1;
  ASSERT_TRUE(terrain.CommitTerrainMutation(create_wall, state, wall->X, wall->Y + 2).Accepted);
  const std::string made_name = MapSceneTerrainNames::TerrainDynamicName(level, wall->X, wall->Y + 2, "WALL");
  engine::Node* made = terrain.FindGeneratedObject(made_name);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->ActiveSelf());
  EXPECT_NEAR(made->LocalPosition().x, static_cast<float>(wall->X), 1e-5f);
  EXPECT_NEAR(made->LocalPosition().z, static_cast<float>(wall->Y + 2), 1e-5f);
  const auto& made_materials = made->GetComponent<engine::Renderer>()->Materials();
  const auto* ground = index.FloorAt(level, wall->X, wall->Y + 2);
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(made_materials.front(), terrain.RequireTypedFloorMaterial(*ground));

  VuldoPersistentMapStateV01 earlier;
  earlier.MapId = package.Identity.MapId;
  terrain.ApplyPersistentTerrainMutations(earlier);
  EXPECT_TRUE(blocked());
  EXPECT_FALSE(made->ActiveSelf());
  EXPECT_FALSE(terrain.TryGetTypedFloorSupport(level, wall->X, wall->Y + 1).has_value());
  const RgbaImage restored = ShotFrom(eye, look, "starting-dungeon-terrain-restored");
  std::size_t differing = 0;
  for (std::size_t i = 0; i < restored.Rgba.size(); i += 4) differing += restored.Rgba[i] != before.Rgba[i];
  EXPECT_LT(differing, restored.Rgba.size() / 4 / 100);
}

// The shell's side of both sinks: the player is whatever lies under `Player`, and every activation is taken.
struct RecordingSink final : IVuldoMapTransitionActivationSinkV01, IVuldoWildernessGateActivationSinkV01 {
  engine::Node* Player = nullptr;
  std::vector<std::string> Fired;

  bool IsMapTransitionEntrant(const engine::Collider& collider) override {
    return VuldoMapTransitionRuntimeV01::IsOwnedByCanonicalPlayerHierarchy(Player, &collider);
  }
  bool TryActivateMapTransition(VuldoMapTransitionRuntimeV01& transition, const engine::Collider&) override {
    Fired.push_back(transition.Binding().TransitionId);
    return true;
  }
  bool IsWildernessGateEntrant(const engine::Collider& collider) override {
    return VuldoMapTransitionRuntimeV01::IsOwnedByCanonicalPlayerHierarchy(Player, &collider);
  }
  bool TryActivateWildernessGate(VuldoWildernessGateRuntimeV01& gate, const engine::Collider&) override {
    Fired.push_back(gate.GateId);
    return true;
  }
};

TEST_F(SampleSceneTest, ATownsDoorsAreMetFirstByTheInteractionRayAndFireWithTheirGates) {
  const Built built = BuildMap("VULDO-MAP-LOCATION-P03-S14", INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  engine::Node& player = scene.CreateNode("player");
  auto& body = scene.CreateNode("body", &player).AddComponent<engine::Body>();
  RecordingSink sink;
  sink.Player = &player;

  std::size_t entrances = 0;
  std::size_t tavern_faces = 0;
  bool tavern_seen = false;
  for (const NormalizedMapTransitionRecord& record : TransitionSetOf(*built.Generator)->Transitions()) {
    engine::Node& object = *record.Marker.Get();
    VuldoMapTransitionRuntimeV01& runtime = *record.Runtime.Get();
    runtime.BindActivationSink(&sink);
    std::vector<VuldoBuildingEntranceInteractionProxyV01*> proxies;
    object.GetComponentsInChildren(proxies, engine::Inactive::Include);
    for (engine::Node* child = object.FirstChild(); child != nullptr; child = child->NextSibling())
      tavern_faces += child->Name().find(":source-door-face:") != std::string::npos;
    if (proxies.empty()) continue;
    ++entrances;
    for (VuldoBuildingEntranceInteractionProxyV01* proxy : proxies) {
      SCOPED_TRACE(proxy->GetNode().Name());
      EXPECT_EQ(proxy->GetNode().Name(), record.TransitionId + ":interaction-proxy:" + proxy->Direction);
      // From the centre of the approach cell toward the facade, the ray meets the proxy before the wall.
      const engine::Node& root = *built.Generator->GeneratedRoot();
      const Vec3 from = root.TransformPoint(
          {static_cast<float>(proxy->ApproachX), 1.0f, static_cast<float>(proxy->ApproachY)});
      const Vec3 to =
          root.TransformPoint({static_cast<float>(proxy->FacadeX), 1.0f, static_cast<float>(proxy->FacadeY)});
      const auto hit = engine::CollisionWorld::Of(scene).Raycast(
          engine::Ray{from, engine::Normalized(to - from)}, 2.0f, engine::Triggers::Include);
      ASSERT_TRUE(hit.has_value());
      EXPECT_EQ(&hit->Collider->GetNode(), &proxy->GetNode());
      // Interacting through it fires the entrance once.
      body.GetNode().SetPosition(from - Vec3{0.0f, 0.9f, 0.0f});
      runtime.SelectInteractionApproach(proxy);
      const std::size_t before = sink.Fired.size();
      EXPECT_TRUE(runtime.TryActivateFromInteraction(&body));
      EXPECT_FALSE(runtime.TryActivateFromInteraction(&body));
      EXPECT_EQ(sink.Fired.size(), before + 1);
      runtime.RearmAfterFailedActivation();
      if (!tavern_seen && object.FindChild(record.TransitionId + ":source-door-face:" + proxy->Direction)) {
        const Vec3 toward = to - from;
        ShotFrom(from - Vec3{0.0f, 0.53125f, 0.0f} - 0.4f * toward,
                 {0.0f, std::atan2(toward.x, toward.z) * 57.29578f, 0.0f}, "town-tavern-door");
        tavern_seen = true;
      }
    }
  }
  EXPECT_TRUE(tavern_seen);
  RecordProperty("town_entrances", std::to_string(entrances));
  RecordProperty("town_tavern_door_faces", std::to_string(tavern_faces));
  EXPECT_GT(entrances, 0u);

  std::vector<VuldoWildernessGateRuntimeV01*> gates;
  built.Generator->GeneratedRoot()->GetComponentsInChildren(gates, engine::Inactive::Include);
  RecordProperty("town_gate_walls", std::to_string(gates.size()));
  ASSERT_FALSE(gates.empty());
  gates.front()->BindActivationSink(&sink);
  EXPECT_TRUE(gates.front()->TryActivateFromInteraction(&body));
  EXPECT_EQ(sink.Fired.back(), gates.front()->GateId);
}

TEST_F(SampleSceneTest, AWildernessFloorDestroyedByMagicLeavesTheMergedGroundUntilAnEarlierStateIsApplied) {
  const std::string window = "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P01-S02:BX31:BY30";
  const Built built = BuildMap(window, INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  ASSERT_TRUE(built.Generator->UsesBatchedWildernessFloors());
  const VuldoNormalizedMapPackage& package = built.Product->Package;
  NormalizedMapTerrainPresenter& terrain = *TerrainPresenterOf(*built.Generator);
  const std::string level = terrain.ActiveTerrainLevelId(package);
  const MapSceneBatchedFloors& batch = built.Generator->Context().BatchedFloors;
  const auto triangles_of = [&](std::int32_t x, std::int32_t y) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < batch.Owners.size(); ++i) {
      const auto& indexes = batch.Mesh->GetSubmesh(i).Indexes;
      // While nothing is masked, triangle t of a submesh is its owner t.
      if (indexes.size() / 3 != batch.Owners[i].size()) return std::size_t{0};
      for (const auto& owner : batch.Owners[i]) count += owner.X == x && owner.Y == y;
    }
    return count;
  };
  std::size_t all = 0;
  for (std::size_t i = 0; i < batch.Owners.size(); ++i) all += batch.Mesh->GetSubmesh(i).Indexes.size() / 3;

  // The first plain floor in the middle of the window that magic may change.
  const VuldoNormalizedSurfaceDescriptor* floor = nullptr;
  for (const auto& f : package.FloorDescriptors)
    if (f.LevelId == level && f.X > 8 && f.Y > 8 && f.Kind == "Floor" &&
        !VuldoTerrainMagicRuntimeV01::ProtectedCell(package, level, f.X, f.Y) &&
        package.Index().WallAt(level, f.X, f.Y) == nullptr && triangles_of(f.X, f.Y) > 0) {
      floor = &f;
      break;
    }
  ASSERT_NE(floor, nullptr);
  const std::size_t own = triangles_of(floor->X, floor->Y);

  VuldoPersistentMapStateV01 state;
  state.MapId = package.Identity.MapId;
  VuldoTerrainMagicPendingOperationV01 destroy;
  destroy.FallbackKind = VuldoTerrainMutationKindV01::DestroyFloor;
  destroy.FallbackRemainingSelections = 1;
  destroy.LevelId = level;
  const auto result = terrain.CommitTerrainMutation(destroy, state, floor->X, floor->Y);
  ASSERT_TRUE(result.Accepted) << result.Code;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < batch.Owners.size(); ++i) shown += batch.Mesh->GetSubmesh(i).Indexes.size() / 3;
  EXPECT_EQ(shown, all - own);
  EXPECT_TRUE(terrain.TryGetTypedFloorSupport(level, floor->X, floor->Y).has_value());

  VuldoPersistentMapStateV01 earlier;
  earlier.MapId = package.Identity.MapId;
  terrain.ApplyPersistentTerrainMutations(earlier);
  shown = 0;
  for (std::size_t i = 0; i < batch.Owners.size(); ++i) shown += batch.Mesh->GetSubmesh(i).Indexes.size() / 3;
  EXPECT_EQ(shown, all);
  EXPECT_FALSE(terrain.TryGetTypedFloorSupport(level, floor->X, floor->Y).has_value());
}

// One settlement of each climate: its whole wilderness is compiled and adopted, every material of every
// template resolves in each weather, and from the east edge of the window next to the settlement the ground
// runs on into the streamed blocks without a gap.
TEST_F(SampleSceneTest, StreamsTheWildernessOfEachClimateWithEveryMaterialAndNoGapAtTheWindowsEdge) {
  const auto index = sample.Context().SourceRuntime().SettlementSourceIndex();
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  const auto digests = VuldoWildernessExpectedDigestsV01::FromProfile(sample.Activation().Profile());
  std::map<std::string, VuldoSettlementLocationPlanV01> by_climate;
  for (std::int32_t province = 0; province < 9 && by_climate.size() < 3; ++province)
    for (std::int32_t slot = 0; slot < 32 && by_climate.size() < 3; ++slot) {
      const auto plan =
          index->RequireExterior(fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", province, slot));
      by_climate.emplace(
          std::string(VuldoWildernessProductRuntimeV01::WildernessInfoName(plan.Environment.ClimateClass)),
          plan);
    }
  ASSERT_EQ(by_climate.size(), 3u);

  for (const auto& [info, plan] : by_climate) {
    SCOPED_TRACE(info);
    const auto settlement = sample.Context().SourceRuntime().RuntimeMapProvider()->Require(plan.MapId);
    const std::shared_ptr<const VuldoNormalizedMapPackage> package(settlement, &settlement->Package);
    const VuldoWildernessRuntimeWindowRequestV01 request{
        plan.LocationId, plan.GeneratorSeed, plan.BaseMifName, plan.Environment.ClimateClass, 20, 20};
    const auto compile_start = std::chrono::steady_clock::now();
    auto source = std::make_shared<const VuldoWildernessStreamingSourceV02>(
        VuldoWildernessProductRuntimeV01::CompileStreamingSource(*session, request, package, digests));
    const auto source_done = std::chrono::steady_clock::now();
    RecordProperty("source_seconds_" + info,
                   std::to_string(std::chrono::duration<double>(source_done - compile_start).count()));
    ASSERT_EQ(source->ClimateInfoName, info);

    const Built built =
        BuildMap(VuldoWildernessProductRuntimeV01::BuildMapId(plan.LocationId, 31, 30), INT32_MAX, false);
    ASSERT_EQ(built.Report.Result, "PASS");
    engine::Node& host = scene.CreateNode("streaming " + info);
    auto& streaming = host.AddComponent<VuldoWildernessStreamingRuntimeV02>(Workers(), 3);
    const auto geometry_start = std::chrono::steady_clock::now();
    streaming.Configure(source, assets.LoadSourceCompleteWildernessCatalog(*package),
                        assets.LoadPresentationProfileOrResource());
    for (int frame = 0; frame < 2000 && streaming.Result != "PASS" && !streaming.Result.starts_with("FAILED");
         ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      clock.Advance(std::chrono::milliseconds(33));
      scene.RunFrame();
    }
    ASSERT_EQ(streaming.Result, "PASS");
    RecordProperty(
        "geometry_seconds_" + info,
        std::to_string(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - geometry_start).count()));
    EXPECT_EQ(streaming.PreparedTemplateCount, 70);
    for (const auto& [id, adopted] : streaming.Templates())
      for (const auto& key : adopted.MaterialKeys)
        for (const std::string weather : {"NORMAL", "RAIN", "SNOW"})
          EXPECT_NO_THROW(streaming.ResolveMaterial(key, weather)) << id << " " << key.TextureIdentity;

    // Above the window's east edge, half way down, looking east and down across it.
    const VuldoPoint2 player{127 * 128 + 64, 64 * 128 + 64};
    streaming.BindActiveWindow(built.Package->Identity.MapId, player, built.Generator->GeneratedRoot());
    engine::Camera& camera = AddCamera({124.0f, 4.0f, 64.0f}, 64.0f);
    camera.GetNode().SetEulerAngles({30.0f, 90.0f, 0.0f});
    camera.SetFieldOfView(60.0f);
    camera.SetClearColor({1.0f, 0.0f, 1.0f, 1.0f});
    const RgbaImage image = Shot("streaming-" + info);
    // With the whole set adopted, the horizon of the bound window drops below the streamed ground.
    const VuldoMapEnvironmentRuntimeV01* environment = VuldoMapEnvironmentRuntimeV01::ActiveOwner(scene);
    ASSERT_NE(environment, nullptr);
    ASSERT_NE(environment->OutdoorHorizon(), nullptr);
    EXPECT_TRUE(environment->OutdoorHorizon()->StreamingUnderlayEnabled);
    EXPECT_GT(streaming.RenderedBlockCount, 0);
    EXPECT_GT(streaming.InstancedDrawCount, 0);
    EXPECT_EQ(streaming.CollisionProxyCount, 21);
    std::int32_t gaps = 0;
    for (int y = image.Height / 2; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x) {
        const auto pixel = PixelAt(image, x, y);
        gaps += pixel[0] > 200 && pixel[1] < 40 && pixel[2] > 200;
      }
    EXPECT_EQ(gaps, 0);
    // Without the streamed blocks only the window and the horizon beyond it are drawn: another picture.
    streaming.BindActiveWindow("", {0, 0}, nullptr);
    EXPECT_NE(Shot("streaming-off-" + info).Rgba, image.Rgba);
    EXPECT_EQ(streaming.PreparedTemplateCount, 70);
    scene.Destroy(camera.GetNode());
    scene.Destroy(host);
    scene.Destroy(*built.Generator->GeneratedRoot());
  }
}

TEST_F(SampleSceneTest, BuildsEveryStoryDungeonAndTheQuestPalaceWithTheirCeilings) {
  // The main and the support dungeon of each of the eight provinces, then the main quest's palace.
  std::vector<std::string> maps;
  for (int province = 0; province < 8; ++province)
    for (const int slot : {32, 33})
      maps.push_back(fmt::format("VULDO-MAP-LOCATION-P{:02}-S{}", province, slot));
  maps.emplace_back(VuldoQuestPalaceMapCompilerV01::MapId);
  for (const std::string& map_id : maps) {
    SCOPED_TRACE(map_id);
    const Built built = BuildMap(map_id);
    ASSERT_EQ(built.Report.Result, "PASS");
    EXPECT_EQ(built.Generator->GeneratedClassicOriginalUnresolvedRendererCount(), 0);
    EXPECT_EQ(DiagnosticRenderers(*built.Generator), 0);
    for (const auto& ceiling : built.Package->CeilingDescriptors)
      EXPECT_NE(built.Generator->GeneratedRoot()->FindDescendant(ceiling.SurfaceId), nullptr);
    if (map_id == maps.front()) {
      // Every level is built in the same place: show the first alone, where the arrival stands.
      for (const auto& level : std::span(built.Package->Levels).subspan(1))
        built.Generator->GeneratedRoot()
            ->FindDescendant(std::string(NormalizedMapPrismGenerator::LevelPrefix) + level.LevelId)
            ->SetActive(false);
      ShootViews(built, "story-dungeon");
    }
    built.Generator->GetNode().SetActive(false);
  }
}

}  // namespace
}  // namespace vuldo
