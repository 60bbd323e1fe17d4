// The box, plane and mesh variant helpers, the material resolver and the water and chasm finish.
#include "scene/builder/scene_meshes.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "builder_fixture.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "scene/builder/surface_finish.h"
#include "scene/builder/surface_materials.h"
#include "scene/presentation/classic_materials.h"
#include "scene/presentation/classic_shaders.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using engine::Vec2;
using engine::Vec3;
using ::testing::HasSubstr;

// Tests how the scene builder's mesh helpers place, scale, re-mesh and re-material the nodes of a
// map, and how its material resolver picks what a surface draws with. The first fixture calls the
// helpers directly on loose nodes, without building a map. The second adds a presentation catalog
// and a small package with one bound wall, and its tests run a whole build before they look at
// surfaces, counters or errors. Many expected numbers are local to a scaled node, so a length in
// scene units is divided by the node's scale first.
constexpr float kBias = 1.0f / 256.0f;

// The shaders are registered in the constructor because Opaque looks its shader up by name. A
// derived fixture may therefore call Opaque in its member initializers, which run after this base
// is complete.
struct MeshHelpersTest : testing::BuilderTest {
  MeshHelpersTest() { VuldoClassicShadersV01::Register(shaders); }

  // A "_Cull" of 0 draws both faces and 2 culls the back ones, so the value decides whether the
  // material helpers must make a copy.
  std::shared_ptr<engine::Material> Opaque(std::string name, float cull) {
    auto material =
        std::make_shared<engine::Material>(shaders.Require(VuldoClassicShaderNamesV01::Opaque), name);
    material->SetFloat("_Cull", cull);
    return material;
  }

  engine::ShaderLibrary shaders;
  // A reference to the generator's own context, so what a test sets here is what the helpers see.
  MapSceneBuildContext& context = generator.Context();
  engine::Node& parent = scene.CreateNode("parent");
};

TEST_F(MeshHelpersTest, PutsAPlaneOnTheFacingSideOfItsCellAndMovesItByTheBias) {
  // The cell's centre is (3, 1, 4) and its edges lie half a unit away. A positive bias moves the
  // plane outward along its facing and a negative one inward: NegativeZ with 1/256 gives z = 4 -
  // 0.5 - 1/256.
  const struct {
    std::string_view Facing;
    float Bias;
    Vec3 Position;
    float Yaw;
  } cases[] = {
      {"PositiveX", kBias, {3.5f + kBias, 1.0f, 4.0f}, 270.0f},
      {"PositiveX", -kBias, {3.5f - kBias, 1.0f, 4.0f}, 270.0f},
      {"NegativeX", 0.0f, {2.5f, 1.0f, 4.0f}, 90.0f},
      {"PositiveZ", kBias, {3.0f, 1.0f, 4.5f + kBias}, 180.0f},
      {"NegativeZ", kBias, {3.0f, 1.0f, 3.5f - kBias}, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Facing);
    engine::Node& plane = generator.Meshes().CreateVerticalSurfacePlane(
        parent, "edge", {3.0f, 1.0f, 4.0f}, 0.75f, c.Facing, nullptr, true, false, c.Bias, false);
    EXPECT_FLOAT_EQ(plane.LocalPosition().x, c.Position.x);
    EXPECT_FLOAT_EQ(plane.LocalPosition().z, c.Position.z);
    EXPECT_NEAR(plane.LocalEulerAngles().y, c.Yaw, 1e-3);
    // The height of 0.75 goes into the node's scale.
    EXPECT_EQ(plane.LocalScale(), Vec3(1.0f, 0.75f, 1.0f));
    const auto* collider = plane.GetComponent<engine::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->Size(), Vec3(1.0f, 1.0f, 0.02f));
    // The collider is moved back by the bias, so only the drawn plane leaves the cell's edge. For
    // NegativeZ the yaw is 0 and the plane stands at 3.5 - 1/256; a local centre of +1/256 puts
    // the collider at 3.5 again.
    EXPECT_FLOAT_EQ(collider->Center().z, c.Bias);
  }
  // A facing that is not known is refused, with its name at the end of the message, rather than
  // drawn at some default angle.
  EXPECT_VULDO_ERROR(generator.Meshes().CreateVerticalSurfacePlane(parent, "edge", {}, 1.0f, "Up", nullptr,
                                                                   false, false, 0.0f, false),
                     ErrorKind::InvalidOperation, "SOURCE_EDGE_FACING_UNRESOLVED:Up");
}

