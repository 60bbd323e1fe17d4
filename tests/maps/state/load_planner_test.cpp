/*
 * Checks the plan made before a map is loaded: where the player arrives, which requests are
 * refused, when a saved state is moved to a new package digest, and what the input fingerprint
 * covers. Tests build a request with FreshRequest or RestoreAt, pass it through Prepare, and where
 * a saved state is needed commit the plan and capture the player, which VisitedWorld does in one
 * call. The decoded dungeon is shared and read-only, while worlds, requests and changed manifests
 * are local copies. Prepare takes the world by mutable reference because a restore can rewrite the
 * saved map state.
 */
#include "maps/state/load_planner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "base/json/codec.h"
#include "base/text/case.h"
#include "content/service/content_service.h"
#include "maps/model/package_index.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "maps/state/state_runtime.h"
#include "maps/state/terrain_mutations.h"
#include "support/error_matchers.h"
#include "support/maps/starting_dungeon_install.h"

namespace vuldo {
namespace {

namespace Planner = VuldoProductionMapLoaderRuntimeV01;
namespace StateRuntime = VuldoProductionMapStateRuntimeV01;
using testing::FixtureCell;
using testing::StartingDungeonInstall;

constexpr std::string_view LocationId = "VULDO-LOCATION-CASTREL-DUNGEONS";
constexpr json::ReadOptions SaveRead{.Names = json::KeyCase::Camel};

// The starting dungeon of the fixture install, decoded once for all tests of this file.
const VuldoRuntimeMapProductV01& Dungeon() {
  // Statics are initialised in order on the first call, so install exists by the time the lambda
  // for product uses it.
  static const StartingDungeonInstall install;
  static const VuldoRuntimeMapProductPtr product = [] {
    const auto content = std::make_shared<VuldoRuntimeContentService>(install.Session());
    return VuldoRuntimeMapProviderV01(content, install.Profile())
        .Require(VuldoRuntimeMapProviderV01::StartingDungeonMapId);
  }();
  return *product;
}

const std::string& LevelId() { return Dungeon().Package->Levels.front().LevelId; }

std::string CellId(FixtureCell cell) {
  // The cell must exist in the level, since the lookup result is dereferenced at once.
  return Dungeon().Package->Index().CellAt(LevelId(), cell.X, cell.Y)->CellId;
}

// The middle of a cell in source units.
VuldoMapPositionV01 Middle(FixtureCell cell) { return {cell.X * 128 + 64, cell.Y * 128 + 64}; }

// A valid first visit that other tests alter one field at a time. It names no arrival anchor,
// which makes the plan fall back to the package's first player start.
VuldoProductionMapLoadRequestV01 FreshRequest() {
  VuldoProductionMapLoadRequestV01 request;
  request.MapId = Dungeon().MapId;
  request.LocationId = LocationId;
  request.LevelId = LevelId();
  request.PackageSha256 = Dungeon().PackageSha256;
  request.GameSessionGenerationId = 1;
  request.WorldGenerationId = 1;
  request.MapGenerationId = 1;
  request.PlacePlayerAtArrival = true;
  return request;
}

VuldoProductionMapLoadRequestV01 RestoreAt(FixtureCell cell, std::int64_t session = 1) {
  VuldoProductionMapLoadRequestV01 request = FreshRequest();
  request.GameSessionGenerationId = session;
  // A restore differs from a fresh load in these four fields, and they belong together: the
  // explicit point needs an id beside it, and here that id is the cell's own, not an anchor's.
  request.RestoreExistingState = true;
  request.PlacePlayerAtArrival = false;
  request.ExplicitArrivalPoint = Middle(cell);
  request.ArrivalAnchorId = CellId(cell);
  return request;
}

VuldoProductionMapLoadPlanV01 Prepare(const VuldoProductionMapLoadRequestV01& request,
                                      VuldoWorldRuntimeStateV01& world) {
  return Planner::Prepare(Dungeon().Package, Dungeon().Manifest, request, world);
}

// A world that has visited the dungeon once, with the player last seen at `cell`.
VuldoWorldRuntimeStateV01 VisitedWorld(FixtureCell cell) {
  VuldoWorldRuntimeStateV01 world;
  // The commit has to come first, as it creates the saved map state in the world; Prepare alone
  // leaves a fresh map unrecorded.
  StateRuntime::Commit(Prepare(FreshRequest(), world), world);
  StateRuntime::CapturePlayer(world, Middle(cell), 128);
  return world;
}

TEST(MapLoadPlanner, PlansAFreshLoadAndRestoresTheSavedPositionAfterTheSaveIsRead) {
  VuldoWorldRuntimeStateV01 world;
  const VuldoProductionMapLoadPlanV01 fresh = Prepare(FreshRequest(), world);
  const VuldoNormalizedAnchor& start = Dungeon().Package->PlayerStartAnchors.front();
  EXPECT_EQ(fresh.ArrivalAnchorId, start.AnchorId);
  // The request gave no point, so this one comes from the start anchor: cell (10, 10), or 10 * 128
  // + 64 = 1344 on both axes, the same numbers the fingerprint test spells out.
  EXPECT_EQ(fresh.ArrivalPoint, Middle(StartingDungeonInstall::PlayerStart));
  EXPECT_FALSE(fresh.PersistentStateExists);
  EXPECT_EQ(fresh.MapFamily, "FIXED_STARTING_DUNGEON");
  EXPECT_EQ(fresh.PackageCompilerId, "VULDO_MAP_PACKAGE_COMPILER_V02");
  EXPECT_EQ(fresh.LevelCount, 1);
  EXPECT_EQ(fresh.CellCount, 2500);
  EXPECT_EQ(fresh.DoorCount, 1);
  EXPECT_EQ(fresh.TransitionCount, 1);
  EXPECT_EQ(fresh.SourceMapMifName, "");

  StateRuntime::Commit(fresh, world);
  const FixtureCell saved_at{12, 14};
  StateRuntime::CapturePlayer(world, Middle(saved_at), 300);
  // The world goes through its saved text and back, so the restore below works on what a save
  // really holds. The reader is told to expect camel case names.
  const std::string text = json::Write(world, json::Save);
  VuldoWorldRuntimeStateV01 read = json::Read<VuldoWorldRuntimeStateV01>(text, SaveRead);
  EXPECT_EQ(read, world);

  // The rebind precedes the restore so that the loaded state and the request agree on session 2;
  // the save was made under session 1.
  EXPECT_EQ(StateRuntime::RebindLoadedSession(read, 2, 1), Dungeon().MapId);
  const VuldoProductionMapLoadPlanV01 restore = Prepare(RestoreAt(saved_at, 2), read);
  EXPECT_TRUE(restore.PersistentStateExists);
  EXPECT_EQ(restore.ArrivalAnchorId, CellId(saved_at));
  EXPECT_EQ(restore.ArrivalPoint, Middle(saved_at));
  // The package is the one the state was saved with: nothing is rebound.
  EXPECT_EQ(read.Maps.find(Dungeon().MapId)->second.PackageSha256, Dungeon().PackageSha256);
}

TEST(MapLoadPlanner, RestoresASaveMadeOnALowPlatformInADiagonalOrInACollidingEdgeCell) {
  for (const FixtureCell cell : {StartingDungeonInstall::LowPlatform, StartingDungeonInstall::Diagonal,
                                 StartingDungeonInstall::CollidingEdge}) {
    SCOPED_TRACE(CellId(cell));
    // Guards the premise: if the fixture cell were not solid, the restore would succeed for an
    // ordinary reason and prove nothing.
    ASSERT_TRUE(Dungeon().Package->Index().CellAt(LevelId(), cell.X, cell.Y)->Solid);

    // The solid cell is accepted because the saved player position lies in it. Prepare does not
    // commit, so this world can be used again below with a wall added.
    VuldoWorldRuntimeStateV01 saved_there = VisitedWorld(cell);
    EXPECT_EQ(Prepare(RestoreAt(cell), saved_there).ArrivalPoint, Middle(cell));

    // The same point is refused when the player was saved elsewhere, and on a fresh load.
    VuldoWorldRuntimeStateV01 saved_elsewhere = VisitedWorld({12, 14});
    EXPECT_VULDO_ERROR(Prepare(RestoreAt(cell), saved_elsewhere), ErrorKind::InvalidOperation,
                       "MAP_LOAD_EXPLICIT_ARRIVAL_INVALID");
    // The point and its cell id still agree, so with the restore flag off the solid cell itself is
    // the cause of the refusal. The world is empty because a known map would call for a restore.
    VuldoProductionMapLoadRequestV01 fresh = RestoreAt(cell);
    fresh.RestoreExistingState = false;
    VuldoWorldRuntimeStateV01 empty;
    EXPECT_VULDO_ERROR(Prepare(fresh, empty), ErrorKind::InvalidOperation,
                       "MAP_LOAD_EXPLICIT_ARRIVAL_INVALID");

    // A wall made there by magic closes the cell again.
    auto& state = saved_there.Maps.find(Dungeon().MapId)->second;
    // The saved position still matches the request, so this shows that a wall in the saved terrain
    // outweighs it.
    state.TerrainMutationByKey.insert_or_assign(
        VuldoTerrainMagicRuntimeV01::MutationKey(LevelId(), cell.X, cell.Y, "WALL"), "PRESENT");
    EXPECT_VULDO_ERROR(Prepare(RestoreAt(cell), saved_there), ErrorKind::InvalidOperation,
                       "MAP_LOAD_EXPLICIT_ARRIVAL_INVALID");
  }
}

TEST(MapLoadPlanner, RebindsASavedStateToANewPackageDigestUnlessASavedDoorIsMissing) {
  // Has the 64 characters of a SHA-256 digest in hex but differs from the package's, which is what
  // sets off a rebind.
  const std::string old_digest(64, 'e');
  VuldoWorldRuntimeStateV01 world = VisitedWorld({12, 14});
  auto& state = world.Maps.find(Dungeon().MapId)->second;
  state.PackageSha256 = old_digest;
  state.DoorOpenById.insert_or_assign(Dungeon().Package->DoorDescriptors.front().DoorId, true);
  // Must be read before Prepare runs, because state refers into the world and the rebind raises
  // this number.
  const std::int64_t sequence = state.MutationSequence;

  // Copied after the digest and the valid door were set, so the unknown door is the one difference
  // from the world that rebinds.
  VuldoWorldRuntimeStateV01 missing_door = world;
  missing_door.Maps.find(Dungeon().MapId)
      ->second.DoorOpenById.insert_or_assign(Dungeon().MapId + ":L000:door:gone", true);
  // Kept to show that a refused rebind changes nothing: compatibility has to be settled before the
  // digest or the sequence is written.
  const VuldoWorldRuntimeStateV01 before = missing_door;
  EXPECT_VULDO_ERROR(Prepare(RestoreAt({12, 14}), missing_door), ErrorKind::InvalidOperation,
                     "PERSISTENT_MAP_PACKAGE_REBIND_INCOMPATIBLE:DOOR_MISSING");
  EXPECT_EQ(missing_door, before);

  const VuldoProductionMapLoadPlanV01 plan = Prepare(RestoreAt({12, 14}), world);
  EXPECT_EQ(plan.PackageSha256, Dungeon().PackageSha256);
  // The reference sees the change made inside the world: Prepare itself stored the new digest and
  // counted it as one mutation, without a commit.
  EXPECT_EQ(state.PackageSha256, Dungeon().PackageSha256);
  EXPECT_EQ(state.MutationSequence, sequence + 1);

  // A saved state of another world is never rebound.
  VuldoWorldRuntimeStateV01 other_world = VisitedWorld({12, 14});
  auto& other = other_world.Maps.find(Dungeon().MapId)->second;
  other.PackageSha256 = old_digest;
  // The request carries world generation 1. The digest differs too, yet the mismatch of worlds is
  // what gets reported.
  other.WorldGenerationId = 5;
  EXPECT_VULDO_ERROR(Prepare(RestoreAt({12, 14}), other_world), ErrorKind::InvalidOperation,
                     "PERSISTENT_MAP_STATE_IDENTITY_MISMATCH");
}

TEST(MapLoadPlanner, KeepsOrDropsAPlayerDropByItsOwnRecordOnARebind) {
  // A saved item the package does not know survives on its own record, which must call it a player
  // drop on this map and an existing level. Names may be in camel or Pascal case. Another source,
  // the absent level L001, a number as the id and text that is not JSON all end as a missing item,
  // so a parse failure does not escape as another error.
  const struct {
    const char* Item;
    bool Survives;
  } cases[] = {
      {R"({"stableInstanceId":"DROP-1","sourceRecord":"PLAYER_DROP","mapId":"VULDO-MAP-STARTING-DUNGEON-0001",)"
       R"("levelId":"VULDO-MAP-STARTING-DUNGEON-0001:L000"})",
       true},
      {R"({"StableInstanceId":"DROP-1","SourceRecord":"PLAYER_DROP","MapId":"VULDO-MAP-STARTING-DUNGEON-0001",)"
       R"("LevelId":"VULDO-MAP-STARTING-DUNGEON-0001:L000"})",
       true},
      {R"({"stableInstanceId":"DROP-1","sourceRecord":"PLAYER_DROP","mapId":"VULDO-MAP-STARTING-DUNGEON-0001",)"
       R"("levelId":"VULDO-MAP-STARTING-DUNGEON-0001:L001"})",
       false},
      {R"({"stableInstanceId":"DROP-1","sourceRecord":"LOOT","mapId":"VULDO-MAP-STARTING-DUNGEON-0001",)"
       R"("levelId":"VULDO-MAP-STARTING-DUNGEON-0001:L000"})",
       false},
      {R"({"stableInstanceId":1})", false},
      {"not json", false},
  };
  // The records above spell the ids out, so a renamed fixture level should stop the test here, not
  // show up as a lost item.
  ASSERT_EQ(LevelId(), "VULDO-MAP-STARTING-DUNGEON-0001:L000");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Item);
    VuldoWorldRuntimeStateV01 world = VisitedWorld({12, 14});
    auto& state = world.Maps.find(Dungeon().MapId)->second;
    // Without a differing digest there would be no rebind, and so no item check.
    state.PackageSha256 = std::string(64, 'e');
    state.ItemStateById.insert_or_assign("DROP-1", c.Item);
    if (c.Survives) {
      EXPECT_NO_THROW(Prepare(RestoreAt({12, 14}), world));
    } else {
      EXPECT_VULDO_ERROR(Prepare(RestoreAt({12, 14}), world), ErrorKind::InvalidOperation,
                         "PERSISTENT_MAP_PACKAGE_REBIND_INCOMPATIBLE:ITEM_MISSING");
    }
  }
}

