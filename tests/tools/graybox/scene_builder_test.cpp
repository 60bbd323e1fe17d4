/*
 * Builds the whole graybox level from the sample folder into a live scene and inspects the nodes,
 * renderers, colliders and components that result. Most tests follow one path: OnSample gives the
 * settings, MakeBuilder attaches a builder to a new node, BuildVuldoGraybox fills it, and the test
 * then searches the scene or the generated root. Later tests go on to drive the built player, HUD
 * and enemies directly. The ceiling ray test makes its own geometry, and the material rules test
 * needs no scene at all.
 */
#include "tools/graybox/scene_builder.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/time/clock.h"
#include "engine/collision/collider.h"
#include "engine/input/input_state.h"
#include "engine/render/renderer.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene.h"
#include "support/error_matchers.h"
#include "support/release/sample_copy.h"
#include "tools/graybox/first_dungeon_plan.h"
#include "tools/graybox/graybox_components.h"
#include "tools/graybox/harness_components.h"
#include "tools/graybox/material_rules.h"
#include "tools/probe/graybox_mesh_buffers.h"

namespace vuldo {
namespace {

// Any error a component hook reports during a build fails the running test, even where the test
// itself does not look for it.
class GrayboxSceneBuilderTest : public ::testing::Test {
 protected:
  // Each call adds another builder node to the same scene. After two calls both builds are
  // present, and a search across the scene finds components of both.
  VuldoGrayboxSceneBuilderBehaviour& MakeBuilder(VuldoGrayboxSettings settings) {
    return scene_.CreateNode("Builder").AddComponent<VuldoGrayboxSceneBuilderBehaviour>(
        std::move(settings), VuldoProbeRunStamp{.Host = "test"});
  }
  static VuldoGrayboxSettings OnSample() {
    VuldoGrayboxSettings settings = VuldoGrayboxSettingsLoader::Defaults();
    settings.VuldoDirectory = testing::SampleFolder().string();
    return settings;
  }

  // Declared before the scene, which holds a pointer to it, so that the clock is destroyed after
  // the scene.
  ManualMonotonicClock clock_;
  engine::Scene scene_{engine::SceneSetup{.Clock = &clock_, .Errors = [](const engine::HookError& e) {
                                            ADD_FAILURE() << e.Where << ": " << e.Message;
                                          }}};
};

TEST_F(GrayboxSceneBuilderTest, BuildingAgainLeavesOneRootAndABlankFolderLeavesTheBuildAlone) {
  VuldoGrayboxSceneBuilderBehaviour& builder = MakeBuilder(OnSample());
  // A stray child under the builder, as an earlier build might leave. It must be gone after
  // building, or the child count below would be 2.
  scene_.CreateNode("Level_99_Leftover", &builder.GetNode());
  builder.BuildVuldoGraybox();
  builder.BuildVuldoGraybox();
  ASSERT_EQ(builder.GetNode().ChildCount(), 1u);
  engine::Node* root = builder.GeneratedRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->ActiveInHierarchy());
  EXPECT_EQ(builder.LastCounts().PocActiveEnemyCount, 9);

  builder.Settings.VuldoDirectory = "  ";
  EXPECT_VULDO_ERROR(builder.BuildVuldoGraybox(), ErrorKind::InvalidOperation,
                     "VuldoDirectory must point at a legal local Vuldo install.");
  // The blank folder is refused before the old build is torn down, so the same root node is still
  // in place.
  EXPECT_EQ(builder.GeneratedRoot(), root);
}

TEST_F(GrayboxSceneBuilderTest, DoorsAreCubesWithATriggerAndPlainWallsAreLeftToTheChunks) {
  VuldoGrayboxSceneBuilderBehaviour& builder = MakeBuilder(OnSample());
  builder.BuildVuldoGraybox();
  engine::Node* level = builder.GeneratedRoot()->FindChild("Level_00_Graybox");
  ASSERT_NE(level, nullptr);
  std::vector<VuldoGrayboxDoorInteraction*> doors;
  level->GetComponentsInChildren(doors);
  // Also guards doors.front() below, which needs at least one door.
  ASSERT_EQ(doors.size(), 13u);
  const engine::Node& door = doors.front()->GetNode();
  EXPECT_NE(door.GetComponent<engine::Renderer>(), nullptr);
  // A door can carry more than one box, so all of them are fetched and one trigger among them is
  // enough.
  std::vector<engine::BoxCollider*> boxes;
  door.GetComponents(boxes);
  EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](auto* box) { return box->IsTrigger(); }));
  std::vector<VuldoGrayboxObjectMarker*> markers;
  level->GetComponentsInChildren(markers);
  // Plain walls are drawn as part of the chunk meshes. A marker of this kind would mean that a
  // wall was built a second time as its own object.
  EXPECT_TRUE(std::none_of(markers.begin(), markers.end(),
                           [](auto* marker) { return marker->Data.Kind == "StaticWall"; }));

  // Toggling hides the door by switching its renderer off, and a second toggle brings it back.
  doors.front()->Toggle();
  EXPECT_FALSE(door.GetComponent<engine::Renderer>()->Enabled());
  doors.front()->Toggle();
  EXPECT_TRUE(door.GetComponent<engine::Renderer>()->Enabled());
}

