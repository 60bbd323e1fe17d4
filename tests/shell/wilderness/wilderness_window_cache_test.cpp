/*
 * Exercises the cache that compiles wilderness windows on a worker, keeps a limited number of them
 * and lets go of the rest. Requests enter a queue, advancing the cache starts one compile, and
 * completing it stores the window or records its failure; requiring a window does all this while
 * the caller waits. The fixture replaces the compiler and the other services with lambdas that
 * count calls and note evictions. Its hold flag keeps the single worker busy, so that a test can
 * look at the state while a compile is still running.
 */
#include "shell/wilderness/wilderness_window_cache.h"

#include <atomic>
#include <latch>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/workers/worker_pool.h"
#include "maps/model/map_ids.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace wild = VuldoWildernessProductRuntimeV01;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::string_view Location = "VULDO-LOCATION-P01-S02";

std::string Window(std::int32_t x, std::int32_t y) { return wild::BuildMapId(Location, x, y); }

// A package of one open cell, which the automap compiler accepts.
VuldoNormalizedMapPackage OneCellPackage(const std::string& map_id) {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = map_id;
  package.Identity.SchemaId = "VULDO_NORMALIZED_MAP_PACKAGE_SCHEMA_V01";
  // The level, its cell and the topology have to carry the same level id, and the topology names
  // the cell by its id, or the package would not fit together.
  const std::string level = map_id + ":L000";
  package.Levels.push_back({level, 0, 1, 1, true});
  VuldoNormalizedCell cell{level + ":0:0", level, 0, 0, "Floor", "Empty", "0x0001", "0x0000"};
  cell.WalkableWithoutDoors = true;
  cell.WalkableWhenDoorOpen = true;
  package.TileGrid.push_back(cell);
  VuldoNormalizedAutomap topology{level};
  topology.WalkableCellIds.emplace_back(cell.CellId);
  package.AutomapTopology.push_back(topology);
  return package;
}

// A cache over a fake compiler: a window is compiled at once unless its block x is 13, which fails; one of
// block y 9 holds a package of one cell, the others an empty package.
struct WildernessWindowCacheTest : ::testing::Test {
  // One worker means that jobs run one after another: whatever is handed to the pool behind a held
  // job waits until that job ends.
  WorkerPool pool{1};
  std::string current;
  std::string identity = "A";
  std::vector<std::string> evicted;
  std::int32_t authorities_built = 0;
  std::int32_t authorities_resolved = 0;
  // Atomic because the test's thread writes it while the worker spins on it.
  std::atomic<bool> hold{false};
  // Declared last and therefore destroyed first, while the pool and the counters its services
  // refer to still exist.
  WildernessWindowCache cache{WildernessWindowCache::Services{
      .Pool = &pool,
      .Compile =
          [this](const WildernessWindowPrewarmRequest& request) {
            while (hold.load()) std::this_thread::yield();
            // The error thrown here leaves the compile as its failure; the test of failures finds
            // this same message in the cache.
            RequireOperation(request.BlockX != 13, "TEST_WINDOW_REFUSED");
            VuldoWildernessRuntimeWindowV01 window;
            window.MapId = request.MapId;
            window.LocationId = request.Authority->LocationId;
            if (request.BlockY == 9) window.Package = OneCellPackage(request.MapId);
            return window;
          },
      .BuildAuthority =
          [this](std::string_view location) {
            ++authorities_built;
            auto authority = std::make_shared<WildernessWindowCompileAuthority>();
            authority->LocationId = std::string(location);
            return authority;
          },
      .FailureIdentity = [this] { return identity; },
      .CurrentMapId = [this] { return current; },
      .AuthorityResolved = [this](const auto&) { ++authorities_resolved; },
      .WindowEvicted = [this](const std::string& id) { evicted.push_back(id); },
  }};

  // Completing one compile also starts the next one queued, so the loop empties the whole queue.
  // The hold flag has to be false by then, or the compile never ends and neither does the loop.
  void Drain() {
    while (cache.CompileInFlight()) cache.CompleteActiveWildernessPrewarm(true);
  }
};

