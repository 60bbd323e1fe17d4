/*
 * Exercises the life of per-map state in a world record: a commit creates or reuses the state of
 * the map in the plan and makes it current, player capture and terrain edits change the current
 * state, and unloading leaves it stored. Later tests carry that world through a JSON save and
 * rebind it to a new session, and measure where the states are allocated and how large they are.
 * The wilderness tests check that neighbouring windows, which cover partly the same cells, see one
 * another's terrain changes. Order matters throughout, since a commit reads what earlier commits
 * left in the same world.
 */
#include "maps/state/state_runtime.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "base/memory/lasting_records.h"
#include "maps/model/map_ids.h"
#include "maps/state/terrain_mutations.h"
#include "maps/state/wilderness_terrain.h"
#include "support/error_matchers.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vuldo {
namespace {

namespace Runtime = VuldoProductionMapStateRuntimeV01;
namespace Terrain = VuldoTerrainMagicRuntimeV01;
namespace Windows = VuldoWildernessProductRuntimeV01;

// Builds a complete load plan from a map id, so a test changes just the field it is about. The
// level and arrival ids derive from the map id: "M" gives "M:L000" and "M:arrival:WORLD_TRAVEL".
// Two plans for one id carry the same package hash, which lets the second commit reuse the state
// of the first.
VuldoProductionMapLoadPlanV01 Plan(const std::string& map_id) {
  VuldoProductionMapLoadPlanV01 plan;
  plan.MapId = map_id;
  plan.LocationId = "LOC";
  plan.LevelId = map_id + ":L000";
  plan.ArrivalAnchorId = map_id + ":arrival:WORLD_TRAVEL";
  plan.ArrivalPoint = {704, 960};
  plan.PackageSha256 = std::string(64, 'a');
  plan.PackageCompilerId = "COMPILER";
  plan.MapFamily = "FIXED_DUNGEON";
  plan.GameSessionGenerationId = 1;
  plan.WorldGenerationId = 1;
  plan.MapGenerationId = 1;
  plan.PlacePlayerAtArrival = true;
  return plan;
}

TEST(MapStateRuntime, CommitsCapturesAndRecommits) {
  VuldoWorldRuntimeStateV01 world;
  // A first commit creates the state, places the player at the plan's arrival point and counts as
  // the state's first mutation.
  const auto& first = Runtime::Commit(Plan("M"), world);
  EXPECT_EQ(first.PlayerPosition, (VuldoMapPositionV01{704, 960}));
  EXPECT_EQ(first.PlayerFacing, 0);
  EXPECT_EQ(first.MutationSequence, 1);
  EXPECT_TRUE(first.IsLoaded);
  EXPECT_EQ(world.LoadSequence, 1);
  EXPECT_EQ(world.Lifecycle, VuldoProductionMapLifecycleV01::Active);

  // Facing wraps within 0 to 511, so 512 becomes 0. With the position also unchanged there is
  // nothing to record, and the mutation sequence stays at 1.
  Runtime::CapturePlayer(world, {704, 960}, 512);
  EXPECT_EQ(world.RequireCurrent().MutationSequence, 1);
  // Facing -1 wraps to 511. Position and facing both change here, yet one capture adds just one to
  // the sequence.
  Runtime::CapturePlayer(world, {800, 960}, -1);
  EXPECT_EQ(world.RequireCurrent().PlayerFacing, 511);
  EXPECT_EQ(world.RequireCurrent().MutationSequence, 2);

  // Committing N unloads M but keeps its entry in the world, which is what makes the return to M
  // below possible.
  Runtime::Commit(Plan("N"), world);
  EXPECT_FALSE(world.Maps.find("M")->second.IsLoaded);
  auto again = Plan("M");
  // Without placement at arrival the reused state keeps the captured position (800, 960) and
  // facing 511, while the map generation still comes from the new plan.
  again.PlacePlayerAtArrival = false;
  again.MapGenerationId = 5;
  const auto& reused = Runtime::Commit(again, world);
  EXPECT_EQ(reused.PlayerPosition, (VuldoMapPositionV01{800, 960}));
  EXPECT_EQ(reused.PlayerFacing, 511);
  EXPECT_EQ(reused.MapGenerationId, 5);
  // The load sequence counts commits, not distinct maps: M, N and M again make 3.
  EXPECT_EQ(world.LoadSequence, 3);
  // At most one state may be marked as loaded, so the flags of M and N must add up to 1.
  int loaded = 0;
  for (const auto& [id, state] : world.Maps) loaded += state.IsLoaded;
  EXPECT_EQ(loaded, 1);
  // Asking for placement overrides the stored position even when the state already exists.
  again.PlacePlayerAtArrival = true;
  EXPECT_EQ(Runtime::Commit(again, world).PlayerPosition, (VuldoMapPositionV01{704, 960}));

  // The package hash is part of a state's identity. The same map id with another hash is refused,
  // since the stored changes were made against a different package.
  auto other_package = Plan("M");
  other_package.PackageSha256 = std::string(64, 'b');
  EXPECT_VULDO_ERROR(Runtime::Commit(other_package, world), ErrorKind::InvalidOperation,
                     "PERSISTENT_MAP_STATE_IDENTITY_MISMATCH");
}

// A state is some 1 kB, so the list keeps little room beyond the maps seen, and keeps them in their order.
TEST(MapStateRuntime, KeepsLittleRoomBeyondTheMapsSeen) {
  VuldoWorldRuntimeStateV01 world;
  for (int i = 0; i < 300; ++i) {
    Runtime::Commit(Plan("M" + std::to_string(i)), world);
    // The bound allows a quarter more than the size plus 16. A list that doubled its capacity
    // would break it at 33 maps: 64 places against 33 + 8 + 16 = 57.
    ASSERT_LE(world.Maps.capacity(), world.Maps.size() + world.Maps.size() / 4 + 16) << "after " << i + 1;
  }
  int i = 0;
  // Walking the list must give M0, M1, M2 and so on, the order of the commits. Sorting by id would
  // put M10 before M2 and fail here.
  for (const auto& [map_id, state] : world.Maps) EXPECT_EQ(map_id, "M" + std::to_string(i++));
  EXPECT_EQ(world.Maps.at("M64").MapId, "M64");
}

// Each map seen keeps its state for good, so the states lie apart from the passing blocks of the maps' work.
TEST(MapStateRuntime, KeepsTheStatesInTheLastingPool) {
  if (!LastingRecords::Enabled()) GTEST_SKIP() << "the sanitizers keep their own allocation functions";
  // Taken before the world exists, so the last line of the test can show that destroying the world
  // returns all it took from the pool.
  const std::size_t before = LastingRecords::Held();
  {
    VuldoWorldRuntimeStateV01 world;
    // These ids have 26 characters, more than the usual std::string implementations hold inline,
    // so the checks on text data look at real allocations. Two maps are committed so that the list
    // also has to take in a second state.
    for (const char* map_id : {"VULDO-MAP-LOCATION-P00-S14", "VULDO-MAP-LOCATION-P00-S15"})
      Runtime::Commit(Plan(map_id), world);
    for (const auto& [map_id, state] : world.Maps) {
      EXPECT_TRUE(LastingRecords::Holds(map_id.data())) << map_id;
      EXPECT_TRUE(LastingRecords::Holds(&state)) << map_id;
      EXPECT_TRUE(LastingRecords::Holds(state.PackageSha256.data())) << map_id;
      EXPECT_TRUE(LastingRecords::Holds(state.LastArrivalAnchorId.data())) << map_id;
    }
    // A copy made outside the world takes its text from ordinary memory, so a short-lived snapshot
    // does not use up the pool. It lies in the inner block and is gone before the final balance.
    const VuldoPersistentMapStateV01 copy = world.RequireCurrent();
    EXPECT_FALSE(LastingRecords::Holds(copy.PackageSha256.data()));
  }
  EXPECT_EQ(LastingRecords::Held(), before);
}

// The state of a settlement walked through and left: its ids, where the player stood and its one level
// revealed whole. Each map seen keeps one for good, and most of its lists stay empty.
TEST(MapStateRuntime, AStateWithNothingChangedIsSmall) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "no allocator that counts what it holds";
#else
  VuldoWorldRuntimeStateV01 world;
  const std::string map_id = "VULDO-MAP-LOCATION-P00-S14";
  auto plan = Plan(map_id);
  plan.LocationId = "VULDO-LOCATION-P00-S14";
  plan.PackageCompilerId = "VULDO_MAP_PACKAGE_COMPILER_V02";
  plan.MapFamily = "SETTLEMENT_TOWN";
  VuldoPersistentMapStateV01& state = Runtime::Commit(plan, world);
  // Reveals the level row by row, y from 0 to 108, in both the explored cells and the automap
  // grades. The size limit below therefore covers a full reveal and not an empty state.
  for (std::int32_t y = 0; y < 109; ++y) {
    state.ExploredCellIds.InsertRow(plan.LevelId, 0, y, 108);
    state.AutomapRevealGradeByCellId.AssignRow(plan.LevelId, 0, y, 108, 21);
  }
  std::vector<VuldoPersistentMapStateV01> copies;
  // The vector's own buffer must be allocated before the first reading. Otherwise its growth would
  // be counted as memory held by the states.
  copies.reserve(10);
  const std::size_t before = mallinfo2().uordblks;
  // Copies are measured because their allocations go through the ordinary allocator, whose bytes
  // in use mallinfo2 reports. Ten of them are averaged to get the cost of one.
  for (int i = 0; i < 10; ++i) copies.push_back(state);
  const std::size_t held = (mallinfo2().uordblks - before) / 10;
  // The reading covers just what a state allocates beyond itself, as the objects lie in the
  // reserved buffer. The object size is added to get the full cost.
  EXPECT_LE(sizeof(VuldoPersistentMapStateV01) + held, 2048u)
      << sizeof(VuldoPersistentMapStateV01) << " bytes and " << held << " more";
  // Guards against a small result that comes from a copy losing data.
  EXPECT_EQ(copies.back(), state);
#endif
}