TEST_F(GrayboxSceneBuilderTest, AnActiveEnemyIsDrawnByItsPictureAloneAndLeavesNoBoxInTheChunks) {
  VuldoGrayboxSceneBuilderBehaviour& builder = MakeBuilder(OnSample());
  builder.BuildVuldoGraybox();
  engine::Node* level = builder.GeneratedRoot()->FindChild("Level_00_Graybox");
  ASSERT_NE(level, nullptr);
  std::vector<VuldoGrayboxRecordComponent<VuldoGrayboxFirstDungeonEnemyMarker>*> markers;
  level->GetComponentsInChildren(markers);
  std::vector<engine::Renderer*> renderers;
  level->GetComponentsInChildren(renderers);
  int active = 0;
  for (const auto* marker : markers) {
    if (!marker->Data.IsPocActive) continue;
    ++active;
    const engine::Node& node = marker->GetNode();
    SCOPED_TRACE(node.Name());
    // Three nodes could draw the enemy. The enemy node has no renderer, the slab has one that is
    // switched off, and the sprite child is the one left visible.
    EXPECT_EQ(node.GetComponent<engine::Renderer>(), nullptr);
    const engine::Node* slab = node.FindChild("Enemy Slab");
    ASSERT_NE(slab, nullptr);
    EXPECT_FALSE(slab->GetComponent<engine::Renderer>()->Enabled());
    // The child's name ends in the enemy kind, so renaming either the prefix or the kind breaks
    // this lookup.
    const engine::Node* cue = node.FindChild("First Dungeon Enemy Sprite Visual - " + marker->Data.EnemyKind);
    ASSERT_NE(cue, nullptr);
    EXPECT_TRUE(cue->GetComponent<engine::Renderer>()->Enabled());
    // The picture and the trigger stand at their own sizes in the world, not scaled again by the slab.
    const engine::Vec3 picture = cue->LossyScale();
    EXPECT_NEAR(picture.x, 0.45f, 1e-4f);
    EXPECT_NEAR(picture.y, 1.1f, 1e-4f);
    EXPECT_NEAR(picture.z, 0.45f, 1e-4f);
    // The picture is placed by its centre: half of 1.1 below it, the feet come out at a height of
    // 0.1.
    EXPECT_NEAR(cue->Position().y - picture.y / 2, 0.1f, 1e-4f);
    const auto* trigger = node.GetComponent<engine::BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    // The collider size is local to the node, so it is multiplied by the node's world scale to get
    // the size in the world.
    const engine::Vec3 box = trigger->Size() * node.LossyScale();
    EXPECT_NEAR(box.x, 1.0f, 1e-4f);
    EXPECT_NEAR(box.y, 0.25f, 1e-4f);
    EXPECT_NEAR(box.z, 1.0f, 1e-4f);
    // With a height of 0.25 around this centre the trigger spans 1.0 to 1.25, which is the band
    // searched for stray triangles below.
    EXPECT_NEAR(node.Position().y, 1.125f, 1e-4f);
    // The mesh vertices are in local coordinates too, so the comparison uses the local position
    // and not the one in the world.
    const engine::Vec3 centre = node.LocalPosition();
    int inside = 0;
    for (const engine::Renderer* renderer : renderers) {
      // Keeps the chunk meshes, recognised by their name prefix, and passes over renderers without
      // a mesh.
      if (renderer->GetMesh() == nullptr || &renderer->GetNode() == &node ||
          !renderer->GetNode().Name().starts_with("GrayboxMesh_"))
        continue;
      const std::vector<engine::Vec3>& at = renderer->GetMesh()->Positions();
      const std::vector<std::uint32_t>& indexes = renderer->GetMesh()->GetSubmesh(0).Indexes;
      // Three indexes make one triangle; the bound on i + 2 keeps an incomplete last triple from
      // being read.
      for (std::size_t i = 0; i + 2 < indexes.size(); i += 3) {
        const engine::Vec3 mid = (at[indexes[i]] + at[indexes[i + 1]] + at[indexes[i + 2]]) / 3.0f;
        // Counts triangles whose middle lies inside the enemy's cell at slab height. The top of a
        // unit-wide box at 1.25 has middles about 0.17 from the centre and would be counted. The
        // limit of 0.49 leaves out side faces half a cell away, which may belong to a neighbour.
        inside += std::abs(mid.x - centre.x) < 0.49f && std::abs(mid.z - centre.z) < 0.49f && mid.y > 1.0f &&
                  mid.y < 1.3f;
      }
    }
    EXPECT_EQ(inside, 0);
  }
  // Shows as well that the loop above really examined enemies and did not skip them all.
  EXPECT_EQ(active, 9);
}

