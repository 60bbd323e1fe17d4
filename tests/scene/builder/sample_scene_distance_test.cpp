// Layered surfaces of the largest city seen from afar: signs before walls, and the sides of a dug chasm.
// Each is drawn from 8 to 96 cells away, once in the scene and once alone on a clear colour: wherever the
// layer alone shows, the scene must show the same, or the wall behind it shows through.
#include <cmath>
#include <numbers>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "maps/state/terrain_magic.h"
#include "sample_scene_fixture.h"
#include "scene/builder/level_rules.h"

namespace vuldo {
namespace {

using engine::Vec3;

constexpr std::string_view kLargestCity = "VULDO-MAP-LOCATION-P08-S00";

class DistantLayerTest : public SampleSceneTest {
 protected:
  // Shoots `layer` from `toward` (a unit vector from the layer to the eye) at each distance, the field of
  // view narrowed so that the layer keeps its size, with the far plane of an outdoor view. Returns, for
  // each distance, how many pixels where the layer alone shows differ in the scene.
  std::vector<std::size_t> HiddenFromAfar(const engine::Renderer& layer, Vec3 toward, const std::string& name,
                                          const NormalizedMapPrismGenerator& generator) {
    std::vector<engine::Renderer*> others;
    generator.GeneratedRoot()->GetComponentsInChildren<engine::Renderer>(others);
    std::erase_if(others, [&](const engine::Renderer* r) { return r == &layer || !r->Enabled(); });
    const Vec3 target = layer.WorldBounds().Center();
    std::vector<std::size_t> hidden;
    for (const float distance : {8.0f, 24.0f, 48.0f, 96.0f}) {
      const Vec3 eye = target + toward * distance;
      const Vec3 look = target - eye;
      const float degrees = 180.0f / std::numbers::pi_v<float>;
      engine::Camera& camera = AddCamera(eye, 2048.0f);
      camera.GetNode().SetEulerAngles({std::atan2(-look.y, std::hypot(look.x, look.z)) * degrees,
                                       std::atan2(look.x, look.z) * degrees, 0.0f});
      camera.SetFieldOfView(2.0f * std::atan(0.3f / distance) * degrees);
      camera.SetClearColor({1.0f, 0.0f, 1.0f, 1.0f});
      const RgbaImage seen = Shot(fmt::format("{}-{}", name, int(distance)));
      for (engine::Renderer* other : others) other->SetEnabled(false);
      const RgbaImage alone = Shot(fmt::format("{}-{}-alone", name, int(distance)));
      for (engine::Renderer* other : others) other->SetEnabled(true);
      scene.Destroy(camera.GetNode());
      std::size_t count = 0;
      for (int y = 0; y < seen.Height; ++y)
        for (int x = 0; x < seen.Width; ++x) {
          const auto a = PixelAt(alone, x, y);
          if (a[0] == 255 && a[1] == 0 && a[2] == 255) continue;
          const auto s = PixelAt(seen, x, y);
          count += std::abs(a[0] - s[0]) + std::abs(a[1] - s[1]) + std::abs(a[2] - s[2]) > 24;
        }
      hidden.push_back(count);
    }
    return hidden;
  }

  static std::vector<const engine::Renderer*> Named(const NormalizedMapPrismGenerator& generator,
                                                    std::string_view part, std::size_t most) {
    std::vector<engine::Renderer*> renderers;
    generator.GeneratedRoot()->GetComponentsInChildren<engine::Renderer>(renderers);
    std::vector<const engine::Renderer*> named;
    for (const engine::Renderer* renderer : renderers)
      if (renderer->GetNode().Name().find(part) != std::string::npos && named.size() < most)
        named.push_back(renderer);
    return named;
  }

