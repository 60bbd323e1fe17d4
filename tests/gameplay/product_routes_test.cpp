// Scripted routes run against the engine state: one-way interactions, hazards, dialogue marks, cinematics
// and paid services that commit whole or not at all.
#include "gameplay/interactions/product_routes.h"

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "body_scene.h"
#include "newgame/universal_state.h"
#include "support/rules/item_registry_builder.h"

namespace vuldo {
namespace {

using RouteKind = VuldoUniversalProductRouteKindV02;

// Members are initialised before the constructor body runs, so routes is built on a session whose
// State is still null. It sees the state filled in below because it works on this same session,
// which must therefore be declared before it.
class ProductRoutesTest : public testing::BodySceneTest {
 protected:
  ProductRoutesTest() {
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
    // This generation number comes back in the records routes make: 5 appears in the purchased
    // item's id and in the queued cinematic event.
    session.State->ItemRuntime.GameSessionGenerationId = 5;
    session.State->ItemRuntime.MapGenerationId = 2;
    // Aliasing an empty shared_ptr gives a pointer that owns nothing, so the shared test catalog
    // is not deleted along with the session.
    session.ItemCatalog =
        std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &testing::TestItemCatalog());
    session.Rpg = &rpg;
    session.Engines = &engines;
    rpg.Gold = 100;
  }

  VuldoUniversalProductRouteV02& Route(RouteKind kind, const char* id = "ROUTE-1") {
    auto& route = scene.CreateNode(id).AddComponent<VuldoUniversalProductRouteV02>();
    route.SourceAuthorityAccepted = true;
    route.StableId = id;
    route.RouteKind = kind;
    return route;
  }

