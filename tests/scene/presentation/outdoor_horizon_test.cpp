/*
 * Checks the ground that carries an outdoor map's floor on beyond its edge. The horizon takes a
 * map package, a material catalog and a profile, lays quads outward from the boundary of the
 * starting level's floors, and groups them into one renderer per material, with weather forms
 * where the ground has them. The fixture builds a small package and catalog by hand, and tests
 * change them between builds to reach the refusals. The last test goes through the map
 * environment, which makes the horizon and owns the way to it.
 */
#include "scene/presentation/outdoor_horizon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "scene/presentation/map_environment.h"
#include "scene/presentation/weather_surface.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using Horizon = VuldoOutdoorHorizonRuntimeV01;
using MaterialPtr = std::shared_ptr<engine::Material>;

// Made once and shared by all the materials, which differ in name alone.
std::shared_ptr<const engine::Shader> PlainShader() {
  static const auto shader =
      std::make_shared<const engine::Shader>(engine::ShaderDescription{"plain", "v", "f"});
  return shader;
}

class HorizonTest : public SceneTest {
 protected:
  HorizonTest() {
    package.Identity.MapId = "TOWN_07";
    package.Identity.MapFamily = "SETTLEMENT_TOWN";
    VuldoNormalizedLevel level;
    level.LevelId = "L1";
    level.IsStartingLevel = true;
    package.Levels = {level};
    // Grass has dry, rain and snow forms here, but hedge has no rain form and stone has no weather
    // form at all; the weather tests rest on these gaps.
    for (const char* identity : {"NGRASS.IMG#frame:0", "RGRASS.IMG#frame:0", "SGRASS.IMG#frame:0",
                                 "NHEDGE.IMG#frame:0", "SHEDGE.IMG#frame:0", "STONE.IMG#frame:0"}) {
      auto material = std::make_shared<engine::Material>(PlainShader(), identity);
      materials[identity] = material;
      // The entries stay in the fixture so that a test can add to them and set the whole list
      // again.
      entries.push_back({identity, "", "", "OPAQUE", std::make_shared<engine::Texture>(1, 1), material});
    }
    catalog.SetMaterials(entries);
    catalog.WaterMaterial = std::make_shared<engine::Material>(PlainShader(), "water");
    // These three can be named by a floor. The rain and snow forms are in the catalog alone and
    // are reached through the weather.
    for (const char* identity : {"NGRASS.IMG#frame:0", "NHEDGE.IMG#frame:0", "STONE.IMG#frame:0"}) {
      VuldoNormalizedSurfaceBinding binding;
      binding.SurfaceBindingId = identity;
      binding.TextureIdentity = identity;
      binding.TransparencyMode = "OPAQUE";
      package.SurfaceBindings.push_back(binding);
    }
  }
  // Descriptors keep the order of the calls, which lets a test pick one out by its index. A liquid
  // family overrides the ground's own material with the water.
  void Floor(int x, int y, std::string binding, int elevation = 0, std::optional<std::string> liquid = {}) {
    VuldoNormalizedSurfaceDescriptor floor;
    floor.LevelId = "L1";
    floor.X = x;
    floor.Y = y;
    floor.Kind = "Floor";
    floor.SurfaceBindingId = std::move(binding);
    floor.FloorElevationVuldoUnits = elevation;
    floor.LiquidFamilyId = std::move(liquid);
    package.FloorDescriptors.push_back(floor);
  }
  // Makes a new node each time, so one test can build again after changing the package or after a
  // refusal.
  Horizon& Build() {
    Horizon& horizon = scene.CreateNode(std::string(Horizon::RootName)).AddComponent<Horizon>();
    horizon.Configure(package, catalog, profile);
    return horizon;
  }
  static const engine::Mesh& MeshOf(const Horizon& horizon, int batch) {
    // The name takes 28 characters and three digits, 32 bytes with its end, so 40 are enough for
    // batch numbers up to 999. The batch must exist, as the child is used unchecked.
    char name[40];
    std::snprintf(name, sizeof name, "VULDO_OUTDOOR_HORIZON_BATCH_%03d", batch);
    return *horizon.GetNode().FindChild(name)->GetComponent<engine::Renderer>()->GetMesh();
  }

