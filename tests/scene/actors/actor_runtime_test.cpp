#include "scene/actors/actor_runtime.h"

#include <cmath>
#include <numbers>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/collision/collision_world.h"
#include "scene/actors/population_fixture.h"
#include "scene/actors/population_objects.h"
#include "scene/actors/stand_in_host.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

// One step of this length runs one tick of the rules, so 14 of them make a second and a test can
// count ticks by counting steps.
constexpr float Tick = 1.0f / 14.0f;

class ActorRuntimeTest : public SceneTest {
 protected:
  // The factory lasts only for this call. The actor lives on in the scene under the root, so the
  // reference stays good after it.
  VuldoPopulationActorRuntime& Make(const VuldoActorInstance& record) {
    VuldoPopulationObjectFactoryV01 factory(catalog, root, true);
    return factory.CreateActor(record, root);
  }
  // An actor from Make stands still however long it is stepped. Here it gets the host, which tells
  // it where the player is, before it is set going.
  VuldoPopulationActorRuntime& Unfrozen(const VuldoActorInstance& record) {
    VuldoPopulationActorRuntime& actor = Make(record);
    actor.BindPlayableController(&host);
    actor.SetFrozen(false);
    return actor;
  }
  // A wall box across the map at cell x, from z -8 to 8.
  engine::BoxCollider& Wall(std::string name, float x) {
    // The box is centred on x and 0.2 thick, so its near face lies 0.1 before x: a wall at 2.4 is
    // met at 2.3.
    engine::Node& node = scene.CreateNode(std::move(name), &root);
    node.SetPosition({x, 0.5f, 0});
    auto& box = node.AddComponent<engine::BoxCollider>();
    box.SetSize({0.2f, 1, 16});
    return box;
  }
  // Steps in whole ticks, so the time is rounded up to the next tick: 0.5 seconds is 7 ticks.
  void Run(VuldoPopulationActorRuntime& actor, float seconds) {
    for (float t = 0; t < seconds; t += Tick) actor.Step(Tick);
  }

  engine::Node& root = scene.CreateNode("GENERATED_MAP");
  // Kept by the fixture as well as handed to the factory, so that a test can compare an actor's
  // material with the one it was made from.
  std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog = CryptCatalog();
  StandInHost host;
};

// The material is named after the instance and is not the catalog's, so changing one actor's look
// leaves the others alone. A full second of stepping while frozen runs no tick and moves nothing.
TEST_F(ActorRuntimeTest, StartsFrozenFacingFrontWithItsOwnMaterial) {
  VuldoPopulationActorRuntime& rat = Make(CryptRat("crypt:L000:rat", 2, 2));
  EXPECT_EQ(rat.CurrentState, "FROZEN");
  EXPECT_EQ(rat.CurrentFileDirection, 1);
  EXPECT_FALSE(rat.CurrentMirrored);
  EXPECT_EQ(rat.FoundationState()->Position, rat.WorldToVuldo(rat.GetNode().Position()));
  const engine::Material& material = *rat.Sprite().Body().Renderer->GetMaterial();
  EXPECT_EQ(material.Name(), "MAT_VULDO-ACTOR-RAT__crypt:L000:rat");
  EXPECT_NE(&material, catalog->Visuals[0]->BaseMaterial.get());
  EXPECT_FALSE(rat.CorpseTrigger()->Enabled());
  EXPECT_FLOAT_EQ(rat.CorpseTrigger()->Radius(), 0.25f);
  rat.Step(1.0f);
  EXPECT_EQ(rat.FoundationState()->Position, rat.WorldToVuldo(rat.GetNode().Position()));
  EXPECT_EQ(rat.SourceSimulationUpdateSequence(), 0u);
}

// The player stands 600 units, about 4.7 cells, away, too far to be reached in this second.
// Walking shows 12 frames a second from a cycle of six, so one second goes through the cycle about
// twice and more than three different frames must turn up.
TEST_F(ActorRuntimeTest, PursuesThePlayerAndStepsItsWalkFrames) {
  VuldoPopulationActorRuntime& rat = Unfrozen(CryptRat("crypt:L000:rat", 2, 2));
  const VuldoPoint2 start = rat.FoundationState()->Position;
  host.Player = {start.X + 600, start.Y};
  std::set<std::int32_t> frames;
  for (int i = 0; i < 14; ++i) {
    rat.Step(Tick);
    frames.insert(rat.CurrentFrame);
  }
  EXPECT_EQ(rat.CurrentState, "PURSUE");
  EXPECT_GT(rat.FoundationState()->Position.X, start.X + 100);
  EXPECT_TRUE(rat.MovementCommittedOnLastSimulationTick());
  EXPECT_EQ(rat.FoundationState()->Position, rat.WorldToVuldo(rat.GetNode().Position()));
  EXPECT_GT(frames.size(), 3u);
  EXPECT_EQ(rat.SourceSimulationUpdateSequence(), 14u);
  EXPECT_GT(host.Synchronizations, 0);
}

