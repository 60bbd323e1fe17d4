/*
 * Checks the persistent state of a world and its maps: validation, the JSON save form, the stored
 * way back from a map, and whether a stored map state fits a new load plan. StoredState and
 * ActiveWorld build valid values; the refusal tests change one of them and expect a particular
 * error code. Validating a world also validates the map states and return contexts inside it, so
 * their codes can surface from the world's check. Reading JSON and validating are separate steps,
 * and a value can pass the first without being fit for the second.
 */
#include "maps/state/world_state.h"

#include <memory>

#include <gtest/gtest.h>

#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/memory/lasting_records.h"
#include "maps/state/load_plan.h"
#include "maps/state/terrain_mutations.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// Passes validation as it stands, so a test can break one thing at a time. The ids derive from
// map_id: "M" gives LOC-M and the level M:L000. IsLoaded keeps its default, and the caller sets it
// for the one map that is active.
VuldoPersistentMapStateV01 StoredState(const std::string& map_id) {
  VuldoPersistentMapStateV01 state;
  state.MapId = map_id;
  state.LocationId = "LOC-" + map_id;
  state.PackageSha256 = std::string(64, 'a');
  state.PackageCompilerId = "COMPILER";
  state.MapFamily = "FIXED_DUNGEON";
  state.GameSessionGenerationId = 1;
  state.WorldGenerationId = 2;
  state.MapGenerationId = 3;
  state.LastLevelId = map_id + ":L000";
  state.LastArrivalAnchorId = map_id + ":arrival:WORLD_TRAVEL";
  return state;
}

VuldoWorldRuntimeStateV01 ActiveWorld() {
  VuldoWorldRuntimeStateV01 world;
  auto state = StoredState("M");
  state.IsLoaded = true;
  state.PlayerPosition = {700, 960};
  // 511 is the highest facing accepted; the refusal tests below use 512 and -1.
  state.PlayerFacing = 511;
  state.DoorOpenById.insert_or_assign("M:L000:door:01:01", true);
  state.ExploredCellIds.insert("M:L000:cell:05:07");
  state.AutomapRevealGradeByCellId.insert_or_assign("M:L000:cell:05:07", 21);
  state.TerrainMutationByKey.insert_or_assign(
      VuldoTerrainMagicRuntimeV01::MutationKey("M:L000", 5, 7, "WALL"), "ABSENT");
  // Both numbers need their full width: 0xFFFFFFFF does not fit a signed 32-bit integer, and 1 <<
  // 40 is 1099511627776, beyond any 32-bit one. A narrower step in writing or reading would break
  // the equality after the round trip.
  state.RngState = 0xFFFFFFFFu;
  state.RngConsumptionCount = 1ull << 40;
  // M goes in before A on purpose: a container or writer that sorted its keys would put A first
  // and fail the order check on the save text.
  world.Maps.insert_or_assign("M", state);
  world.Maps.insert_or_assign("A", StoredState("A"));
  // An active world has one loaded map, and these ids must agree with that map's own state.
  // Changing the level to M:L001 or the location to LOC-A is enough to make validation fail.
  world.CurrentMapId = "M";
  world.CurrentLocationId = "LOC-M";
  world.CurrentLevelId = "M:L000";
  world.CurrentArrivalAnchorId = state.LastArrivalAnchorId;
  world.Lifecycle = VuldoProductionMapLifecycleV01::Active;
  world.LoadSequence = 4;
  VuldoMapReturnContextV01 back;
  back.DestinationMapId = "I";
  back.SourceMapId = "M";
  back.SourceLocationId = "LOC-M";
  back.SourceLevelId = "M:L000";
  back.SourceTransitionId = "M:L000:transition:01";
  back.GameSessionGenerationId = 1;
  back.WorldGenerationId = 2;
  world.ReturnContextByDestinationMapId.insert_or_assign("I", back);
  return world;
}