  Session session;
  VuldoGlobalRpgStateV01 rpg;
  VuldoUniversalEngineStateV01 engines;
  int projections = 0;
  // Counts the projection requests, so a test can tell a committed service from a refused one.
  ProductRoutes routes{session, {.SynchronizeProductProjection = [this] { ++projections; }}};
};

TEST_F(ProductRoutesTest, ARouteWithoutAuthorityDoesNothing) {
  // A null route is refused with the same status as one without authority.
  EXPECT_FALSE(routes.HandleUniversalProductRoute(nullptr));
  EXPECT_EQ(session.Status, "SOURCE AUTHORITY REQUIRED");
  VuldoUniversalProductRouteV02& unaccepted = Route(RouteKind::Interaction);
  unaccepted.SourceAuthorityAccepted = false;
  // Authority is accepted here; the id of a single space alone makes the route count as blank.
  VuldoUniversalProductRouteV02& blank = Route(RouteKind::Interaction, " ");
  for (VuldoUniversalProductRouteV02* route : {&unaccepted, &blank}) {
    // Cleared so that the second route cannot pass on the text left by the first.
    session.Status.clear();
    EXPECT_FALSE(routes.HandleUniversalProductRoute(route));
    EXPECT_EQ(session.Status, "SOURCE AUTHORITY REQUIRED");
  }
  EXPECT_TRUE(engines.Interactions.empty());
}

TEST_F(ProductRoutesTest, AOneWayRouteFiresOnceAndAHazardHurtsOnlyWhatIsLeft) {
  VuldoUniversalProductRouteV02& lever = Route(RouteKind::Interaction, "LEVER");
  // The first run moves the lever from its default INITIAL to ACTIVE and shows the new state. The
  // second finds ACTIVE where INITIAL is expected, so nothing happens.
  EXPECT_TRUE(routes.HandleUniversalProductRoute(&lever));
  EXPECT_EQ(session.Status, "ACTIVE");
  EXPECT_FALSE(routes.HandleUniversalProductRoute(&lever));
  EXPECT_EQ(session.Status, "NOTHING HAPPENS");

  VuldoUniversalProductRouteV02& spike = Route(RouteKind::Interaction, "SPIKE");
  spike.InteractionKind = VuldoUniversalInteractionKindV01::Trap;
  spike.EnvironmentalDamage = 3;
  // Damage is cut to the health that remains: 3 against 2 reports 2 and leaves 0, never a negative
  // value.
  rpg.Health = 2;
  EXPECT_TRUE(routes.HandleUniversalProductRoute(&spike));
  EXPECT_EQ(session.Status, "YOU SUFFER 2 DAMAGE");
  EXPECT_EQ(rpg.Health, 0);

  VuldoUniversalProductRouteV02& sealed = Route(RouteKind::Interaction, "SEAL");
  // The default of -1 asks for no spell, while 0 is already a required effect id, so a check for a
  // nonzero value would let this route through.
  sealed.RequiredWorldSpellEffectId = 0;
  EXPECT_FALSE(routes.HandleUniversalProductRoute(&sealed));
  EXPECT_EQ(session.Status, "MAGIC IS REQUIRED");
}

TEST_F(ProductRoutesTest, DialogueMarksAndCinematicsAreSetOnce) {
  VuldoUniversalProductRouteV02& mark = Route(RouteKind::Dialogue);
  // Accepted authority is not enough for dialogue: without a variable to write, the route is
  // refused.
  EXPECT_FALSE(routes.HandleUniversalProductRoute(&mark));
  EXPECT_EQ(session.Status, "DIALOGUE AUTHORITY REQUIRED");
  mark.DialogueVariableId = "MET_THE_SAGE";
  EXPECT_TRUE(routes.HandleUniversalProductRoute(&mark));
  EXPECT_EQ(session.Status, "SEEN");
  EXPECT_EQ(engines.DialogueVariables.find("MET_THE_SAGE")->second, "SEEN");

  VuldoUniversalProductRouteV02& vision = Route(RouteKind::Cinematic, "VISION");
  vision.CinematicEventId = "DREAM-1";
  EXPECT_TRUE(routes.HandleUniversalProductRoute(&vision));
  EXPECT_EQ(session.Status, "CINEMATIC EVENT QUEUED");
  // The repeat is refused and the queue keeps its one event, whose TriggerId is the route's
  // StableId and not the CinematicEventId.
  EXPECT_FALSE(routes.HandleUniversalProductRoute(&vision));
  EXPECT_EQ(session.Status, "CINEMATIC EVENT ALREADY QUEUED");
  ASSERT_EQ(engines.CinematicEvents.size(), 1u);
  EXPECT_EQ(engines.CinematicEvents[0].TriggerId, "VISION");
  EXPECT_EQ(engines.CinematicEvents[0].GameSessionGenerationId, 5);
}

TEST_F(ProductRoutesTest, APaidServiceCommitsWholeOrChangesNothing) {
  const std::string sword = testing::WeaponItemId(4);
  VuldoUniversalProductRouteV02& shop = Route(RouteKind::Service, "SHOP");
  shop.ServiceItemDefinitionId = sword;
  shop.ServicePrice = 500;
  // A copy by value, since the state is changed in place and a reference would compare equal to
  // itself.
  const VuldoItemRuntimeStateV01 before = session.State->ItemRuntime;
  EXPECT_FALSE(routes.HandleUniversalProductRoute(&shop));
  EXPECT_NE(session.Status, "");
  EXPECT_EQ(session.State->ItemRuntime, before);
  EXPECT_EQ(rpg.Gold, 100u);

  shop.ServicePrice = 40;
  ASSERT_TRUE(routes.HandleUniversalProductRoute(&shop)) << session.Status;
  // The price leaves both purses: 100 - 40 = 60 in rpg, and the inventory's own gold, which the
  // fixture never set, must agree.
  EXPECT_EQ(rpg.Gold, 60u);
  EXPECT_EQ(session.State->ItemRuntime.Inventory.Gold, 60);
  ASSERT_EQ(session.State->ItemRuntime.Inventory.Items.size(), 1u);
  EXPECT_EQ(session.State->ItemRuntime.Inventory.Items[0].ItemInstanceId, "ROUTE:5:SHOP:1:PURCHASE");
  // Still one after two attempts, so the refused purchase asked for no projection.
  EXPECT_EQ(projections, 1);

  // Selling with a quantity of 0 sells one.
  VuldoUniversalProductRouteV02& buyer = Route(RouteKind::Service, "BUYER");
  buyer.ServiceKind = VuldoUniversalServiceKindV01::InventorySale;
  buyer.ServiceQuantity = 0;
  buyer.ServicePrice = 25;
  EXPECT_FALSE(routes.HandleUniversalProductRoute(&buyer));
  EXPECT_EQ(session.Status, "SELECT AN ITEM TO SELL");
  // A sale needs the id of an owned item, here the one bought above. One sword at 25 takes the
  // gold from 60 to 85 and empties the inventory.
  buyer.ServiceTargetItemInstanceId = "ROUTE:5:SHOP:1:PURCHASE";
  ASSERT_TRUE(routes.HandleUniversalProductRoute(&buyer)) << session.Status;
  EXPECT_EQ(rpg.Gold, 85u);
  EXPECT_TRUE(session.State->ItemRuntime.Inventory.Items.empty());

  VuldoUniversalProductRouteV02& smith = Route(RouteKind::Service, "SMITH");
  smith.ServiceKind = VuldoUniversalServiceKindV01::Repair;
  EXPECT_FALSE(routes.HandleUniversalProductRoute(&smith));
  EXPECT_EQ(session.Status, "SELECT AN ITEM");
}

}  // namespace
}  // namespace vuldo