TEST_F(MeshHelpersTest, TurnsADiagonalAcrossItsCellAndWidensIt) {
  engine::Node& right = generator.Meshes().CreateVerticalSurfacePlane(
      parent, "d", {2.0f, 0.5f, 2.0f}, 1.0f, "RightDiagonal", nullptr, true, true, 0.0f, false);
  // Here the flag after the material is false, which leaves the plane without a collider; the
  // right diagonal passes true and gets one.
  engine::Node& left = generator.Meshes().CreateVerticalSurfacePlane(
      parent, "d", {2.0f, 0.5f, 2.0f}, 1.0f, "LeftDiagonal", nullptr, false, true, 0.0f, false);
  EXPECT_NEAR(right.LocalEulerAngles().y, 315.0f, 1e-3);
  EXPECT_NEAR(left.LocalEulerAngles().y, 45.0f, 1e-3);
  // The diagonal of a cell one unit wide is the square root of 2.
  EXPECT_FLOAT_EQ(right.LocalScale().x, 1.4142135f);
  // A diagonal runs through the cell's centre, so it gets no half-cell shift.
  EXPECT_EQ(right.LocalPosition(), Vec3(2.0f, 0.5f, 2.0f));
  // The width is local: 0.9646447 times the scale of 1.4142135 is about 1.3642, which is 0.05
  // shorter than the diagonal itself.
  EXPECT_EQ(right.GetComponent<engine::BoxCollider>()->Size(), Vec3(0.9646447f, 1.0f, 0.05f));
  EXPECT_EQ(left.GetComponent<engine::BoxCollider>(), nullptr);
}

TEST_F(MeshHelpersTest, GivesPlanesOneCullingVariantPerMaterialAndKeepsOneThatCullsAlready) {
  const auto open = Opaque("WALL", 0.0f);
  const auto culled = Opaque("SIGN", 2.0f);
  MapSurfaceMaterials& materials = generator.Materials();
  const auto variant = materials.ExplicitTwoSidedMaterial(open);
  ASSERT_NE(variant, open);
  EXPECT_EQ(variant->Name(), "WALL:EXPLICIT_TWO_SIDED_CULL_BACK");
  EXPECT_EQ(variant->GetFloat("_Cull"), 2.0f);
  // The culling goes into a copy. Changing the source would change every other surface that draws
  // with it.
  EXPECT_EQ(open->GetFloat("_Cull"), 0.0f);
  EXPECT_GE(variant->Queue(), engine::kCutOutQueue);
  // Asking again gives the same object, so planes that share a source also share its variant.
  EXPECT_EQ(materials.ExplicitTwoSidedMaterial(open), variant);
  EXPECT_EQ(materials.ExplicitTwoSidedMaterial(culled), culled);

  engine::Node& plane = generator.Meshes().CreateVerticalSurfacePlane(parent, "p", {}, 1.0f, "NegativeZ",
                                                                      open, false, false, 0.0f, false);
  EXPECT_EQ(plane.GetComponent<engine::Renderer>()->GetMaterial(), variant);
  EXPECT_TRUE(generator.Meshes().UsesExplicitTwoSidedPlane(plane));
  // Only the last argument differs from the call above: true keeps the material as it was passed,
  // so the plane does not count as an explicit two-sided one.
  engine::Node& kept = generator.Meshes().CreateVerticalSurfacePlane(parent, "p", {}, 1.0f, "NegativeZ", open,
                                                                     false, false, 0.0f, true);
  EXPECT_EQ(kept.GetComponent<engine::Renderer>()->GetMaterial(), open);
  EXPECT_FALSE(generator.Meshes().UsesExplicitTwoSidedPlane(kept));
}