TEST_F(WildernessWindowCacheTest, APriorityRequestGoesToTheFrontAndAFullQueueDropsItsBack) {
  hold = true;
  for (std::int32_t x = 0; x < 8; ++x)
    EXPECT_TRUE(cache.TryQueueWildernessWindowPrewarm(Location, x, 5, true));
  // The eight requests left the queue as 7, 6, 5, 4, 3, 2, 1, 0. Asking again for 3 adds nothing
  // and returns false, yet moves it to the front, so 0 is still at the back when 20 arrives.
  EXPECT_FALSE(cache.TryQueueWildernessWindowPrewarm(Location, 3, 5, true));
  EXPECT_EQ(cache.QueuedMapIds().front(), Window(3, 5));
  EXPECT_EQ(cache.QueuedMapIds().size(), 8u);
  EXPECT_TRUE(cache.TryQueueWildernessWindowPrewarm(Location, 20, 5, true));
  EXPECT_EQ(cache.QueuedMapIds().size(), 8u);
  EXPECT_EQ(cache.QueuedMapIds().front(), Window(20, 5));
  EXPECT_EQ(cache.QueuedMapIds().back(), Window(1, 5));  // window 0, 5 fell off the back
  EXPECT_FALSE(cache.TryQueueWildernessWindowPrewarm(
      Location, 30, 5, false));  // a full queue refuses a request without priority
  // One location needs one authority, however many windows are asked for. The eight first
  // requests, 20 and 30 resolve it ten times; the repeated 3 was already queued and does not.
  EXPECT_EQ(authorities_built, 1);
  EXPECT_EQ(authorities_resolved, 10);  // the refused request resolved its authority too
  hold = false;
  cache.AdvanceWildernessPrewarm();
  EXPECT_EQ(cache.ActiveMapId(), Window(20, 5));
  Drain();
  EXPECT_EQ(cache.WindowCount(), 6u);  // of the eight compiled, the six newest are kept
  EXPECT_EQ(cache.CompletedCount(), 8);
  EXPECT_TRUE(cache.QueuedMapIds().empty());
}

TEST_F(WildernessWindowCacheTest, TheLeastRecentlyUsedWindowIsEvictedButNeverTheOneThePlayerIsOn) {
  // A weak pointer, so that the test sees when the window is really freed without keeping it alive
  // itself.
  std::weak_ptr<VuldoWildernessRuntimeWindowV01> third;
  for (std::int32_t x = 0; x < 6; ++x) {
    auto window = std::make_shared<VuldoWildernessRuntimeWindowV01>();
    window->MapId = Window(x, 0);
    if (x == 2) third = window;
    cache.StoreWildernessWindow(window);
  }
  // From the oldest on, the cache holds 0 to 5. Window 0 is spared because the player is on it and
  // 1 becomes the newest by the lookup below, which leaves 2 as the first that may go.
  current = Window(0, 0);
  ASSERT_NE(cache.TryGetCachedWildernessWindow(Window(1, 0)), nullptr);  // used again
  auto seventh = std::make_shared<VuldoWildernessRuntimeWindowV01>();
  seventh->MapId = Window(6, 0);
  hold = true;  // the worker is busy: the evicted window waits for it
  (void)pool.Run([this] {
    while (hold.load()) std::this_thread::yield();
  });
  cache.StoreWildernessWindow(seventh);
  EXPECT_THAT(evicted, ElementsAre(Window(2, 0)));
  EXPECT_TRUE(cache.Contains(Window(0, 0)));
  EXPECT_EQ(cache.WindowCount(), 6u);
  EXPECT_FALSE(third.expired());
  // The flag has to fall before the wait, since the pool cannot become idle while its worker
  // spins.
  hold = false;
  pool.WaitIdle();
  EXPECT_TRUE(third.expired());  // freed by the worker
}