TEST(WorldRuntimeState, ANewStateValidatesAndHasNoCurrentMap) {
  // With no maps and no current ids a world is valid, but asking for the current map is an error
  // and not a null or empty result.
  VuldoWorldRuntimeStateV01 world;
  world.Validate();
  EXPECT_VULDO_ERROR(world.RequireCurrent(), ErrorKind::InvalidOperation, "NO_ACTIVE_CANONICAL_MAP_STATE");
}

TEST(WorldRuntimeState, TheSaveFormReadsBackUnchanged) {
  const auto world = ActiveWorld();
  world.Validate();
  // The addresses are compared because RequireCurrent must give the stored entry itself; changes
  // made to a copy would be lost to the world.
  EXPECT_EQ(&world.RequireCurrent(), &world.Maps.find("M")->second);

  const std::string text = json::Write(world, json::Save);
  EXPECT_NE(text.find("\"lifecycle\": \"Active\""), std::string::npos);
  EXPECT_NE(text.find("\"mode4Availability191D\": false"), std::string::npos);
  // The terrain key's separator is escaped; the maps keep the order they were first visited in.
  EXPECT_NE(text.find("M:L000\\u001F5\\u001F7\\u001FWALL"), std::string::npos);
  EXPECT_LT(text.find("\"M\": {"), text.find("\"A\": {"));
  constexpr json::ReadOptions kSaveRead{.Names = json::KeyCase::Camel};
  const auto back = json::Read<VuldoWorldRuntimeStateV01>(text, kSaveRead);
  back.Validate();
  EXPECT_EQ(back, world);

  // Missing members keep their defaults, and the lifecycle may be a number; but a map state must hold each of
  // its collections, even empty.
  const auto world_of = [](json::Value map) {
    // Wraps one map state under the key A in a world that has only a lifecycle and its maps, so
    // the other world members must come from their defaults.
    json::Value maps = json::Value::EmptyObject();
    maps.Add("A", std::move(map));
    json::Value text = json::Value::EmptyObject();
    text.Add("lifecycle", 0);
    text.Add("maps", std::move(maps));
    return json::Write(text, json::Save);
  };
  // Writing a default state puts in all its collections, though empty, which makes this the
  // smallest form the reader takes. The result is only read, not validated: a state without
  // location, package or generations would be refused there.
  VuldoPersistentMapStateV01 bare;
  bare.MapId = "A";
  const json::Value stored = json::Parse(json::Write(bare, json::Save));
  const auto sparse = json::Read<VuldoWorldRuntimeStateV01>(world_of(stored), kSaveRead);
  EXPECT_EQ(sparse.SchemaId, "VULDO_WORLD_RUNTIME_STATE_V01");
  EXPECT_EQ(sparse.Maps.find("A")->second.PresentationCompilerId, "VULDO_MAP_PRESENTATION_COMPILER_V02");
  for (const std::string collection : {"doorOpenById", "exploredCellIds", "terrainMutationByKey"}) {
    // A fresh copy each time, so that just one collection is lacking and the error can be tied to
    // it. The message carries the path to the map, maps.A, as well as the collection's name.
    json::Value lacking = stored;
    std::erase_if(lacking.Members(), [&](const json::Member& member) { return member.Name == collection; });
    EXPECT_VULDO_ERROR(json::Read<VuldoWorldRuntimeStateV01>(world_of(lacking), kSaveRead),
                       ErrorKind::InvalidData,
                       "PERSISTENT_MAP_STATE_COLLECTION_MISSING:maps.A: " + collection);
  }
}

