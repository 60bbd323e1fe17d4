// The player's body on the starting dungeon of the sample world, as the game's map loader commits it: walking
// along a wall, into the cold water and out again, over what lies on the floor, at 30 and at 144 frames a
// second.
#include <algorithm>
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "body_scene.h"
#include "content/context.h"
#include "engine/render/shader.h"
#include "gameplay/body/movement_adapter.h"
#include "rules/play/player_state.h"
#include "scene/actors/hydrated_population_assets.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/game_map_loader.h"
#include "scene/presentation/classic_shaders.h"
#include "scene/presentation/fixture_billboards.h"
#include "scene/presentation/presentation_assets.h"
#include "scene/presentation/prism_coordinate_bridge.h"
#include "scene/presentation/wet_traversal.h"
#include "support/release/sample_release.h"
#include "support/rules/item_registry_builder.h"

namespace vuldo {
namespace {

using engine::Vec3;

// Answers the adapter's questions with a plain player: free to act, not levitating, middling in
// strength and speed, carrying nothing. Vitals and lava do nothing, so what the tests measure
// comes from movement and the map.
class LoadedMapHost final : public IVuldoPlayerBodyHostV01 {
 public:
  bool PlayerActionsSuppressed() const override { return false; }
  bool LevitationActive() const override { return false; }
  std::uint8_t CurrentStrengthEncoded() const override { return 128; }
  std::uint8_t CurrentSpeedEncoded() const override { return 128; }
  std::int32_t CurrentCarriedWeightSourceUnits() const override { return 0; }
  VuldoPlayerStateV01* PlayerRecord() override { return &Player; }
  void SynchronizeCanonicalVitals() override {}
  NormalizedMapPrismGenerator* MapGenerator() const override { return Generator; }
  void ApplyLavaHazardPulse() override {}

  // The adapter writes into this record through PlayerRecord, and the tests read the Wet flag back
  // from it.
  VuldoPlayerStateV01 Player;
  // Null until a map has been adopted. It is not owned, and it must be set again after each map
  // load, as the loader's current generator may be another one.
  NormalizedMapPrismGenerator* Generator = nullptr;
};

class StartingDungeonWalkTest : public testing::BodySceneTest, public ::testing::WithParamInterface<int> {
 protected:
  // The order is fixed by what each step borrows: shaders before the assets that use them, map
  // assets before the population's, the rig before the loader that takes its node, and the adapter
  // last. A fatal failure here keeps the test body from running.
  void SetUp() override {
    VuldoClassicShadersV01::Register(shaders);
    map_assets = std::make_unique<VuldoHydratedMapAssetSessionV01>(
        shaders, VuldoHydratedMapAssetInputsV01{sample.Activation().Plan(),
                                                sample.Activation().WildernessRequirements(),
                                                sample.Activation().Profile().Presentation});
    population_assets = std::make_unique<VuldoHydratedPopulationAssetsV01>(
        *map_assets, shaders, VuldoHydratedPopulationAssetInputsV01::FromActivation(sample.Activation()));
    // Far above the map for now; StandAt brings the player down to the cell a test has chosen.
    rig = &Rig({0, 40, 0});
    VuldoGameMapLoaderSetupV01 setup;
    setup.Shaders = &shaders;
    setup.MapAssets = map_assets.get();
    setup.PopulationAssets = population_assets.get();
    // The sample is already activated by the fixture, so the loader is told that its source is
    // active and has nothing to wait for.
    setup.Services.SourceActive = [] { return true; };
    setup.Services.RequireSourceReady = [] {};
    setup.Services.Provider = sample.Context().SourceRuntime().RuntimeMapProvider();
    setup.Services.SourceSessionIdentity = sample.Context().SourceRuntime().SourceSessionIdentity();
    setup.PlayerRoot = &rig->GetNode();
    loader = &CreateGameMapLoader(scene, std::move(setup));
    VuldoDirectBootstrapRunV01 run = loader->PrepareDirectBootstrapIncrementally();
    // Step does the work and returns false when the preparation is finished; the loop needs no
    // body. The run must be complete before the bootstrap is adopted.
    while (run.Step()) {
    }
    const auto result = loader->AdoptBootstrap(world, 1, 1, 1, false, true, true, std::nullopt, std::nullopt);
    ASSERT_EQ(result.Result, "PASS");
    // Taken after the adoption, since the generated root and the water's runtime below are looked
    // up through it.
    host.Generator = loader->CurrentGenerator();
    root = host.Generator->GeneratedRoot();
    runtime = root->GetComponent<VuldoWetChasmTraversalRuntime>();
    ASSERT_NE(runtime, nullptr);
    adapter = std::make_unique<VuldoGameStartGameplayAdapterV06>(rig, &host, 0, 0, &routes);
  }