TEST_F(WildernessWindowCacheTest, TheWindowsOfALocationLeftGoAndTheSettlementKeepsTwo) {
  constexpr std::string_view Other = "VULDO-LOCATION-P02-S05";
  const auto other = [&](std::int32_t x) { return wild::BuildMapId(Other, x, 0); };
  std::vector<std::weak_ptr<VuldoWildernessRuntimeWindowV01>> left;
  for (const std::string& map_id : {other(0), other(1), other(2), Window(0, 0), Window(1, 0), Window(2, 0)}) {
    auto window = std::make_shared<VuldoWildernessRuntimeWindowV01>();
    window->MapId = map_id;
    left.push_back(window);
    cache.StoreWildernessWindow(window);
  }
  hold = true;
  cache.TryQueueWildernessWindowPrewarm(Other, 5, 0, true);  // in flight
  cache.AdvanceWildernessPrewarm();
  cache.TryQueueWildernessWindowPrewarm(Other, 6, 0, true);
  // Asked for last, so that the authority held is this location's and survives the call that drops
  // the other location's windows.
  cache.TryQueueWildernessWindowPrewarm(Location, 6, 0, true);
  ASSERT_EQ(cache.ActiveMapId(), other(5));
  current = other(1);  // the player stands on a window of the other location
  ASSERT_NE(cache.TryGetCachedWildernessWindow(Window(0, 0)), nullptr);  // used last

  // The limit of six evicts nothing by itself; the windows go because they belong to another
  // location. The compile in flight for that location is given up at once, though the worker is
  // still inside it, and its queued request is removed.
  Task<void> freeing = cache.KeepWildernessWindows(Location, 6);
  EXPECT_THAT(evicted, ElementsAre(other(0), other(2)));
  EXPECT_TRUE(cache.Contains(other(1)));
  EXPECT_FALSE(cache.CompileInFlight());
  EXPECT_THAT(cache.QueuedMapIds(), ElementsAre(Window(6, 0)));
  EXPECT_EQ(cache.Authority()->LocationId, Location);  // the last one resolved was this location's
  // Cleared before waiting: the only worker is still held in the abandoned compile, and the
  // freeing may have to queue behind it.
  hold = false;
  ASSERT_TRUE(freeing.IsValid());
  freeing.Wait();
  EXPECT_TRUE(left[0].expired());
  EXPECT_TRUE(left[2].expired());

  // In the settlement: the two used last are kept.
  current = "VULDO-MAP-LOCATION-P01-S02";
  evicted.clear();
  cache.KeepWildernessWindows(Location, WildernessWindowCache::WildernessSettlementWindowLimit).Wait();
  // The order was other 1, then 1, 2 and 0, with 0 the newest through its lookup. The player no
  // longer stands on other 1, so it loses its protection, and the limit of two then takes 1 as the
  // oldest left.
  EXPECT_THAT(evicted, ElementsAre(other(1), Window(1, 0)));
  EXPECT_THAT(cache.CacheOrder(), ElementsAre(Window(2, 0), Window(0, 0)));
  // An invalid task tells the caller that nothing was evicted and there is nothing to wait for.
  EXPECT_FALSE(cache.KeepWildernessWindows(Location, 2).IsValid());  // nothing more to let go

  // Leaving for another location lets go of its compile authority too.
  cache.KeepWildernessWindows(Other, 2).Wait();
  EXPECT_EQ(cache.WindowCount(), 0u);
  EXPECT_EQ(cache.Authority(), nullptr);
  EXPECT_TRUE(cache.QueuedMapIds().empty());
}

TEST_F(WildernessWindowCacheTest, AWindowsAutomapAndNavigationAreMadeWithItAndGoWithIt) {
  const WildernessWindowPtr window = cache.Require(Location, 4, 9);
  const WildernessAutomapPtr automap = cache.CompiledAutomap(window->MapId, &window->Package.Get());
  ASSERT_NE(automap, nullptr);
  EXPECT_EQ(automap->MapId, window->MapId);
  const WildernessNavigationPtr navigation = cache.CompiledNavigation(window->MapId, &window->Package.Get());
  ASSERT_NE(navigation, nullptr);
  EXPECT_EQ(navigation->PackageSerial, window->Package.Get().Serial());
  EXPECT_EQ(navigation->LevelId, window->LevelId);
  // The copy has the same contents but is another package object. A lookup answers only for the
  // package its result was made from, so that results never get mixed with a different one.
  const VuldoNormalizedMapPackage copy = window->Package.Get();
  EXPECT_EQ(cache.CompiledAutomap(window->MapId, &copy), nullptr);  // not the package it was compiled from
  EXPECT_EQ(cache.CompiledNavigation(window->MapId, &copy), nullptr);
  // An empty package has no automap; its window is cached all the same.
  const WildernessWindowPtr empty = cache.Require(Location, 4, 8);
  EXPECT_EQ(cache.CompiledAutomap(empty->MapId, &empty->Package.Get()), nullptr);
  // Two windows are cached already, so six more push both out at a limit of six. The test still
  // owns the first window, which keeps its package valid as an argument for the lookups below.
  for (std::int32_t x = 0; x < 6; ++x) cache.Require(Location, x, 0);
  EXPECT_FALSE(cache.Contains(window->MapId));
  EXPECT_EQ(cache.CompiledAutomap(window->MapId, &window->Package.Get()), nullptr);
  EXPECT_EQ(cache.CompiledNavigation(window->MapId, &window->Package.Get()), nullptr);
}