TEST(WorldRuntimeState, RefusesBrokenWorlds) {
  using Change = void (*)(VuldoWorldRuntimeStateV01&);
  // Each change leaves the rest of the world valid, so the code shows which rule was hit. The map
  // key " " equals its state's MapId and is refused for being blank; marking A as loaded gives two
  // loaded maps; a facing of 512 in A, which is not the current map, shows that the stored maps
  // are checked too.
  const std::pair<Change, std::string> cases[] = {
      {[](auto& w) { w.SchemaId = "VULDO_WORLD_RUNTIME_STATE_V00"; }, "WORLD_RUNTIME_SCHEMA_MISMATCH"},
      {[](auto& w) { w.Maps.insert_or_assign("B", StoredState("C")); }, "WORLD_RUNTIME_MAP_IDENTITY_INVALID"},
      {[](auto& w) { w.Maps.insert_or_assign(" ", StoredState(" ")); }, "WORLD_RUNTIME_MAP_IDENTITY_INVALID"},
      {[](auto& w) { w.Maps.find("A")->second.IsLoaded = true; },
       "WORLD_RUNTIME_ACTIVE_MAP_INVARIANT_FAILED"},
      {[](auto& w) { w.CurrentLevelId = "M:L001"; }, "WORLD_RUNTIME_ACTIVE_MAP_INVARIANT_FAILED"},
      {[](auto& w) { w.CurrentLocationId = "LOC-A"; }, "WORLD_RUNTIME_ACTIVE_MAP_INVARIANT_FAILED"},
      {[](auto& w) { w.Lifecycle = VuldoProductionMapLifecycleV01::Unloaded; },
       "WORLD_RUNTIME_UNLOADED_STATE_HAS_LOADED_MAP"},
      {[](auto& w) { w.Lifecycle = VuldoProductionMapLifecycleV01::Failed; },
       "WORLD_RUNTIME_UNLOADED_STATE_HAS_LOADED_MAP"},
      {[](auto& w) {
         auto context = w.ReturnContextByDestinationMapId.find("I")->second;
         w.ReturnContextByDestinationMapId.insert_or_assign("J", context);
       },
       "WORLD_RUNTIME_RETURN_CONTEXT_IDENTITY_INVALID"},
      {[](auto& w) {
         // Here key and destination agree, both empty, so the refusal can only come from the empty
         // id.
         auto context = w.ReturnContextByDestinationMapId.find("I")->second;
         context.DestinationMapId = "";
         w.ReturnContextByDestinationMapId.insert_or_assign("", context);
       },
       "WORLD_RUNTIME_RETURN_CONTEXT_IDENTITY_INVALID"},
      {[](auto& w) { w.ReturnContextByDestinationMapId.find("I")->second.WorldGenerationId = 9; },
       "MAP_RETURN_CONTEXT_IDENTITY_INVALID"},
      {[](auto& w) { w.ReturnContextByDestinationMapId.find("I")->second.SourceMapId = "Z"; },
       "MAP_RETURN_CONTEXT_IDENTITY_INVALID"},
      {[](auto& w) { w.Maps.find("A")->second.PlayerFacing = 512; }, "PERSISTENT_MAP_STATE_SCALAR_INVALID"},
  };
  for (const auto& [change, code] : cases) {
    SCOPED_TRACE(code);
    // Built anew for each case; otherwise a later case would still carry the earlier damage and
    // could report the wrong code.
    auto world = ActiveWorld();
    change(world);
    EXPECT_VULDO_ERROR(world.Validate(), ErrorKind::InvalidOperation, code);
  }
}

