// The starting dungeon of the sample world, built in steps by the game's map loader and adopted with a plain
// body as the player. Pictures go to $VULDO_TEST_PICTURES when it is set.
#include <future>
#include <typeinfo>
#include <utility>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/containers/scope_guard.h"
#include "base/json/serialize.h"
#include "base/memory/lasting_records.h"
#include "base/workers/worker_pool.h"
#include "content/context.h"
#include "engine/collision/body.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_drawing.h"
#include "engine/render/texture.h"
#include "engine/scene/mesh.h"
#include "maps/model/map_ids.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "maps/wilderness/interior_compiler.h"
#include "maps/wilderness/source_runtime.h"
#include "population/plans/population_compiler.h"
#include "scene/actors/hydrated_population_assets.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/door_set.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/loader/binding_validation.h"
#include "scene/loader/game_map_loader.h"
#include "scene/presentation/presentation_assets.h"
#include "scene/render_fixture.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"

namespace vuldo::testing {
namespace {

constexpr float PlayerRadius = 0.2f;
constexpr float PlayerHeight = 0.4765625f;

// Puts a player body and a map loader over the activated sample world into the test scene. The
// constructor body runs after the members below are built, which lets the setup point at the asset
// sessions. No map is loaded yet: each test first steps the bootstrap preparation to its end and
// then adopts it.
class SampleLoaderTest : public RenderTest {
 protected:
  SampleLoaderTest() : RenderTest(320, 200) {
    player = &scene.CreateNode("player");
    // Starts 40 units up, away from the place a load should choose, so that a player found on the
    // floor was put there by the load.
    player->SetPosition({0.0f, 40.0f, 0.0f});
    auto& body = player->AddComponent<engine::Body>();
    body.SetRadius(PlayerRadius);
    body.SetHeight(PlayerHeight);
    // Half the height, 0.23828125, puts the lower end of the body at the node's origin. The
    // player's position is therefore the point at its feet.
    body.SetCenter({0.0f, PlayerHeight / 2.0f, 0.0f});

    VuldoGameMapLoaderSetupV01 setup;
    setup.Shaders = &shaders;
    setup.MapAssets = &map_assets;
    setup.PopulationAssets = &population_assets;
    // The sample is already activated when the loader is made, so the source reports itself active
    // and the readiness check has nothing to refuse.
    setup.Services.SourceActive = [] { return true; };
    setup.Services.RequireSourceReady = [] {};
    setup.Services.Provider = sample.Context().SourceRuntime().RuntimeMapProvider();
    setup.Services.SourceSessionIdentity = sample.Context().SourceRuntime().SourceSessionIdentity();
    setup.PlayerRoot = player;
    loader = &CreateGameMapLoader(scene, std::move(setup));
  }