TEST_F(GrayboxSceneBuilderTest, TheOpeningProofCuesAreCubesOfTheirOwnSizeAboveBodiesOfTheirOwnSize) {
  VuldoGrayboxSettings settings = OnSample();
  settings.CreatePlayablePawn = true;
  VuldoGrayboxSceneBuilderBehaviour& builder = MakeBuilder(std::move(settings));
  builder.BuildVuldoGraybox();
  std::vector<VuldoGrayboxInSceneFeedbackMarker*> cues;
  // Inactive nodes are included, because a cue may be hidden until its feedback is due.
  builder.GeneratedRoot()->GetComponentsInChildren(cues, engine::Inactive::Include);
  int proof = 0;
  for (const auto* cue : cues) {
    if (cue->Data.Source != "OpeningProofEncounter") continue;
    ++proof;
    SCOPED_TRACE(cue->Data.FeedbackKind);
    const engine::Vec3 scale = cue->GetNode().LossyScale();
    // Equal scale on all three axes in the world. A cue that inherited a stretched body's scale
    // would fail here.
    EXPECT_NEAR(scale.y, scale.x, 1e-4f);
    EXPECT_NEAR(scale.z, scale.x, 1e-4f);
    // The body's solid box is the size its cube is drawn at, in the world.
    const engine::Node& body = *cue->GetNode().Parent();
    const auto* box = body.GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    const engine::Node* drawing = body.FindChild("Body");
    ASSERT_NE(drawing, nullptr);
    const engine::Vec3 drawn = drawing->LossyScale();
    // Local box size times world scale, compared with the scale at which the body's cube is drawn.
    const engine::Vec3 solid = box->Size() * body.LossyScale();
    EXPECT_NEAR(solid.x, drawn.x, 1e-4f);
    EXPECT_NEAR(solid.y, drawn.y, 1e-4f);
    EXPECT_NEAR(solid.z, drawn.z, 1e-4f);
    EXPECT_NEAR(drawn.x, 0.55f, 1e-4f);
  }
  // Fixes the number of cues, since an empty search would pass all the checks in the loop.
  EXPECT_EQ(proof, 11);
}

