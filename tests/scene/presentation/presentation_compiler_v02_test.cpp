/*
 * Follows the second map presentation compiler from package to live environment. BeginCompile
 * validates a normalized package and keeps a plan, CompleteCompile builds the environment under a
 * given node for that same package, and activation may come at once or later when the caller asks
 * for it. Releasing the environment ends its ownership and lets the compiler build again. The
 * tests walk this order for a town and a dungeon, and also step outside it to pin down each
 * refusal.
 */
#include "scene/presentation/presentation_compiler_v02.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/presentation/classic_materials.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using Compiler = VuldoMapPresentationCompilerV02;
constexpr const char* kCutout = "INDEX_0_BINARY_CUTOUT";

// A profile complete enough to pass planning. StaticCardCount has to be kept in step with the
// number of cards when one is added or removed.
VuldoSettlementDistantLandProfileV01 Land() {
  VuldoSettlementDistantLandProfileV01 land;
  land.ProfileId = "VULDO-SETTLEMENT-DISTANT-LAND-P01-S01";
  land.ClimateFamily = "MOUNT";
  land.StaticCardCount = 2;
  land.StaticCards = {{0, "MOUNT001.IMG#frame:0", 10, 20000, kCutout},
                      {1, "MOUNT002.IMG#frame:0", 200, 20000, kCutout}};
  land.GeneratorDrawCount = 5;
  land.GeneratorIsolationPolicy = "ORIGINAL_SKY_RNG_CALLER_STATE_SAVED_AND_RESTORED";
  land.PlacementPolicy = "CAMERA_RELATIVE_HORIZON_PRESERVE_ANGLE_AND_SOURCE_PIXEL_ANGULAR_SIZE";
  land.TransparencyMode = kCutout;
  return land;
}

// Builds the smallest package the planner accepts: one starting level, L1, with one floor. Callers
// then bend a single detail to reach the refusal or the case they want.
VuldoNormalizedMapPackage Package(std::string map_id, std::string family, bool distant_land) {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = std::move(map_id);
  package.Identity.SchemaId = std::string(kNormalizedMapPackageSchemaId);
  package.Identity.MapFamily = std::move(family);
  // The profile is optional and its presence is itself checked, so dungeons must leave it unset,
  // not merely empty.
  if (distant_land) package.Identity.DistantLandProfile = Land();
  VuldoNormalizedLevel level;
  level.LevelId = "L1";
  level.IsStartingLevel = true;
  package.Levels = {level};
  VuldoNormalizedSurfaceDescriptor floor;
  floor.SurfaceId = "F1";
  floor.LevelId = "L1";
  floor.Kind = "Floor";
  // B1 ties the floor to the binding below, whose texture identity in turn has to exist in the
  // fixture's catalog.
  floor.SurfaceBindingId = "B1";
  package.FloorDescriptors = {floor};
  VuldoNormalizedSurfaceBinding binding;
  binding.SurfaceBindingId = "B1";
  binding.TextureIdentity = "STONE.IMG#frame:0";
  binding.TransparencyMode = "OPAQUE";
  package.SurfaceBindings = {binding};
  return package;
}

class CompilerV02Test : public SceneTest {
 protected:
  CompilerV02Test() {
    // Registration comes first because the material helper below requires shaders by name while
    // the catalog is being filled.
    VuldoClassicShadersV01::Register(shaders);
    auto catalog = std::make_shared<VuldoPresentationAssetCatalogV01>();
    catalog->UvStableBoxMesh = engine::Mesh::UnitCube();
    catalog->TwoSidedDoorPlaneMesh = engine::Mesh::UnitQuad();
    const auto material = [&](std::string name, std::string_view shader) {
      return std::make_shared<engine::Material>(shaders.Require(shader), std::move(name));
    };
    catalog->DryChasmMaterial = material("chasm", VuldoClassicShaderNamesV01::Opaque);
    const auto texture = std::make_shared<engine::Texture>(64, 32);
    // One texture of 64 × 32 serves every entry; these tests look at identities and transparency
    // modes, not at pictures.
    catalog->SetMaterials({{"STONE.IMG#frame:0", "", "", "OPAQUE", texture,
                            material("stone", VuldoClassicShaderNamesV01::Opaque)},
                           {"MOUNT001.IMG#frame:0", "", "", kCutout, texture,
                            material("m1", VuldoClassicShaderNamesV01::Cutout)},
                           {"MOUNT002.IMG#frame:0", "", "", kCutout, texture,
                            material("m2", VuldoClassicShaderNamesV01::Cutout)}});
    compiler.AssetCatalog = catalog;
    compiler.Profile = std::make_shared<VuldoMapPresentationProfileV01>();
  }
  Compiler& compiler = [this]() -> Compiler& {
    return scene.CreateNode("builder").AddComponent<Compiler>(shaders);
  }();
  engine::Node& generated = scene.CreateNode("generated");
  engine::ShaderLibrary shaders;
};