  // The way a plane on a cell edge faces: toward the middle of the cell it was placed in.
  static Vec3 FacingOfEdgePlane(const engine::Renderer& plane) {
    const Vec3 centre = plane.WorldBounds().Center();
    const bool across_x = plane.WorldBounds().Extents().x < 1e-3f;
    const float at = across_x ? centre.x : centre.z;
    const float inward = std::round(at) > at ? 1.0f : -1.0f;
    // A plane just inside the edge between two cells lies nearer the cell it faces.
    return across_x ? Vec3{inward, 0.0f, 0.0f} : Vec3{0.0f, 0.0f, inward};
  }
};

TEST_F(DistantLayerTest, ShowsTheLargestCitysSignsWholeFromAfar) {
  const Built built = BuildMap(kLargestCity, INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  std::vector<const engine::Renderer*> layers;
  for (const VuldoNormalizedSurfaceDescriptor& wall : built.Package->WallDescriptors) {
    const VuldoNormalizedSurfaceBinding* binding =
        built.Generator->Context().FindBinding(wall.SurfaceBindingId);
    if (wall.ColliderEnabled || binding == nullptr ||
        !MapLevelRules::IsMountedShopSignAsset(binding->SourceAssetId))
      continue;
    for (const engine::Renderer* renderer : Named(*built.Generator, wall.SurfaceId, 1))
      layers.push_back(renderer);
    if (layers.size() == 2) break;
  }
  ASSERT_EQ(layers.size(), 2u);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const Vec3 toward = engine::Normalized(FacingOfEdgePlane(*layers[i]) + Vec3{0.0f, 0.35f, 0.0f});
    const auto hidden = HiddenFromAfar(*layers[i], toward, fmt::format("city-layer-{}", i), *built.Generator);
    for (std::size_t d = 0; d < hidden.size(); ++d)
      EXPECT_LT(hidden[d], 16u) << layers[i]->GetNode().Name() << " at distance " << d;
  }
}

TEST_F(DistantLayerTest, ShowsTheSidesOfAChasmDugInTheLargestCityWholeFromAfar) {
  const Built built = BuildMap(kLargestCity, INT32_MAX, false);
  ASSERT_EQ(built.Report.Result, "PASS");
  const VuldoNormalizedMapPackage& package = *built.Package;
  NormalizedMapTerrainPresenter& terrain = *TerrainPresenterOf(*built.Generator);
  const std::string level = terrain.ActiveTerrainLevelId(package);
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  // An open cell of plain ground, with open ground on each side, to dig.
  const auto open = [&](std::int32_t x, std::int32_t y) {
    return VuldoTerrainMagicRuntimeV01::SourceFloorPresent(package, level, x, y) &&
           !VuldoTerrainMagicRuntimeV01::ProtectedCell(package, level, x, y) &&
           index.WallAt(level, x, y) == nullptr;
  };
  const VuldoNormalizedSurfaceDescriptor* cell = nullptr;
  for (const auto& floor : package.FloorDescriptors)
    if (floor.LevelId == level && open(floor.X, floor.Y) && open(floor.X, floor.Y - 1) &&
        open(floor.X, floor.Y + 1) && open(floor.X - 1, floor.Y) && open(floor.X + 1, floor.Y)) {
      cell = &floor;
      break;
    }
  ASSERT_NE(cell, nullptr);
  VuldoPersistentMapStateV01 state;
  state.MapId = package.Identity.MapId;
  VuldoTerrainMagicPendingOperationV01 dig;
  dig.FallbackKind = VuldoTerrainMutationKindV01::DestroyFloor;
  dig.FallbackRemainingSelections = 1;
  dig.LevelId = level;
  const Vec3 above = built.Generator->GeneratedRoot()->TransformPoint({float(cell->X), 2.0f, float(cell->Y)});
  const auto dug = terrain.CommitTerrainMutation(dig, state, cell->X, cell->Y, above, above);
  ASSERT_TRUE(dug.Accepted) << dug.Code;
  RecordProperty("dug_floor_kind",
                 std::string(terrain.TryGetTypedFloorSupport(level, cell->X, cell->Y)->first.Kind));
  // Each side, and each source layer over one, seen from high over the chasm's middle.
  const std::vector<const engine::Renderer*> sides = Named(*built.Generator, ":chasm-wall:", 8);
  ASSERT_FALSE(sides.empty());
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const Vec3 toward = engine::Normalized(FacingOfEdgePlane(*sides[i]) + Vec3{0.0f, 1.0f, 0.0f});
    for (const std::size_t hidden :
         HiddenFromAfar(*sides[i], toward, fmt::format("city-chasm-side-{}", i), *built.Generator))
      EXPECT_LT(hidden, 16u) << sides[i]->GetNode().Name();
  }
}

}  // namespace
}  // namespace vuldo