  // Order matters for these three members: the map assets read the activation, and the population
  // assets use both. They are built from top to bottom and destroyed in reverse.
  ActivatedSample sample;
  VuldoHydratedMapAssetSessionV01 map_assets{
      shaders,
      {sample.Activation().Plan(), sample.Activation().WildernessRequirements(),
       sample.Activation().Profile().Presentation}};
  VuldoHydratedPopulationAssetsV01 population_assets{
      map_assets, shaders, VuldoHydratedPopulationAssetInputsV01::FromActivation(sample.Activation())};
  // Plain pointers into the scene's objects, set by the constructor; the fixture does not delete
  // them.
  engine::Node* player = nullptr;
  VuldoProductionMapLoaderV01* loader = nullptr;
};

// Runs the bootstrap in steps, adopts it, and then compares three views of the arrival: the load
// result, the world state and the player's node. The second half spoils the player's pose and has
// the loader restore it from a saved copy of the world.
TEST_F(SampleLoaderTest, ANewGameStandsOnTheStartingDungeonsFloorAtItsStart) {
  VuldoDirectBootstrapRunV01 run = loader->PrepareDirectBootstrapIncrementally();
  // Starts at 1 because the last call to Step, which returns false, does work too: true, true,
  // false counts as 3 steps.
  int steps = 1;
  while (run.Step()) ++steps;
  const VuldoDirectBootstrapPreparationProgressV01& progress = *loader->LastDirectBootstrapPreparation();
  EXPECT_EQ(progress.Stage, "COMPLETE");
  EXPECT_GT(steps, 2);
  EXPECT_TRUE(loader->DirectBootstrapReady());
  std::cerr << "bootstrap: " << steps << " steps, " << progress.MapBatchCount << " map batches, "
            << progress.PopulationBatchCount << " population batches, " << progress.FrameYieldCount
            << " yields\n";

  VuldoWorldRuntimeStateV01 world;
  const VuldoProductionMapLoadResultPrismV01 result =
      loader->AdoptBootstrap(world, 1, 1, 1, false, true, true, std::nullopt, std::nullopt);
  EXPECT_EQ(result.Result, "PASS");
  EXPECT_EQ(result.MapId, "VULDO-MAP-STARTING-DUNGEON-0001");
  // Both counts are checked, since a phase that was required but left unbound would show only as a
  // difference between them.
  EXPECT_EQ(result.RequiredPhaseCount, 13);
  EXPECT_EQ(result.BoundPhaseCount, 13);
  for (const std::string& binding : result.BindingResults) EXPECT_THAT(binding, ::testing::EndsWith(":PASS"));
  EXPECT_TRUE(result.PlayerPlaced);
  EXPECT_EQ(result.UnloadResidueCount, 0);
  EXPECT_EQ(loader->DevelopmentLifecycleGeneratedRootCount(), 1);
  EXPECT_EQ(loader->DevelopmentLifecyclePopulationOwnerCount(), 1);
  EXPECT_EQ(loader->DevelopmentLifecycleEnvironmentOwnerCount(), 1);
  EXPECT_EQ(world.CurrentMapId, "VULDO-MAP-STARTING-DUNGEON-0001");

  // The player stands on the start anchor's point, feet on the floor of its cell.
  const NormalizedMapPrismGenerator& builder = *loader->CurrentGenerator();
  const VuldoNormalizedMapPackage& package = *builder.LoadedPackage();
  // Adopting the bootstrap filled the world state in, so a current map exists here and its saved
  // position can be printed beside the live one.
  const VuldoPersistentMapStateV01& state = world.RequireCurrent();
  // The result names its arrival anchor by id, so the anchor itself has to be looked up in the
  // package. The assertion after the loop stops the test before a null pointer is read.
  const VuldoNormalizedAnchor* start = nullptr;
  for (const VuldoNormalizedAnchor& anchor : package.PlayerStartAnchors)
    if (anchor.AnchorId == result.ArrivalAnchorId) start = &anchor;
  ASSERT_NE(start, nullptr);
  // Anchors are given in map cells, so the world position is first taken into the space of the
  // generated root. There a cell's X runs along x and its Y along z, with y as the height.
  const engine::Vec3 local = builder.GeneratedRoot()->InverseTransformPoint(player->Position());
  std::cerr << "start " << start->AnchorId << " cell (" << start->X << ", " << start->Y << "), player at ("
            << local.x << ", " << local.y << ", " << local.z << "), saved (" << state.PlayerPosition.X << ", "
            << state.PlayerPosition.Y << ")\n";
  // Half a unit either way keeps the player within the anchor's own cell: a start at X = 10
  // accepts a local x from 9.5 to 10.5.
  EXPECT_NEAR(local.x, static_cast<float>(start->X), 0.5f);
  EXPECT_NEAR(local.z, static_cast<float>(start->Y), 0.5f);
  EXPECT_TRUE(player->GetComponent<engine::Body>()->IsGrounded());

  // A player sunk below the floor it should stand on is re-seated where and as the game was saved, from the
  // world state as a save writes it and reads it back.
  EXPECT_FALSE(loader->NeedsSavedTerrainArrivalRevalidation(world));
  const engine::Vec3 seated = player->Position();
  // Facing is stored in steps of 0.703125 degrees, 512 to a full turn, so 128 has to come back as
  // a yaw of 90 degrees.
  world.RequireCurrent().PlayerFacing = 128;
  // The save is read back with camel-case names, as the saving options write them. Equality with
  // the live world shows that no field is lost on the way.
  VuldoWorldRuntimeStateV01 saved = json::Read<VuldoWorldRuntimeStateV01>(
      json::Write(world, json::Save), json::ReadOptions{.Names = json::KeyCase::Camel});
  EXPECT_EQ(saved, world);
  // Sinks the player by 0.1 and clears its yaw, so that both position and heading must come from
  // the saved state. The unspoiled pose was found to need no repair just before.
  player->SetPosition(seated - engine::Vec3{0.0f, 0.1f, 0.0f});
  player->SetEulerAngles({0.0f, 0.0f, 0.0f});
  EXPECT_TRUE(loader->NeedsSavedTerrainArrivalRevalidation(saved));
  loader->RevalidateSavedTerrainArrivalSupport(saved);
  EXPECT_EQ(player->Position(), seated);
  EXPECT_FLOAT_EQ(player->EulerAngles().y, 90.0f);
  player->SetEulerAngles({0.0f, 0.0f, 0.0f});

  // The room from the player's eye, turned four ways.
  for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
    // The eye sits 0.46875 above the feet, just under the top of the body at 0.4765625.
    engine::Camera& eye = AddCamera(player->Position() + engine::Vec3{0.0f, 0.46875f, 0.0f}, 32.0f);
    eye.GetNode().SetEulerAngles({0.0f, yaw, 0.0f});
    eye.SetFieldOfView(60.0f);
    Shot("loader-starting-dungeon-" + std::to_string(static_cast<int>(yaw)));
    // The camera is removed after its shot, so the next yaw does not add one more camera to the
    // scene.
    scene.Destroy(eye.GetNode());
  }
}

// Records what the loader asks of gameplay; refuses to bind the map named `Refuse`.
class RecordingGameplay final : public IVuldoMapLoaderGameplayControllerV01 {
 public:
  // The call is recorded before the refusal is decided, so a refused bind still appears in Calls,
  // and a rollback shows up as a further bind after it.
  void BindActiveMapRuntime(NormalizedMapPrismGenerator& builder, VuldoPopulationCompilerRuntimeV01&,
                            VuldoPersistentMapStateV01& state, bool, bool,
                            const std::vector<VuldoCitizenStateV01>*) override {
    (void)builder;
    Calls.push_back("bind " + state.MapId);
    RequireOperation(state.MapId != Refuse, "TEST_GAMEPLAY_BIND_REFUSED");
  }
  void UnbindActiveMapRuntime() override { Calls.push_back("unbind"); }
  void CaptureActiveMapState(VuldoPersistentMapStateV01& state) override {
    Calls.push_back("capture " + state.MapId);
  }
  void SynchronizePlayerTransformProjection() override {}
  std::optional<std::vector<VuldoCitizenStateV01>> CaptureWildernessCitizenHandoff(std::string_view,
                                                                                   std::int32_t) override {
    // No citizens are handed from one wilderness window to the next in these tests.
    return std::nullopt;
  }
  void ApplyWorldClockProjection(const VuldoWorldClockProjectionV02&) override {}
  std::optional<VuldoLoaderPlayerPoseV01> PlayerPose() const override { return std::nullopt; }

