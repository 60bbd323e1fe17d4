#include "gameplay/actors/encounters.h"

#include <functional>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "population/encounter_fixture.h"
#include "rules/combat/enemy_ai.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/population_fixture.h"
#include "scene/actors/population_objects.h"
#include "scene/actors/population_runtime.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

// The camera stands at the player's point; what it sees is decided by `Visible` on the world position.
class TestView final : public PlayerView {
 public:
  VuldoPoint2 Player{64, 64};
  std::function<bool(engine::Vec3)> Visible = [](engine::Vec3) { return true; };

  VuldoPoint2 PlayerPoint() const override { return Player; }
  std::int32_t CameraHeading() const override { return 0; }
  std::optional<engine::Ray> EyeRay() const override {
    return engine::Ray{{Player.X / 128.0f, 0.4f, Player.Y / 128.0f}, engine::kForward};
  }
  bool InView(engine::Vec3 world) const override { return Visible(world); }
  bool ClearLine(engine::Vec3) const override { return true; }
  std::optional<engine::RayHit> AimRay(float, bool) const override { return std::nullopt; }
  std::optional<engine::RayHit> AimSphere(float, float, bool) const override { return std::nullopt; }
  bool IsPlayer(const engine::Collider&) const override { return false; }
  bool WalkingOn() const override { return false; }
};

VuldoActorInstance Rat(std::string id) {
  VuldoActorInstance rat;
  rat.StableInstanceId = std::move(id);
  rat.MapId = "crypt";
  rat.SourceRecordId = "RAT.DFA#flat:3";
  rat.ActorTemplateId = "VULDO-ACTOR-RAT-V01";
  rat.PresentationSourceAssetId = "RAT.DFA";
  rat.Cell = {3, 3};
  rat.SubcellPosition = {0.5f, 0.5f};
  rat.HostilityFaction = "HOSTILE_CREATURE";
  rat.ActivationState = "ACTIVE_HOSTILE";
  return rat;
}

class EncountersTest : public SceneTest {
 protected:
  EncountersTest() {
    package->Identity.MapFamily = "FIXED_STARTING_DUNGEON";
    map.Package = package;
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
  }

  // A hostile rat whose rules position is `distance` units east of the player.
  VuldoPopulationActorRuntime& Rat(std::string id, std::int32_t distance, bool found_player = false) {
    VuldoPopulationObjectFactoryV01 factory(catalog, root, true);
    VuldoPopulationActorRuntime& actor = factory.CreateActor(testing::Rat(id), root);
    actor.FoundationState()->Position = {view.Player.X + distance, view.Player.Y};
    actor.FoundationState()->TargetAcquired = found_player;
    map.Actors.emplace_back(actor);
    return actor;
  }
  void SortRoster() {
    std::sort(map.Actors.begin(), map.Actors.end(),
              [](const auto& a, const auto& b) { return a->StableInstanceId() < b->StableInstanceId(); });
  }
  bool Waiting(const VuldoPopulationActorRuntime& actor) const { return !actor.GetNode().ActiveSelf(); }
  // A square level of `size` cells, open where `open` says (everywhere without it) and solid elsewhere, with
  // the player in (5, 5).
  void OpenLevel(std::int32_t size, const std::function<bool(std::int32_t, std::int32_t)>& open = {});

  engine::Node& root = scene.CreateNode("GENERATED_MAP");
  std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog = CryptCatalog();
  std::shared_ptr<VuldoNormalizedMapPackage> package = std::make_shared<VuldoNormalizedMapPackage>();
  Session session;
  BoundMap map;
  Navigation navigation;
  TestView view;
  VuldoPersistentMapStateV01 persistent;
  MapStateStore store{session};
  Encounters encounters{session, map, navigation, view, store, {}};
};