  // Searches the first level and returns null for a cell that is not listed. Callers must check,
  // as Dry and Solid do.
  const VuldoNormalizedCell* Cell(std::int32_t x, std::int32_t y) const {
    for (const VuldoNormalizedCell& cell : host.Generator->LoadedPackage()->TileGrid)
      if (cell.X == x && cell.Y == y && cell.LevelId == host.Generator->LoadedPackage()->Levels[0].LevelId)
        return &cell;
    return nullptr;
  }
  // Dry means a listed cell that is open and is neither chasm nor water. It does not say that the
  // floor is level: a raised cell can be dry as well.
  bool Dry(std::int32_t x, std::int32_t y) {
    const VuldoNormalizedCell* cell = Cell(x, y);
    return cell != nullptr && !cell->Solid && !runtime->IsChasmCell(x, y) && !runtime->IsWetCell(x, y);
  }
  // Not the opposite of Dry: water is neither, and a cell that is not listed answers false to
  // both.
  bool Solid(std::int32_t x, std::int32_t y) {
    const VuldoNormalizedCell* cell = Cell(x, y);
    return cell != nullptr && cell->Solid;
  }

  // Stands the player on the floor at the centre of cell (x, y), facing `yaw` degrees.
  void StandAt(std::int32_t x, std::int32_t y, float yaw) {
    engine::Node& node = rig->GetNode();
    engine::Body& body = *rig->CharacterController();
    // The body is off while the node jumps and on again at the new place, so the jump is not
    // treated as a movement through the map.
    body.SetEnabled(false);
    // Cell y runs along the map's z axis, and cell centres lie on whole numbers. The player starts
    // 0.3 above the floor and sinks onto it.
    node.SetPosition(root->TransformPoint({static_cast<float>(x), 0.3f, static_cast<float>(y)}));
    node.SetEulerAngles({0, yaw, 0});
    body.SetEnabled(true);
    // Thirty idle steps let the body settle, one second at 30 frames and about a fifth of one at
    // 144. Positions read after StandAt are therefore resting ones.
    for (int i = 0; i < 30; ++i) Step(0, 0);
  }

  // The player's place in map coordinates, where cell (x, y) reaches half a unit to either side of
  // (x, y).
  Vec3 Local() const { return root->InverseTransformPoint(rig->GetNode().Position()); }

  void Step(float strafe, float forward) {
    const float dt = 1.0f / static_cast<float>(GetParam());
    adapter->Move(strafe, forward, false, dt, false, 8, false);
    const Vec3 at = Local();
    const auto& level = host.Generator->LoadedPackage()->Levels[0];
    // Checked on every step, so a player who leaves the map or drops through the floor is caught
    // in the frame it happens. Cell 0 begins at -0.5, hence a level 10 wide ends at 9.5.
    ASSERT_TRUE(at.x > -0.5f && at.x < level.Width - 0.5f && at.z > -0.5f && at.z < level.Height - 0.5f &&
                at.y > -2.0f)
        << at.x << " " << at.y << " " << at.z;
  }
  void Walk(float seconds) {
    // Seconds become frames, so both rates walk for the same time: 0.5 seconds are 15 frames at 30
    // and 72 at 144.
    const int frames = static_cast<int>(std::round(seconds * static_cast<float>(GetParam())));
    for (int i = 0; i < frames; ++i) Step(0, 1);
  }

