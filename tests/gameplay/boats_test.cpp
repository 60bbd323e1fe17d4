/*
 * Takes boats through boarding, carrying to another map, leaving and rebinding, on generated maps
 * with real colliders. What must last is kept as text in `routes`, which outlives each
 * VuldoPlayerBoatsV01, so a second object over the same `routes` behaves as after a load. A test
 * places boats under a map's generated root, then rebinds, which brings the fixtures into line
 * with the stored text: hiding, making or taking boats. Since a rebuilt map starts without those
 * changes, the rebind has to follow each rebuild.
 */
#include "gameplay/body/boats.h"

#include <gtest/gtest.h>

#include "body_scene.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "gameplay/body/boat_keys.h"
#include "gameplay/body/movement_adapter.h"
#include "maps/model/package.h"
#include "scene/builder/prism_generator.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/presentation/fixture_billboards.h"
#include "scene/presentation/presentation_compiler.h"
#include "support/maps/flat_package.h"

namespace vuldo {
namespace {

using engine::Vec3;
namespace Keys = VuldoBoatKeysV01;

// One level of open cells with dry floors at 0 under a ceiling.
VuldoNormalizedMapPackage OpenPackage(std::string map_id) {
  VuldoNormalizedMapPackage package = testing::FlatPackage(8, 4);
  package.Identity.MapId = std::move(map_id);
  return package;
}

class BoatsTest : public testing::BodySceneTest {
 protected:
  BoatsTest() {
    VuldoClassicShadersV01::Register(shaders);
    catalog = std::make_shared<VuldoPresentationAssetCatalogV01>();
    // A boat that a rebind has to make gets its look from this entry. The frame name must equal
    // the TextureIdentity of the material below, which is what ties the picture to its cutout
    // material.
    catalog->Fixtures.push_back({"BOATSIDE.IMG#flat:", "", "BOATSIDE.IMG#frame:0", 64, 32, 0, true});
    VuldoPresentationMaterialEntryV01 material;
    material.TextureIdentity = "BOATSIDE.IMG#frame:0";
    material.TransparencyMode = "INDEX_0_BINARY_CUTOUT";
    material.Material =
        std::make_shared<engine::Material>(shaders.Require(VuldoClassicShaderNamesV01::Cutout));
    catalog->SetMaterials({material});
  }

  NormalizedMapPrismGenerator& Map(std::string map_id) {
    engine::Node& host = scene.CreateNode("map host " + map_id);
    auto& generator = host.AddComponent<NormalizedMapPrismGenerator>();
    generator.RequireSourceReady = nullptr;
    // The compiler has to be on the host before Rebuild runs, because Rebuild dereferences the
    // component it looks up there.
    host.AddComponent<VuldoMapPresentationCompilerV01>().AssetCatalog = catalog;
    Rebuild(generator, map_id);
    return generator;
  }

  // Builds the map afresh, as after leaving it and coming back; the boats' catalog is handed over after the
  // build, which has no presentation profile.
  void Rebuild(NormalizedMapPrismGenerator& generator, std::string map_id) {
    generator.UnloadGeneratedMap();
    // On a second build the generator still holds the compiler set at the end of the first, so it
    // is cleared before generating; otherwise the build would run with it.
    generator.PresentationCompiler = nullptr;
    generator.GeneratePackage(
        std::make_shared<const VuldoNormalizedMapPackage>(OpenPackage(std::move(map_id))), "{}");
    generator.PresentationCompiler = engine::Handle<VuldoMapPresentationCompilerV01>(
        *generator.GetNode().GetComponent<VuldoMapPresentationCompilerV01>());
  }

  // A side-view boat with its own collider at map-local `at`.
  VuldoFixtureBillboardRuntime& Boat(NormalizedMapPrismGenerator& map, std::string anchor, Vec3 at) {
    engine::Node& node = Box(at, {0.5f, 0.3f, 0.1f}, map.GeneratedRoot());
    // Box places the node in world space, while `at` is map-local, so the position is set again
    // relative to the generated root. The two differ wherever that root is moved from the origin.
    node.SetLocalPosition(at);
    auto& fixture = node.AddComponent<VuldoFixtureBillboardRuntime>();
    fixture.StableFixtureId = std::move(anchor);
    fixture.SourceRecordId = "BOATSIDE.IMG#flat:0";
    return fixture;
  }