TEST_F(CompilerV02Test, PlansOnlyAPackageOfItsFamilyWithDistantLandExactlyOutdoors) {
  // MapFamilyId has not been set yet. Until it is, neither planning nor the ceiling question falls
  // back to a default family.
  EXPECT_VULDO_ERROR(compiler.BeginCompile(Package("D1", "FIXED_STARTING_DUNGEON", false)),
                     ErrorKind::InvalidOperation,
                     "A source-catalog map family is required by presentation compiler V02.");
  EXPECT_VULDO_ERROR(compiler.ShouldGeneratePhysicalCeilings(), ErrorKind::InvalidOperation,
                     "MAP_FAMILY_ENVIRONMENT_POLICY_UNRESOLVED:UNRESOLVED_FAIL_CLOSED");
  // The overload without a package is always refused here, as a plan cannot be made from nothing.
  EXPECT_VULDO_ERROR(compiler.BeginCompile(), ErrorKind::InvalidOperation,
                     "Presentation compiler V02 requires the normalized map package at BeginCompile.");

  // Each row breaks one rule: the compiler's family differs from the package's, a town lacks
  // distant land, and a dungeon has it. Families must agree, and land must be present outdoors and
  // absent indoors.
  const struct {
    const char* Family;
    const char* PackageFamily;
    bool Land;
    const char* Message;
  } refusals[] = {
      {"SETTLEMENT_TOWN", "SETTLEMENT_CITY", true, "PRESENTATION_MAP_FAMILY_PACKAGE_MISMATCH"},
      {"SETTLEMENT_TOWN", "SETTLEMENT_TOWN", false, "DISTANT_LAND_OUTDOOR_FAMILY_OWNERSHIP_MISMATCH"},
      {"FIXED_STARTING_DUNGEON", "FIXED_STARTING_DUNGEON", true,
       "DISTANT_LAND_OUTDOOR_FAMILY_OWNERSHIP_MISMATCH"},
  };
  for (const auto& r : refusals) {
    compiler.MapFamilyId = r.Family;
    EXPECT_VULDO_ERROR(compiler.BuildPlan(Package("M", r.PackageFamily, r.Land)), ErrorKind::InvalidOperation,
                       r.Message);
  }
  // The wilderness base may carry a distant land profile without being refused, yet its plan does
  // not require one.
  compiler.MapFamilyId = "WILDERNESS_COMPOSITION_BASE";
  EXPECT_FALSE(compiler.BuildPlan(Package("W", "WILDERNESS_COMPOSITION_BASE", true)).DistantLandRequired);

  compiler.MapFamilyId = "FIXED_STARTING_DUNGEON";
  VuldoNormalizedMapPackage twins = Package("D1", "FIXED_STARTING_DUNGEON", false);
  twins.DoorDescriptors.push_back({});
  // The door takes the id already used by the floor. Stable ids must be unique across descriptor
  // kinds, not just within one list.
  twins.DoorDescriptors.back().DoorId = "F1";
  EXPECT_VULDO_ERROR(compiler.BuildPlan(twins), ErrorKind::InvalidOperation,
                     "Presentation input contains duplicate stable IDs.");
  const VuldoMapPresentationPlanV02& dungeon =
      compiler.BuildPlan(Package("D1", "FIXED_STARTING_DUNGEON", false));
  EXPECT_EQ(dungeon.EnvironmentCategory, "DUNGEON");
  EXPECT_TRUE(dungeon.GeneratePhysicalCeilings);
  EXPECT_FALSE(dungeon.IsOutdoor);
  EXPECT_EQ(dungeon.Result, "PASS");
  // The single floor is the one surface counted.
  EXPECT_EQ(dungeon.SurfaceCount, 1);
}

TEST(PresentationPlan, TheFingerprintFollowsTheCardsButNotTheDescriptorsContents) {
  const VuldoNormalizedMapPackage town = Package("T1", "SETTLEMENT_TOWN", true);
  VuldoNormalizedMapPackage turned = town;
  // One card turned by a single step, from 200 to 201, is enough to change the print.
  turned.Identity.DistantLandProfile->StaticCards[1].Angle512 = 201;
  VuldoNormalizedMapPackage repainted = town;
  // A raised floor leaves the print as it was, so an equal fingerprint does not mean that two
  // packages have equal geometry.
  repainted.FloorDescriptors[0].FloorElevationVuldoUnits = 40;
  const std::string print = VuldoMapPresentationPlannerV02::Fingerprint(town);
  EXPECT_EQ(print.size(), 64u);
  EXPECT_NE(VuldoMapPresentationPlannerV02::Fingerprint(turned), print);
  EXPECT_EQ(VuldoMapPresentationPlannerV02::Fingerprint(repainted), print);
}