TEST_F(EncountersTest, AdmitsOnlyCreaturesInRangeAndInView) {
  std::vector<VuldoPopulationActorRuntime*> near;
  for (int i = 0; i < 7; ++i) near.push_back(&Rat("crypt:L000:rat" + std::to_string(i), 100 + i));
  VuldoPopulationActorRuntime& far = Rat("crypt:L000:far", 900);
  encounters.RefreshDungeonCreatureSlots(view.Player);
  EXPECT_EQ(encounters.HeldSlotCount(), 7);
  for (auto* actor : near) EXPECT_FALSE(Waiting(*actor));
  // A slot is free, but 900 is out of range.
  EXPECT_TRUE(Waiting(far));

  far.FoundationState()->Position.X = view.Player.X + 799;
  encounters.RefreshDungeonCreatureSlots(view.Player);
  EXPECT_EQ(encounters.HeldSlotCount(), 8);
  EXPECT_FALSE(Waiting(far));
}

TEST_F(EncountersTest, PrefersCreaturesThatFoundThePlayerThenTheNearestThenTheLowerId) {
  // Seven near ones take seven slots; three compete for the eighth.
  for (int i = 0; i < 7; ++i) Rat("crypt:L000:a" + std::to_string(i), 10);
  struct Case {
    std::vector<std::tuple<std::string, std::int32_t, bool>> rivals;
    std::string admitted;
  };
  const Case cases[] = {
      {{{"crypt:L000:x", 300, false}, {"crypt:L000:y", 700, true}, {"crypt:L000:z", 200, false}},
       "crypt:L000:y"},
      {{{"crypt:L000:x", 300, false}, {"crypt:L000:y", 700, false}, {"crypt:L000:z", 200, false}},
       "crypt:L000:z"},
      {{{"crypt:L000:z", 300, false}, {"crypt:L000:Y", 300, false}, {"crypt:L000:x", 300, false}},
       "crypt:L000:Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.admitted);
    std::vector<VuldoPopulationActorRuntime*> rivals;
    ActorRoster base(map.Actors.begin(), map.Actors.begin() + 7);
    map.Actors = base;
    for (const auto& [id, distance, found] : c.rivals) rivals.push_back(&Rat(id, distance, found));
    SortRoster();
    Encounters fresh{session, map, navigation, view, store, {}};
    fresh.RefreshDungeonCreatureSlots(view.Player);
    EXPECT_EQ(fresh.HeldSlotCount(), 8);
    for (auto* rival : rivals) EXPECT_EQ(fresh.HoldsSlot(*rival), rival->StableInstanceId() == c.admitted);
    for (auto* rival : rivals) scene.Destroy(rival->GetNode());
  }
}

TEST_F(EncountersTest, NeedsAClearLineThatOtherCreaturesDoNotBlock) {
  VuldoPopulationActorRuntime& rat = Rat("crypt:L000:rat", 100);
  // The eye stands over cell (0, 0) and the rat's sprite over cell (3, 3); a pillar at (2, 2) is between.
  engine::Node& pillar = scene.CreateNode("pillar");
  pillar.SetPosition({2.0f, 0.5f, 2.0f});
  pillar.AddComponent<engine::BoxCollider>().SetSize({0.6f, 2.0f, 0.6f});
  encounters.RefreshDungeonCreatureSlots(view.Player);
  EXPECT_TRUE(Waiting(rat));
  scene.Destroy(pillar);
  // Another creature in the way is passed over.
  VuldoPopulationObjectFactoryV01 factory(catalog, root, true);
  VuldoActorInstance between = testing::Rat("crypt:L000:between");
  between.Cell = {2, 2};
  VuldoPopulationActorRuntime& other = factory.CreateActor(between, root);
  other.FoundationState()->HostileBehavior = false;
  encounters.RefreshDungeonCreatureSlots(view.Player);
  EXPECT_FALSE(Waiting(rat));
}

TEST_F(EncountersTest, KeepsAHeldSlotOutOfViewButNotOutOfRange) {
  VuldoPopulationActorRuntime& held = Rat("crypt:L000:held", 100);
  encounters.RefreshDungeonCreatureSlots(view.Player);
  ASSERT_TRUE(encounters.HoldsSlot(held));
  view.Visible = [](engine::Vec3) { return false; };
  encounters.RefreshDungeonCreatureSlots(view.Player);
  EXPECT_TRUE(encounters.HoldsSlot(held));
  held.FoundationState()->Position.X = view.Player.X + 800;
  encounters.RefreshDungeonCreatureSlots(view.Player);
  EXPECT_FALSE(encounters.HoldsSlot(held));
  EXPECT_TRUE(Waiting(held));
  // Out of view a creature that has found the player is still admitted.
  held.FoundationState()->Position.X = view.Player.X + 100;
  encounters.RefreshDungeonCreatureSlots(view.Player);
  EXPECT_TRUE(Waiting(held));
  held.FoundationState()->TargetAcquired = true;
  encounters.RefreshDungeonCreatureSlots(view.Player);
  EXPECT_FALSE(Waiting(held));
  // A dead one loses its slot.
  held.ApplyDeath();
  encounters.RefreshDungeonCreatureSlots(view.Player);
  EXPECT_EQ(encounters.HeldSlotCount(), 0);
}

TEST_F(EncountersTest, UsesSlotsOnlyInDungeons) {
  struct Case {
    std::string family;
    bool slots;
  };
  const Case cases[] = {{"FIXED_STARTING_DUNGEON", true},
                        {"FIXED_STORY_DUNGEON", true},
                        {"RANDOM_DUNGEON_INSTANCE", true},
                        {"SETTLEMENT_CITY", false},
                        {"WILDERNESS_WINDOW", false}};
  for (const Case& c : cases) {
    package->Identity.MapFamily = c.family;
    EXPECT_EQ(encounters.UsesDungeonCreatureSlots(), c.slots) << c.family;
  }
  map.Package = nullptr;
  EXPECT_FALSE(encounters.UsesDungeonCreatureSlots());
  // Without a population nothing counts outside a dungeon, however many creatures stand there.
  Rat("crypt:L000:rat", 10);
  EXPECT_EQ(encounters.EncounterActorSlotsInUse(), 0);
}

TEST_F(EncountersTest, CommitsTheEncounterGeneratorIntoBothStates) {
  EXPECT_VULDO_ERROR(encounters.CommitSourceEncounterRng({5, 1}, "X"), ErrorKind::InvalidOperation,
                     "RAND_ENCOUNTER_PERSISTENT_MAP_STATE_REQUIRED");
  map.Persistent = &persistent;
  session.State->RngState = 5;
  session.State->RngConsumptionCount = 1;
  struct Case {
    std::uint32_t state;
    std::uint64_t count;
    std::int64_t mutations;
  };
  // Unchanged, a further draw of the same state, then a new state.
  const Case cases[] = {{5, 1, 0}, {5, 2, 1}, {9, 3, 2}, {9, 3, 2}};
  for (const Case& c : cases) {
    encounters.CommitSourceEncounterRng({c.state, c.count}, "SOURCE ENCOUNTER DISPATCH — REJECTED");
    EXPECT_EQ(session.State->RngState, c.state);
    EXPECT_EQ(session.State->RngConsumptionCount, c.count);
    EXPECT_EQ(persistent.RngState, c.state);
    EXPECT_EQ(persistent.RngConsumptionCount, c.count);
    EXPECT_EQ(session.Rng.State, c.state);
    EXPECT_EQ(session.Rng.ConsumptionCount, c.count);
    EXPECT_EQ(persistent.MutationSequence, c.mutations);
  }
  EXPECT_EQ(session.Status, "SOURCE ENCOUNTER DISPATCH — REJECTED");
}

TEST_F(EncountersTest, DispatchesOnlyWithAWholeRuntimeAndKeepsTheStreamOnARefusal) {
  EXPECT_FALSE(encounters.CanDispatchSourceEncounter());
  EXPECT_VULDO_ERROR(
      encounters.DispatchSourceEncounter(VuldoRandEncounterCallbackKindV01::Minute, 600, false),
      ErrorKind::InvalidOperation, "RAND_ENCOUNTER_ACTIVE_PRODUCT_RUNTIME_REQUIRED");
  EXPECT_VULDO_ERROR(encounters.SpawnSourceEncounter(0, false), ErrorKind::InvalidOperation,
                     "RAND_ENCOUNTER_ACTIVE_PRODUCT_RUNTIME_REQUIRED");
  auto& population = scene.CreateNode("population").AddComponent<VuldoPopulationCompilerRuntimeV01>();
  map.Population = engine::Handle<VuldoPopulationCompilerRuntimeV01>(population);
  EXPECT_FALSE(encounters.CanDispatchSourceEncounter());
  population.AssetCatalog = catalog;
  EXPECT_FALSE(encounters.CanDispatchSourceEncounter());
  map.Persistent = &persistent;
  ASSERT_TRUE(encounters.CanDispatchSourceEncounter());

  // A fixed dungeon whose package says mode 3 rolls with the fixed dungeon's mode 2.
  package->Identity.EncounterEnvironmentProfile =
      VuldoNormalizedEncounterEnvironmentProfilesV01::DungeonMode3();
  session.State->RngState = 77;
  session.State->RngConsumptionCount = 4;
  // Frozen outside a rest, the clearance gate refuses: no draw, no change, the refusal in the status.
  session.SimulationFrozen = true;
  const auto refused =
      encounters.DispatchSourceEncounter(VuldoRandEncounterCallbackKindV01::Minute, 600, false);
  EXPECT_FALSE(refused.Dispatch.ChanceRolled);
  EXPECT_FALSE(refused.Spawn);
  EXPECT_EQ(refused.Dispatch.EnvironmentMode, 2);
  EXPECT_EQ(session.State->RngState, 77u);
  EXPECT_EQ(session.State->RngConsumptionCount, 4u);
  EXPECT_EQ(persistent.MutationSequence, 0);
  EXPECT_EQ(session.Status, "SOURCE ENCOUNTER DISPATCH — " + refused.Dispatch.Disposition);
  EXPECT_EQ(encounters.LastSourceEncounterDispatch(), refused);
}

// A registry of rat rows only: every row is a creature row of 1 + r mod 4 rats.
std::shared_ptr<const VuldoSourceEncounterRegistryV02> RatRegistry() {
  std::vector<std::uint8_t> file;
  for (int t = 0; t < 14; ++t)
    for (int r = 0; r < 85; ++r) file.push_back(static_cast<std::uint8_t>((r + t) % 25));
  for (int r = 0; r < 85; ++r) {
    file.push_back(static_cast<std::uint8_t>(1 + r % 4));
    file.push_back(static_cast<std::uint8_t>(1 + r % 23));
    file.push_back(0);
  }
  auto registry = RegistryOf(VuldoRandEncounterAuthorityV01::Parse(file, DigestsOf(file)));
  for (auto& record : registry.Records) {
    record.SelectorKind = "CREATURE_CLASS";
    record.ResolvedSelectorId = "VULDO-ACTOR-RAT-V01";
  }
  return std::make_shared<const VuldoSourceEncounterRegistryV02>(std::move(registry));
}

// A level of `size` x `size` cells with the player in the middle of cell (5, 5), steps between its open
// neighbours, and a population of the rat registry to spawn into.
void EncountersTest::OpenLevel(std::int32_t size,
                               const std::function<bool(std::int32_t, std::int32_t)>& open) {
  const auto walkable = [&](std::int32_t x, std::int32_t y) { return !open || open(x, y); };
  VuldoNormalizedLevel level;
  level.LevelId = "crypt:L000";
  package->Levels.push_back(level);
  const auto id = [](std::int32_t x, std::int32_t y) {
    return fmt::format("crypt:L000:cell:{:02}:{:02}", x, y);
  };
  for (std::int32_t y = 0; y < size; ++y)
    for (std::int32_t x = 0; x < size; ++x) {
      VuldoNormalizedCell cell;
      cell.CellId = id(x, y);
      cell.LevelId = "crypt:L000";
      cell.X = x;
      cell.Y = y;
      cell.WalkableWithoutDoors = walkable(x, y);
      cell.Solid = !walkable(x, y);
      package->TileGrid.push_back(cell);
      for (const auto& [to_x, to_y] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
        if (to_x >= size || to_y >= size || !walkable(x, y) || !walkable(to_x, to_y)) continue;
        VuldoNormalizedTopologyEdge edge;
        edge.LevelId = "crypt:L000";
        edge.FromCellId = id(x, y);
        edge.ToCellId = id(to_x, to_y);
        edge.TraversalState = "OPEN";
        package->TopologyGraph.Edges.push_back(edge);
      }
    }
  map.MapId = "crypt";
  map.LevelId = "crypt:L000";
  map.Persistent = &persistent;
  navigation.Bind(package.get(), "crypt:L000", &persistent, {});
  view.Player = {5 * 128 + 64, 5 * 128 + 64};
  auto& population = root.AddComponent<VuldoPopulationCompilerRuntimeV01>();
  catalog->LazyEncounterRegistryResolver = RatRegistry;
  population.AssetCatalog = catalog;
  population.GeneratedRoot = engine::Handle<engine::Node>(root);
  population.CoordinateMapRoot = engine::Handle<engine::Node>(root);
  population.GeneratedMapId = "crypt";
  population.GeneratedLevelId = "crypt:L000";
  map.Population = engine::Handle<VuldoPopulationCompilerRuntimeV01>(population);
  map.PopulationRoot = engine::Handle<engine::Node>(root);
}

TEST_F(EncountersTest, SpawnsAnEncounterIntoTheMapAndItsPersistentState) {
  OpenLevel(12);
  int refreshes = 0;
  Encounters spawner{session,
                     map,
                     navigation,
                     view,
                     store,
                     {[&] {
                        ++refreshes;
                        map.RefreshActors();
                      },
                      {},
                      {}}};
  session.State->RngState = 12345;
  persistent.NextEncounterEventSequence = 41;

  // Seven slots held: only one rat of the row comes.
  for (int i = 0; i < 7; ++i) Rat("crypt:L000:held" + std::to_string(i), 10 + i, true);
  SortRoster();
  const auto result = spawner.SpawnSourceEncounter(3, false);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(result.EncounterEventSequence, 41);
  EXPECT_EQ(persistent.NextEncounterEventSequence, 42);
  ASSERT_EQ(result.Materialization.Actors.size(), 1u);
  ASSERT_EQ(result.Placement.Placements.size(), 1u);
  const std::string id = result.Materialization.Actors[0].StableInstanceId;
  EXPECT_NE(id.find("source-event-0000000041"), std::string::npos) << id;
  EXPECT_TRUE(persistent.DynamicActorBlueprintById.contains(id));
  EXPECT_TRUE(persistent.ActorStateById.contains(id));
  EXPECT_TRUE(persistent.ContainerStateById.contains(id + ":corpse"));
  ASSERT_EQ(session.State->Actors.size(), 1u);
  EXPECT_EQ(session.State->Actors[0]->StableInstanceId, id);
  EXPECT_NE(session.State->ItemRuntime.FindContainer(id + ":corpse"), nullptr);
  EXPECT_EQ(session.State->RngState, result.RngPoststate);
  EXPECT_EQ(session.State->RngConsumptionCount, result.RngConsumptionCount);
  EXPECT_GT(result.RngConsumptionCount, 0u);
  EXPECT_EQ(persistent.RngState, result.RngPoststate);
  EXPECT_EQ(session.Status, "SOURCE ENCOUNTER MATERIALIZED — 1 ACTOR(S)");
  // The new rat stands in the placed cell, and the dynamic actor count sees it alive.
  EXPECT_EQ(spawner.LiveDynamicEncounterActorCount(), 1);

  // Now every slot is held.
  EXPECT_VULDO_ERROR(spawner.SpawnSourceEncounter(3, false), ErrorKind::InvalidOperation,
                     "RAND_ENCOUNTER_DYNAMIC_ACTOR_SLOTS_FULL");

  // Off the classic coordinates nothing is made and the generator stays.
  package->Identity.MapFamily = "SETTLEMENT_TOWN";
  const std::uint32_t before = session.State->RngState;
  view.Player = {-5, 10};
  EXPECT_VULDO_ERROR(spawner.SpawnSourceEncounter(3, false), ErrorKind::InvalidOperation,
                     "RAND_ENCOUNTER_PLAYER_POSITION_OUTSIDE_SOURCE_DOMAIN");
  EXPECT_EQ(session.State->RngState, before);
  EXPECT_EQ(persistent.NextEncounterEventSequence, 42);
}

TEST_F(EncountersTest, KeepsAnEncounterThatBreaksARestOutOfReach) {
  // A random dungeon rolls on every minute in play and on the hour while the player rests. The classic
  // placement, within four cells of the player, brings some rats of play into the next cells, within a
  // blow's reach; those that break a rest all stand three cells off or more.
  package->Identity.MapFamily = "RANDOM_DUNGEON_INSTANCE";
  package->Identity.EncounterEnvironmentProfile =
      VuldoNormalizedEncounterEnvironmentProfilesV01::DungeonMode3();
  OpenLevel(12);
  Encounters spawner{session, map, navigation, view, store, {[&] { map.RefreshActors(); }, {}, {}}};
  for (const bool resting : {false, true}) {
    SCOPED_TRACE(::testing::Message() << "resting: " << resting);
    std::int32_t nearest = std::numeric_limits<std::int32_t>::max();
    std::int32_t placed = 0;
    for (std::uint32_t seed = 1; seed < 20000 && placed < 40; seed += 2) {
      session.State->RngState = seed;
      const auto result = spawner.DispatchSourceEncounter(
          resting ? VuldoRandEncounterCallbackKindV01::Hour : VuldoRandEncounterCallbackKindV01::Minute, 600,
          resting);
      if (!result.Spawn) continue;
      for (const VuldoRandEncounterPlacementV01& placement : result.Spawn->Placement.Placements) {
        nearest = std::min(nearest, VuldoOriginalAiMath::ApproximateDistance(
                                        view.Player, {placement.StoredX, placement.StoredY}));
        ++placed;
      }
      // The rats are slain, so that the next encounter finds every cell and slot free again.
      for (const VuldoActorRuntimeStatePtr& actor : session.State->Actors) actor->State = VuldoAiState::Dead;
    }
    EXPECT_GE(placed, 40);
    if (resting)
      EXPECT_GE(nearest, Encounters::RestWakeDistance);
    else
      EXPECT_LT(nearest, VuldoDeterministicEnemyAiV01::AttackRange);
  }
}

TEST_F(EncountersTest, KeepsEveryEncounterOnThePlayersSideOfAWall) {
  // A wall three cells east of the player, and open ground beyond it that no walk from the player reaches,
  // as a city's inside lies beyond its wall in the wilderness round it. The creatures of play and of a rest
  // all come from the player's side.
  package->Identity.MapFamily = "RANDOM_DUNGEON_INSTANCE";
  package->Identity.EncounterEnvironmentProfile =
      VuldoNormalizedEncounterEnvironmentProfilesV01::DungeonMode3();
  OpenLevel(12, [](std::int32_t x, std::int32_t) { return x != 8; });
  Encounters spawner{session, map, navigation, view, store, {[&] { map.RefreshActors(); }, {}, {}}};
  for (const bool resting : {false, true}) {
    SCOPED_TRACE(::testing::Message() << "resting: " << resting);
    std::int32_t placed = 0;
    std::int32_t beyond = 0;
    for (std::uint32_t seed = 1; seed < 20000 && placed < 60; seed += 2) {
      session.State->RngState = seed;
      const auto result = spawner.DispatchSourceEncounter(
          resting ? VuldoRandEncounterCallbackKindV01::Hour : VuldoRandEncounterCallbackKindV01::Minute, 600,
          resting);
      if (!result.Spawn) continue;
      for (const VuldoRandEncounterPlacementV01& placement : result.Spawn->Placement.Placements) {
        EXPECT_NE(placement.CellX, 8);
        if (placement.CellX > 8) ++beyond;
        ++placed;
      }
      for (const VuldoActorRuntimeStatePtr& actor : session.State->Actors) actor->State = VuldoAiState::Dead;
    }
    EXPECT_GE(placed, 60);
    EXPECT_EQ(beyond, 0);
  }
}

TEST_F(EncountersTest, KeepsAnEncounterThatBreaksARestNearEnoughToCome) {
  // A passage runs east from the player, and a rat stands four cells along it, where the nearest search
  // would put a rest's creature. The wider searches reach far along the passage; a creature placed there
  // would give up on the player at once.
  package->Identity.MapFamily = "RANDOM_DUNGEON_INSTANCE";
  OpenLevel(48, [](std::int32_t x, std::int32_t y) { return y == 5 && x >= 5; });
  Rat("crypt:L000:blocker", Encounters::RestWakeDistance);
  Encounters spawner{session, map, navigation, view, store, {[&] { map.RefreshActors(); }, {}, {}}};
  std::int32_t placed = 0;
  for (std::uint32_t seed = 1; seed < 4000 && placed < 8; ++seed) {
    VuldoRandEncounterRngV01 rng{seed, 0};
    try {
      const auto result = spawner.SpawnSourceEncounter(3, false, rng, true);
      for (const VuldoRandEncounterPlacementV01& placement : result.Placement.Placements) {
        const std::int32_t distance =
            VuldoOriginalAiMath::ApproximateDistance(view.Player, {placement.StoredX, placement.StoredY});
        EXPECT_GE(distance, Encounters::RestWakeDistance);
        EXPECT_LE(distance, VuldoDeterministicEnemyAiV01::DisengageDistance);
        ++placed;
      }
    } catch (const Error& error) {
      ASSERT_TRUE(error.Message().starts_with("RAND_ENCOUNTER_PLACEMENT_EXHAUSTED_FAIL_CLOSED"))
          << error.Message();
    }
    for (const VuldoActorRuntimeStatePtr& actor : session.State->Actors)
      if (actor->StableInstanceId != "crypt:L000:blocker") actor->State = VuldoAiState::Dead;
  }
  EXPECT_GE(placed, 8);
}

TEST_F(EncountersTest, KeepsTheChanceRollDrawnWhenNoCellTakesTheEncounter) {
  // A random dungeon rolls on every minute; its 4 x 4 level of solid rock has no place for what it asks for.
  package->Identity.MapFamily = "RANDOM_DUNGEON_INSTANCE";
  VuldoNormalizedLevel level;
  level.LevelId = "crypt:L000";
  package->Levels.push_back(level);
  for (std::int32_t y = 0; y < 4; ++y)
    for (std::int32_t x = 0; x < 4; ++x) {
      VuldoNormalizedCell cell;
      cell.CellId = fmt::format("crypt:L000:cell:{:02}:{:02}", x, y);
      cell.LevelId = "crypt:L000";
      cell.X = x;
      cell.Y = y;
      package->TileGrid.push_back(cell);
    }
  package->Identity.EncounterEnvironmentProfile =
      VuldoNormalizedEncounterEnvironmentProfilesV01::DungeonMode3();
  map.MapId = "crypt";
  map.LevelId = "crypt:L000";
  map.Persistent = &persistent;
  navigation.Bind(package.get(), "crypt:L000", &persistent, {});
  view.Player = {2 * 128 + 64, 2 * 128 + 64};
  auto& population = root.AddComponent<VuldoPopulationCompilerRuntimeV01>();
  catalog->LazyEncounterRegistryResolver = RatRegistry;
  population.AssetCatalog = catalog;
  map.Population = engine::Handle<VuldoPopulationCompilerRuntimeV01>(population);
  ASSERT_TRUE(encounters.CanDispatchSourceEncounter());

  std::optional<VuldoRandEncounterProductDispatchResultV01> asked;
  for (std::uint32_t seed = 1; seed < 5000 && !asked; ++seed) {
    session.State->RngState = seed;
    session.State->RngConsumptionCount = 10;
    auto result = encounters.DispatchSourceEncounter(VuldoRandEncounterCallbackKindV01::Minute, 600, false);
    if (result.Dispatch.SpawnRequested) asked = std::move(result);
  }
  ASSERT_TRUE(asked) << "no generator state asked for a spawn";
  EXPECT_FALSE(asked->Spawn);
  EXPECT_EQ(population.DynamicActorBlueprints().size(), 0u);
  // The roll is spent: the next callback starts after it, not from the same value.
  EXPECT_NE(asked->Dispatch.RngPoststate, asked->Dispatch.RngPrestate);
  EXPECT_EQ(session.State->RngState, asked->Dispatch.RngPoststate);
  EXPECT_EQ(session.State->RngConsumptionCount, 11u);
  EXPECT_EQ(persistent.RngState, asked->Dispatch.RngPoststate);
}

}  // namespace
}  // namespace vuldo::testing