// The way back from a map is kept for the rest of the game, apart from the passing blocks of the arrival that
// writes it, also when it is written again over the one before.
TEST(WorldRuntimeState, KeepsTheWayBackInTheLastingPool) {
  if (!LastingRecords::Enabled()) GTEST_SKIP() << "the sanitizers keep their own allocation functions";
  // Held by pointer so that the test can destroy the world and then see whether the pool got its
  // memory back.
  auto world = std::make_unique<VuldoWorldRuntimeStateV01>(ActiveWorld());
  VuldoMapReturnContextV01 back = world->ReturnContextByDestinationMapId.find("I")->second;
  // Long enough that no id fits in its string's own bytes.
  const std::string window = "M:WILDERNESS:WINDOW:0030:0031";
  back.DestinationMapId = window;
  back.SourceTransitionId = "M:L000:transition:north-gate";
  // Taken after the world is built, so the count covers only what KeepReturnContext adds.
  const std::size_t before = LastingRecords::Held();
  // The second round overwrites the same key. Its level id has 34 characters against 22, so the
  // string may need a new buffer, and that one must come from the pool as well.
  for (const char* level : {"M:L000:the-first-level", "M:L000:the-second-and-longer-level"}) {
    back.SourceLevelId = level;
    world->KeepReturnContext(window, back);
    const VuldoMapReturnContextV01& kept = world->ReturnContextByDestinationMapId.find(window)->second;
    EXPECT_EQ(kept, back);
    // The address asked about is that of the characters, not of the string object: a short string
    // would keep them inside itself and say nothing about where its buffer was allocated.
    for (const std::string* id : {&kept.DestinationMapId, &kept.SourceLevelId, &kept.SourceTransitionId})
      EXPECT_TRUE(LastingRecords::Holds(id->data())) << *id;
  }
  EXPECT_GT(LastingRecords::Held(), before);
  world.reset();
  EXPECT_EQ(LastingRecords::Held(), before);
}

TEST(PersistentMapState, ChecksBindingIdentityScalarsAndCollections) {
  using Change = void (*)(VuldoPersistentMapStateV01&);
  // Used only for the valid palace further down. The cases are plain function pointers, so their
  // lambdas cannot capture it and build their own digests.
  const std::string digest(64, 'c');
  const std::pair<Change, std::string> cases[] = {
      {[](auto& s) { s.SourceMapMifName = "PALACE2.MIF"; }, "PERSISTENT_MAP_SOURCE_BINDING_INVALID"},
      {[](auto& s) { s.SourceMapMifSha256 = std::string(64, 'c'); }, "PERSISTENT_MAP_SOURCE_BINDING_INVALID"},
      {[](auto& s) {
         // A palace interior must name its source map and digest, where the other family above
         // must leave both out. This case has a good name but a digest in capitals, which is
         // refused.
         s.MapFamily = "LOCATION_OWNED_PALACE_INTERIOR";
         s.SourceMapMifName = "PALACE2.MIF";
         s.SourceMapMifSha256 = std::string(64, 'C');
       },
       "PERSISTENT_MAP_SOURCE_BINDING_INVALID"},
      {[](auto& s) {
         // The reverse: the digest is in lower case as required, but the file name is not in
         // capitals.
         s.MapFamily = "LOCATION_OWNED_PALACE_INTERIOR";
         s.SourceMapMifName = "palace2.mif";
         s.SourceMapMifSha256 = std::string(64, 'c');
       },
       "PERSISTENT_MAP_SOURCE_BINDING_INVALID"},
      {[](auto& s) { s.LastArrivalAnchorId = " "; }, "PERSISTENT_MAP_STATE_REQUIRED_IDENTITY_MISSING"},
      {[](auto& s) { s.PresentationCompilerId = ""; }, "PERSISTENT_MAP_STATE_REQUIRED_IDENTITY_MISSING"},
      {[](auto& s) { s.MapGenerationId = 0; }, "PERSISTENT_MAP_STATE_SCALAR_INVALID"},
      {[](auto& s) { s.PlayerPosition.Y = -1; }, "PERSISTENT_MAP_STATE_SCALAR_INVALID"},
      {[](auto& s) { s.PlayerFacing = -1; }, "PERSISTENT_MAP_STATE_SCALAR_INVALID"},
      {[](auto& s) { s.MutationSequence = -1; }, "PERSISTENT_MAP_STATE_SCALAR_INVALID"},
      {[](auto& s) { s.AutomapRevealGradeByCellId.insert_or_assign("c", 8); },
       "PERSISTENT_MAP_STATE_COLLECTION_INVALID"},
      {[](auto& s) { s.AutomapRevealGradeByCellId.insert_or_assign("c", 0); },
       "PERSISTENT_MAP_STATE_COLLECTION_INVALID"},
      {[](auto& s) { s.AutomapRevealGradeByCellId.insert_or_assign("c", 255); },
       "PERSISTENT_MAP_STATE_COLLECTION_INVALID"},
      {[](auto& s) { s.ItemStateById.insert_or_assign("item", " "); },
       "PERSISTENT_MAP_STATE_COLLECTION_INVALID"},
      {[](auto& s) { s.DoorOpenById.insert_or_assign("", true); }, "PERSISTENT_MAP_STATE_COLLECTION_INVALID"},
      {[](auto& s) { s.ExploredCellIds.insert(""); }, "PERSISTENT_MAP_STATE_COLLECTION_INVALID"},
      {[](auto& s) { s.TerrainMutationByKey.insert_or_assign("M:L000", "PRESENT"); },
       "PERSISTENT_MAP_STATE_COLLECTION_INVALID"},
  };
  for (const auto& [change, code] : cases) {
    SCOPED_TRACE(code);
    auto state = StoredState("M");
    change(state);
    EXPECT_VULDO_ERROR(state.ValidateStoredState(), ErrorKind::InvalidOperation, code);
  }

  auto palace = StoredState("P");
  palace.MapFamily = "LOCATION_OWNED_PALACE_INTERIOR";
  palace.SourceMapMifName = "PALACE2.MIF";
  palace.SourceMapMifSha256 = digest;
  // The three accepted reveal grades. The cases above refuse 0, 8 and 255, so it is a fixed set
  // and not a range.
  for (const int grade : {7, 14, 21})
    palace.AutomapRevealGradeByCellId.insert_or_assign(std::to_string(grade), grade);
  palace.DoorStateById.insert_or_assign("door", "");  // the planner checks door states, not this
  palace.ValidateStoredState();
}