  std::vector<std::string> Calls;
  std::string Refuse;
};

constexpr std::string_view Town = "VULDO-MAP-LOCATION-P03-S14";
constexpr std::string_view StartingDungeon = "VULDO-MAP-STARTING-DUNGEON-0001";

// Follows one loader through leaving a map, returning to it and failing to leave it. The bootstrap
// generator's pointer is kept throughout, as it tells whether the same built dungeon is reused or
// another one was made.
TEST_F(SampleLoaderTest, GoesToATownAndBackAndRollsBackAFailedCommit) {
  RecordingGameplay gameplay;
  // Set before the bootstrap is adopted, so gameplay is already attached for the first map.
  loader->PlayableController = &gameplay;
  VuldoDirectBootstrapRunV01 run = loader->PrepareDirectBootstrapIncrementally();
  while (run.Step()) {
  }
  VuldoWorldRuntimeStateV01 world;
  loader->AdoptBootstrap(world, 1, 1, 1, false, true, true, std::nullopt, std::nullopt);
  NormalizedMapPrismGenerator* bootstrap = loader->CurrentGenerator();

  // The town has not been visited, so the restore flag is false; the return to the dungeon below
  // passes true because the world already holds that map's state. The generation rises by one with
  // each load: 1 for the bootstrap, then 2, 3 and 4.
  const VuldoProductionMapLoadResultPrismV01 town =
      loader->LoadRegisteredMap(world, Town, std::nullopt, std::nullopt, std::nullopt, 1, 1, 2, false, true,
                                true, std::nullopt, std::nullopt);
  EXPECT_EQ(town.MapId, Town);
  EXPECT_EQ(town.BoundPhaseCount, 13);
  EXPECT_TRUE(town.PlayerPlaced);
  EXPECT_EQ(world.CurrentMapId, Town);
  EXPECT_NE(loader->CurrentGenerator(), bootstrap);
  // The starting dungeon stays built, out of sight.
  EXPECT_NE(bootstrap->GeneratedRoot(), nullptr);
  EXPECT_FALSE(bootstrap->GeneratedRoot()->ActiveInHierarchy());
  // The count stays at 1 although the dungeon is still built: a map that was put out of sight is
  // not counted as live.
  EXPECT_EQ(loader->DevelopmentLifecycleGeneratedRootCount(), 1);
  EXPECT_EQ(loader->DevelopmentLifecyclePopulationOwnerCount(), 1);
  EXPECT_EQ(loader->DevelopmentLifecycleEnvironmentOwnerCount(), 1);
  const engine::Vec3 in_town = player->Position();
  for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
    engine::Camera& eye = AddCamera(in_town + engine::Vec3{0.0f, 0.46875f, 0.0f}, 64.0f);
    eye.GetNode().SetEulerAngles({0.0f, yaw, 0.0f});
    eye.SetFieldOfView(60.0f);
    Shot("loader-town-" + std::to_string(static_cast<int>(yaw)));
    scene.Destroy(eye.GetNode());
  }

  // Back to the starting dungeon with its saved state: the town is destroyed and counted.
  const std::int32_t unloads = loader->CompletedUnloads();
  loader->LoadRegisteredMap(world, StartingDungeon, std::nullopt, std::nullopt, std::nullopt, 1, 1, 3, true,
                            true, true, std::nullopt, std::nullopt);
  // The same pointer as before the trip: the hidden dungeon is shown again, not rebuilt.
  EXPECT_EQ(loader->CurrentGenerator(), bootstrap);
  EXPECT_EQ(loader->CompletedUnloads(), unloads + 1);
  EXPECT_EQ(loader->DevelopmentLifecycleGeneratedRootCount(), 1);

  // A commit whose gameplay bind fails after the old map was hidden puts the old map back.
  gameplay.Refuse = std::string(Town);
  // Taken just before the failing load, as the world, the player's position and the failure count
  // are each compared with it afterwards.
  const VuldoWorldRuntimeStateV01 before = world;
  const engine::Vec3 standing = player->Position();
  const std::int32_t failed = loader->FailedLoads();
  EXPECT_VULDO_ERROR(loader->LoadRegisteredMap(world, Town, std::nullopt, std::nullopt, std::nullopt, 1, 1, 4,
                                               true, true, true, std::nullopt, std::nullopt),
                     ErrorKind::InvalidOperation, "TEST_GAMEPLAY_BIND_REFUSED");
  EXPECT_EQ(loader->FailedLoads(), failed + 1);
  EXPECT_EQ(loader->CurrentGenerator(), bootstrap);
  EXPECT_EQ(loader->CurrentMapId(), StartingDungeon);
  EXPECT_EQ(world, before);
  // The exact position is expected, and it must differ from the arrival in town, so a player who
  // was moved there and left behind would be noticed.
  EXPECT_EQ(player->Position(), standing);
  EXPECT_NE(player->Position(), in_town);
  EXPECT_EQ(loader->DevelopmentLifecycleGeneratedRootCount(), 1);
  EXPECT_EQ(loader->DevelopmentLifecyclePopulationOwnerCount(), 1);
  EXPECT_EQ(loader->DevelopmentLifecycleEnvironmentOwnerCount(), 1);
  // The refused bind of the town was recorded first, so a last entry naming the dungeon shows that
  // gameplay was attached to the old map again.
  EXPECT_EQ(gameplay.Calls.back(), "bind " + std::string(StartingDungeon));
}