// The three barriers are found in different ways, by collider, by liquid and by occupancy, and
// each must leave its own reason and object on the rat. The limit of 52 units is about 0.4 of a
// cell, the middle of the wall.
TEST_F(ActorRuntimeTest, StopsAtAWallAtWaterAndAtAnotherActor) {
  struct Case {
    std::string Name;
    std::string Reason;
    std::string Object;
  };
  const Case cases[] = {{"wall", "PHYSICS_COLLIDER", "GENERATED_MAP/WALL"},
                        {"water", "SOURCE_LIQUID_ACTOR_BARRIER", "WATER-1"},
                        {"occupied", "ACTOR_OCCUPANCY", "crypt:L000:other"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    VuldoPopulationActorRuntime& rat = Unfrozen(CryptRat("crypt:L000:rat-" + c.Name, 2, 2));
    const VuldoPoint2 start = rat.FoundationState()->Position;
    host.Player = {start.X + 384, start.Y};
    engine::BoxCollider* wall = c.Name == "wall" ? &Wall("WALL", 2.4f) : nullptr;
    // The host looks up single points, so a whole block of them is filled in, from 31 units ahead
    // and wide enough that the rat can't walk round it within the run.
    for (std::int32_t x = start.X - 200; x < start.X + 400; ++x)
      for (std::int32_t y = start.Y - 200; y < start.Y + 200; ++y) {
        if (c.Name == "water" && x > start.X + 30) host.Water.insert({x, y});
        if (c.Name == "occupied" && x > start.X + 30) host.Occupied.insert({x, y});
      }
    Run(rat, 2.0f);
    EXPECT_LT(rat.FoundationState()->Position.X, start.X + 52);
    EXPECT_EQ(rat.LastCollisionReason, c.Reason);
    EXPECT_EQ(rat.LastCollisionObject(), c.Object);
    EXPECT_GT(rat.CollisionRejections, 0);
    EXPECT_EQ(rat.ActorOccupancyRejections > 0, c.Name == "occupied");
    // The cases share one scene and one starting cell. A barrier or rat left over would stop the
    // next rat and give the wrong reason.
    host.Water.clear();
    host.Occupied.clear();
    rat.GetNode().SetActive(false);
    if (wall != nullptr) wall->GetNode().SetActive(false);
  }
}

TEST_F(ActorRuntimeTest, WalksRoundTheCornerOfAWallBetweenItAndThePlayer) {
  VuldoPopulationActorRuntime& rat = Unfrozen(CryptRat("crypt:L000:rat", 2, 2));
  const VuldoPoint2 start = rat.FoundationState()->Position;
  host.Player = {start.X, start.Y + 4 * 128};
  // A wall one cell wide straight across the way, two cells on.
  engine::Node& wall = scene.CreateNode("WALL", &root);
  wall.SetPosition({2.3f, 0.5f, 4});
  wall.AddComponent<engine::BoxCollider>().SetSize({1.2f, 1, 0.2f});
  Run(rat, 6.0f);
  EXPECT_GT(rat.FoundationState()->Position.Y, start.Y + 2 * 128 + 40);
  EXPECT_GT(rat.FoundationState()->TotalAlternateSteps, 0u);
}

// From the rat at x 2 the slab runs from 1.2 to 2.2 cells ahead, or about 154 to 282 units.
// Getting past 250 means that it kept walking across the slab instead of sticking at the near
// edge, and the height must still be that of the floor.
TEST_F(ActorRuntimeTest, CrossesALowSlabItsBodyStepsOntoAndWalksOffTheFarSide) {
  VuldoPopulationActorRuntime& rat = Unfrozen(CryptRat("crypt:L000:rat", 2, 2));
  const VuldoPoint2 start = rat.FoundationState()->Position;
  host.Player = {start.X + 768, start.Y};
  // A slab 0.1 high and a cell wide across the way: the body steps onto it and is put back at its own
  // height, inside the slab, under the probe that starts at 0.13.
  engine::Node& slab = scene.CreateNode("SLAB", &root);
  slab.SetPosition({3.7f, 0.05f, 0});
  slab.AddComponent<engine::BoxCollider>().SetSize({1, 0.1f, 16});
  Run(rat, 3.0f);
  EXPECT_GT(rat.FoundationState()->Position.X, start.X + 250);
  EXPECT_NEAR(rat.GetNode().Position().y, 0, 0.0001f);
}

// The host only records the request and leaves the box where it is, so the rat stays blocked and
// the last reason is still the door.
TEST_F(ActorRuntimeTest, AsksTheGameToOpenADoorInItsWay) {
  VuldoPopulationActorRuntime& rat = Unfrozen(CryptRat("crypt:L000:rat", 2, 2));
  const VuldoPoint2 start = rat.FoundationState()->Position;
  host.Player = {start.X + 384, start.Y};
  engine::BoxCollider& door = Wall("DOOR", 2.4f);
  host.Doors.insert(&door);
  Run(rat, 2.0f);
  ASSERT_FALSE(host.DoorRequests.empty());
  EXPECT_EQ(host.DoorRequests.front(), &door);
  EXPECT_GT(rat.FoundationState()->TotalDoorRequests, 0u);
  EXPECT_EQ(rat.LastCollisionReason, "CLOSED_DOOR_COLLIDER");
}

// At 100 units, about 0.8 of a cell, the player is close enough to strike from the start. The 280
// ticks, or 20 seconds, leave time for more than one attack. While it attacks, the rat shows the
// front pictures, frames 8 to 11, wherever it was heading.
TEST_F(ActorRuntimeTest, AttacksFacingFrontAndReportsItsBlows) {
  VuldoPopulationActorRuntime& rat = Unfrozen(CryptRat("crypt:L000:rat", 2, 2));
  const VuldoPoint2 start = rat.FoundationState()->Position;
  host.Player = {start.X + 100, start.Y};
  bool attacked = false;
  for (int i = 0; i < 14 * 20; ++i) {
    rat.Step(Tick);
    if (rat.CurrentState.starts_with("ATTACK_")) {
      attacked = true;
      EXPECT_EQ(rat.CurrentFileDirection, 1);
      EXPECT_FALSE(rat.CurrentMirrored);
      EXPECT_GE(rat.CurrentFrame, 8);
      EXPECT_LE(rat.CurrentFrame, 11);
    }
  }
  EXPECT_TRUE(attacked);
  EXPECT_FALSE(host.Impacts.empty());
  for (std::int32_t damage : host.Impacts) EXPECT_GT(damage, 0);
}

// The steps add up as follows: 0.05 s is 0.6 of a frame and shows frame 0, 0.45 s is 5.4 frames
// and shows frame 5, and 0.51 s is past the end, so the rat becomes a corpse.
TEST_F(ActorRuntimeTest, DiesThroughItsDeathFramesAndLeavesACorpseTheRayFinds) {
  VuldoPopulationActorRuntime& rat = Unfrozen(CryptRat("crypt:L000:rat", 2, 2));
  rat.ApplyDeath();
  rat.Step(0.05f);
  EXPECT_EQ(rat.CurrentState, "DEAD");
  EXPECT_EQ(rat.CurrentFileDirection, 6);
  EXPECT_EQ(rat.CurrentFrame, 0);
  // Six death frames at 12 a second: the death completes once 0.5 s have passed.
  for (int i = 0; i < 8; ++i) rat.Step(0.05f);
  EXPECT_EQ(rat.CurrentState, "DEAD");
  EXPECT_EQ(rat.CurrentFrame, 5);
  rat.Step(0.06f);
  EXPECT_EQ(rat.CurrentState, "CORPSE_OR_REMNANT");
  EXPECT_FALSE(rat.CharacterController()->Enabled());
  EXPECT_TRUE(rat.CorpseTrigger()->Enabled());

  engine::CollisionWorld& world = engine::CollisionWorld::Of(scene);
  const engine::Vec3 centre = rat.GetNode().Position() + engine::Vec3(0, 0.2f, 0);
  // Starts two units to the side, at a height of 0.2, and passes through the middle of the corpse.
  const engine::Ray ray{centre - engine::Vec3(2, 0, 0), engine::kRight};
  const auto hit = world.Raycast(ray, 5, engine::Triggers::Include);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->Collider, rat.CorpseTrigger());
  // With triggers left out nothing is hit, which shows that the standing body no longer blocks the
  // way.
  EXPECT_FALSE(world.Raycast(ray, 5, engine::Triggers::Ignore).has_value());
  rat.Step(1.0f);
  EXPECT_EQ(rat.CurrentFrame, 5);
}

