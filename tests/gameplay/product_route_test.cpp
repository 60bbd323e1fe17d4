/*
 * Pins the defaults of a route and the conditions under which a touch runs one. Bind hands the
 * contact system a test for who the player is and a callback that runs the route; Touch weighs a
 * route and a collider against them and reports whether the route ran. The fixture makes routes
 * and colliders as scene nodes, so they stay valid by reference through a test.
 */
#include "gameplay/interactions/product_route.h"

#include <gtest/gtest.h>

#include "body_scene.h"
#include "engine/collision/collider.h"

namespace vuldo {
namespace {

class ProductRouteContactTest : public testing::BodySceneTest {
 protected:
  VuldoUniversalProductRouteV02& Route(bool contact, bool accepted) {
    engine::Node& node = scene.CreateNode("route");
    auto& route = node.AddComponent<VuldoUniversalProductRouteV02>();
    route.TriggerOnPlayerContact = contact;
    route.SourceAuthorityAccepted = accepted;
    route.StableId = "ROUTE-1";
    return route;
  }

  engine::BoxCollider& Collider(const char* name) {
    return scene.CreateNode(name).AddComponent<engine::BoxCollider>();
  }
};

TEST_F(ProductRouteContactTest, ANewRouteHasTheDefaultsOfAnUnsetRoute) {
  // Route writes both flags and StableId itself, so just the fields it leaves alone are compared
  // here.
  const VuldoUniversalProductRouteV02& route = Route(false, false);
  EXPECT_EQ(route.RouteKind, VuldoUniversalProductRouteKindV02::Interaction);
  EXPECT_EQ(route.InteractionKind, VuldoUniversalInteractionKindV01::Lock);
  EXPECT_EQ(route.ExpectedState, "INITIAL");
  EXPECT_EQ(route.DestinationState, "ACTIVE");
  EXPECT_EQ(route.RequiredWorldSpellEffectId, -1);
  EXPECT_EQ(route.ServiceQuantity, 1);
  EXPECT_EQ(route.DialogueValue, "SEEN");
  EXPECT_EQ(route.QuestExpectedState, "UNSTARTED");
  EXPECT_EQ(route.CampaignDestinationState, "ACTIVE");
}

TEST_F(ProductRouteContactTest, OnlyTheBoundPlayerRunsAnAcceptedContactRoute) {
  engine::BoxCollider& player = Collider("player");
  engine::BoxCollider& stranger = Collider("stranger");
  std::vector<std::string> ran;
  auto& contacts = scene.System<ProductRouteContacts>();
  // The player is known by the collider's address, so a stranger of the same type fails.
  contacts.Bind([&](const engine::Collider& c) { return &c == &player; },
                [&](VuldoUniversalProductRouteV02& r) {
                  ran.push_back(r.StableId);
                  return true;
                });

  struct Case {
    bool contact;
    bool accepted;
    bool by_player;
    bool runs;
  };
  // The first case meets all three conditions; each later one breaks exactly one.
  for (const Case& c : {Case{true, true, true, true}, Case{true, true, false, false},
                        Case{false, true, true, false}, Case{true, false, true, false}}) {
    ran.clear();
    VuldoUniversalProductRouteV02& route = Route(c.contact, c.accepted);
    EXPECT_EQ(contacts.Touch(route, c.by_player ? player : stranger), c.runs);
    EXPECT_EQ(ran.size(), c.runs ? 1u : 0u);
  }

  contacts.Unbind();
  EXPECT_FALSE(contacts.Touch(Route(true, true), player));
}

}  // namespace
}  // namespace vuldo