// Covers three ways for a load to end before its commit: refused at once, dropped halfway, and
// refused after it was fully prepared. In each the bootstrap map, the world and the player must
// stay as they were.
TEST_F(SampleLoaderTest, AFailedPreparationOrPreflightLeavesTheOldMapLive) {
  VuldoDirectBootstrapRunV01 run = loader->PrepareDirectBootstrapIncrementally();
  while (run.Step()) {
  }
  VuldoWorldRuntimeStateV01 world;
  loader->AdoptBootstrap(world, 1, 1, 1, false, true, true, std::nullopt, std::nullopt);
  NormalizedMapPrismGenerator* bootstrap = loader->CurrentGenerator();
  const VuldoWorldRuntimeStateV01 before = world;
  const engine::Vec3 standing = player->Position();
  const VuldoRuntimeMapProductPtr town = sample.Context().SourceRuntime().RuntimeMapProvider()->Require(Town);
  // Receives the finished map and drops it, for the two preparations that are not meant to finish.
  const auto ignore = [](std::shared_ptr<VuldoPreparedProductionMapPrismV01>) {};

  // Refused at its first step: nothing is staged or counted.
  EXPECT_VULDO_ERROR(loader->Preparer().PrepareVerifiedRuntimeMapProductIncrementally(town, "NO-SUCH-LEVEL",
                                                                                      true, 8, ignore),
                     ErrorKind::InvalidOperation, "MAP_PREPARATION_LEVEL_NOT_FOUND:NO-SUCH-LEVEL");
  EXPECT_EQ(loader->FailedLoads(), 0);

  // Abandoned halfway: the staging node goes with it.
  const std::size_t nodes = scene.Stats().Nodes;
  {
    // The inner scope destroys the preparation while work remains; the assertion on Step makes
    // sure that it had begun and was not already done.
    VuldoMapPreparationV01 half = loader->Preparer().PrepareVerifiedRuntimeMapProductIncrementally(
        town, town->Package->Levels.front().LevelId, true, 8, ignore);
    ASSERT_TRUE(half.Step());
  }
  // The staging node's removal is checked after a frame has run, so the node count is read once
  // the scene has had the chance to carry it out.
  clock.Advance(std::chrono::milliseconds(33));
  scene.RunFrame();
  EXPECT_EQ(scene.Stats().Nodes, nodes);

  // Prepared, but the request names another package: refused at preflight, and the prepared map is gone.
  std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared;
  // With the largest possible bound the preparation is driven to its end, and the finished map is
  // moved out through the callback.
  VuldoMapPreparationV01 whole = loader->Preparer().PrepareVerifiedRuntimeMapProductIncrementally(
      town, town->Package->Levels.front().LevelId, true, INT32_MAX,
      [&](auto done) { prepared = std::move(done); });
  while (whole.Step()) {
  }
  ASSERT_NE(prepared, nullptr);
  VuldoProductionMapLoadRequestV01 request;
  request.MapId = town->MapId;
  request.LocationId = town->Manifest.LocationId;
  request.LevelId = prepared->LevelId();
  request.ArrivalAnchorId = town->Package->PlayerStartAnchors.front().AnchorId;
  // Has the length of a SHA-256 in hex but is not this package's digest. The map, location, level
  // and anchor come from the town itself, which leaves the digest as the field that disagrees.
  request.PackageSha256 = std::string(64, 'a');
  request.GameSessionGenerationId = request.WorldGenerationId = request.MapGenerationId = 2;
  request.PlacePlayerAtArrival = true;
  EXPECT_THROW(loader->CommitPreparedPackage(*prepared, world, request), Error);
  // A prepared map is good for one commit, even a failed one: the attempt marks it consumed and
  // lets its owner go.
  EXPECT_TRUE(prepared->Consumed);
  EXPECT_FALSE(prepared->Owner());
  EXPECT_EQ(loader->FailedLoads(), 1);
  // The second attempt is stopped by the consumed mark, before it counts as a load, so the failure
  // count stays at 1.
  EXPECT_VULDO_ERROR(loader->CommitPreparedPackage(*prepared, world, request), ErrorKind::InvalidOperation,
                     "PREPARED_MAP_ALREADY_CONSUMED:" + town->MapId);
  EXPECT_EQ(loader->FailedLoads(), 1);

  EXPECT_EQ(loader->CurrentGenerator(), bootstrap);
  EXPECT_EQ(world, before);
  EXPECT_EQ(player->Position(), standing);
  EXPECT_EQ(loader->DevelopmentLifecycleGeneratedRootCount(), 1);
  EXPECT_EQ(loader->DevelopmentLifecyclePopulationOwnerCount(), 1);
  EXPECT_EQ(loader->DevelopmentLifecycleEnvironmentOwnerCount(), 1);
}

// With every worker held, a bounded preparation reaches the part that a worker makes (the population's plan)
// and says that it waits: a step then builds nothing and returns at once, and the preparation ends as
// usual once the workers are free.
TEST_F(SampleLoaderTest, ABoundedPreparationSaysWhenItWaitsForAWorker) {
  VuldoDirectBootstrapRunV01 run = loader->PrepareDirectBootstrapIncrementally();
  while (run.Step()) {
  }
  VuldoWorldRuntimeStateV01 world;
  loader->AdoptBootstrap(world, 1, 1, 1, false, true, true, std::nullopt, std::nullopt);
  const VuldoRuntimeMapProductPtr town = sample.Context().SourceRuntime().RuntimeMapProvider()->Require(Town);

  std::promise<void> release;
  // A shared future can be copied into each of the blocking jobs and lets them all go with one
  // set_value.
  const std::shared_future<void> released = release.get_future().share();
  bool holding = true;
  // Runs both by hand and from the guard. The exchange lets the first call through and turns a
  // later one into nothing, as setting a promise twice would throw.
  const auto free_workers = [&] {
    if (std::exchange(holding, false)) release.set_value();
  };
  // A failed assertion returns from the test early. Without this guard the workers would stay
  // blocked, and anything that waits for them would hang.
  const ScopeGuard freed(free_workers);
  // One blocking job for each thread leaves no worker free for the population's plan.
  for (std::size_t i = 0; i < Workers().ThreadCount(); ++i)
    (void)Workers().Run([released] { released.wait(); });

  std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared;
  VuldoMapPreparationV01 preparation = loader->Preparer().PrepareVerifiedRuntimeMapProductIncrementally(
      town, town->Package->Levels.front().LevelId, true, 8, [&](auto done) { prepared = std::move(done); });
  // Waiting is asked before each step, so the loop stops as soon as the worker's part is reached.
  // The limit of 100000 ends the test if that never happens.
  for (int steps = 0; !preparation.Waiting(); ++steps) {
    ASSERT_LT(steps, 100000);
    ASSERT_TRUE(preparation.Step());
  }
  const std::size_t nodes = scene.Stats().Nodes;
  for (int i = 0; i < 3; ++i) {
    // True means that the preparation is not finished, not that something was built; the unchanged
    // node count below shows that nothing was.
    EXPECT_TRUE(preparation.Step());
    EXPECT_TRUE(preparation.Waiting());
  }
  EXPECT_EQ(scene.Stats().Nodes, nodes);

  free_workers();
  // The plan is still made on a worker after the release, so the pool has to run dry before
  // Waiting can be expected to be false.
  Workers().WaitIdle();
  EXPECT_FALSE(preparation.Waiting());
  while (preparation.Step()) {
  }
  ASSERT_NE(prepared, nullptr);
  EXPECT_GT(scene.Stats().Nodes, nodes);
  // This map is not committed, so it is handed back by hand.
  loader->ReleasePreparedPackage(*prepared);
}