TEST(PersistentMapState, IsReusedOnlyForTheSamePackageSessionAndWorld) {
  const auto state = StoredState("M");
  VuldoProductionMapLoadPlanV01 plan;
  plan.MapId = "M";
  plan.LocationId = state.LocationId;
  plan.PackageSha256 = state.PackageSha256;
  plan.PackageCompilerId = state.PackageCompilerId;
  plan.MapFamily = state.MapFamily;
  plan.GameSessionGenerationId = 1;
  plan.WorldGenerationId = 2;
  // The stored state has map generation 3 and still fits this plan with 99: a map may be loaded
  // again under a new generation, while package, session and world must stay the same.
  plan.MapGenerationId = 99;
  state.ValidateIdentity(plan);

  auto other = plan;
  other.PackageSha256 = std::string(64, 'b');
  EXPECT_VULDO_ERROR(state.ValidateIdentity(other), ErrorKind::InvalidOperation,
                     "PERSISTENT_MAP_STATE_IDENTITY_MISMATCH");
  // Starts again from the good plan, so that only the world generation differs and not the digest
  // of the case before.
  other = plan;
  other.WorldGenerationId = 3;
  EXPECT_VULDO_ERROR(state.ValidateIdentity(other), ErrorKind::InvalidOperation,
                     "PERSISTENT_MAP_STATE_IDENTITY_MISMATCH");

  auto palace = state;
  palace.MapFamily = "LOCATION_OWNED_PALACE_INTERIOR";
  palace.SourceMapMifName = "VILPAL3.MIF";
  palace.SourceMapMifSha256 = std::string(64, '0');
  auto palace_plan = plan;
  palace_plan.MapFamily = palace.MapFamily;
  palace_plan.SourceMapMifName = "VILPAL3.MIF";
  palace_plan.SourceMapMifSha256 = std::string(64, '0');
  palace.ValidateIdentity(palace_plan);
  // Everything but the source file still matches, so the mismatch gets the code of the source
  // binding and not the general identity code.
  palace_plan.SourceMapMifName = "VILPAL2.MIF";
  EXPECT_VULDO_ERROR(palace.ValidateIdentity(palace_plan), ErrorKind::InvalidOperation,
                     "PERSISTENT_MAP_SOURCE_BINDING_MISMATCH");
}

}  // namespace
}  // namespace vuldo