// The camera goes round the rat in steps of 45 degrees, with 0 in front of it. There are pictures
// for five directions, and the other three are mirrored: 225 degrees lies as far round as 135 on
// the other side, so it shows direction 4 flipped. The rat is frozen throughout, so turning the
// picture does not depend on the rules running.
TEST_F(ActorRuntimeTest, ShowsTheFileDirectionOfWhereTheCameraStands) {
  VuldoPopulationActorRuntime& rat = Make(CryptRat("crypt:L000:rat", 2, 2));
  engine::Camera& camera = AddMainCamera({0, 1, 0});
  struct Case {
    float Degrees;
    std::int32_t Direction;
    bool Mirrored;
  };
  const Case cases[] = {{0, 1, false},   {45, 2, false}, {90, 3, false}, {135, 4, false},
                        {180, 5, false}, {225, 4, true}, {270, 3, true}, {315, 2, true}};
  const engine::Vec3 at = rat.GetNode().Position();
  for (const Case& c : cases) {
    const float radians = c.Degrees * std::numbers::pi_v<float> / 180;
    camera.GetNode().SetPosition({at.x + 5 * std::sin(radians), 1, at.z + 5 * std::cos(radians)});
    rat.Step(0.01f);
    EXPECT_EQ(rat.CurrentFileDirection, c.Direction) << c.Degrees;
    EXPECT_EQ(rat.CurrentMirrored, c.Mirrored) << c.Degrees;
    EXPECT_EQ(rat.Sprite().Body().Billboard->MirrorX, c.Mirrored) << c.Degrees;
  }
  // Straight above, the direction stays.
  camera.GetNode().SetPosition({at.x, 5, at.z});
  // With no sideways distance there is no angle to choose by, so direction 2 from the last case,
  // 315 degrees, remains.
  rat.Step(0.01f);
  EXPECT_EQ(rat.CurrentFileDirection, 2);
}