  VuldoNormalizedMapPackage package;
  std::vector<VuldoPresentationMaterialEntryV01> entries;
  std::map<std::string, MaterialPtr> materials;
  VuldoPresentationAssetCatalogV01 catalog;
  VuldoMapPresentationProfileV01 profile;
};

TEST_F(HorizonTest, OneCellOfATownRunsOn128CellsEachWayJustBelowItsFloor) {
  // The cell is centred on its coordinates: x runs from 4.5 to 5.5 and z from 6.5 to 7.5. Its four
  // edges and four corners give 8 quads, and at four vertices each that is 32.
  Floor(5, 7, "STONE.IMG#frame:0");
  const Horizon& horizon = Build();
  EXPECT_EQ(horizon.Result, "PASS");
  EXPECT_EQ(horizon.SourceBoundaryQuadCount, 8);
  EXPECT_EQ(horizon.GeneratedRendererCount, 1);
  EXPECT_EQ(horizon.WeatherBoundRendererCount, 0);
  const engine::Mesh& mesh = MeshOf(horizon, 0);
  ASSERT_EQ(mesh.Positions().size(), 32u);
  // The strips come first, in the order north, south, west, east; the south one runs z 7.5 to 135.5.
  EXPECT_EQ(mesh.Positions()[4], engine::Vec3(4.5f, -0.000244140625f, 7.5f));
  EXPECT_EQ(mesh.Positions()[6], engine::Vec3(5.5f, -0.000244140625f, 135.5f));
  // The last corner is a square of 128 beyond the south-east corner.
  EXPECT_EQ(mesh.Positions()[28], engine::Vec3(5.5f, -0.000244140625f, 7.5f));
  EXPECT_EQ(mesh.Positions()[30], engine::Vec3(133.5f, -0.000244140625f, 135.5f));
  // The texture coordinates equal the world x and z, so the pattern runs on at one repeat per
  // cell.
  EXPECT_EQ(mesh.Uvs()[30], engine::Vec2(133.5f, 135.5f));
}

TEST_F(HorizonTest, EdgeCellsTakeTheirGroundWithItsWeatherFormsAndWaterStaysWater) {
  // The west column is hedge and the rest grass. Rows are added in turn, so descriptor 8 is the
  // cell at (2, 2), which becomes water. The 3 by 3 block has 12 outer edges and 4 corners, hence
  // 16 quads.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) Floor(x, y, x == 0 ? "NHEDGE.IMG#frame:0" : "NGRASS.IMG#frame:0");
  package.FloorDescriptors[8].LiquidFamilyId = "WATER";
  const Horizon& horizon = Build();
  EXPECT_EQ(horizon.SourceBoundaryQuadCount, 16);
  // Batches by material name: grass, hedge, water.
  EXPECT_EQ(horizon.GeneratedRendererCount, 3);
  EXPECT_EQ(horizon.WeatherBoundRendererCount, 2);
  std::vector<VuldoWeatherSurfaceRuntimeV01*> surfaces;
  horizon.GetNode().GetComponentsInChildren(surfaces, engine::Inactive::Include);
  ASSERT_EQ(surfaces.size(), 2u);
  // The weather is applied straight to the surfaces, with no environment or clock between. Water
  // has no surface among them, so rain cannot change it.
  for (VuldoWeatherSurfaceRuntimeV01* surface : surfaces) surface->Apply(VuldoOriginalWeatherVisualV01::Rain);
  const auto material_of = [&](int batch) {
    char name[40];
    std::snprintf(name, sizeof name, "VULDO_OUTDOOR_HORIZON_BATCH_%03d", batch);
    return horizon.GetNode().FindChild(name)->GetComponent<engine::Renderer>()->GetMaterial();
  };
  EXPECT_EQ(material_of(0), materials["RGRASS.IMG#frame:0"]) << "the rain form of the grass";
  EXPECT_EQ(material_of(1), materials["NHEDGE.IMG#frame:0"]) << "hedges have no rain form";
  EXPECT_EQ(material_of(2), catalog.WaterMaterial);
}