TEST_F(WildernessWindowCacheTest, AFailureIsRecordedOnceAndNotRetriedUntilTheIdentityChanges) {
  EXPECT_TRUE(cache.TryQueueWildernessWindowPrewarm(Location, 13, 4, true));
  cache.AdvanceWildernessPrewarm();
  Drain();
  ASSERT_NE(cache.Failure(Window(13, 4)), nullptr);
  EXPECT_EQ(cache.Failure(Window(13, 4))->Message(), "TEST_WINDOW_REFUSED");
  EXPECT_EQ(cache.FailureCount(), 1);
  EXPECT_FALSE(cache.TryQueueWildernessWindowPrewarm(Location, 13, 4, true));
  // A second failure for the same window is turned away and the first one stays, as the inner
  // message further down shows.
  EXPECT_FALSE(
      cache.RecordWildernessPrewarmFailure(Window(13, 4), Error(ErrorKind::InvalidOperation, "OTHER")));
  EXPECT_VULDO_ERROR(cache.Require(Location, 13, 4), ErrorKind::InvalidOperation,
                     "WILDERNESS_WINDOW_PREPARATION_FAILED:" + Window(13, 4));
  // The outer error names the window that could not be prepared; the cause recorded by the compile
  // is carried inside it, so this second call catches the error to reach it.
  try {
    cache.Require(Location, 13, 4);
  } catch (const Error& error) {
    ASSERT_NE(error.Inner(), nullptr);
    EXPECT_EQ(error.Inner()->Message(), "TEST_WINDOW_REFUSED");
  }
  // A recorded failure counts only for the identity it was recorded under. The next request after
  // a change discards it and is accepted.
  identity = "B";
  EXPECT_TRUE(cache.TryQueueWildernessWindowPrewarm(Location, 13, 4, true));
  EXPECT_EQ(cache.FailureCount(), 0);
}

TEST_F(WildernessWindowCacheTest, RequireWaitsForTheCompileInFlightAndThenItsOwn) {
  cache.TryQueueWildernessWindowPrewarm(Location, 7, 7, true);
  cache.AdvanceWildernessPrewarm();
  const WildernessWindowPtr window = cache.Require(Location, 8, 7);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->MapId, Window(8, 7));
  // The compile that was in flight is finished and stored, not thrown away, although the caller
  // asked for another window.
  EXPECT_TRUE(cache.Contains(Window(7, 7)));
}

TEST_F(WildernessWindowCacheTest, ACompileThatEndsAfterAResetIsNeitherCachedNorRecorded) {
  hold = true;
  // Block x 13 makes this compile fail, so a result taken in after the reset would show up as a
  // failure; the second request would show up as a cached window if the queue survived.
  cache.TryQueueWildernessWindowPrewarm(Location, 13, 1, true);
  cache.TryQueueWildernessWindowPrewarm(Location, 9, 1, true);
  cache.AdvanceWildernessPrewarm();
  ASSERT_TRUE(cache.CompileInFlight());
  cache.ResetForSession();
  // Released only after the reset, so that the compile is certain to end later than it. The
  // advance below would be the moment to take in a finished result.
  hold = false;
  pool.WaitIdle();
  cache.AdvanceWildernessPrewarm();
  EXPECT_EQ(cache.WindowCount(), 0u);
  EXPECT_EQ(cache.FailureCount(), 0);
  EXPECT_FALSE(cache.CompileInFlight());
  EXPECT_TRUE(cache.QueuedMapIds().empty());
  EXPECT_EQ(cache.Authority(), nullptr);
}

}  // namespace
}  // namespace vuldo