// The first of `candidates` that the sample world serves.
std::string FirstServed(const IVuldoRuntimeMapProviderV01& provider,
                        const std::vector<std::string>& candidates) {
  // An id counts as unserved when Require returns null or throws the project's Error; other
  // exceptions pass through. If no candidate is served the result is an empty string, which the
  // caller's loop rejects before loading.
  for (const std::string& id : candidates) {
    try {
      if (provider.Require(id)) return id;
    } catch (const Error&) {
    }
  }
  return {};
}

// Loads six kinds of map one after another into the same world, so each load also has to clear
// away the one before. The population that was built is counted against a plan compiled
// separately.
TEST_F(SampleLoaderTest, LoadsEveryKindOfMapWithAllItsBindingsAndItsPlannedPopulation) {
  const IVuldoRuntimeMapProviderV01& provider = *sample.Context().SourceRuntime().RuntimeMapProvider();
  // Interior ids are read from the town's own transitions. A destination is cut at ":arrival:" to
  // leave the map id, and one without that part is kept whole.
  std::vector<std::string> interiors;
  for (const auto& transition : provider.Require(Town)->Package->LevelTransitions())
    if (transition.DestinationId.starts_with("VULDO-MAP-INTERIOR-"))
      interiors.push_back(transition.DestinationId.substr(0, transition.DestinationId.find(":arrival:")));
  // Slots 34 to 47 of nine provinces give 126 candidates, from P00-S34 to P08-S47, of which the
  // first one served is taken.
  std::vector<std::string> procedural;
  for (int province = 0; province < 9; ++province) {
    for (int slot = 34; slot < 48; ++slot)
      procedural.push_back(fmt::format("VULDO-MAP-LOCATION-P{:02}-S{}", province, slot));
  }
  // A town, an inn, the capital's palace, a story dungeon, a random dungeon and a wilderness window.
  const std::vector<std::string> maps = {
      std::string(Town),
      FirstServed(provider, interiors),
      std::string(VuldoQuestPalaceMapCompilerV01::CastrelCityPalaceBuildingId),
      "VULDO-MAP-LOCATION-P00-S32",
      FirstServed(provider, procedural),
      "VULDO-MAP-WILDERNESS-WINDOW-V01:VULDO-LOCATION-P03-S14:BX31:BY31"};
  // The random dungeon is reached by world travel, so the player keeps the heading they came with.
  const std::string& random_dungeon = maps[4];
  // Being served does not prove the kind of map, so the family is checked before the heading rules
  // below rely on it.
  ASSERT_EQ(provider.Require(random_dungeon)->Manifest.MapFamily, "RANDOM_DUNGEON_INSTANCE");
  constexpr std::int32_t IncomingHeading = 300;

  VuldoDirectBootstrapRunV01 run = loader->PrepareDirectBootstrapIncrementally();
  while (run.Step()) {
  }
  VuldoWorldRuntimeStateV01 world;
  loader->AdoptBootstrap(world, 1, 1, 1, false, true, true, std::nullopt, std::nullopt);
  std::int64_t generation = 2;
  for (const std::string& map_id : maps) {
    SCOPED_TRACE(map_id);
    ASSERT_FALSE(map_id.empty());
    if (map_id == random_dungeon) {
      // The heading is put in the world state while the node's yaw is cleared. The yaw after the
      // load can then come only from the state: 300 * 0.703125 = 210.9375 degrees.
      world.RequireCurrent().PlayerFacing = IncomingHeading;
      player->SetEulerAngles({0.0f, 0.0f, 0.0f});
    }
    VuldoProductionMapLoadResultPrismV01 result;
    // Stops the test on an exception, since the checks that follow read the result and the
    // loader's new population.
    ASSERT_NO_THROW(result = loader->LoadRegisteredMap(world, map_id, std::nullopt, std::nullopt,
                                                       std::nullopt, 1, 1, generation++, false, true, true,
                                                       std::nullopt, std::nullopt));
    EXPECT_EQ(result.BoundPhaseCount, 13);
    if (map_id == random_dungeon) {
      EXPECT_THAT(result.ArrivalAnchorId, ::testing::EndsWith(":arrival:WORLD_TRAVEL"));
      EXPECT_EQ(world.RequireCurrent().PlayerFacing, IncomingHeading);
      EXPECT_FLOAT_EQ(player->EulerAngles().y, IncomingHeading * 0.703125f);
    }
    const VuldoPopulationCompilerRuntimeV01& population = *loader->CurrentPopulationCompiler();
    // The counts built against a plan compiled afresh from the served package.
    const VuldoPopulationCompilationPlanV01 plan =
        VuldoPopulationCompilerV02::Compile(provider.Require(map_id)->Package, result.LevelId);
    EXPECT_EQ(population.GeneratedActorCount, static_cast<std::int32_t>(plan.Actors.size()));
    EXPECT_EQ(population.GeneratedEntityCount, static_cast<std::int32_t>(plan.Entities.size()));
    EXPECT_EQ(population.GeneratedContainerCount, static_cast<std::int32_t>(plan.Containers.size()));
    EXPECT_EQ(population.GeneratedFixedItemCount, static_cast<std::int32_t>(plan.FixedItems.size()));
    EXPECT_EQ(loader->DevelopmentLifecycleGeneratedRootCount(), 1);
    EXPECT_EQ(loader->DevelopmentLifecycleEnvironmentOwnerCount(), 1);
    // The map from the player's eye where it arrived.
    engine::Camera& eye = AddCamera(player->Position() + engine::Vec3{0.0f, 0.46875f, 0.0f}, 64.0f);
    eye.GetNode().SetEulerAngles(player->EulerAngles());
    eye.SetFieldOfView(60.0f);
    // The generation was already raised by the load, so one is taken off: the town, loaded as
    // generation 2, gives "loader-2".
    Shot("loader-" + std::to_string(generation - 1));
    scene.Destroy(eye.GetNode());
    std::cerr << map_id << ": " << population.GeneratedActorCount << " actors, "
              << population.GeneratedContainerCount << " containers, " << result.GeneratedObjectCount
              << " objects\n";
  }
}