// Initial terrain is a seed for a state that does not exist yet, and its entries must be valid
// stored mutations. Both failures give the same error.
TEST(MapStateRuntime, SeedsOnlyFreshStatesWithValidTerrain) {
  VuldoWorldRuntimeStateV01 world;
  auto plan = Plan("M");
  plan.InitialTerrainMutations = VuldoTextStateMap{{Terrain::MutationKey("M:L000", 1, 2, "WALL"), "ABSENT"}};
  EXPECT_EQ(Runtime::Commit(plan, world).TerrainMutationByKey.size(), 1u);

  // The second commit of the same seed finds an existing state and is refused. Comparing the whole
  // world shows that the refusal comes before any change, the load sequence included.
  const auto before = world;
  EXPECT_VULDO_ERROR(Runtime::Commit(plan, world), ErrorKind::InvalidOperation,
                     "MAP_INITIAL_TERRAIN_REQUIRES_VALID_FRESH_STATE");
  EXPECT_EQ(world, before);
  auto bad = Plan("N");
  // Stored values are case-sensitive, so "present" makes the seed invalid even though the state of
  // N would be fresh.
  bad.InitialTerrainMutations = VuldoTextStateMap{{Terrain::MutationKey("N:L000", 1, 2, "WALL"), "present"}};
  EXPECT_VULDO_ERROR(Runtime::Commit(bad, world), ErrorKind::InvalidOperation,
                     "MAP_INITIAL_TERRAIN_REQUIRES_VALID_FRESH_STATE");
  // An empty map is no seed.
  plan.InitialTerrainMutations = VuldoTextStateMap{};
  Runtime::Commit(plan, world);
}