// The map's boxes are wound inward, so a closed box's copy culls front faces and keeps its queue; a
// material that culls already, or has no "_Cull", is kept as it is.
TEST_F(MeshHelpersTest, GivesClosedBoxesOneVariantPerMaterialThatCullsTheirInsides) {
  const auto open = Opaque("WALL", 0.0f);
  const auto culled = Opaque("SIGN", 2.0f);
  MapSurfaceMaterials& materials = generator.Materials();
  const auto variant = materials.ClosedBoxMaterial(open);
  ASSERT_NE(variant, open);
  EXPECT_EQ(variant->Name(), "WALL:CLOSED_BOX_CULL_INSIDE");
  EXPECT_EQ(variant->GetFloat("_Cull"), engine::kCullFront);
  EXPECT_EQ(open->GetFloat("_Cull"), 0.0f);
  EXPECT_EQ(variant->Queue(), open->Queue());
  EXPECT_EQ(materials.ClosedBoxMaterial(open), variant);
  // Handing a variant back in must not make a copy of the copy, since it culls already.
  EXPECT_EQ(materials.ClosedBoxMaterial(variant), variant);
  EXPECT_EQ(materials.ClosedBoxMaterial(culled), culled);
  EXPECT_TRUE(materials.IsClosedBoxMaterial(variant));
  EXPECT_FALSE(materials.IsClosedBoxMaterial(open));
  // Both kinds of variant may come from one source, but each is known apart: the plane's copy is
  // not taken for a box's.
  EXPECT_FALSE(materials.IsClosedBoxMaterial(materials.ExplicitTwoSidedMaterial(open)));
}

TEST_F(MeshHelpersTest, PushesATransparentWallOutByTheBiasInSceneUnits) {
  engine::Node& wall =
      generator.Meshes().CreateBox(parent, "w", nullptr, true, nullptr, {}, {1.0f, 0.5f, 1.0f});
  const auto source = wall.GetComponent<engine::Renderer>()->GetMesh();
  generator.Meshes().SeparateTransparentWallRenderFaces(wall);
  const auto moved = wall.GetComponent<engine::Renderer>()->GetMesh();
  ASSERT_NE(moved, source);
  // Vertices are compared by index, so the moved mesh must keep the source's vertex order.
  // Absolute values let one check serve corners on both sides of the centre.
  for (std::size_t i = 0; i < source->Positions().size(); ++i) {
    const Vec3 a = source->Positions()[i];
    const Vec3 b = moved->Positions()[i];
    EXPECT_FLOAT_EQ(std::fabs(b.x) - std::fabs(a.x), kBias);
    // The box is scaled to 0.5 in height, so a push of 1/256 in scene units takes 2/256 in local
    // ones. Along x and z the scale is 1 and the bias stays as it is.
    EXPECT_FLOAT_EQ(std::fabs(b.y) - std::fabs(a.y), 2.0f * kBias);
    EXPECT_FLOAT_EQ(std::fabs(b.z) - std::fabs(a.z), kBias);
  }
  engine::Node& twin =
      generator.Meshes().CreateBox(parent, "w2", nullptr, true, nullptr, {}, {1.0f, 0.5f, 1.0f});
  generator.Meshes().SeparateTransparentWallRenderFaces(twin);
  // A second wall of the same size reuses the moved mesh instead of getting its own.
  EXPECT_EQ(twin.GetComponent<engine::Renderer>()->GetMesh(), moved);
}