// The den is compiled from its entrance and not fetched by id from the map provider, so it goes
// through the preparer's LoadPackage with a request filled in by hand.
TEST_F(SampleLoaderTest, ADenBehindAWildernessEntranceLoadsWithAllItsBindingsAndItsPlannedPopulation) {
  namespace Interiors = VuldoWildernessInteriorProductRuntimeV01;
  const auto session = sample.Context().SourceRuntime().ValidatedSourceSession();
  const auto digests = VuldoWildernessExpectedDigestsV01::FromProfile(sample.Activation().Profile());
  const std::string location = "VULDO-LOCATION-P08-S00";
  // The place (10, 20) lies in block (31, 30). At 64 to a block that makes 31 * 64 + 10 = 1994 and
  // 30 * 64 + 20 = 1940 across the whole world.
  const auto entrance = Interiors::CreateEntrance(
      VuldoWildernessProductRuntimeV01::BuildMapId(location, 31, 30), location, 31, 30, 10, 20, 31 * 64 + 10,
      30 * 64 + 20, 8, Interiors::RandomDungeonKind, "DUNGEON", "MENU.IMG", "den");
  const VuldoWildernessInteriorRuntimeMapV01 den =
      Interiors::CompileInterior(*session, entrance, 1000, digests);
  ASSERT_EQ(den.Manifest.MapFamily, "RANDOM_DUNGEON_INSTANCE");
  const auto anchor = std::ranges::find(den.Package->PlayerStartAnchors, den.ArrivalAnchorId,
                                        &VuldoNormalizedAnchor::AnchorId);
  // Has to stop the test here, because the anchor is dereferenced below for its level.
  ASSERT_NE(anchor, den.Package->PlayerStartAnchors.end());

  VuldoDirectBootstrapRunV01 run = loader->PrepareDirectBootstrapIncrementally();
  while (run.Step()) {
  }
  VuldoWorldRuntimeStateV01 world;
  loader->AdoptBootstrap(world, 1, 1, 1, false, true, true, std::nullopt, std::nullopt);

  VuldoProductionMapLoadRequestV01 request;
  request.MapId = den.MapId;
  request.LocationId = den.Manifest.LocationId;
  // The level is the one the arrival anchor stands on, so the level and the anchor in the request
  // agree. The plan below is compiled for that same level.
  request.LevelId = anchor->LevelId;
  request.ArrivalAnchorId = den.ArrivalAnchorId;
  request.PackageSha256 = den.PackageSha256;
  request.GameSessionGenerationId = request.WorldGenerationId = 1;
  // One above the generation that the bootstrap was adopted with; the session and world
  // generations stay at 1.
  request.MapGenerationId = 2;
  request.PlacePlayerAtArrival = true;
  const VuldoProductionMapLoadResultPrismV01 result =
      loader->Preparer().LoadPackage(den.Package, den.Manifest, den.PackageJson, world, request, true);
  EXPECT_EQ(result.MapId, den.MapId);
  EXPECT_EQ(result.BoundPhaseCount, 13);
  EXPECT_TRUE(result.PlayerPlaced);
  const VuldoPopulationCompilerRuntimeV01& population = *loader->CurrentPopulationCompiler();
  const VuldoPopulationCompilationPlanV01 plan =
      VuldoPopulationCompilerV02::Compile(den.Package, anchor->LevelId);
  EXPECT_EQ(population.GeneratedActorCount, static_cast<std::int32_t>(plan.Actors.size()));
  EXPECT_EQ(population.GeneratedContainerCount, static_cast<std::int32_t>(plan.Containers.size()));
  EXPECT_EQ(world.CurrentMapId, den.MapId);
  EXPECT_EQ(loader->DevelopmentLifecycleGeneratedRootCount(), 1);
  EXPECT_EQ(loader->DevelopmentLifecycleEnvironmentOwnerCount(), 1);
  std::cerr << den.MapId << ": " << population.GeneratedActorCount << " actors, "
            << population.GeneratedContainerCount << " containers, " << result.GeneratedObjectCount
            << " objects\n";
}

