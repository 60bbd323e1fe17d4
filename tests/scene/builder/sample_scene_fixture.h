// A test fixture that builds maps of the sample world into scenes and draws them. Pictures go to
// $VULDO_TEST_PICTURES when it is set.
#pragma once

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

// Turns a map id or a ready package into nodes of the test's scene and takes pictures of the
// result. BuildMap gets a product from the sample's map provider, activates it in `assets` and
// passes its package to BuildPackage, which puts a presentation compiler and a generator on a new
// host node and steps the generation to its end. The Built record that comes back feeds the other
// helpers, which place cameras in the same `scene` and judge the pictures or the materials. Builds
// within one test share `sample`, `assets` and `scene`, so a second map stands beside the first
// until the test destroys it.
class SampleSceneTest : public testing::RenderTest {
 protected:
  SampleSceneTest() : RenderTest(320, 200) {}

  // Product is filled by BuildMap alone and stays null after a direct BuildPackage. Generator
  // points to a component of a scene node and owns nothing: it is good only as long as that node
  // lives.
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
    VuldoMapPresentationBindingV01::ActivateMapProduct(assets, product);
    // The package object made here is a new one, apart from the one inside the product, so match
    // descriptors of the two by id or cell and not by address.
    Built built = BuildPackage(std::make_shared<const VuldoNormalizedMapPackage>(product->Package),
                               product->PackageSha256, work_batch_size, development_host, defer_environment);
    built.Product = product;
    return built;
  }

  // Every level of the package, or the one of `level_id` alone, as play builds it.
  Built BuildPackage(std::shared_ptr<const VuldoNormalizedMapPackage> package, std::string_view sha256,
                     std::int32_t work_batch_size = INT32_MAX, bool development_host = true,
                     bool defer_environment = false, const std::optional<std::string>& level_id = {}) {
    Built built;
    built.Package = package;
    const std::string& map_id = package->Identity.MapId;
    engine::Node& host = scene.CreateNode("builder " + map_id);
    auto& compiler = host.AddComponent<VuldoMapPresentationCompilerV02>(shaders, &assets);
    compiler.MapFamilyId = package->Identity.MapFamily;
    const bool starting = map_id == VuldoRuntimeMapProviderV01::StartingDungeonMapId;
    const bool wilderness = package->Identity.MapFamily == "WILDERNESS_COMPOSITION_BASE";
    // The starting dungeon is bound without a package, every other map with its own. Wilderness is
    // told by the map family, not by the id.
    const VuldoGeneratorBindingV01 bound = VuldoMapPresentationBindingV01::BindGenerator(
        assets, &compiler, starting ? nullptr : package.get(), wilderness);
    auto& generator = host.AddComponent<NormalizedMapPrismGenerator>();
    generator.PresentationCompiler = engine::Handle<VuldoMapPresentationCompilerV01>(compiler);
    // The options and the compiler handle are all in place before the generation below is started.
    StoreGeneratorBinding(generator.Options, bound);
    ConfigureFallbackMaterials(generator.Options, assets.Materials(), *bound.Profile);
    generator.Options.DevelopmentHost = development_host;
    generator.DeferEnvironmentActivation = defer_environment;
    NormalizedMapBuild build = generator.GenerateVerifiedPackageIncrementally(
        package, sha256, level_id, work_batch_size,
        [&built](const NormalizedMapGenerationReport& report) { built.Report = report; });
    // The report callback holds a reference to the local `built`, so the generation has to finish
    // here, before the function returns.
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
    // Counts material slots, not renderers: one renderer with the mark in two slots adds 2. The
    // null test keeps empty slots out of the count even when the mark itself is null. Renderers on
    // inactive nodes are looked at too.
    int count = 0;
    for (const engine::Renderer* renderer : renderers)
      for (const auto& material : renderer->Materials())
        count += material != nullptr && material.get() == mark;
    return count;
  }

  // A camera at the eye height of the player start, or of the level's middle, facing along `yaw`.
  engine::Camera& Eye(const Built& built, float yaw) {
    const NormalizedMapPrismGenerator& generator = *built.Generator;
    engine::Vec3 position;
    const std::int32_t start = generator.IndexOfAnchorRole("PLAYER_START");
    if (start >= 0) {
      // Only x and z come from the marker; its own height is replaced by the eye height.
      position = generator.Anchors()[start].Marker.Get()->Position();
      position.y = 0.46875f;
    } else {
      const VuldoNormalizedLevel& level = built.Package->Levels.front();
      // A level 64 wide and 48 high puts the eye at x 32, z 24. The package must have at least one
      // level.
      position = {level.Width / 2.0f, 0.46875f, level.Height / 2.0f};
    }
    engine::Camera& camera = AddCamera(position, 32.0f);
    camera.GetNode().SetEulerAngles({0.0f, yaw, 0.0f});
    camera.SetFieldOfView(60.0f);
    return camera;
  }

  RgbaImage ShotFrom(engine::Vec3 position, engine::Vec3 angles, const std::string& name,
                     float field_of_view = 60.0f) {
    // The camera lives for one picture, so that a later Shot does not find it still in the scene.
    // Angles are in degrees: a positive x looks down, y 0 looks along +z and y 90 along +x.
    engine::Camera& camera = AddCamera(position, 64.0f);
    camera.GetNode().SetEulerAngles(angles);
    camera.SetFieldOfView(field_of_view);
    RgbaImage image = Shot(name);
    scene.Destroy(camera.GetNode());
    return image;
  }

  static std::size_t Colours(const RgbaImage& image) {
    std::set<std::uint32_t> colours;
    // Takes every seventh pixel, 28 bytes on, and leaves alpha out: a picture of 320 by 200 gives
    // 9143 samples. The result is thus a lower bound on the colours in the picture.
    for (std::size_t i = 0; i + 3 < image.Rgba.size(); i += 4 * 7)
      colours.insert(image.Rgba[i] << 16 | image.Rgba[i + 1] << 8 | image.Rgba[i + 2]);
    return colours.size();
  }

  // The player's view in four directions.
  void ShootViews(const Built& built, const std::string& name) {
    // The best of the four views decides, so a start that faces a bare wall on some sides still
    // passes.
    std::size_t most = 0;
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
      engine::Camera& camera = Eye(built, yaw);
      most = std::max(most, Colours(Shot(name + "-" + std::to_string(int(yaw)))));
      scene.Destroy(camera.GetNode());
    }
    // Something textured fills the view: not one flat colour.
    EXPECT_GT(most, 12u) << name;
  }

  // Has to stay declared before `assets`, whose initializer reads the activation: members are
  // constructed in the order of their declaration.
  testing::ActivatedSample sample;
  VuldoHydratedMapAssetSessionV01 assets{
      shaders,
      {sample.Activation().Plan(), sample.Activation().WildernessRequirements(),
       sample.Activation().Profile().Presentation}};
};

}  // namespace vuldo