  Vec3 Eye(DevRoomOperatorController& rig) { return rig.ViewCamera()->GetNode().Position(); }

  engine::ShaderLibrary shaders;
  std::shared_ptr<VuldoPresentationAssetCatalogV01> catalog;
  VuldoTextStateMapV01 routes;
};

TEST_F(BoatsTest, OnlyABoatWithinReachInFrontAndInSightIsBoarded) {
  auto& map = Map("MAP-A");
  auto& rig = Rig({1, 0, 1});
  const Vec3 eye = Eye(rig);
  struct Case {
    Vec3 Offset;
    bool Boarded;
  };
  // Reach ends between 1.75 and 1.8. The last two cases are both near enough, at about 1.12 and
  // 1.35, and differ by direction: the cosine to the view is 0.5 / 1.12 = 0.45 for the refused one
  // and 1 / 1.35 = 0.74 for the boarded one, so the limit lies between.
  for (const Case& c : {Case{{1.75f, 0, 0}, true}, Case{{1.8f, 0, 0}, false}, Case{{-1.0f, 0, 0}, false},
                        Case{{0.5f, 0, 1.0f}, false}, Case{{1.0f, 0, 0.9f}, true}}) {
    // Without a state map the boarding lives in the object alone, so a new one for each case
    // starts ashore whatever the case before it did.
    VuldoPlayerBoatsV01 boats(rig.GetNode(), nullptr);
    // Offsets count from the eye, not the feet, and Boat wants a map-local point, hence the
    // inverse transform.
    auto& boat = Boat(map, "BOAT", map.GeneratedRoot()->InverseTransformPoint(eye + c.Offset));
    EXPECT_EQ(boats.TryBoardBoat(&map, true, eye, {1, 0, 0}).has_value(), c.Boarded) << c.Offset.x;
    EXPECT_EQ(boats.OnBoat(), c.Boarded);
    // A boat left standing would be a second candidate for the next case and could be boarded in
    // place of the one under test.
    scene.Destroy(boat.GetNode());
  }
  VuldoPlayerBoatsV01 boats(rig.GetNode(), nullptr);
  // One unit straight ahead is well within the reach shown above, so the refusal below comes from
  // the second argument alone.
  Boat(map, "BOAT", map.GeneratedRoot()->InverseTransformPoint(eye + Vec3{1, 0, 0}));
  EXPECT_FALSE(boats.TryBoardBoat(&map, false, eye, {1, 0, 0}));  // no water on the map
}

TEST_F(BoatsTest, AWallBlocksBoardingButATriggerDoesNot) {
  auto& map = Map("MAP-A");
  auto& rig = Rig({1, 0, 1});
  const Vec3 eye = Eye(rig);
  Boat(map, "BOAT", map.GeneratedRoot()->InverseTransformPoint(eye + Vec3{1.5f, 0, 0}));
  // The veil stays in the line of sight for both attempts, so the boarding at the end also proves
  // that a trigger is passed over.
  engine::Node& veil = Box(eye + Vec3{0.5f, 0, 0}, {0.05f, 1, 1});
  veil.GetComponent<engine::BoxCollider>()->SetTrigger(true);
  engine::Node& wall = Box(eye + Vec3{0.8f, 0, 0}, {0.05f, 1, 1});
  VuldoPlayerBoatsV01 boats(rig.GetNode(), nullptr);
  EXPECT_FALSE(boats.TryBoardBoat(&map, true, eye, {1, 0, 0}));
  // Within 0.1 of the boat a solid hit no longer blocks.
  wall.SetPosition(eye + Vec3{1.45f, 0, 0});
  // The wall's near face is now 1.425 from the eye and the boat's centre 1.5, a gap of 0.075. In
  // the first attempt the face was at 0.775, leaving 0.725.
  EXPECT_TRUE(boats.TryBoardBoat(&map, true, eye, {1, 0, 0}));
}

TEST_F(BoatsTest, ABoatLeftOnAnotherMapIsHiddenAtHomeAndStandsWhereItWasLeft) {
  auto& home = Map("MAP-A");
  auto& away = Map("MAP-B");
  auto& rig = Rig({1, 0, 1});
  Boat(home, "MAP-A:L000:BOAT", {2, 0.15f, 1});
  {
    // The block ends this object's life before the second half, which can then learn of the boat
    // from `routes` alone.
    VuldoPlayerBoatsV01 boats(rig.GetNode(), &routes);
    boats.RebindBoatFixtures(&home);
    ASSERT_EQ(boats.TryBoardBoat(&home, true, Eye(rig), {1, 0, 0}), "MAP-A:L000:BOAT");
    EXPECT_EQ(routes.at("PLAYER_ON_BOAT"), "TRUE");
    EXPECT_EQ(routes.at("PLAYER_BOAT_MAP"), "MAP-A");
    EXPECT_EQ(routes.at("PLAYER_BOAT_ORIGIN_MAP:MAP-A:L000:BOAT"), "MAP-A");
    // The player rows to the other map, which takes the boat.
    boats.RebindBoatFixtures(&away);
    EXPECT_EQ(boats.BoardedBoatMapId(), "MAP-B");
    EXPECT_EQ(routes.at("PLAYER_BOAT_MAP"), "MAP-B");
    // The player stands off the middle of a cell, at 5.3 and 2.2 in map terms. Cell centres are
    // whole numbers, so the boat has to end up at 5 and 2 and not at the player's own position.
    rig.GetNode().SetPosition(away.GeneratedRoot()->TransformPoint({5.3f, 0, 2.2f}));
    boats.ExitBoat(&away);
    EXPECT_FALSE(boats.OnBoat());
    // Being ashore is stored as a missing row, not as "FALSE", so code that reads the flag must
    // allow for its absence.
    EXPECT_FALSE(routes.contains("PLAYER_ON_BOAT"));
    // The key holds the map where the boat was left, then the anchor. The anchor keeps its MAP-A
    // beginning even on MAP-B, since it is the boat's lasting identity.
    EXPECT_EQ(routes.at("PLAYER_BOAT_SIDE:MAP-B:MAP-A:L000:BOAT"), "TRUE");
  }
  const auto left = Keys::TryDecodeBoatPosition(routes.at("PLAYER_BOAT_POSITION:MAP-B:MAP-A:L000:BOAT"));
  ASSERT_TRUE(left);
  EXPECT_EQ(left->x, 5.0f);  // the centre of the player's cell
  EXPECT_EQ(left->z, 2.0f);

  // As after a save and load: a new adapter's boats, and both maps built again.
  VuldoPlayerBoatsV01 boats(rig.GetNode(), &routes);
  Rebuild(home, "MAP-A");
  auto& original = Boat(home, "MAP-A:L000:BOAT", {2, 0.15f, 1});
  boats.RebindBoatFixtures(&home);
  // The rebuilt home map has its boat again, active. The rebind switches it off, as `routes` has
  // it standing on MAP-B; without that, the same boat would be seen on both maps.
  EXPECT_FALSE(original.GetNode().ActiveSelf());

  Rebuild(away, "MAP-B");
  boats.RebindBoatFixtures(&away);
  std::vector<VuldoFixtureBillboardRuntime*> fixtures;
  // Inactive nodes are counted too, so a hidden duplicate would fail the size check. The rebuild
  // put no boat here, so the one found was made by the rebind.
  away.GeneratedRoot()->GetComponentsInChildren(fixtures, engine::Inactive::Include);
  ASSERT_EQ(fixtures.size(), 1u);
  EXPECT_EQ(fixtures[0]->StableFixtureId, "MAP-A:L000:BOAT");
  EXPECT_EQ(fixtures[0]->SourceRecordId, "BOATSIDE.IMG#flat:0");
  EXPECT_EQ(fixtures[0]->GetNode().LocalPosition(), *left);
  // The catalog's 64 by 32, divided by 128, gives 0.5 by 0.25.
  EXPECT_EQ(fixtures[0]->GetNode().LocalScale(), Vec3(0.5f, 0.25f, 1.0f));
  EXPECT_NE(fixtures[0]->GetNode().GetComponent<engine::BoxCollider>(), nullptr);

  // Boarding it again keeps the first origin.
  ASSERT_TRUE(boats.TryBoardBoat(&away, true, Eye(rig),
                                 engine::Normalized(fixtures[0]->GetNode().Position() - Eye(rig))));
  EXPECT_EQ(routes.at("PLAYER_BOAT_ORIGIN_MAP:MAP-A:L000:BOAT"), "MAP-A");
  // A position row makes a rebind put a boat on that map, so boarding has to remove it, or the
  // boat would be both carried and left behind.
  EXPECT_FALSE(routes.contains("PLAYER_BOAT_POSITION:MAP-B:MAP-A:L000:BOAT"));
}

TEST_F(BoatsTest, ACarriedAnchorWithoutItsBoatIsMadeOnTheNewMap) {
  auto& map = Map("MAP-A");
  auto& rig = Rig({1, 0, 1});
  routes.insert_or_assign("PLAYER_ON_BOAT", "TRUE");
  routes.insert_or_assign("PLAYER_BOAT_ANCHOR", "ELSEWHERE:BOAT");
  // MAP-Z differs from the map being bound, so the MAP-A read back below shows that the rebind
  // moved the carried boat here.
  routes.insert_or_assign("PLAYER_BOAT_MAP", "MAP-Z");
  VuldoPlayerBoatsV01 boats(rig.GetNode(), &routes);
  boats.RebindBoatFixtures(&map);
  ASSERT_NE(boats.BoardedBoat(), nullptr);
  EXPECT_EQ(boats.BoardedBoat()->StableFixtureId, "ELSEWHERE:BOAT");
  // The boat object exists but stays inactive: while carried it must be there to be put down
  // later, yet not be seen standing on the map.
  EXPECT_FALSE(boats.BoardedBoat()->GetNode().ActiveSelf());
  EXPECT_EQ(boats.BoardedBoatMapId(), "MAP-A");
  boats.ResetForSessionBoundary();
  EXPECT_FALSE(boats.OnBoat());
  EXPECT_FALSE(routes.contains("PLAYER_ON_BOAT"));
  EXPECT_FALSE(routes.contains("PLAYER_BOAT_ANCHOR"));
}

TEST_F(BoatsTest, JumpLeavesTheBoatInsteadOfJumping) {
  auto& map = Map("MAP-A");
  auto& rig = Rig({1, 0, 1});
  Boat(map, "MAP-A:L000:BOAT", {2, 0.15f, 1});
  routes.insert_or_assign("PLAYER_ON_BOAT", "TRUE");
  routes.insert_or_assign("PLAYER_BOAT_ANCHOR", "MAP-A:L000:BOAT");
  routes.insert_or_assign("PLAYER_BOAT_MAP", "MAP-A");
  testing::FakeBodyHost host;
  host.Generator = &map;
  VuldoGameStartGameplayAdapterV06 adapter(&rig, &host, 0, 0, &routes);
  // This first Move, without a jump, lets the adapter turn the anchor in `routes` into a boat
  // object. The jump below needs that object to have something to leave.
  adapter.Move(0, 0, false, 0.05f, false, 8, false);
  ASSERT_TRUE(adapter.OnBoat());
  ASSERT_NE(adapter.Boats().BoardedBoat(), nullptr);
  adapter.Move(0, 0, false, 0.05f, true, 8, false);
  EXPECT_FALSE(adapter.OnBoat());
  EXPECT_FALSE(adapter.LastJumpAccepted());
  // The 1 and 1 are the player's cell, while 0.15 is the height the boat had before boarding; only
  // its place on the floor changes.
  EXPECT_EQ(routes.at("PLAYER_BOAT_POSITION:MAP-A:MAP-A:L000:BOAT"), "1,0.15,1");
  // With the flag but no boat object, jump changes nothing.
  routes.insert_or_assign("PLAYER_ON_BOAT", "TRUE");
  VuldoGameStartGameplayAdapterV06 stranded(&rig, &host, 0, 0, &routes);
  // The fifth argument asks for a jump on the very first Move. It is neither taken as leaving nor
  // passed on as a jump, so the player stays aboard.
  stranded.Move(0, 0, false, 0.05f, true, 8, false);
  EXPECT_TRUE(stranded.OnBoat());
  EXPECT_FALSE(stranded.LastJumpAccepted());
}

// The fixtures handed back spare the flats' walk of the map; a boat made or taken changes what lies there.
TEST_F(BoatsTest, ARebindHandsBackTheMapsFixturesUnlessItMadeOrTookABoat) {
  auto& map = Map("MAP-A");
  auto& rig = Rig({1, 0, 1});
  Boat(map, "MAP-A:L000:BOAT", {2, 0.15f, 1});
  engine::Node& flat = Box({3, 0.5f, 2}, {0.5f, 1, 0.1f}, map.GeneratedRoot());
  flat.AddComponent<VuldoFixtureBillboardRuntime>().StableFixtureId = "MAP-A:L000:BARREL";
  // Switched off so that the list handed back must include inactive fixtures to match.
  flat.SetActive(false);
  const auto under = [&] {
    std::vector<VuldoFixtureBillboardRuntime*> fixtures;
    map.GeneratedRoot()->GetComponentsInChildren(fixtures, engine::Inactive::Include);
    return fixtures;
  };
  {
    VuldoPlayerBoatsV01 boats(rig.GetNode(), &routes);
    const auto fixtures = boats.RebindBoatFixtures(&map);
    ASSERT_TRUE(fixtures);
    // Compares the pointers in order, so the list must equal a fresh walk of the map and not
    // merely hold the same number.
    EXPECT_EQ(*fixtures, under());
    EXPECT_EQ(fixtures->size(), 2u);
  }
  struct Case {
    const char* What;
    std::vector<std::pair<std::string, std::string>> Routes;
  };
  for (const Case& c : {Case{"a boat left here from another map is made",
                             {{"PLAYER_BOAT_POSITION:MAP-A:ELSEWHERE:BOAT", "1,0,1"}}},
                        Case{"the carried boat is taken out of the map",
                             {{"PLAYER_ON_BOAT", "TRUE"},
                              {"PLAYER_BOAT_ANCHOR", "MAP-A:L000:BOAT"},
                              {"PLAYER_BOAT_MAP", "MAP-A"}}}}) {
    // Rows of the previous case would mix two causes. The map itself is kept between the cases.
    routes.clear();
    for (const auto& [key, value] : c.Routes) routes.insert_or_assign(key, value);
    VuldoPlayerBoatsV01 boats(rig.GetNode(), &routes);
    EXPECT_FALSE(boats.RebindBoatFixtures(&map)) << c.What;
  }
  // No map gives no list either, even with rows for a carried boat still in `routes`.
  EXPECT_FALSE(VuldoPlayerBoatsV01(rig.GetNode(), &routes).RebindBoatFixtures(nullptr));
}

TEST_F(BoatsTest, AMapWithoutBoatPresentationRefusesToMakeOne) {
  engine::Node& host = scene.CreateNode("bare");
  auto& generator = host.AddComponent<NormalizedMapPrismGenerator>();
  generator.RequireSourceReady = nullptr;
  generator.GeneratePackage(std::make_shared<const VuldoNormalizedMapPackage>(OpenPackage("MAP-C")), "{}");
  auto& rig = Rig({1, 0, 1});
  // This row calls for a boat that the map lacks. The host has no compiler and so no catalog to
  // draw one from, and the rebind throws instead of silently losing the boat.
  routes.insert_or_assign("PLAYER_BOAT_POSITION:MAP-C:LOST", "1,0,1");
  VuldoPlayerBoatsV01 boats(rig.GetNode(), &routes);
  EXPECT_THROW(boats.RebindBoatFixtures(&generator), Error);
}

}  // namespace
}  // namespace vuldo