TEST_F(MeshHelpersTest, DropsOnlyTheBottomOfATableAndLeavesABoxWithoutAFlatTopAlone) {
  auto catalog = std::make_shared<VuldoPresentationAssetCatalogV01>();
  catalog->UvStableBoxMesh = BuildUvStableBoxMesh();
  auto& compiler = host.AddComponent<VuldoMapPresentationCompilerV01>();
  compiler.AssetCatalog = catalog;
  // No map is built in this test, so the compiler that holds the catalog is put into the context
  // by hand.
  context.Compiler = &compiler;

  engine::Node& table =
      generator.Meshes().CreateBox(parent, "t", nullptr, true, nullptr, {}, {1.0f, 0.25f, 1.0f});
  generator.Meshes().RemoveTableBottom(table);
  const auto& mesh = *table.GetComponent<engine::Renderer>()->GetMesh();
  // Submesh 0 holds the four sides, 4 x 6 indexes, submesh 1 the top and submesh 2 the bottom. The
  // bottom's submesh is emptied, not removed, so the numbers of the others stay valid.
  EXPECT_EQ(mesh.GetSubmesh(0).Indexes.size(), 24u);
  EXPECT_EQ(mesh.GetSubmesh(1).Indexes.size(), 6u);
  EXPECT_TRUE(mesh.GetSubmesh(2).Indexes.empty());

  engine::Node& hedge =
      generator.Meshes().CreateBox(parent, "h", nullptr, true, nullptr, {}, {1.0f, 0.25f, 1.0f});
  generator.Meshes().InsetHedgeTopSurface(hedge);
  const auto& inset = *hedge.GetComponent<engine::Renderer>()->GetMesh();
  // 20 classic units are 20 / (0.25 · 128) = 0.625 of this box's height: the top sinks from 0.5 to -0.125.
  ASSERT_EQ(inset.Positions().size(), 28u);
  for (std::uint32_t index : inset.GetSubmesh(1).Indexes)
    EXPECT_FLOAT_EQ(inset.Positions()[index].y, -0.125f);
  for (std::uint32_t index : inset.GetSubmesh(0).Indexes) EXPECT_GE(inset.Positions()[index].y, -0.5f);
  // The sides keep the catalog mesh's indexes; only the top is given a new place.
  EXPECT_EQ(inset.GetSubmesh(0).Indexes, catalog->UvStableBoxMesh->GetSubmesh(0).Indexes);
}

TEST_F(MeshHelpersTest, RepeatsACeilingOncePerCellAlongEachAxis) {
  auto catalog = std::make_shared<VuldoPresentationAssetCatalogV01>();
  catalog->UvStableBoxMesh = BuildUvStableBoxMesh();
  auto& compiler = host.AddComponent<VuldoMapPresentationCompilerV01>();
  compiler.AssetCatalog = catalog;
  context.Compiler = &compiler;
  const auto material = Opaque("CEILING", 0.0f);
  // Cells are centred on whole numbers, so 64 x 32 of them reach from -0.5 to 63.5 and 31.5, which
  // puts the centre at 31.5 and 15.5.
  engine::Node& ceiling = generator.Meshes().CreateBox(parent, "c", material, true, nullptr,
                                                       {31.5f, 1.0f, 15.5f}, {64.0f, 0.1f, 32.0f});
  MapSceneMeshes::ApplyCeilingCellRepeat(ceiling, 64, 32);
  const auto& mesh = *ceiling.GetComponent<engine::Renderer>()->GetMesh();
  // Along the bottom face seen from the floor, the texture repeats 64 times across x and 32 across z.
  for (std::uint32_t index : mesh.GetSubmesh(2).Indexes) {
    const Vec3 p = mesh.Positions()[index];
    const Vec2 uv = mesh.Uvs()[index];
    // The picture's axes are swapped on this face: u follows z and v follows x. The corner at
    // local x = z = 0.5 gets (32, 64), the opposite one (0, 0).
    EXPECT_FLOAT_EQ(uv.x, (p.z + 0.5f) * 32.0f);
    EXPECT_FLOAT_EQ(uv.y, (p.x + 0.5f) * 64.0f);
  }
  // The catalog's mesh is shared, so the repeats must go into a copy and its own coordinates still
  // end at 1.
  EXPECT_EQ(catalog->UvStableBoxMesh->Uvs()[22], Vec2(1.0f, 1.0f));
  // Coordinates beyond 1 tile only when the texture wraps, so the ceiling's material is switched
  // to repeat.
  EXPECT_EQ(material->WrapOverride(), engine::TextureWrap::Repeat);

  engine::Node& bare = parent.GetScene().CreateNode("bare", &parent);
  EXPECT_VULDO_ERROR(MapSceneMeshes::ApplyCeilingCellRepeat(ceiling, 0, 32), ErrorKind::InvalidOperation,
                     "Ceiling repeat dimensions must be positive.");
  // The dimensions are valid here, so the call gets as far as the missing mesh.
  EXPECT_VULDO_ERROR(MapSceneMeshes::ApplyCeilingCellRepeat(bare, 4, 4), ErrorKind::InvalidOperation,
                     "Generated ceiling has no mesh filter.");
}