TEST_F(HorizonTest, RefusesOtherFamiliesMissingBindingsAndOneMaterialWithTwoWeathers) {
  Floor(0, 0, "STONE.IMG#frame:0");
  package.Identity.MapFamily = "WILDERNESS_COMPOSITION_BASE";
  // The wilderness is accepted and runs on much further than a town's 128 cells.
  EXPECT_EQ(Build().GeneratedContinuationDistance, 4096.0f);
  package.Identity.MapFamily = "FIXED_STORY_DUNGEON";
  EXPECT_VULDO_ERROR(Build(), ErrorKind::InvalidOperation,
                     "OUTDOOR_HORIZON_MAP_FAMILY_INVALID:FIXED_STORY_DUNGEON");
  package.Identity.MapFamily = "SETTLEMENT_CITY";

  // An inner floor without its binding fails the whole horizon.
  Floor(1, 0, "MISSING");
  EXPECT_VULDO_ERROR(Build(), ErrorKind::InvalidOperation,
                     "OUTDOOR_HORIZON_SURFACE_BINDING_REQUIRED:MISSING");
  package.FloorDescriptors.pop_back();

  // Grass frame 1 drawn with frame 0's material asks that material for two weathers.
  entries.push_back({"NGRASS.IMG#frame:1", "", "", "OPAQUE", std::make_shared<engine::Texture>(1, 1),
                     materials["NGRASS.IMG#frame:0"]});
  entries.push_back({"RGRASS.IMG#frame:1", "", "", "OPAQUE", std::make_shared<engine::Texture>(1, 1),
                     materials["RGRASS.IMG#frame:0"]});
  entries.push_back({"SGRASS.IMG#frame:1", "", "", "OPAQUE", std::make_shared<engine::Texture>(1, 1),
                     materials["SGRASS.IMG#frame:0"]});
  catalog.SetMaterials(entries);
  VuldoNormalizedSurfaceBinding second;
  // A binding's ID and its texture identity are the same text in this fixture, so a floor can name
  // the texture directly.
  second.SurfaceBindingId = second.TextureIdentity = "NGRASS.IMG#frame:1";
  second.TransparencyMode = "OPAQUE";
  package.SurfaceBindings.push_back(second);
  // Both frames must lie on the floor for their weathers to meet in one material; the error names
  // the shared material.
  Floor(1, 0, "NGRASS.IMG#frame:0");
  Floor(2, 0, "NGRASS.IMG#frame:1");
  EXPECT_VULDO_ERROR(Build(), ErrorKind::InvalidOperation,
                     "OUTDOOR_HORIZON_SHARED_MATERIAL_WEATHER_IDENTITY_MISMATCH:NGRASS.IMG#frame:0");

  package.Levels[0].IsStartingLevel = false;
  // The mismatched grass is still in the package, so this error shows that the starting level is
  // looked for before materials are compared.
  EXPECT_VULDO_ERROR(Build(), ErrorKind::InvalidOperation, "OUTDOOR_HORIZON_STARTING_LEVEL_REQUIRED");
}

TEST_F(HorizonTest, TheEnvironmentMakesItOnceOutdoorsAndTheStreamedGroundLowersIt) {
  Floor(0, 0, "STONE.IMG#frame:0");
  engine::ShaderLibrary shaders;
  auto& town = scene.CreateNode("environment").AddComponent<VuldoMapEnvironmentRuntimeV01>(shaders);
  town.Configure("TOWN_07", VuldoMapEnvironmentContractV01::Resolve("SETTLEMENT_TOWN"));
  // Works on an environment that is configured but not yet activated.
  town.ConfigureOutdoorHorizon(package, catalog, profile);
  ASSERT_NE(town.OutdoorHorizon(), nullptr);
  EXPECT_EQ(town.OutdoorHorizon()->GetNode().Name(), "VULDO_OUTDOOR_HORIZON_ROOT_V01");
  EXPECT_VULDO_ERROR(town.ConfigureOutdoorHorizon(package, catalog, profile), ErrorKind::InvalidOperation,
                     "OUTDOOR_HORIZON_ALREADY_CONFIGURED");
  Horizon& horizon = *town.OutdoorHorizon();
  horizon.SetStreamingUnderlay(true);
  // Set twice on purpose: the offset is a fixed place, not a step, so the root stays at -0.5 and
  // does not sink to -1. Turning it off brings the root back to 0.
  horizon.SetStreamingUnderlay(true);
  EXPECT_EQ(horizon.GetNode().LocalPosition(), engine::Vec3(0.0f, -0.5f, 0.0f));
  horizon.SetStreamingUnderlay(false);
  EXPECT_EQ(horizon.GetNode().LocalPosition(), engine::Vec3(0.0f));
}

}  // namespace
}  // namespace vuldo::testing