// The saved state is a copy moved one cell along, so the check on the node proves that restoring
// moves the actor in the scene too. No death is played: the first step already shows the last
// death frame.
TEST_F(ActorRuntimeTest, RestoresACorpseWithOnlyItsTriggerAndItsLastDeathFrame) {
  VuldoPopulationActorRuntime& rat = Make(CryptRat("crypt:L000:rat", 2, 2));
  VuldoActorRuntimeStateV01 saved = *rat.FoundationState();
  saved.State = VuldoAiState::CorpseOrRemnant;
  saved.Health = 0;
  saved.Position.X += 128;
  rat.RestoreFoundationState(&saved);
  EXPECT_FALSE(rat.CharacterController()->Enabled());
  EXPECT_TRUE(rat.CorpseTrigger()->Enabled());
  EXPECT_EQ(rat.WorldToVuldo(rat.GetNode().Position()), saved.Position);
  rat.Step(0.01f);
  EXPECT_EQ(rat.CurrentFileDirection, 6);
  EXPECT_EQ(rat.CurrentFrame, 5);

  // A rat has no humanoid inputs, so a state that carries them belongs to another kind of actor
  // and is refused.
  saved.HumanoidGenerationInputs = VuldoHumanoidGenerationInputsV01(3, 1, 7, "TEST");
  EXPECT_VULDO_ERROR(rat.RestoreFoundationState(&saved), ErrorKind::InvalidOperation,
                     "RESTORED_HUMANOID_GENERATION_INPUTS_MISMATCH:crypt:L000:rat");
  EXPECT_VULDO_ERROR(rat.RestoreFoundationState(nullptr), ErrorKind::Argument, "ARGUMENT_INVALID");
}