TEST_F(GrayboxSceneBuilderTest, AnEnemysWallRayStartingInsideACeilingBlockSeesOnlyTheWallsBeyond) {
  // Two ceiling blocks as a chunk mesh builds them, y 2 to 3 over x 0 to 2, and a wall at x 2.3 up to y 4.
  std::vector<engine::Vec3> corners;
  std::vector<std::uint32_t> triangles;
  // The blocks touch at x 1, so the mesh has faces inside the row that a ray along it must pass
  // through.
  for (const float x : {0.0f, 1.0f}) {
    // Index of this block's first corner, taken before the corners are added: 0 for the first
    // block and 8 for the second. The four bottom corners come before the four top ones, and the
    // template's numbers depend on that order.
    const auto first = static_cast<std::uint32_t>(corners.size());
    corners.insert(corners.end(), {{x, 2, 0},
                                   {x + 1, 2, 0},
                                   {x + 1, 2, 1},
                                   {x, 2, 1},
                                   {x, 3, 0},
                                   {x + 1, 3, 0},
                                   {x + 1, 3, 1},
                                   {x, 3, 1}});
    for (const std::int32_t corner : VuldoGrayboxMeshBufferPlanner::CubeTriangleTemplate)
      triangles.push_back(first + static_cast<std::uint32_t>(corner));
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPositions(std::move(corners));
  mesh->SetSubmesh(0, engine::Topology::Triangles, std::move(triangles));
  scene_.CreateNode("Ceiling").AddComponent<engine::MeshCollider>().SetMesh(mesh);
  engine::Node& wall = scene_.CreateNode("Wall");
  // Centre 2.4 and width 0.2 put the near face at x 2.3; the height of 3 around 2.5 reaches from 1
  // to 4.
  wall.SetPosition({2.4f, 2.5f, 0.5f});
  wall.AddComponent<engine::BoxCollider>().SetSize({0.2f, 3.0f, 1.0f});
  auto& enemy = scene_.CreateNode("Enemy").AddComponent<VuldoGrayboxEnemyBehavior>();

  struct Case {
    const char* what;
    VuldoGrayboxPoint origin;
    float dx;
    bool blocked;
  };
  // The ray is 0.9 long from x 1.5. Going right it ends at 2.4, past the wall's face at 2.3, so it
  // is blocked at both heights. Going left it ends at 0.6: inside the blocks it crosses the shared
  // face at x 1, which must not count as a wall.
  for (const Case& c : {Case{"inside a block, along the row", {1.5f, 2.4f, 0.5f}, -1, false},
                        Case{"inside a block, toward the wall", {1.5f, 2.4f, 0.5f}, 1, true},
                        Case{"above the blocks, toward the wall", {1.5f, 3.4f, 0.5f}, 1, true},
                        Case{"above the blocks, away from the wall", {1.5f, 3.4f, 0.5f}, -1, false}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(enemy.MoveBlocked(c.origin, c.dx, 0, 0.9f), c.blocked);
  }
}

TEST_F(GrayboxSceneBuilderTest, TheSettingsNameThePawnsFallbackTargets) {
  VuldoGrayboxSettings settings = OnSample();
  MakeBuilder(settings).BuildVuldoGraybox();
  auto* player = scene_.FindComponent<VuldoGrayboxPlayerController>();
  ASSERT_NE(player, nullptr);
  // The default settings name no targets, so both pointers are null and the fallback has nothing
  // to act on.
  EXPECT_EQ(player->ManualFallbackItemTarget, nullptr);
  EXPECT_EQ(player->ManualFallbackCombatTarget, nullptr);
  EXPECT_FALSE(player->TryManualFallbackInteraction());

  settings.ManualFallbackItemTargetId = "proof:item:opening";
  settings.ManualFallbackCombatTargetId = "proof:enemy:opening";
  MakeBuilder(settings).BuildVuldoGraybox();
  player = nullptr;
  std::vector<VuldoGrayboxPlayerController*> players;
  scene_.FindComponents(players);
  // The first build is still in the scene with its own player. The new one is told apart by its
  // item target, which the first lacks.
  for (VuldoGrayboxPlayerController* candidate : players)
    if (candidate->ManualFallbackItemTarget != nullptr) player = candidate;
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->ManualFallbackCombatTarget, nullptr);
  EXPECT_EQ(player->ManualFallbackCombatTarget->Data.Id, "proof:enemy:opening");
  // The item is taken first, then the enemy is struck.
  EXPECT_TRUE(player->TryManualFallbackInteraction());
  EXPECT_TRUE(player->ManualFallbackItemTarget->Data.IsCollected);
  EXPECT_TRUE(player->TryManualFallbackInteraction());
  EXPECT_EQ(player->Core.T.CombatHitCount, 1);
  EXPECT_EQ(player->Core.T.LastCombatEntityId, "proof:enemy:opening");
}

TEST_F(GrayboxSceneBuilderTest, TheHudCopyReadsTheObjectiveAndThePlayerOnlyAtTheExit) {
  VuldoGrayboxSettings settings = OnSample();
  settings.ManualFallbackItemTargetId = "proof:item:opening";
  MakeBuilder(settings).BuildVuldoGraybox();
  std::vector<VuldoGrayboxPlayerController*> players;
  scene_.FindComponents(players);
  VuldoGrayboxPlayerController* player = nullptr;
  for (VuldoGrayboxPlayerController* candidate : players)
    if (candidate->ManualFallbackItemTarget != nullptr) player = candidate;
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->HudFeedback, nullptr);
  ASSERT_NE(player->ObjectiveState, nullptr);
  // References, not copies, so the checks further down see each later change to the objective and
  // the HUD.
  const auto& objective = player->ObjectiveState->Data;
  const auto& copy = player->HudFeedback->Data;

  // Taking the loot is captured: the copy shows the objective's progress, the player's own fields stay blank.
  ASSERT_TRUE(player->TryManualFallbackInteraction());
  // The objective is updated before the capture, because the capture is what carries its status
  // into the HUD copy.
  player->ObjectiveState->CaptureProgress(player->Core.T.CollectedItemCount,
                                          player->Core.T.DefeatedEntityCount);
  player->Core.Capture("ItemCollected");
  EXPECT_EQ(copy.LastFeedbackKind, "ItemCollected");
  // Without this the next comparison could pass on two empty strings.
  EXPECT_FALSE(objective.LastObjectiveStatus.empty());
  EXPECT_EQ(copy.LastFirstDungeonObjectiveStatus, objective.LastObjectiveStatus);
  EXPECT_EQ(player->Core.T.LastFirstDungeonObjectiveStatus, "");
  EXPECT_FALSE(player->Core.T.FirstDungeonObjectiveComplete);

  // The exit sets the player's fields from the state.
  VuldoGrayboxLevelTransitionData exit;
  exit.Id = "transition:exit";
  player->MarkFirstDungeonExitForRuntimeSmoke(exit);
  EXPECT_EQ(player->Core.T.LastFirstDungeonObjectiveStatus, objective.LastObjectiveStatus);
  EXPECT_EQ(player->Core.T.LastExitTransitionId, objective.LastExitTransitionId);
  EXPECT_EQ(copy.LastExitTransitionId, objective.LastExitTransitionId);
}