TEST_F(MeshHelpersTest, DrawsWaterAtTheTopAndLetsThePlayerStandOnASlabBelow) {
  engine::Node& box = generator.Meshes().CreateBox(parent, "water", Opaque("WATER", 0.0f), true, nullptr, {},
                                                   {1.0f, 0.25f, 1.0f});
  MapSurfaceFinish::ConfigureWaterSurface(box, 0.015625f);
  const auto* renderer = box.GetComponent<engine::Renderer>();
  EXPECT_EQ(renderer->GetMesh(), MapSurfaceFinish::WaterSurfaceMesh());
  EXPECT_EQ(renderer->Materials().size(), 1u);
  const auto* collider = box.GetComponent<engine::BoxCollider>();
  // The slab is 0.015625 scene units thick; divided by the box's height of 0.25 that is 0.0625 in
  // local units.
  EXPECT_EQ(collider->Size(), Vec3(1.0f, 0.0625f, 1.0f));
  // The slab hangs under the box: its top is at -0.53125 + 0.03125 = -0.5, the box's local bottom.
  EXPECT_EQ(collider->Center(), Vec3(0.0f, -0.53125f, 0.0f));
}

// Adds a catalog whose one entry has the same texture identity as the binding of the package's
// only wall. Tests change the package or the options before they call Build.
struct MaterialResolutionTest : MeshHelpersTest {
  MaterialResolutionTest() {
    catalog->UvStableBoxMesh = BuildUvStableBoxMesh();
    catalog->TwoSidedDoorPlaneMesh = BuildTwoSidedDoorPlaneMesh();
    catalog->DryChasmMaterial = Opaque("DRY", 0.0f);
    VuldoPresentationMaterialEntryV01 entry;
    entry.TextureIdentity = "WALLA.SET#frame:0";
    entry.Material = wall_material;
    catalog->SetMaterials({entry});
    auto& compiler = host.AddComponent<VuldoMapPresentationCompilerV01>();
    compiler.Profile = BuildPresentationProfile();
    compiler.AssetCatalog = catalog;
    generator.PresentationCompiler = engine::Handle<VuldoMapPresentationCompilerV01>(compiler);
    package = testing::FlatPackage(3, 3);
    testing::AddWall(package, 1, 1);
    VuldoNormalizedSurfaceBinding wall;
    wall.SurfaceBindingId = "wall-side:L1";
    wall.LevelId = "L1";
    wall.TextureIdentity = "WALLA.SET#frame:0";
    package.SurfaceBindings.push_back(wall);
  }

  std::shared_ptr<VuldoPresentationAssetCatalogV01> catalog =
      std::make_shared<VuldoPresentationAssetCatalogV01>();
  // Initialized before the constructor's body, which puts it into the catalog entry; tests compare
  // against this same object.
  std::shared_ptr<engine::Material> wall_material = Opaque("WALLA", 0.0f);
  VuldoNormalizedMapPackage package;
};

TEST_F(MaterialResolutionTest, DrawsABoundWallWithItsCatalogMaterialAndCountsIt) {
  generator.Options.FloorMaterial = Opaque("FALLBACK FLOOR", 0.0f);
  Build(package);
  // A solid wall is a closed box: it draws with its catalog material's copy that culls its inside.
  EXPECT_EQ(Surface("wall:L1:1:1").GetComponent<engine::Renderer>()->GetMaterial(),
            generator.Materials().ClosedBoxMaterial(wall_material));
  EXPECT_EQ(Surface("floor:L1:0:0").GetComponent<engine::Renderer>()->GetMaterial(),
            generator.Options.FloorMaterial);
  // Only the wall resolved through the catalog; a floor without texture takes its fallback uncounted.
  EXPECT_EQ(generator.GeneratedClassicOriginalResolvedRendererCount(), 1);
  EXPECT_EQ(generator.GeneratedClassicOriginalUnresolvedRendererCount(), 0);
}

