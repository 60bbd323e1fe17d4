/*
 * Exercises the first map presentation compiler against a small hand-made asset catalog. The
 * fixture hands the compiler a profile and a catalog through shared pointers, and the tests then
 * change those same objects to see which calls notice. A build runs from BeginCompile, which sets
 * the lighting and clears the counters, through the attach calls, which count what they add, to
 * CompleteCompile. Refused calls are checked for their message and, in places, for leaving earlier
 * results alone.
 */
#include "scene/presentation/presentation_compiler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/scene_drawing.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using Compiler = VuldoMapPresentationCompilerV01;
using MaterialPtr = std::shared_ptr<engine::Material>;

// The static keeps one shader for the whole run, so materials made by separate tests share it.
std::shared_ptr<const engine::Shader> PlainShader() {
  static const auto shader =
      std::make_shared<const engine::Shader>(engine::ShaderDescription{"plain", "v", "f"});
  return shader;
}
MaterialPtr Named(std::string name) {
  return std::make_shared<engine::Material>(PlainShader(), std::move(name));
}

class CompilerTest : public SceneTest {
 protected:
  CompilerTest() {
    catalog->UvStableBoxMesh = engine::Mesh::UnitCube();
    catalog->TwoSidedDoorPlaneMesh = engine::Mesh::UnitQuad();
    catalog->DryChasmMaterial = Named("chasm");
    catalog->WaterMaterial = Named("water");
    catalog->LavaMaterial = Named("lava");
    // Five is the exact count that both animations demand; the water test later removes one frame
    // to trigger the refusal.
    for (int i = 0; i < 5; ++i) {
      catalog->WaterFrames.push_back(std::make_shared<engine::Texture>(1, 1));
      catalog->LavaFrames.push_back(std::make_shared<engine::Texture>(1, 1));
    }
    // Each fixture reaches its material through the texture identity, so these strings must match
    // the entries below. TREE leads to a cut-out binding, LAMP to an opaque one.
    catalog->Fixtures = {{"TREE", "", "TREE1.IMG#frame:0", 40, 80, 0, false},
                         {"LAMP", "", "LAMP.IMG#frame:0", 10, 20, 0, false}};
    // The lamp is opaque and the door has no material, which gives the last test one refusal of
    // each sort.
    catalog->SetMaterials({{"TREE1.IMG#frame:0", "", "", "INDEX_0_BINARY_CUTOUT", nullptr, Named("tree")},
                           {"LAMP.IMG#frame:0", "", "", "OPAQUE", nullptr, Named("lamp")},
                           {"DOOR1.IMG#frame:0", "", "", "INDEX_0_BINARY_CUTOUT", nullptr, nullptr}});
    compiler.Profile = profile;
    compiler.AssetCatalog = catalog;
  }

  std::shared_ptr<VuldoMapPresentationProfileV01> profile =
      std::make_shared<VuldoMapPresentationProfileV01>();
  std::shared_ptr<VuldoPresentationAssetCatalogV01> catalog =
      std::make_shared<VuldoPresentationAssetCatalogV01>();
  engine::Node& root = scene.CreateNode("generated");
  // Member order matters: the compiler is added to root, so root has to be initialised first. The
  // constructor body runs after both and can fill in the profile and catalog.
  Compiler& compiler = root.AddComponent<Compiler>();
};

TEST_F(CompilerTest, ABuildStartsWithTheClassicDarknessAndZeroedCountersAndEndsInPass) {
  // A leftover count from an earlier build; without it the zero below would prove nothing.
  compiler.GeneratedFixtureCount = 7;
  compiler.BeginCompile();
  EXPECT_EQ(compiler.CompilerResult, "COMPILING");
  EXPECT_EQ(compiler.GeneratedFixtureCount, 0);
  const engine::SceneLighting& lighting = Globals().Lighting();
  EXPECT_FALSE(lighting.Fog);
  // Both distances are whole multiples of 1/128 (250 and 575), so a float holds them exactly and
  // plain equality is enough.
  EXPECT_EQ(lighting.FogStart, 1.953125f);
  EXPECT_EQ(lighting.FogEnd, 4.4921875f);
  EXPECT_EQ(lighting.Ambient, (engine::Color{0.0f, 0.0f, 0.0f, 1.0f}));
  compiler.CompleteCompile();
  EXPECT_EQ(compiler.CompilerResult, "PASS");

  // The required assets are checked before any state changes, so a refused start leaves the
  // previous PASS in place instead of COMPILING.
  catalog->DryChasmMaterial = nullptr;
  EXPECT_VULDO_ERROR(compiler.BeginCompile(), ErrorKind::InvalidOperation,
                     "Classic presentation requires deterministic UV-stable box and two-sided door meshes.");
  EXPECT_EQ(compiler.CompilerResult, "PASS");
}