TEST_F(CompilerV02Test, ATownGetsItsEnvironmentHorizonAndDistantLandAndActivatesWhenTheLoaderCommits) {
  compiler.MapFamilyId = "SETTLEMENT_TOWN";
  const VuldoNormalizedMapPackage town = Package("T1", "SETTLEMENT_TOWN", true);
  compiler.BeginCompile(town);
  EXPECT_EQ(compiler.CompilerResult, "COMPILING_V02");
  // Only the map id differs from the planned package. The refusal keeps the plan, since the next
  // call completes with it.
  EXPECT_VULDO_ERROR(compiler.CompleteCompile(Package("T2", "SETTLEMENT_TOWN", true), generated, false),
                     ErrorKind::InvalidOperation,
                     "Presentation compiler V02 cannot complete without its validated package plan.");
  // The false defers activation: everything is built and reports PASS, but the environment stays
  // inactive until ActivateEnvironment.
  compiler.CompleteCompile(town, generated, false);
  EXPECT_EQ(compiler.CompilerResult, "PASS");
  ASSERT_NE(compiler.EnvironmentRuntime(), nullptr);
  EXPECT_EQ(compiler.EnvironmentRoot()->Parent(), &generated);
  EXPECT_EQ(compiler.OutdoorHorizonRuntime()->Result, "PASS");
  EXPECT_EQ(compiler.DistantLandRuntime()->Result, "PASS");
  EXPECT_FLOAT_EQ(compiler.DistantLandRuntime()->ProxyRadiusPrism, 115.2f);
  EXPECT_FALSE(compiler.EnvironmentRuntime()->IsEnvironmentActive);
  // A compiler owns one environment at a time, so a second completion is refused until the first
  // is released.
  EXPECT_VULDO_ERROR(compiler.CompleteCompile(town, generated, false), ErrorKind::InvalidOperation,
                     "MAP_ENVIRONMENT_ROOT_ALREADY_OWNED");

  VuldoWorldClockProjectionV02 noon;
  noon.Hour = 12;
  // The clock is accepted without error but not bound while the environment is inactive.
  compiler.ApplyWorldClock(noon);
  EXPECT_FALSE(compiler.EnvironmentRuntime()->WorldClockHookBound) << "inactive: the clock waits";
  // The family is compared with the plan again at activation, so changing it after the build is
  // caught here. Setting it back is enough to go on, with no rebuild.
  compiler.MapFamilyId = "SETTLEMENT_CITY";
  EXPECT_VULDO_ERROR(compiler.ActivateEnvironment(), ErrorKind::InvalidOperation,
                     "MAP_ENVIRONMENT_PLAN_FAMILY_MISMATCH");
  compiler.MapFamilyId = "SETTLEMENT_TOWN";
  // Passing the clock along binds it during activation, so no separate ApplyWorldClock call is
  // needed.
  compiler.ActivateEnvironment(noon);
  EXPECT_TRUE(compiler.EnvironmentRuntime()->IsEnvironmentActive);
  EXPECT_TRUE(compiler.EnvironmentRuntime()->WorldClockHookBound);

  // Release clears the scene's active owner as well as the compiler's own pointer; a stale owner
  // would outlive the map.
  compiler.ReleaseGeneratedEnvironment();
  EXPECT_EQ(VuldoMapEnvironmentRuntimeV01::ActiveOwner(scene), nullptr);
  EXPECT_EQ(compiler.EnvironmentRuntime(), nullptr);
  // After release a clock update is quietly ignored, while activation is an error. Updates may
  // therefore arrive between maps, but activating needs a completed build.
  EXPECT_NO_THROW(compiler.ApplyWorldClock(noon));
  EXPECT_VULDO_ERROR(compiler.ActivateEnvironment(), ErrorKind::InvalidOperation,
                     "MAP_ENVIRONMENT_RUNTIME_REQUIRED");
}

TEST_F(CompilerV02Test, ADungeonUnderTheOpenSkyIsLitFullyOnlyOnItsOwnLevel) {
  compiler.MapFamilyId = "FIXED_STARTING_DUNGEON";
  VuldoNormalizedMapPackage dungeon = Package("D1", "FIXED_STARTING_DUNGEON", false);
  VuldoNormalizedCeilingDescriptor sky;
  sky.SurfaceId = "C1";
  // The open sky belongs to L2 while the package starts on L1, which lets the two builds below
  // give different answers from one package.
  sky.LevelId = "L2";
  sky.OutdoorDungeon = true;
  dungeon.CeilingDescriptors = {sky};
  compiler.BeginCompile(dungeon);
  // No level is named, and the starting level L1 has no open sky, so the flag stays false. The
  // true activates the environment at once.
  compiler.CompleteCompile(dungeon, generated, true);
  EXPECT_FALSE(compiler.EnvironmentRuntime()->SourceOutdoorDungeonSky);
  EXPECT_TRUE(compiler.EnvironmentRuntime()->IsEnvironmentActive);
  EXPECT_EQ(compiler.DistantLandRuntime(), nullptr);
  EXPECT_EQ(compiler.OutdoorHorizonRuntime(), nullptr);
  // The release is needed before the second build, which would otherwise meet the ownership
  // refusal.
  compiler.ReleaseGeneratedEnvironment();

  compiler.BeginCompile(dungeon);
  // Naming L2 selects the level with the sky ceiling. The flag turns true and the full-bright
  // global is set to 1.
  compiler.CompleteCompile(dungeon, generated, true, "L2");
  EXPECT_TRUE(compiler.EnvironmentRuntime()->SourceOutdoorDungeonSky);
  EXPECT_EQ(Globals().GetFloat("_VuldoExteriorFullBright"), 1.0f);
}

}  // namespace
}  // namespace vuldo::testing