TEST_F(MaterialResolutionTest, RefusesABoundTextureThatTheCatalogLacks) {
  package.SurfaceBindings.back().TextureIdentity = "WALLB.SET#frame:2";
  // The message names the map, the binding, the texture and the mode, in that order.
  EXPECT_VULDO_ERROR(Build(package), ErrorKind::InvalidOperation,
                     "SOURCE_PRESENTATION_MATERIAL_REQUIRED:TEST-MAP:wall-side:L1:WALLB.SET#frame:2:OPAQUE");
  // The failure is counted before the error leaves the build.
  EXPECT_EQ(generator.GeneratedClassicOriginalUnresolvedRendererCount(), 1);
  // The partial root stays until the owner unloads it.
  EXPECT_NE(generator.GeneratedRoot(), nullptr);
  generator.UnloadGeneratedMap();
  EXPECT_EQ(generator.GeneratedRoot(), nullptr);
}

TEST_F(MaterialResolutionTest, AllowsTheFallbackOnlyWhenAskedAndTheBindingNamesNoMode) {
  Build(package);
  MapSurfaceMaterials& materials = generator.Materials();
  const auto fallback = Opaque("TRANSITION", 0.0f);
  // The fallback is accepted because the last argument allows it and no mode is given.
  EXPECT_EQ(materials.ResolveMaterial("unbound", fallback, "DOOR.IMG#frame:0", std::nullopt, true), fallback);
  // Without that permission the same fallback is refused. The message ends in a colon because the
  // mode after it is empty.
  EXPECT_VULDO_ERROR(materials.ResolveMaterial("unbound", fallback, "DOOR.IMG#frame:0"),
                     ErrorKind::InvalidOperation,
                     "SOURCE_PRESENTATION_MATERIAL_REQUIRED:TEST-MAP:unbound:DOOR.IMG#frame:0:");
  // A named mode rules the fallback out even though the last argument allows it.
  EXPECT_VULDO_ERROR(materials.ResolveMaterial("unbound", fallback, "DOOR.IMG#frame:0", "OPAQUE", true),
                     ErrorKind::InvalidOperation, HasSubstr("SOURCE_PRESENTATION_MATERIAL_REQUIRED"));
}

TEST_F(MaterialResolutionTest, PrefersTheExactCatalogAndMarksWhatItCannotResolve) {
  auto exact = std::make_shared<StartingDungeonClassicOriginalBindingCatalog>();
  StartingDungeonClassicOriginalBindingEntry entry;
  entry.BindingId = "floor";
  // One entry can serve several surfaces. The ids name the level but no cell, so the floor at cell
  // (2, 2) finds its material through "floor:L1".
  entry.StableReferenceIds = {"floor:L1", "ceiling:L1"};
  entry.Material = Opaque("EXACT FLOOR", 0.0f);
  exact->Bindings.push_back(entry);
  generator.Options.ClassicOriginalBindingCatalog = exact;
  Build(package);
  EXPECT_EQ(Surface("floor:L1:2:2").GetComponent<engine::Renderer>()->GetMaterial(), entry.Material);

  MapSurfaceMaterials& materials = generator.Materials();
  EXPECT_VULDO_ERROR(
      materials.ResolveMaterial("nowhere", nullptr), ErrorKind::InvalidOperation,
      "CLASSIC_ORIGINAL binding 'nowhere' is unresolved and no explicit diagnostic material is "
      "assigned.");
  const auto mark = Opaque("MAGENTA", 0.0f);
  // The map is built already, so the marker goes into the context's options, where the resolver
  // looks for it.
  generator.Context().Options.UnresolvedClassicOriginalMaterial = mark;
  // Read after the refused call above, so that the difference below comes from the marked surface
  // alone.
  const std::int32_t unresolved = generator.GeneratedClassicOriginalUnresolvedRendererCount();
  EXPECT_EQ(materials.ResolveMaterial("nowhere", nullptr), mark);
  // A marked surface still counts as unresolved, though the call now returns a material instead of
  // failing.
  EXPECT_EQ(generator.GeneratedClassicOriginalUnresolvedRendererCount(), unresolved + 1);
}

}  // namespace
}  // namespace vuldo