TEST_F(CompilerTest, TheProfileIsCheckedAtEveryReadAndAMissingOneIsRefused) {
  EXPECT_NO_THROW(compiler.RequiredProfile());
  // The same profile object passed a moment ago. Changing it in place shows that an earlier
  // success is not remembered.
  profile->NormalLightTableLevelCount = 12;
  EXPECT_VULDO_ERROR(compiler.RequiredProfile(), ErrorKind::InvalidOperation,
                     "Vuldo interior player-light profile mismatch.");
  Compiler& bare = scene.CreateNode("bare").AddComponent<Compiler>();
  EXPECT_VULDO_ERROR(bare.RequiredProfile(), ErrorKind::InvalidOperation,
                     "Qualified Vuldo presentation profile resource is required.");
  EXPECT_VULDO_ERROR(bare.RequiredAssets(), ErrorKind::InvalidOperation,
                     "Qualified Vuldo presentation asset catalog resource is required.");
}

TEST_F(CompilerTest, WaterAndLavaAnimateWithFiveFramesAndTheTraversalIsAttachedToTheRoot) {
  compiler.BeginCompile();
  VuldoAnimatedSurfaceRuntime& water = compiler.AttachWetAnimation(root);
  EXPECT_EQ(water.ResourceIdentity(), "WATERANI.RCI");
  EXPECT_EQ(water.FrameDuration(), 0.08f);
  VuldoAnimatedSurfaceRuntime& lava = compiler.AttachLavaAnimation(root);
  EXPECT_EQ(lava.ResourceIdentity(), "LAVAANI.RCI");
  EXPECT_EQ(lava.FrameDuration(), 0.08f);
  EXPECT_EQ(compiler.GeneratedAnimatedSurfaceCount, 2);

  // The frame count is checked at each attach, so four frames are refused even though the first
  // attach succeeded.
  catalog->WaterFrames.pop_back();
  EXPECT_VULDO_ERROR(compiler.AttachWetAnimation(root), ErrorKind::InvalidOperation,
                     "WATERANI.RCI requires exactly five imported frames and one material.");
  // Lava still has its five frames here, so the missing material alone causes the refusal.
  catalog->LavaMaterial = nullptr;
  EXPECT_VULDO_ERROR(compiler.AttachLavaAnimation(root), ErrorKind::InvalidOperation,
                     "LAVAANI.RCI requires exactly five imported frames and one material.");

  VuldoNormalizedMapPackage package;
  VuldoNormalizedSurfaceDescriptor chasm;
  chasm.Kind = "DryChasm";
  package.FloorDescriptors = {chasm};
  // One DryChasm floor is enough to justify the runtime, and it counts as one chasm cell.
  EXPECT_EQ(compiler.AttachWetTraversal(root, package, "").ChasmCellCount(), 1u);
  EXPECT_EQ(compiler.GeneratedWetTraversalRuntimeCount, 1);
  VuldoNormalizedMapPackage flat;
  EXPECT_VULDO_ERROR(compiler.AttachWetTraversal(root, flat, ""), ErrorKind::InvalidOperation,
                     "Traversal support was attached without normalized chasm or raised descriptors.");
  // Destroyed components are filtered out because the list may still hold them. One live runtime
  // remains from the successful attach; the flat package must not leave a second.
  std::vector<VuldoWetChasmTraversalRuntime*> traversals;
  root.GetComponents(traversals);
  EXPECT_EQ(std::count_if(traversals.begin(), traversals.end(), [](auto* t) { return !t->IsDestroyed(); }), 1)
      << "a failed attach adds no runtime";
}

TEST_F(CompilerTest, FixturesAndDoorsTakeTheirCutOutMaterials) {
  // The object id TREE_0042 finds the catalog entry TREE, so the number after the name plays no
  // part in the match.
  const auto tree = compiler.TryResolveFixture("TREE_0042", "L1");
  ASSERT_TRUE(tree.has_value());
  EXPECT_EQ(tree->Material->Name(), "tree");
  // An id with no catalog entry is an ordinary miss and gives nullopt. LAMP_1 does have an entry,
  // so its unsuitable opaque binding is an error instead, and the message names the texture.
  EXPECT_EQ(compiler.TryResolveFixture("ROCK_01"), std::nullopt);
  EXPECT_VULDO_ERROR(compiler.TryResolveFixture("LAMP_1"), ErrorKind::InvalidOperation,
                     ::testing::HasSubstr("LAMP.IMG#frame:0"));
  EXPECT_VULDO_ERROR(compiler.ResolveDoorMaterial("DOOR1.IMG#frame:0"), ErrorKind::InvalidOperation,
                     "Door presentation material is missing for 'DOOR1.IMG#frame:0' with transparency "
                     "'INDEX_0_BINARY_CUTOUT'.");
}

}  // namespace
}  // namespace vuldo::testing