TEST_F(GrayboxSceneBuilderTest, TheHudNamesThePlayersOwnKeys) {
  VuldoGrayboxSettings settings = OnSample();
  MakeBuilder(settings).BuildVuldoGraybox();
  auto* player = scene_.FindComponent<VuldoGrayboxPlayerController>();
  auto* hud = scene_.FindComponent<VuldoGrayboxPlayableHudOverlay>();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(hud, nullptr);
  EXPECT_THAT(hud->Rows(), ::testing::Contains("WASD | Mouse | E use/hit | Tab mode | R spell | Q cast"));
  // The HUD text is made from the player's current keys, so a change shows in the next call of
  // Rows() without a rebuild.
  player->InteractionKey = engine::KeyFromName("F");
  player->SpellCastKey = engine::KeyFromName("Left Shift");
  // With no prompt text of its own, the HUD makes one from the interaction key.
  hud->Data.AttackPrompt.clear();
  // Looks for these two rows among the others, in any order.
  EXPECT_THAT(hud->Rows(),
              ::testing::IsSupersetOf({"WASD | Mouse | F use/hit | Tab mode | R spell | Left Shift cast",
                                       "F interact / attack"}));
}

TEST_F(GrayboxSceneBuilderTest, TheHudShowsTheEnemyThatThePlayerFights) {
  MakeBuilder(OnSample()).BuildVuldoGraybox();
  auto* player = scene_.FindComponent<VuldoGrayboxPlayerController>();
  auto* hud = scene_.FindComponent<VuldoGrayboxPlayableHudOverlay>();
  std::vector<VuldoGrayboxEnemyBehavior*> enemies;
  scene_.FindComponents(enemies);
  ASSERT_NE(player, nullptr);
  ASSERT_NE(hud, nullptr);
  ASSERT_GE(enemies.size(), 3u);
  // Asks the HUD afresh on each call, so a change to an enemy or the player shows at once. An
  // absent row gives an empty string, which fails the comparisons below.
  const auto row = [&] {
    for (const std::string& text : hud->Rows())
      if (text.starts_with("Enemy State: ")) return text;
    return std::string();
  };
  enemies[0]->Data.BehaviorState = "IdleGuard";
  // No enemy has been marked as seeing the player at this point, and the panel shows the first
  // one.
  EXPECT_EQ(row(), "Enemy State: IdleGuard");
  // The row keeps its slot when the rows above it are switched off.
  hud->Data.ShowsSelectedCombatReadout = hud->Data.ShowsProfileLoadoutReadout = false;
  const std::vector<std::string> rows = hud->Rows();
  ASSERT_GT(rows.size(), 13u);
  // A row that is switched off leaves an empty string in its place, so the enemy row stays at
  // index 13.
  EXPECT_EQ(rows[11], "");
  EXPECT_EQ(rows[13], "Enemy State: IdleGuard");

  // Two enemies see the player: the nearer one is shown, and the one the player struck before it.
  VuldoGrayboxEnemyBehavior& near = *enemies[1];
  VuldoGrayboxEnemyBehavior& far = *enemies[2];
  const VuldoGrayboxPoint at = player->Core.Position();
  near.SetPosition({at.X + 1, at.Y, at.Z});
  far.SetPosition({at.X + 4, at.Y, at.Z});
  // Both are made to see the player, so that distance alone, 1 against 4, decides between them.
  for (VuldoGrayboxEnemyBehavior* enemy : {&near, &far}) enemy->Data.TargetPlayerSeen = true;
  near.Data.BehaviorState = "AttackWindup";
  near.Data.AttackWindupRemaining = 0.3f;
  far.Data.BehaviorState = "Approaching";
  // A windup is shown with its remaining time to two decimals, not by its state name.
  EXPECT_EQ(row(), "Enemy State: Windup 0.30s");
  // The enemy last struck goes before a nearer one that has not been hit.
  player->Core.T.LastCombatEntityId = far.Data.Id;
  EXPECT_EQ(row(), "Enemy State: Approaching");

  // Once the struck enemy falls and the other loses the player, the fallen one stays on the panel.
  far.Data.IsEncounterDefeated = true;
  far.Data.BehaviorState = "Defeated";
  near.Data.TargetPlayerSeen = false;
  EXPECT_EQ(row(), "Enemy State: Defeated");
}

