/*
 * Checks the looping animation of fixed characters, and two small helpers that population objects
 * rely on: the shared collision shape and immediate removal. The animation tests make a node with
 * a renderer, initialize it with a family of frames and advance the scene's time. Each frame has
 * its own height, so the node's scale reveals which one is showing. The last two tests work on
 * plain nodes and need no animation.
 */
#include "scene/actors/fixed_npc_animation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/collision/body.h"
#include "scene/actors/owned_objects.h"
#include "scene/actors/population_collision.h"
#include "scene/presentation/classic_materials.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

// Only Direction1 is filled, and the material has no texture of its own.
std::shared_ptr<VuldoPopulationVisualBindingV01> Family(int frames) {
  static const auto shader =
      std::make_shared<const engine::Shader>(engine::ShaderDescription{"plain", "v", "f"});
  auto family = std::make_shared<VuldoPopulationVisualBindingV01>();
  family->BaseMaterial = std::make_shared<engine::Material>(shader, "npc");
  // Frame i is 64 wide and 64 + 8 i tall.
  for (int i = 0; i < frames; ++i)
    family->Direction1.push_back(std::make_shared<engine::Texture>(64, 64 + 8 * i));
  return family;
}

class FixedNpcAnimationTest : public SceneTest {
 protected:
  // Hands the renderer back through the reference, because Initialize takes it as a separate
  // argument and a test may pass null instead.
  VuldoFixedNpcAnimationRuntimeV01& Make(const std::string& name, engine::Renderer*& renderer) {
    engine::Node& node = scene.CreateNode(name);
    node.SetLocalScale({0.5f, 0.5f, 1});
    node.SetLocalPosition({1, 0.25f, 2});  // standing on the floor at 0
    renderer = &node.AddComponent<engine::Renderer>();
    return node.AddComponent<VuldoFixedNpcAnimationRuntimeV01>();
  }
};

TEST_F(FixedNpcAnimationTest, LoopsAtTwelveFramesASecondWithItsFeetOnTheFloor) {
  engine::Renderer* renderer = nullptr;
  auto& jester = Make("ENTITY__jester", renderer);
  const auto family = Family(13);
  jester.Initialize(renderer, family, "JSTER1.DFA#0");
  EXPECT_EQ(jester.CurrentFrame(), 0);
  EXPECT_EQ(renderer->GetMaterial(), jester.RuntimeMaterial());
  EXPECT_NE(jester.RuntimeMaterial(), family->BaseMaterial);  // the family's material stays as it was
  EXPECT_EQ(jester.RuntimeMaterial()->Name(), "npc__ENTITY__jester");

  Frame(0.25);  // tick 3
  EXPECT_EQ(jester.CurrentFrame(), 3);
  EXPECT_EQ(jester.RuntimeMaterial()->GetTexture(VuldoClassicShaderNamesV01::MainTexture),
            family->Direction1[3]);
  const engine::Node& node = jester.GetNode();
  // 88 pixels squashed: 88 / 128 x 0.78125 = 0.537109375.
  EXPECT_FLOAT_EQ(node.LocalScale().y, 0.537109375f);
  EXPECT_FLOAT_EQ(node.LocalScale().x, 0.5f);
  // The centre moves to half the new height each time the frame changes; left at 0.25, the taller
  // picture would sink below the floor.
  EXPECT_FLOAT_EQ(node.LocalPosition().y, 0.537109375f / 2);
  // Time adds up to 1.25 s, and 1.25 x 12 = 15.
  Frame(1.0);  // tick 15, 15 mod 13
  EXPECT_EQ(jester.CurrentFrame(), 2);
  // The base material still has no texture, so swapping frames touched only the character's own
  // copy.
  EXPECT_EQ(family->BaseMaterial->GetTexture(VuldoClassicShaderNamesV01::MainTexture), nullptr);
}

TEST_F(FixedNpcAnimationTest, TheWizardKeepsItsFullHeight) {
  engine::Renderer* renderer = nullptr;
  auto& wizard = Make("ENTITY__wizard", renderer);
  // Time passes before Initialize, and the wizard then starts at frame 1, not 0: the frame follows
  // the scene's time, not the moment of setup.
  Frame(0.1);  // tick 1
  wizard.Initialize(renderer, Family(11), "wizz1.dfa");
  EXPECT_EQ(wizard.CurrentFrame(), 1);
  // Frame 1 is 72 pixels tall, and 72 / 128 = 0.5625 without the 0.78125 squash the jester gets.
  // The lower-case source name is still recognised.
  EXPECT_FLOAT_EQ(wizard.GetNode().LocalScale().y, 72.0f / 128);
}

TEST_F(FixedNpcAnimationTest, RefusesFamiliesThatDoNotFitTheCharacter) {
  engine::Renderer* renderer = nullptr;
  auto& npc = Make("ENTITY__npc", renderer);
  // The numbers at the end are the frames given and the frames required, so a jester with 12 is
  // one short.
  EXPECT_VULDO_ERROR(npc.Initialize(renderer, Family(12), "JSTER1.DFA"), ErrorKind::InvalidOperation,
                     "FIXED_NPC_ANIMATION_FRAME_COUNT_MISMATCH:JSTER1.DFA:12:13");
  EXPECT_VULDO_ERROR(npc.Initialize(renderer, Family(4), "RAT.DFA"), ErrorKind::InvalidOperation,
                     "FIXED_NPC_ANIMATION_SOURCE_UNSUPPORTED:RAT.DFA");
  // Ten frames suit the smith, which leaves the missing material as the only thing wrong.
  auto bare = Family(10);
  bare->BaseMaterial = nullptr;
  EXPECT_VULDO_ERROR(npc.Initialize(renderer, bare, "SMITH.DFA"), ErrorKind::InvalidOperation,
                     "FIXED_NPC_ANIMATION_MATERIAL_REQUIRED:SMITH.DFA");
  EXPECT_VULDO_ERROR(npc.Initialize(nullptr, Family(10), "SMITH.DFA"), ErrorKind::Argument, ::testing::_);
}

TEST_F(FixedNpcAnimationTest, PopulationBodiesShareOneShape) {
  engine::Node& node = scene.CreateNode("ENTITY__rat");
  auto& body = node.AddComponent<engine::Body>();
  ConfigurePopulationCollision(body);
  EXPECT_FLOAT_EQ(body.Radius(), 0.18f);
  EXPECT_FLOAT_EQ(body.Height(), 0.625f);
  // Half of the 0.625 height, so the shape stands on the node's origin instead of being centred on
  // it.
  EXPECT_FLOAT_EQ(body.Center().y, 0.3125f);
  EXPECT_FLOAT_EQ(body.StepOffset(), 0.25f);
  EXPECT_TRUE(body.Enabled());
}

TEST_F(FixedNpcAnimationTest, ARemovedObjectIsMissedInTheSameFrame) {
  engine::Node& root = scene.CreateNode("GENERATED_POPULATION__MAP");
  engine::Node& actor = scene.CreateNode("ENTITY__MAP:L001:rat", &root);
  scene.CreateNode("VISUAL__MAP:L001:rat", &actor);
  // Null is accepted and does nothing.
  DestroyOwnedObject(nullptr);
  DestroyOwnedObject(&actor);
  // No frame runs between the removal and these lookups. The actor must be gone from its parent at
  // once, so that a search or count in the same frame can't find it.
  EXPECT_EQ(root.FindDescendant("ENTITY__MAP:L001:rat"), nullptr);
  EXPECT_EQ(root.ChildCount(), 0u);
}

}  // namespace
}  // namespace vuldo::testing