TEST(MapLoadPlanner, RefusesARequestThatDoesNotBelongToThePackageOrTheWorld) {
  using Change = void (*)(VuldoProductionMapLoadRequestV01&, VuldoMapPackageManifestV01&);
  // Each row breaks one thing in an otherwise valid pair of request and manifest. The lambdas
  // become plain function pointers, so they cannot capture and reach the fixture through the free
  // helpers.
  const struct {
    const char* Code;
    Change Apply;
  } cases[] = {
      {"MAP_PACKAGE_MANIFEST_CONTRACT_MISMATCH", [](auto&, auto& m) { m.PresentationProfile = "OTHER"; }},
      {"MAP_PACKAGE_LEVEL_MANIFEST_MISMATCH", [](auto&, auto& m) { m.Levels.clear(); }},
      {"MAP_PACKAGE_STRUCTURAL_COUNT_MISMATCH",
       [](auto&, auto& m) { m.StructuralCounts.insert_or_assign("doors", 2); }},
      {"MAP_PACKAGE_MANIFEST_STABLE_REFERENCE_MISMATCH", [](auto&, auto& m) { m.TransitionIds.clear(); }},
      {"MAP_LOAD_REQUEST_IDENTITY_MISMATCH", [](auto& r, auto&) { r.LocationId = "VULDO-LOCATION-P00-S00"; }},
      {"MAP_LOAD_GENERATION_ID_REQUIRED", [](auto& r, auto&) { r.MapGenerationId = 0; }},
      {"MAP_PACKAGE_SHA256_REQUIRED", [](auto& r, auto&) { r.PackageSha256 = ToUpper(r.PackageSha256); }},
      {"MAP_LOAD_LEVEL_NOT_FOUND", [](auto& r, auto&) { r.LevelId += "X"; }},
      {"MAP_LOAD_ARRIVAL_ANCHOR_NOT_FOUND", [](auto& r, auto&) { r.ArrivalAnchorId = "NOWHERE"; }},
      {"MAP_LOAD_EXPLICIT_ARRIVAL_ID_REQUIRED",
       [](auto& r, auto&) {
         // No arrival id is set beside the point, and the start anchor does not fill the gap.
         r.ExplicitArrivalPoint = Middle({12, 14});
       }},
      {"MAP_LOAD_EXPLICIT_ARRIVAL_CELL_NOT_FOUND",
       [](auto& r, auto&) {
         // Integer division would round -64 / 128 to 0 and land in cell (0, 0), the very cell
         // named on the next line. The expected code therefore requires rounding down, to cell -1.
         r.ExplicitArrivalPoint = VuldoMapPositionV01{-64, 64};
         r.ArrivalAnchorId = CellId({0, 0});
       }},
      {"MAP_LOAD_EXPLICIT_ARRIVAL_INVALID",
       [](auto& r, auto&) {
         // Both cells exist, but the point lies in (12, 14) while the id names (12, 15), and the
         // two must agree.
         r.ExplicitArrivalPoint = Middle({12, 14});
         r.ArrivalAnchorId = CellId({12, 15});
       }},
      {"MAP_LOAD_TRANSITION_SUPPRESSION_INVALID",
       [](auto& r, auto&) { r.SuppressTransitionCellId = CellId(StartingDungeonInstall::Gate); }},
      {"MAP_STATE_RESTORE_REQUESTED_BUT_MISSING", [](auto& r, auto&) { r.RestoreExistingState = true; }},
      {"MAP_INITIAL_TERRAIN_CELL_INVALID",
       [](auto& r, auto&) {
         // The field is an optional, so it needs an empty map before anything can be inserted
         // through it.
         r.InitialTerrainMutations = VuldoTextStateMap();
         r.InitialTerrainMutations->insert_or_assign(
             VuldoTerrainMagicRuntimeV01::MutationKey(Dungeon().MapId + ":L001", 5, 5, "WALL"), "PRESENT");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    // Fresh copies for each row keep one change from leaking into the next, and the shared
    // manifest stays as it was.
    VuldoProductionMapLoadRequestV01 request = FreshRequest();
    VuldoMapPackageManifestV01 manifest = Dungeon().Manifest;
    c.Apply(request, manifest);
    VuldoWorldRuntimeStateV01 world;
    EXPECT_VULDO_ERROR(Planner::Prepare(Dungeon().Package, manifest, request, world),
                       ErrorKind::InvalidOperation, c.Code);
  }

  // A map the world already knows needs a restore, and takes no initial terrain even then.
  VuldoWorldRuntimeStateV01 visited = VisitedWorld({12, 14});
  EXPECT_VULDO_ERROR(Prepare(FreshRequest(), visited), ErrorKind::InvalidOperation,
                     "MAP_STATE_ALREADY_EXISTS_RESTORE_REQUIRED");
  VuldoProductionMapLoadRequestV01 seeded = FreshRequest();
  seeded.InitialTerrainMutations = VuldoTextStateMap();
  seeded.InitialTerrainMutations->insert_or_assign(
      VuldoTerrainMagicRuntimeV01::MutationKey(LevelId(), 5, 5, "WALL"), "PRESENT");
  // The same world and flags gave the restore error above, so the check on initial terrain comes
  // first.
  EXPECT_VULDO_ERROR(Prepare(seeded, visited), ErrorKind::InvalidOperation,
                     "MAP_INITIAL_TERRAIN_REQUIRES_FRESH_LOAD");
}

TEST(MapLoadPlanner, FingerprintsTheArrivalIdentityAndTheInitialTerrainButNotTheFlags) {
  const VuldoProductionMapLoadRequestV01 base = FreshRequest();
  // No plan is committed to this world, so each Prepare below is again a first visit.
  VuldoWorldRuntimeStateV01 world;
  const VuldoProductionMapLoadPlanV01 plan = Prepare(base, world);
  const VuldoNormalizedAnchor& start = Dungeon().Package->PlayerStartAnchors.front();
  // The fields are joined by newlines with none at the end, and their order is part of the
  // contract: moving one changes the hash. The anchor and the point are those the plan resolved,
  // as the request left both out. The last three lines are the generation ids.
  const std::string text = fmt::format(
      "VULDO_PRODUCTION_MAP_LOADER_V01\nVULDO_MAP_PACKAGE_COMPILER_V02\nVULDO_MAP_PRESENTATION_COMPILER_V02\n"
      "VULDO-MAP-STARTING-DUNGEON-0001\nVULDO-LOCATION-CASTREL-DUNGEONS\nVULDO-MAP-STARTING-DUNGEON-0001:"
      "L000\n"
      "{}\n1344\n1344\n\nFalse\n{}\n1\n1\n1",
      start.AnchorId, base.PackageSha256);
  EXPECT_EQ(plan.InputFingerprint, Sha256HexLower(text));

  VuldoProductionMapLoadRequestV01 flags = base;
  // How the player is placed does not enter the hash, whereas a generation id does, as the next
  // case shows.
  flags.PlacePlayerAtArrival = !flags.PlacePlayerAtArrival;
  EXPECT_EQ(Prepare(flags, world).InputFingerprint, plan.InputFingerprint);
  VuldoProductionMapLoadRequestV01 generation = base;
  generation.WorldGenerationId = 2;
  EXPECT_NE(Prepare(generation, world).InputFingerprint, plan.InputFingerprint);

  const std::string a = VuldoTerrainMagicRuntimeV01::MutationKey(LevelId(), 5, 5, "WALL");
  const std::string b = VuldoTerrainMagicRuntimeV01::MutationKey(LevelId(), 6, 5, "WALL");
  // The same two walls are inserted in opposite orders, so an equal hash means insertion order has
  // no effect.
  VuldoProductionMapLoadRequestV01 ab = base, ba = base;
  ab.InitialTerrainMutations = VuldoTextStateMap();
  ab.InitialTerrainMutations->insert_or_assign(a, "PRESENT");
  ab.InitialTerrainMutations->insert_or_assign(b, "PRESENT");
  ba.InitialTerrainMutations = VuldoTextStateMap();
  ba.InitialTerrainMutations->insert_or_assign(b, "PRESENT");
  ba.InitialTerrainMutations->insert_or_assign(a, "PRESENT");
  const std::string seeded = Prepare(ab, world).InputFingerprint;
  // Terrain extends the plain fingerprint instead of replacing it: the earlier hash, a heading,
  // then one key=value line per wall with the cell at x = 5 before the one at x = 6.
  EXPECT_EQ(seeded, Sha256HexLower(plan.InputFingerprint + "\nINITIAL_TERRAIN\n" + a + "=PRESENT\n" + b +
                                   "=PRESENT"));
  EXPECT_EQ(Prepare(ba, world).InputFingerprint, seeded);
}

}  // namespace
}  // namespace vuldo