TEST_F(SampleLoaderTest, ADoorIsAsItWasLeftAndRoundTripsLeaveTheSceneFlat) {
  VuldoDirectBootstrapRunV01 run = loader->PrepareDirectBootstrapIncrementally();
  while (run.Step()) {
  }
  VuldoWorldRuntimeStateV01 world;
  loader->AdoptBootstrap(world, 1, 1, 1, false, true, true, std::nullopt, std::nullopt);
  std::int64_t generation = 2;
  // The first flag restores the map's saved state, the second places the player at the arrival.
  // The full binding checks are left out here, as these loads are about state and leftovers.
  const auto load = [&](std::string_view map_id, bool restore, bool place) {
    return loader->LoadRegisteredMap(world, map_id, std::nullopt, std::nullopt, std::nullopt, 1, 1,
                                     generation++, restore, place, false, std::nullopt, std::nullopt);
  };

  // Stays usable during the trip to town, because the starting dungeon is hidden and not
  // destroyed.
  NormalizedMapDoorSet* doors = DoorSetOf(*loader->CurrentGenerator());
  ASSERT_NE(doors, nullptr);
  // Two doors are needed: door 1 is moved, and door 0 is left alone to show that a restore does
  // not open others.
  ASSERT_GT(doors->DoorCount(), 1);
  doors->SetDoorOpen(1, true);
  load(Town, false, true);
  // The door moved while the map was away; coming back puts it as it was left.
  doors->SetDoorOpen(1, false);
  // Restores without placing the player. Leaving had stored door 1 as open, so that must win over
  // the closing done while the map was away.
  load(StartingDungeon, true, false);
  EXPECT_TRUE(doors->IsDoorOpen(1));
  EXPECT_FALSE(doors->IsDoorOpen(0));
  EXPECT_TRUE(world.RequireCurrent().DoorOpenById.at(doors->Doors()[1].DoorId));
  // The doors' states are kept for the rest of the game, apart from the passing blocks of the loads.
  if (LastingRecords::Enabled()) {
    for (const std::string_view map_id : {StartingDungeon, Town}) {
      const VuldoPersistentMapStateV01& kept = world.Maps.at(std::string(map_id));
      ASSERT_FALSE(kept.DoorOpenById.empty()) << map_id;
      // Looks up the address of the id's characters, so it is the storage of the text that must be
      // lasting, not merely its value.
      for (const auto& [id, open] : kept.DoorOpenById) EXPECT_TRUE(LastingRecords::Holds(id.data())) << id;
    }
  }

  // One entry for each round trip, taken after the frames that free the maps left behind.
  std::vector<engine::SceneStats> after;
  std::vector<std::size_t> textures;
  for (int trip = 0; trip < 4; ++trip) {
    load(Town, true, false);
    load(StartingDungeon, true, false);
    // The maps left are freed over the frames after, at least an eighth of what waits each frame: the same
    // number of frames each trip, enough for all of it.
    for (int frame = 0; frame < 60; ++frame) {
      clock.Advance(std::chrono::milliseconds(33));
      scene.RunFrame();
    }
    // Counts read while something still waits to be freed would differ for that reason alone, so
    // the test stops here.
    ASSERT_FALSE(scene.FreeingPending());
    after.push_back(scene.Stats());
    textures.push_back(engine::LiveTextures().Textures);
  }
  for (std::size_t trip = 0; trip < after.size(); ++trip) {
    // The first trip is the baseline, so what stays for good after the first visits is not taken
    // for growth; a leak on each trip would raise the later counts.
    EXPECT_EQ(after[trip].Nodes, after.front().Nodes);
    EXPECT_EQ(after[trip].Meshes, after.front().Meshes);
    EXPECT_EQ(after[trip].Colliders, after.front().Colliders);
    EXPECT_EQ(textures[trip], textures.front());
  }
  std::cerr << "after each round trip: " << after.front().Nodes << " nodes, " << after.front().Meshes
            << " meshes, " << after.front().Colliders << " colliders, " << textures.front()
            << " live textures\n";
}

// Every object of the current map, in the order of its tree: its name, its pose, whether it is on, what it
// is made of (its cells' walls and floors, its actors, its lamps) and what it draws.
std::vector<std::string> CurrentMapObjects(const VuldoProductionMapLoaderV01& loader) {
  std::vector<std::string> objects;
  // The lambda is handed to itself as an argument, since it has no name to call itself by.
  const auto walk = [&](const auto& self, const engine::Node& node, const std::string& path) -> void {
    const engine::Vec3 at = node.LocalPosition();
    const engine::Quat turn = node.LocalRotation();
    const engine::Vec3 scale = node.LocalScale();
    std::string line =
        fmt::format("{}/{} {} {} {} {} {} {} {} {} {} {}", path, node.Name(), node.ActiveSelf(), at.x, at.y,
                    at.z, turn.w, turn.x, turn.y, turn.z, scale.x, scale.z);
    for (const auto& component : node.Components()) {
      // The text of a type name depends on the compiler, which does no harm because the lists are
      // compared within one run.
      line += std::string(" ") + typeid(*component).name();
      if (const auto* renderer = dynamic_cast<const engine::Renderer*>(component.get())) {
        const engine::Mesh* mesh = renderer->GetMesh().get();
        const engine::Material* material = renderer->GetMaterial().get();
        // Writes the number of vertices and the material's name, not addresses, so that two
        // separate builds of the same map give equal lines. A missing mesh counts as 0 and a
        // missing material as no name.
        line += fmt::format(" {} {}", mesh != nullptr ? mesh->Positions().size() : 0,
                            material != nullptr ? material->Name() : "");
      }
    }
    // A node goes in before its children, and siblings follow in their own order, so a change of
    // order shows up as a difference as well.
    objects.push_back(std::move(line));
    for (const engine::Node* child = node.FirstChild(); child != nullptr; child = child->NextSibling())
      self(self, *child, path + "/" + node.Name());
  };
  walk(walk, *loader.CurrentGenerator()->GeneratedRoot(), "");
  const VuldoPopulationCompilerRuntimeV01* population = loader.CurrentPopulationCompiler();
  // The population has a root of its own, which is walked after the map's; without a population
  // the list ends with the map.
  if (population != nullptr && population->GeneratedRoot.Get() != nullptr)
    walk(walk, *population->GeneratedRoot.Get(), "");
  return objects;
}