  // The order of the members matters: the assets below draw on the sample and the shaders, and
  // members are destroyed from the last to the first, so the adapter goes before the host and
  // routes it points to.
  testing::ActivatedSample sample;
  engine::ShaderLibrary shaders;
  std::unique_ptr<VuldoHydratedMapAssetSessionV01> map_assets;
  std::unique_ptr<VuldoHydratedPopulationAssetsV01> population_assets;
  DevRoomOperatorController* rig = nullptr;
  VuldoProductionMapLoaderV01* loader = nullptr;
  VuldoWorldRuntimeStateV01 world;
  LoadedMapHost host;
  VuldoTextStateMapV01 routes;
  engine::Node* root = nullptr;
  VuldoWetChasmTraversalRuntime* runtime = nullptr;
  std::unique_ptr<VuldoGameStartGameplayAdapterV06> adapter;
};

TEST_P(StartingDungeonWalkTest, ThePlayerSlidesAlongAWall) {
  const auto& level = host.Generator->LoadedPackage()->Levels[0];
  std::optional<std::pair<int, int>> spot;
  // Takes the first place with three open cells in a row toward +z and a wall beside the first
  // two. The loop bounds keep all the cells it looks at inside the level.
  for (int y = 1; y + 2 < level.Height && !spot; ++y)
    for (int x = 1; x + 1 < level.Width && !spot; ++x)
      if (Dry(x, y) && Dry(x, y + 1) && Dry(x, y + 2) && Solid(x + 1, y) && Solid(x + 1, y + 1))
        spot = {x, y};
  ASSERT_TRUE(spot);
  // Half way between south (+Z) and the wall to the east (+X).
  StandAt(spot->first, spot->second, 45.0f);
  const Vec3 start = Local();
  Walk(0.5f);
  const Vec3 end = Local();
  std::cerr << "wall at x " << spot->first + 0.5f << ": from (" << start.x << ", " << start.z << ") to ("
            << end.x << ", " << end.z << ")\n";
  // The wall's face is half a cell from the centre and the body's radius is 0.2, less 0.01 for
  // tolerance. With the player in x = 5 the face is at 5.5 and the centre may not pass 5.31.
  EXPECT_LE(end.x, spot->first + 0.5f - 0.19f);
  // A body that merely stopped at the wall would pass the check above; this one demands that the
  // other half of the push still carried it along.
  EXPECT_GT(end.z - start.z, 0.5f);
}

TEST_P(StartingDungeonWalkTest, ThePlayerFallsIntoTheWaterAndClimbsOut) {
  const auto& level = host.Generator->LoadedPackage()->Levels[0];
  std::optional<std::pair<int, int>> spot;
  // Looks for a bank with two cells of water to the east, so that a second of walking has water to
  // end in.
  for (int y = 1; y + 1 < level.Height && !spot; ++y)
    for (int x = 1; x + 2 < level.Width && !spot; ++x)
      if (Dry(x, y) && runtime->IsWetCell(x + 1, y) && runtime->IsWetCell(x + 2, y)) spot = {x, y};
  ASSERT_TRUE(spot);
  StandAt(spot->first, spot->second, 90.0f);  // facing east, toward the water
  // Read once the player has settled, to be compared with the height after climbing out.
  const float dry_feet = rig->GetNode().Position().y;
  Walk(1.0f);
  EXPECT_TRUE(adapter->WetBodyApplied());
  EXPECT_TRUE(host.Player.Wet);
  // The feet must be at the swimming height or below it, with a little room for rounding; a player
  // still walking over the surface would be higher.
  EXPECT_LE(rig->GetNode().Position().y, VuldoPlayerSwimmingV01::WetBodyWorldY(*runtime) + 1e-5f);
  EXPECT_GT(Local().x, spot->first + 0.5f);

  // Back west: the eye rises to the ledge, then the player swims onto it and stands dry.
  rig->SetSourceHeading(384);
  bool climbed = false;
  // At most ten seconds, 300 or 1440 frames, and it ends as soon as the body is dry. Without the
  // limit a player who cannot get out would hang the test.
  for (int i = 0; i < 10 * GetParam() && adapter->WetBodyApplied(); ++i) {
    Step(0, 1);
    // Gathered over all the frames, because both states are passing ones and would be gone by the
    // time the loop ends.
    climbed |= adapter->ClimbingOut() || adapter->DryExitReady();
  }
  EXPECT_TRUE(climbed);
  EXPECT_FALSE(adapter->WetBodyApplied());
  EXPECT_FALSE(host.Player.Wet);
  // Back on the ledge, everything must be as it was before the fall: the height, the body's radius
  // of 0.2, and a place west of the water's edge.
  EXPECT_NEAR(rig->GetNode().Position().y, dry_feet, 1e-3f);
  EXPECT_EQ(rig->CharacterController()->Radius(), 0.2f);
  EXPECT_LT(Local().x, spot->first + 0.5f);
}

// The yaw that faces from cell `from` toward cell `to`, one step apart.
float YawToward(std::pair<int, int> from, std::pair<int, int> to) {
  // The arguments are x first and then z, so that 0 degrees faces +z and 90 faces +x. From (3, 4)
  // to (4, 4) this is atan2(1, 0), which is 90.
  return glm::degrees(
      std::atan2(static_cast<float>(to.first - from.first), static_cast<float>(to.second - from.second)));
}

TEST_P(StartingDungeonWalkTest, ASolidFlatStopsThePlayerShortOfItsMiddle) {
  Step(0, 0);
  ASSERT_GT(adapter->Mover().SourceFlatCount(), 0u);
  std::vector<VuldoFixtureBillboardRuntime*> fixtures;
  // Inactive fixtures are included, so the search does not depend on which of them are being
  // shown.
  root->GetComponentsInChildren(fixtures, engine::Inactive::Include);
  const VuldoFixtureBillboardRuntime* flat = nullptr;
  std::pair<int, int> from, at;
  for (const VuldoFixtureBillboardRuntime* fixture : fixtures) {
    // Passes over fixtures without a collider of this kind, and over all the rest once one is
    // chosen. Without the second condition `at` would be overwritten by later fixtures and no
    // longer match `flat`.
    if (fixture->SourcePlayerPointCollider.Get() == nullptr || flat != nullptr) continue;
    const Vec3 local = root->InverseTransformPoint(fixture->GetNode().Position());
    // Rounds to the nearest whole number, which is the cell, because cells are centred on whole
    // numbers.
    at = {static_cast<int>(std::lround(local.x)), static_cast<int>(std::lround(local.z))};
    for (const auto& step : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
      if (flat == nullptr && Dry(at.first + step.first, at.second + step.second)) {
        // The first open neighbour is where the player will start; a flat with none is skipped.
        from = {at.first + step.first, at.second + step.second};
        flat = fixture;
      }
  }
  ASSERT_NE(flat, nullptr);
  StandAt(from.first, from.second, YawToward(from, at));
  Walk(1.5f);
  const Vec3 end = Local();
  // The player comes straight along one axis, so the larger of the two distances is the one that
  // closes and the other stays near 0.
  const float gap = std::max(std::abs(end.x - at.first), std::abs(end.z - at.second));
  std::cerr << "flat at (" << at.first << ", " << at.second << "), stopped at (" << end.x << ", " << end.z
            << ")\n";
  // The flat's own box is out of the body's way: the classic point rule stopped the player.
  EXPECT_TRUE(adapter->Mover().SourceFlatPointMode());
  EXPECT_TRUE(rig->CharacterController()->IsIgnored(*flat->SourcePlayerPointCollider.Get()));
  // The flat's blocking diamond reaches one sub-cell (8 classic units) into the neighbouring cell, so the
  // player stops at the first sample that would enter it, 71/128 of a cell or a little more from the middle.
  EXPECT_GE(gap, 71.0f / 128.0f);
  // 71/128 is about 0.555, so the stop may come at most a tenth of a cell early. That leaves room
  // for the longer steps at 30 frames a second.
  EXPECT_LT(gap, 0.65f);
  // Pushing on for another half second must not change the position at all: no creeping forward
  // and no trembling.
  Walk(0.5f);
  EXPECT_EQ(Local(), end);
}

TEST_P(StartingDungeonWalkTest, ThePlayerWalksOverAnItemLyingOnTheFloor) {
  const auto& level = host.Generator->LoadedPackage()->Levels[0];
  const auto& raised = runtime->State().RaisedSurfaceCells;
  // Dry alone would let a raised cell through, and a step up on the way would blur what the dagger
  // does to the walk.
  const auto flat = [&](int x, int y) {
    return Dry(x, y) &&
           std::none_of(raised.begin(), raised.end(), [&](const auto& c) { return c.X == x && c.Y == y; });
  };
  std::optional<std::pair<int, int>> spot;
  for (int y = 1; y + 1 < level.Height && !spot; ++y)
    for (int x = 1; x + 4 < level.Width && !spot; ++x)
      if (flat(x, y) && flat(x + 1, y) && flat(x + 2, y) && flat(x + 3, y)) spot = {x, y};
  ASSERT_TRUE(spot);
  // A dagger dropped in the middle of the cell east of the player, as a drop lies: on the floor.
  VuldoPopulationCompilerRuntimeV01* population = loader->CurrentPopulationCompiler();
  ASSERT_NE(population, nullptr);
  ASSERT_TRUE(population->CanCreateDroppedEquipment());
  const engine::Vec3 middle{static_cast<float>(spot->first + 1), 0.0f, static_cast<float>(spot->second)};
  // The drop is placed in the game's units, while the tests think in cells; the check after it
  // confirms that the way there and back ends in the same spot.
  const VuldoCoordinateBridgePointV01 units =
      VuldoPrismCoordinateBridgeV01::PrismMapLocalToVuldoUnits(middle);
  engine::Node& drop = population->CreateDroppedEquipment("start:L000:drop-1", testing::WeaponItemId(1),
                                                          units.X, units.Y, 0.0f);
  const Vec3 lies = root->InverseTransformPoint(drop.Position());
  ASSERT_NEAR(lies.x, middle.x, 0.01f);
  ASSERT_NEAR(lies.z, middle.z, 0.01f);
  const auto* collider = drop.GetComponent<engine::Collider>();
  ASSERT_NE(collider, nullptr);
  // A trigger can be found by the aim but does not hold up the body, which is why the player can
  // pass.
  EXPECT_TRUE(collider->IsTrigger());

  StandAt(spot->first, spot->second, 90.0f);  // facing east, over the dagger
  // The player must start short of the dagger's cell, or the walk would not cross it.
  ASSERT_LT(Local().x, middle.x - 0.5f);
  Walk(1.5f);
  const Vec3 end = Local();
  std::cerr << "dagger at x " << middle.x << ": walked from x " << spot->first << " to " << end.x << "\n";
  // Neither stopped before it nor turned aside round it, and the dagger still lies where it fell.
  EXPECT_GT(end.x, middle.x + 0.5f);
  // Sliding round an obstacle would show as a drift in z, even if the player got past.
  EXPECT_NEAR(end.z, middle.z, 0.05f);
  EXPECT_EQ(root->InverseTransformPoint(drop.Position()), lies);
  // Walking over the dagger must not pick it up or use it up; it can still be taken.
  EXPECT_TRUE(drop.GetComponent<VuldoPopulationInteractionRuntime>()->InteractionAvailable());
}

TEST_P(StartingDungeonWalkTest, ThePlayerStepsOntoARaisedPlatform) {
  const auto& state = runtime->State();
  std::optional<std::pair<int, int>> from, onto;
  float top = 0.0f;
  // The cells and their heights are two lists that run in step: entry i of one belongs to entry i
  // of the other. The search takes the first raised cell that has a dry neighbour to start from.
  for (std::size_t i = 0; i < state.RaisedSurfaceCells.size() && !from; ++i) {
    const auto cell = state.RaisedSurfaceCells[i];
    for (const auto& step : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
      if (!from && Dry(cell.X + step.first, cell.Y + step.second)) {
        from = {cell.X + step.first, cell.Y + step.second};
        onto = {cell.X, cell.Y};
        top = state.RaisedSurfaceValues[i];
      }
  }
  ASSERT_TRUE(from);
  StandAt(from->first, from->second, YawToward(*from, *onto));
  const float floor = Local().y;
  Walk(1.0f);
  const Vec3 end = Local();
  std::cerr << "platform " << top << " above " << floor << ", feet at " << end.y << "\n";
  // The feet must rest on the top itself, and the next two checks keep the player within half a
  // cell of its centre, so one who has walked over and down again fails.
  EXPECT_NEAR(end.y, top, 1e-3f);
  EXPECT_NEAR(end.x, static_cast<float>(onto->first), 0.5f);
  EXPECT_NEAR(end.z, static_cast<float>(onto->second), 0.5f);
}

TEST_P(StartingDungeonWalkTest, ABoatCarriesThePlayerAcrossTheWaterDry) {
  const auto& level = host.Generator->LoadedPackage()->Levels[0];
  // A bank with at least three cells of water to the east of it.
  std::optional<std::pair<int, int>> spot;
  for (int y = 1; y + 1 < level.Height && !spot; ++y)
    for (int x = 1; x + 4 < level.Width && !spot; ++x)
      if (Dry(x, y) && runtime->IsWetCell(x + 1, y) && runtime->IsWetCell(x + 2, y) &&
          runtime->IsWetCell(x + 3, y))
        spot = {x, y};
  ASSERT_TRUE(spot);
  StandAt(spot->first, spot->second, 90.0f);
  // A side-view boat moored at the bank, in front of the eye.
  engine::Node& boat = scene.CreateNode("boat", root);
  // Just inside the edge of the bank's cell, which ends at 0.5, and straight ahead of the player.
  // The position is local to the map's root, as are the later comparisons.
  boat.SetLocalPosition({spot->first + 0.45f, 0.1f, static_cast<float>(spot->second)});
  auto& fixture = boat.AddComponent<VuldoFixtureBillboardRuntime>();
  fixture.StableFixtureId = "SAMPLE:L000:BOAT";
  fixture.SourceRecordId = "BOATSIDE.IMG#flat:0";
  // Boarding goes by the camera's eye and a direction of length 1 from it to the boat, so the
  // player looks directly at it.
  const Vec3 eye = rig->ViewCamera()->GetNode().Position();
  ASSERT_EQ(
      adapter->Boats().TryBoardBoat(host.Generator, true, eye, engine::Normalized(boat.Position() - eye)),
      "SAMPLE:L000:BOAT");
  ASSERT_TRUE(adapter->OnBoat());

  const float start_y = rig->GetNode().Position().y;
  // Checked in every frame of the crossing; a short soaking on the way would not show at the end.
  bool ever_wet = false;
  const int frames = static_cast<int>(1.5f * static_cast<float>(GetParam()));
  for (int i = 0; i < frames; ++i) {
    Step(0, 1);
    ever_wet |= host.Player.Wet || adapter->WetBodyApplied();
  }
  const Vec3 across = Local();
  std::cerr << "rowed from x " << spot->first << " to " << across.x << ", height "
            << rig->GetNode().Position().y << "\n";
  EXPECT_FALSE(ever_wet);
  EXPECT_GT(across.x, spot->first + 2.0f);
  // Together with the dry record this is the point: the player is over a water cell, and the
  // height has not changed by any amount.
  EXPECT_TRUE(runtime->IsWetAt(rig->GetNode().Position()));
  EXPECT_EQ(rig->GetNode().Position().y, start_y);

  // Jump leaves the boat in the middle of the water cell, where a new game's boats find it again.
  adapter->Move(0, 0, false, 1.0f / GetParam(), true, 8, false);
  EXPECT_FALSE(adapter->OnBoat());
  const Vec3 left = boat.LocalPosition();
  // The boat moves to the centre of the cell it is left in: with the player at x = 7.3 it stands
  // at 7.
  EXPECT_EQ(left.x, std::round(across.x));
  // A second set of boats that shares nothing with the adapter's but the routes, so the place must
  // have been written there when the player got off.
  VuldoPlayerBoatsV01 reloaded(rig->GetNode(), &routes);
  // Moved away first, since a boat that was still in its place would pass without being restored.
  boat.SetLocalPosition({0, 0, 0});
  reloaded.RebindBoatFixtures(host.Generator);
  EXPECT_EQ(boat.LocalPosition(), left);
  EXPECT_TRUE(boat.ActiveSelf());

  // Out to the wilderness and back: the map's state is captured and restored, and the boat stands where
  // it was left.
  const auto away = loader->LoadRegisteredMap(
      world, "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P03-S14:BX31:BY31", std::nullopt, std::nullopt,
      std::nullopt, 1, 1, 7, false, true, true, std::nullopt, std::nullopt);
  ASSERT_EQ(away.Result, "PASS");
  // The host must follow the loader to the new map before the next step, which gives the adapter a
  // chance to notice the change.
  host.Generator = loader->CurrentGenerator();
  Step(0, 0);
  // Displaced while the player is away, so the return has to put it back from the saved state.
  boat.SetLocalPosition({0, 0, 0});
  const auto back =
      loader->LoadRegisteredMap(world, "VULDO-MAP-STARTING-DUNGEON-0001", std::nullopt, std::nullopt,
                                std::nullopt, 1, 1, 8, true, true, true, std::nullopt, std::nullopt);
  ASSERT_EQ(back.Result, "PASS");
  host.Generator = loader->CurrentGenerator();
  Step(0, 0);
  EXPECT_EQ(boat.LocalPosition(), left);
  EXPECT_TRUE(boat.ActiveInHierarchy());
}

// Every test runs at both rates, with steps of about 33 and 7 milliseconds, so a rule that holds
// for just one length of frame is found out.
INSTANTIATE_TEST_SUITE_P(FrameRates, StartingDungeonWalkTest, ::testing::Values(30, 144));

}  // namespace
}  // namespace vuldo