TEST(MapStateRuntime, RebindsASavedWorldToTheLoadingSession) {
  VuldoWorldRuntimeStateV01 world;
  // Two maps are stored so that rebinding is seen to reach A, which is not current, as well as M.
  Runtime::Commit(Plan("A"), world);
  Runtime::Commit(Plan("M"), world);
  VuldoMapReturnContextV01 back;
  back.DestinationMapId = "I";
  back.SourceMapId = "M";
  back.SourceLocationId = "LOC";
  back.SourceLevelId = "M:L000";
  back.SourceTransitionId = "T";
  back.GameSessionGenerationId = 1;
  back.WorldGenerationId = 1;
  world.ReturnContextByDestinationMapId.insert_or_assign("I", back);

  // The round trip through the save format gives a separate world, and the original stays at hand
  // for comparing mutation sequences.
  auto saved =
      json::Read<VuldoWorldRuntimeStateV01>(json::Write(world, json::Save), {.Names = json::KeyCase::Camel});
  // A session id of 0 is refused even though the world id 3 is given.
  EXPECT_VULDO_ERROR(Runtime::RebindLoadedSession(saved, 0, 3), ErrorKind::InvalidOperation,
                     "LOADED_WORLD_GENERATION_ID_REQUIRED");
  // Rebinding returns the id of the map that was current and clears it in the world. The caller
  // needs the returned id to know which map to load next.
  EXPECT_EQ(Runtime::RebindLoadedSession(saved, 7, 3), "M");
  EXPECT_EQ(saved.Lifecycle, VuldoProductionMapLifecycleV01::Unloaded);
  EXPECT_EQ(saved.CurrentMapId, "");
  for (const auto& [id, state] : saved.Maps) {
    EXPECT_FALSE(state.IsLoaded);
    EXPECT_EQ(state.GameSessionGenerationId, 7);
    EXPECT_EQ(state.WorldGenerationId, 3);
    // The new generation ids count as one mutation on each state, whether or not it was the loaded
    // one.
    EXPECT_EQ(state.MutationSequence, world.Maps.find(id)->second.MutationSequence + 1);
  }
  // Return contexts carry generation ids of their own and must move to the new session together
  // with the states.
  EXPECT_EQ(saved.ReturnContextByDestinationMapId.find("I")->second.GameSessionGenerationId, 7);

  // The saved position is kept when the map is loaded again in the new session.
  auto restore = Plan("M");
  // The plan's session and world ids match those just written by the rebinding, 7 and 3.
  restore.GameSessionGenerationId = 7;
  restore.WorldGenerationId = 3;
  restore.PlacePlayerAtArrival = false;
  restore.RestoreExistingState = true;
  Runtime::Commit(restore, saved);
  EXPECT_EQ(saved.CurrentMapId, "M");

  Runtime::MarkUnloaded(saved);
  EXPECT_EQ(saved.Lifecycle, VuldoProductionMapLifecycleV01::Unloaded);
  EXPECT_FALSE(saved.Maps.find("M")->second.IsLoaded);
  // Unloading a world that is already unloaded is accepted, so a caller need not check first.
  Runtime::MarkUnloaded(saved);
  // With no current map there is no state to write the player into, so a capture is an error and
  // is not silently dropped.
  EXPECT_VULDO_ERROR(Runtime::CapturePlayer(saved, {}, 0), ErrorKind::InvalidOperation,
                     "NO_ACTIVE_CANONICAL_MAP_STATE");
}