constexpr std::string_view HomeTown = "VULDO-MAP-LOCATION-P00-S14";
// The id carries the home town's P00-S14, so this is the interior whose street is built ahead.
constexpr std::string_view Temple = "VULDO-MAP-INTERIOR-P00-S14-L000-X038-Y034";

// The street outside a building, built ahead while the player is inside, is the street that a fresh load
// builds, and the load through the door commits it without building another; a street still being built is
// finished by the load. The package that it names is the one that the commit binds, so that what was made
// from it ahead (the navigation grid) is taken. A street built ahead outlives loads of other maps and is
// released by a load of its own map that asks for something else.
TEST_F(SampleLoaderTest, TheStreetBuiltAheadIsTheStreetThatAFreshLoadBuilds) {
  VuldoDirectBootstrapRunV01 run = loader->PrepareDirectBootstrapIncrementally();
  while (run.Step()) {
  }
  VuldoWorldRuntimeStateV01 world;
  loader->AdoptBootstrap(world, 1, 1, 1, false, true, true, std::nullopt, std::nullopt);
  std::int64_t generation = 2;
  // A map is restored from its saved state as soon as the world holds one. The home town is thus
  // new on its first load and restored on the later ones, and the object lists must still be
  // equal.
  const auto load = [&](std::string_view map_id, bool complete) {
    return loader->LoadRegisteredMap(world, map_id, std::nullopt, std::nullopt, std::nullopt, 1, 1,
                                     generation++, world.Maps.contains(std::string(map_id)), true, complete,
                                     std::nullopt, std::nullopt);
  };
  load(HomeTown, true);
  const std::vector<std::string> fresh = CurrentMapObjects(*loader);
  const std::string level = loader->CurrentLevelId();
  // Makes sure that the comparisons below are about a full town, not two nearly empty lists.
  ASSERT_GT(fresh.size(), 10000u);
  VuldoMapPreparerV01& preparer = loader->Preparer();
  // The callback is asked during a step whether to go on. This one keeps the step working, while
  // the one that returns false below ends it after the least amount of work.
  const auto always = [] { return true; };
  engine::SceneDrawing& drawing = scene.System<engine::SceneDrawing>();

  // The first pass commits a street that is complete, the second leaves nearly all of it for the
  // load to finish; both must give the same town.
  for (const bool built : {true, false}) {
    SCOPED_TRACE(built ? "built to its end" : "one step in");
    load(Temple, true);
    preparer.PrepareAhead(HomeTown, level, world, 16);
    EXPECT_EQ(preparer.AheadMapId(), HomeTown);
    // Held across the commit so that it can be compared by pointer below: the bound package must
    // be this very object, not an equal copy.
    const std::shared_ptr<const VuldoNormalizedMapPackage> package = preparer.AheadPackage();
    ASSERT_NE(package, nullptr);
    if (built) {
      while (!preparer.AheadFinished()) preparer.StepAhead(always);
      // Once built, the drawing takes the street's renderers ahead, unseen.
      while (preparer.StepAhead(always)) {
      }
      EXPECT_GT(drawing.AheadCount(), 10000u);
    } else {
      EXPECT_TRUE(preparer.StepAhead([] { return false; }));
      // Renderers are taken ahead once the street is built, so one step in there are none.
      EXPECT_EQ(drawing.AheadCount(), 0u);
    }
    EXPECT_EQ(preparer.AheadFinished(), built);
    // Counts the temple and the street together. In the finished case the load adds no street and
    // removes the temple, so the count must fall; in the other case the load still adds nodes, and
    // no comparison is made.
    const std::size_t nodes = scene.Stats().Nodes;
    const VuldoProductionMapLoadResultPrismV01 street = load(HomeTown, true);
    EXPECT_EQ(street.Result, "PASS");
    // The commit shows them, and the drawing takes them over at the next draw.
    EXPECT_GT(drawing.ArrivingCount(), 10000u);
    EXPECT_GT(drawing.ChunkCount(), 0u);
    EXPECT_EQ(drawing.AheadCount(), 0u);
    // The commit takes the street over, so the preparer must no longer name it or hold its
    // package.
    EXPECT_TRUE(preparer.AheadMapId().empty());
    EXPECT_EQ(preparer.AheadPackage(), nullptr);
    EXPECT_EQ(loader->CurrentGenerator()->LoadedPackage(), package);
    // The interior went, and no second town came.
    if (built) {
      EXPECT_LT(scene.Stats().Nodes, nodes);
    }
    EXPECT_EQ(CurrentMapObjects(*loader), fresh);
  }

  load(Temple, true);
  preparer.PrepareAhead(HomeTown, level, world, 16);
  while (!preparer.AheadFinished()) preparer.StepAhead(always);
  while (preparer.StepAhead(always)) {
  }
  load(StartingDungeon, true);
  // Loading an unrelated map leaves the street and its unseen renderers in place, ready for a
  // later return.
  EXPECT_EQ(preparer.AheadMapId(), HomeTown);
  EXPECT_GT(drawing.AheadCount(), 10000u);
  // The town without the full checks of its bindings is another load: the street is let go and built anew.
  const VuldoProductionMapLoadResultPrismV01 partial = load(HomeTown, false);
  EXPECT_TRUE(preparer.AheadMapId().empty());
  EXPECT_EQ(drawing.AheadCount(), 0u);
  // The expected number is asked of the validator for partial checks, which shows that the load
  // really ran without the full set.
  EXPECT_EQ(partial.RequiredPhaseCount, VuldoMapBindingValidatorV01::RequiredPhaseCount(false));
  // Fewer checks must not change what is built: the list equals the one from the first full load.
  EXPECT_EQ(CurrentMapObjects(*loader), fresh);
}

}  // namespace
}  // namespace vuldo::testing
