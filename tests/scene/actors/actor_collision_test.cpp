/*
 * Puts a real rat into a collision scene and asks the adapter what stands in its way. The fixture
 * makes the rat through the factory and keeps its position as the start of the probes, while the
 * tests add boxes or bodies and choose whether the adapter gets a host. A probe with Blocks also
 * leaves its counts, reason and object on the rat, and it must come before IsDoor or
 * RequestDoorOpen, which answer from the latest probe.
 */
#include "scene/actors/actor_collision.h"

#include <gtest/gtest.h>

#include "engine/collision/body.h"
#include "scene/actors/population_fixture.h"
#include "scene/actors/population_objects.h"
#include "scene/actors/stand_in_host.h"
#include "scene/scene_fixture.h"

namespace vuldo::testing {
namespace {

class ActorCollisionTest : public SceneTest {
 protected:
  ActorCollisionTest() {
    VuldoActorInstance rat;
    rat.StableInstanceId = "crypt:L000:rat";
    rat.MapId = "crypt";
    rat.ActorTemplateId = "VULDO-ACTOR-RAT-V01";
    rat.PresentationSourceAssetId = "RAT.DFA";
    rat.Cell = {2, 2};
    rat.SubcellPosition = {0.5f, 0.5f};
    VuldoPopulationObjectFactoryV01 factory(CryptCatalog(), root, true);
    owner = &factory.CreateActor(rat, root);
    here = owner->FoundationState()->Position;
  }
  engine::BoxCollider& Box(std::string name, engine::Vec3 position, engine::Vec3 size) {
    engine::Node& node = scene.CreateNode(std::move(name), &root);
    node.SetPosition(position);
    auto& box = node.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    return box;
  }

  engine::Node& root = scene.CreateNode("GENERATED_MAP");
  StandInHost host;
  VuldoPopulationActorRuntime* owner = nullptr;
  VuldoPoint2 here;
};

// The probe lands inside the rat's own body, so it must be counted as a query but not as a
// rejection.
TEST_F(ActorCollisionTest, TheOwnersBodyAndSpritesNeverBlockIt) {
  VuldoPrismActorCollisionAdapter adapter(*owner, &host);
  EXPECT_FALSE(adapter.Blocks(here));
  EXPECT_EQ(owner->CollisionQueries, 1);
  EXPECT_EQ(owner->CollisionRejections, 0);
  EXPECT_TRUE(adapter.HasLineOfEffect(here, here));
}

// Both boxes reach the probed spot: 26 units are 26/128, about 0.2 of a cell. Until the host knows
// the door, the jamb is named as the first overlap. The step back finds nothing and clears the
// remembered door, so the second request adds none to the first.
TEST_F(ActorCollisionTest, ADoorIsTakenBeforeItsJambAndForgottenByTheNextProbe) {
  // The jamb is made first, so the overlap lists it first.
  Box("JAMB", {2.2f, 0.5f, 2.1f}, {0.2f, 1, 0.2f});
  engine::BoxCollider& door = Box("DOOR", {2.2f, 0.5f, 1.95f}, {0.2f, 1, 0.2f});
  VuldoPrismActorCollisionAdapter adapter(*owner, &host);
  const VuldoPoint2 ahead{here.X + 26, here.Y};
  EXPECT_TRUE(adapter.Blocks(ahead));
  EXPECT_EQ(owner->LastCollisionObject(), "GENERATED_MAP/JAMB");
  host.Doors.insert(&door);
  EXPECT_TRUE(adapter.Blocks(ahead));
  EXPECT_TRUE(adapter.IsDoor(ahead));
  EXPECT_EQ(owner->LastCollisionReason, "CLOSED_DOOR_COLLIDER");
  EXPECT_EQ(owner->LastCollisionObject(), "GENERATED_MAP/DOOR");
  adapter.RequestDoorOpen(ahead);
  ASSERT_EQ(host.DoorRequests.size(), 1u);
  EXPECT_EQ(host.DoorRequests[0], &door);
  EXPECT_FALSE(adapter.Blocks({here.X - 128, here.Y}));
  EXPECT_FALSE(adapter.IsDoor(ahead));
  adapter.RequestDoorOpen(ahead);
  EXPECT_EQ(host.DoorRequests.size(), 1u);
}

// Only the host can tell a door from a wall. With a null host the box still blocks, under the
// plain collider reason.
TEST_F(ActorCollisionTest, WithoutAGameADoorIsAnyOtherCollider) {
  Box("DOOR", {2.2f, 0.5f, 2}, {0.2f, 1, 0.2f});
  VuldoPrismActorCollisionAdapter adapter(*owner, nullptr);
  EXPECT_TRUE(adapter.Blocks({here.X + 26, here.Y}));
  EXPECT_FALSE(adapter.IsDoor({here.X + 26, here.Y}));
  EXPECT_EQ(owner->LastCollisionReason, "PHYSICS_COLLIDER");
}

// The line runs five cells and the body stands across it. The same body stops counting once the
// host lists it as the player's.
TEST_F(ActorCollisionTest, OtherBodiesBlockTheLineButThePlayersDoNot) {
  engine::Node& other = scene.CreateNode("other", &root);
  other.SetPosition({4, 0, 2});
  auto& body = other.AddComponent<engine::Body>();
  body.SetRadius(0.18f);
  body.SetHeight(0.625f);
  body.SetCenter({0, 0.3125f, 0});
  VuldoPrismActorCollisionAdapter adapter(*owner, &host);
  const VuldoPoint2 beyond{here.X + 5 * 128, here.Y};
  EXPECT_FALSE(adapter.HasLineOfEffect(here, beyond));
  host.PlayerColliders.insert(&body);
  EXPECT_TRUE(adapter.HasLineOfEffect(here, beyond));
}

TEST_F(ActorCollisionTest, BuildsAHierarchyPathFromTheTopDown) {
  engine::Node& child = scene.CreateNode("B", &scene.CreateNode("A", &root));
  EXPECT_EQ(VuldoPrismActorCollisionAdapter::HierarchyPath(child), "GENERATED_MAP/A/B");
}

}  // namespace
}  // namespace vuldo::testing