// The state is copied before anything happens, since the pointer would show the later values. One
// second after the death is enough for the half second of death frames. Getting the random state
// back as well means that the actor starts again from the same point in its sequence, and it has
// to be unfrozen again before it moves.
TEST_F(ActorRuntimeTest, ResetReturnsADeadActorToItsSpawnWithTheSameVitals) {
  VuldoPopulationActorRuntime& rat = Unfrozen(CryptRat("crypt:L000:rat", 2, 2));
  const VuldoActorRuntimeStateV01 fresh = *rat.FoundationState();
  host.Player = {fresh.Position.X + 384, fresh.Position.Y};
  Run(rat, 1.0f);
  rat.ApplyDeath();
  Run(rat, 1.0f);
  ASSERT_EQ(rat.CurrentState, "CORPSE_OR_REMNANT");
  rat.ResetActor(true);
  EXPECT_EQ(rat.FoundationState()->Position, fresh.Position);
  EXPECT_EQ(rat.FoundationState()->Health, fresh.Health);
  EXPECT_EQ(rat.FoundationState()->RngState, fresh.RngState);
  EXPECT_EQ(rat.FoundationState()->LastMovementOutcome, "NOT_TICKED");
  EXPECT_EQ(rat.CurrentState, "FROZEN");
  EXPECT_TRUE(rat.CharacterController()->Enabled());
  EXPECT_FALSE(rat.CorpseTrigger()->Enabled());
  EXPECT_EQ(rat.LastCollisionReason, "NOT_QUERIED");
  EXPECT_EQ(rat.CollisionQueries, 0);
}

// Losing the slot switches off the node itself and forgets the player, so the actor doesn't come
// back with an old target. Getting the slot again switches the node back on.
TEST_F(ActorRuntimeTest, AWaitingActorLeavesTheSceneAndDropsItsTarget) {
  VuldoPopulationActorRuntime& rat = Unfrozen(CryptRat("crypt:L000:rat", 2, 2));
  host.Player = {rat.FoundationState()->Position.X + 100, rat.FoundationState()->Position.Y};
  Run(rat, 0.5f);
  rat.SetDungeonCreatureSlot(false);
  EXPECT_FALSE(rat.GetNode().ActiveSelf());
  EXPECT_FALSE(rat.FoundationState()->TargetAcquired);
  EXPECT_EQ(rat.FoundationState()->LastMovementOutcome, "AWAITING_DUNGEON_CREATURE_SLOT");
  rat.SetDungeonCreatureSlot(true);
  EXPECT_TRUE(rat.GetNode().ActiveSelf());
}

// The suppressed second is dropped, not saved up: the next step runs one tick, where a backlog
// would run about 15.
TEST_F(ActorRuntimeTest, SuppressedActionsLetTicksPassWithoutRules) {
  VuldoPopulationActorRuntime& rat = Unfrozen(CryptRat("crypt:L000:rat", 2, 2));
  host.Player = {rat.FoundationState()->Position.X + 384, rat.FoundationState()->Position.Y};
  host.ActionsSuppressed = true;
  Run(rat, 1.0f);
  EXPECT_EQ(rat.SourceSimulationUpdateSequence(), 0u);
  host.ActionsSuppressed = false;
  rat.Step(Tick);
  EXPECT_EQ(rat.SourceSimulationUpdateSequence(), 1u);
}

// With two spheres there is no telling which is the corpse trigger, so the start fails instead of
// picking one. The start is called by hand on inactive nodes, which lets the test catch the error.
// The first actor has its map root set, so that the spheres are what fails, and the second has
// none.
TEST_F(ActorRuntimeTest, TwoSphereCollidersOnAnActorFailItsStart) {
  engine::Node& node = scene.CreateNode("ENTITY__crypt:L000:odd", &root);
  node.SetActive(false);
  node.AddComponent<engine::SphereCollider>();
  node.AddComponent<engine::SphereCollider>();
  auto& actor = node.AddComponent<VuldoPopulationActorRuntime>();
  actor.CoordinateMapRoot = engine::Handle<engine::Node>(root);
  actor.Simulation.StableInstanceId = "crypt:L000:odd";
  actor.Simulation.SourceProfileBound = true;
  EXPECT_VULDO_ERROR(actor.InitializeRuntimeProjection(), ErrorKind::InvalidOperation,
                     "ACTOR_CORPSE_INTERACTION_COLLIDER_DUPLICATE:crypt:L000:odd");
  engine::Node& bare = scene.CreateNode("rootless", &root);
  bare.SetActive(false);
  auto& rootless = bare.AddComponent<VuldoPopulationActorRuntime>();
  EXPECT_VULDO_ERROR(rootless.InitializeRuntimeProjection(), ErrorKind::InvalidOperation,
                     "ACTOR_COORDINATE_MAP_ROOT_REQUIRED");
}

}  // namespace
}  // namespace vuldo::testing