TEST(GrayboxMaterialRulesTest, HashesColoursAndNames) {
  namespace rules = VuldoGrayboxMaterialRules;
  // Pins exact digits, so a change to the hash shows up here. The text is eight hex digits in
  // upper case.
  EXPECT_EQ(rules::Hex8(rules::ComputeStableHash("abc")), "1A47E90B");
  EXPECT_EQ(rules::Hex8(rules::ComputeStableHash("")), "811C9DC5");
  EXPECT_EQ(rules::RoleColor("Door"), (VuldoGrayboxColor{0.36f, 0.22f, 0.12f, 1.0f}));
  EXPECT_EQ(rules::RoleMaterialName("Door"), "Vuldo Graybox Door");
  for (const char* key : {"material:a", "material:b", "x"}) {
    const VuldoGrayboxColor role = rules::RoleColor("StaticWall");
    const VuldoGrayboxColor color =
        rules::ResolveMaterialKeyColor(key, "StaticWall", "LocalInstallFallbackInMemory");
    // The key may shift a channel of the role colour by up to 0.16 either way; the extra 0.0001
    // allows for rounding.
    EXPECT_NEAR(color.R, role.R, 0.1601f);
    EXPECT_NEAR(color.G, role.G, 0.1601f);
    EXPECT_NEAR(color.B, role.B, 0.1601f);
    const VuldoGrayboxColor tinted = rules::ResolveMaterialKeyColor(key, "StaticWall", "Unsupported");
    // An unsupported source blends in 35 percent of a fixed tint. A red of 0.5 becomes 0.287 +
    // 0.325 = 0.612.
    EXPECT_NEAR(tinted.R, 0.82f * 0.35f + color.R * 0.65f, 1e-5f);
  }
  EXPECT_EQ(rules::SanitizeNameToken(std::nullopt), "None");
  // Spaces and colons turn into underscores, while hyphens and underscores are kept.
  EXPECT_EQ(rules::SanitizeNameToken("a b:c-d_e"), "a_b_c-d_e");
}

}  // namespace
}  // namespace vuldo