TEST(WildernessTerrain, OverlappingWindowsShareTheirChanges) {
  // Neighbouring windows start 64 cells apart, so west cell x is east cell x - 64 and they share
  // west columns 64 to 127. Three steps, from 10 to 13, put 192 cells between the starts and leave
  // nothing shared. Another location shares nothing, even at adjacent coordinates.
  const std::string west = Windows::BuildMapId("L", 10, 10);
  const std::string east = Windows::BuildMapId("L", 11, 10);
  const std::string far = Windows::BuildMapId("L", 13, 10);
  const std::string elsewhere = Windows::BuildMapId("K", 11, 10);

  VuldoPersistentMapStateV01 source;
  source.MapId = east;
  // East (10, 5) is west (74, 5) and is copied. East (70, 5) would be west x 134, outside the
  // window, and is left out.
  source.TerrainMutationByKey.insert_or_assign(Terrain::MutationKey(east + ":L000", 10, 5, "WALL"), "ABSENT");
  source.TerrainMutationByKey.insert_or_assign(Terrain::MutationKey(east + ":L000", 70, 5, "WALL"), "ABSENT");
  VuldoPersistentMapStateV01 destination;
  destination.MapId = west;
  // A stale entry on a shared cell goes; one on the west window's own cells stays.
  destination.TerrainMutationByKey.insert_or_assign(Terrain::MutationKey(west + ":L000", 100, 9, "WALL"),
                                                    "PRESENT");
  destination.TerrainMutationByKey.insert_or_assign(Terrain::MutationKey(west + ":L000", 3, 9, "WALL"),
                                                    "PRESENT");
  // The shared cells of the destination become a mirror of the source, so the copy deletes as well
  // as adds. West (100, 9) is east (36, 9), where the source has no entry.
  Terrain::CopyWildernessOverlap(source, destination);
  EXPECT_EQ(destination.TerrainMutationByKey,
            (VuldoTextStateMap{{Terrain::MutationKey(west + ":L000", 3, 9, "WALL"), "PRESENT"},
                               {Terrain::MutationKey(west + ":L000", 74, 5, "WALL"), "ABSENT"}}));
  EXPECT_EQ(destination.MutationSequence, 1);
  // Repeating the copy finds nothing to change and leaves the sequence at 1. The removal and the
  // addition of the first copy together counted as one mutation.
  Terrain::CopyWildernessOverlap(source, destination);
  EXPECT_EQ(destination.MutationSequence, 1);

  for (const std::string& id : {far, elsewhere}) {
    VuldoPersistentMapStateV01 apart;
    apart.MapId = id;
    Terrain::CopyWildernessOverlap(source, apart);
    EXPECT_TRUE(apart.TerrainMutationByKey.empty()) << id;
  }
  EXPECT_VULDO_ERROR(Terrain::WildernessTerrainView({}, "M"), ErrorKind::InvalidOperation,
                     "TERRAIN_WILDERNESS_WINDOW_ID_REQUIRED");
}

TEST(WildernessTerrain, ADestroyedWallStaysGoneInTheNeighbourAcrossASave) {
  const std::string west = Windows::BuildMapId("L", 10, 10);
  const std::string east = Windows::BuildMapId("L", 11, 10);
  const auto window_plan = [](const std::string& id) {
    auto plan = Plan(id);
    plan.MapFamily = "WILDERNESS_WINDOW";
    return plan;
  };
  VuldoWorldRuntimeStateV01 world;
  Runtime::Commit(window_plan(west), world);
  // The wall on west cell (70, 5) is east cell (6, 5).
  world.RequireCurrent().TerrainMutationByKey.insert_or_assign(
      Terrain::MutationKey(west + ":L000", 70, 5, "WALL"), "ABSENT");
  const std::string east_key = Terrain::MutationKey(east + ":L000", 6, 5, "WALL");

  // A window never visited sees it through the view and is seeded with it.
  EXPECT_TRUE(Terrain::WildernessTerrainView(world, east).TerrainMutationByKey.contains(east_key));
  // The commit creates east's state and fills it from west at once, so the change is there before
  // any explicit synchronising.
  const auto& fresh = Runtime::Commit(window_plan(east), world);
  EXPECT_EQ(fresh.TerrainMutationByKey.find(east_key)->second, "ABSENT");

  // A second wall goes in west; after a save and a read the next commit carries both east.
  Runtime::Commit(window_plan(west), world);
  // Written straight into the current state, so east, which already has a state, does not know of
  // it until its next commit.
  world.RequireCurrent().TerrainMutationByKey.insert_or_assign(
      Terrain::MutationKey(west + ":L000", 70, 6, "WALL"), "ABSENT");
  auto saved =
      json::Read<VuldoWorldRuntimeStateV01>(json::Write(world, json::Save), {.Names = json::KeyCase::Camel});
  EXPECT_EQ(saved, world);
  auto east_again = window_plan(east);
  east_again.PlacePlayerAtArrival = false;
  // Reusing an existing state also merges the neighbours' changes: west (70, 6) arrives as east
  // (6, 6), next to the older entry.
  const auto& neighbour = Runtime::Commit(east_again, saved);
  EXPECT_TRUE(neighbour.TerrainMutationByKey.contains(east_key));
  EXPECT_TRUE(neighbour.TerrainMutationByKey.contains(Terrain::MutationKey(east + ":L000", 6, 6, "WALL")));
}

}  // namespace
}  // namespace vuldo
