/*
 * Moves one world state, passed in by reference, between having a current map and having none.
 * `Commit` finds or creates the plan's entry in `Maps` and copies the plan's ids into the current
 * fields; `RebindLoadedSession` and `MarkUnloaded` lower the loaded flags and then go through
 * `ClearCurrent`. `CapturePlayer` works on the current entry in between. Each of the three that
 * change the lifecycle validates the world as its last check.
 */
#include "maps/state/state_runtime.h"

#include <algorithm>
#include <cstddef>

#include "base/error.h"
#include "base/memory/lasting_records.h"
#include "maps/model/map_ids.h"
#include "maps/state/terrain_mutations.h"
#include "maps/state/wilderness_terrain.h"

namespace vuldo::VuldoProductionMapStateRuntimeV01 {
namespace {

// The least room that the list of map states grows by: it grows by an eighth of its states, at least these.
constexpr std::size_t MapStatesGrowth = 16;

// Ids and lifecycle go together, so no id outlives the map it named. The loaded flags of the
// entries are left to the caller.
void ClearCurrent(VuldoWorldRuntimeStateV01& world) {
  world.CurrentMapId.clear();
  world.CurrentLocationId.clear();
  world.CurrentLevelId.clear();
  world.CurrentArrivalAnchorId.clear();
  world.Lifecycle = VuldoProductionMapLifecycleV01::Unloaded;
}

}  // namespace

std::string RebindLoadedSession(VuldoWorldRuntimeStateV01& world, std::int64_t game_session_generation_id,
                                std::int64_t world_generation_id) {
  // Refused before anything is written: both ids count from 1, so 0 stands for no session.
  RequireOperation(game_session_generation_id >= 1 && world_generation_id >= 1,
                   "LOADED_WORLD_GENERATION_ID_REQUIRED");
  world.Validate();
  // Copied before `ClearCurrent` empties the field; it is the only trace of where the save was
  // made.
  std::string saved_current = world.CurrentMapId;
  for (auto& [map_id, state] : world.Maps) {
    // The map generation id stays as saved until `Commit` replaces it on the map's next load.
    state.GameSessionGenerationId = game_session_generation_id;
    state.WorldGenerationId = world_generation_id;
    state.IsLoaded = false;
    ++state.MutationSequence;
  }
  for (auto& [map_id, context] : world.ReturnContextByDestinationMapId) {
    context.GameSessionGenerationId = game_session_generation_id;
    context.WorldGenerationId = world_generation_id;
  }
  ClearCurrent(world);
  world.Validate();
  return saved_current;
}

VuldoPersistentMapStateV01& Commit(const VuldoProductionMapLoadPlanV01& plan,
                                   VuldoWorldRuntimeStateV01& world) {
  // The new map's state, its ids and the changes written to its neighbours last as long as the game.
  const LastingRecords lasting;
  world.Validate();
  // An empty set of initial changes does not count as seeding, so it is accepted for a map that
  // already has a state.
  const bool seeded = plan.InitialTerrainMutations.has_value() && !plan.InitialTerrainMutations->empty();
  if (seeded) {
    // The branch for an existing state never applies a seed, so one given for a visited map is
    // refused rather than dropped.
    bool valid = !world.Maps.contains(plan.MapId);
    for (const auto& [key, value] : *plan.InitialTerrainMutations) {
      valid = valid && VuldoTerrainMagicRuntimeV01::IsStoredMutationValid(key, value);
    }
    RequireOperation(valid, "MAP_INITIAL_TERRAIN_REQUIRES_VALID_FRESH_STATE");
  }
  // Done before the view for a new window is built below, so that the view reads a world already
  // brought into step.
  VuldoTerrainMagicRuntimeV01::SynchronizeWildernessWindows(world);
  // Every flag goes down here and one goes up below, which leaves a single loaded map.
  for (auto& [map_id, state] : world.Maps) state.IsLoaded = false;

  if (auto existing = world.Maps.find(plan.MapId); existing != world.Maps.end()) {
    existing->second.ValidateIdentity(plan);
    // Session and world ids are not renewed here; an existing state has them from its creation or
    // from `RebindLoadedSession`.
    existing->second.MapGenerationId = plan.MapGenerationId;
  } else {
    VuldoPersistentMapStateV01 created;
    created.MapId = plan.MapId;
    created.LocationId = plan.LocationId;
    created.PackageSha256 = plan.PackageSha256;
    created.PackageCompilerId = plan.PackageCompilerId;
    created.PresentationCompilerId = plan.PresentationCompilerId;
    created.MapFamily = plan.MapFamily;
    created.GameSessionGenerationId = plan.GameSessionGenerationId;
    created.WorldGenerationId = plan.WorldGenerationId;
    created.MapGenerationId = plan.MapGenerationId;
    created.PlayerPosition = plan.ArrivalPoint;
    // A plan with an empty set of changes takes this branch too and starts a wilderness window
    // without its neighbours' changes.
    if (plan.InitialTerrainMutations) {
      created.TerrainMutationByKey = *plan.InitialTerrainMutations;
    } else if (VuldoWildernessProductRuntimeV01::TryParseMapId(plan.MapId)) {
      // A window seen for the first time shows the changes made from its neighbours.
      created.TerrainMutationByKey =
          VuldoTerrainMagicRuntimeV01::WildernessTerrainView(world, plan.MapId).TerrainMutationByKey;
    }
    // A state is some 1 kB, and doubling the room as maps come would keep room for as many again.
    if (world.Maps.size() == world.Maps.capacity())
      world.Maps.reserve(world.Maps.size() + std::max(MapStatesGrowth, world.Maps.size() / 8));
    // With 80 states and no room left, the line above makes room for 96, as an eighth is only 10;
    // with 200 it makes room for 225.
    world.Maps.insert_or_assign(plan.MapId, std::move(created));
  }

  // Looked up afresh, since `existing` is the end iterator when the state was just created.
  VuldoPersistentMapStateV01& state = world.Maps.find(plan.MapId)->second;
  state.SourceMapMifName = plan.SourceMapMifName;
  state.SourceMapMifSha256 = plan.SourceMapMifSha256;
  state.LastLevelId = plan.LevelId;
  state.LastArrivalAnchorId = plan.ArrivalAnchorId;
  // On a later visit the player otherwise stays at the stored position.
  if (plan.PlacePlayerAtArrival) state.PlayerPosition = plan.ArrivalPoint;
  state.IsLoaded = true;
  ++state.MutationSequence;

  world.CurrentMapId = plan.MapId;
  world.CurrentLocationId = plan.LocationId;
  world.CurrentLevelId = plan.LevelId;
  world.CurrentArrivalAnchorId = plan.ArrivalAnchorId;
  world.Lifecycle = VuldoProductionMapLifecycleV01::Active;
  ++world.LoadSequence;
  world.Validate();
  return world.Maps.find(plan.MapId)->second;
}

void CapturePlayer(VuldoWorldRuntimeStateV01& world, VuldoMapPositionV01 position, std::int32_t facing) {
  VuldoPersistentMapStateV01& state = world.RequireCurrent();
  // The mask also wraps negative facings: 520 becomes 8 and -1 becomes 511.
  const std::int32_t reduced = facing & 511;
  // Compares the reduced facing, so a full turn on the spot does not raise the sequence.
  if (state.PlayerPosition == position && state.PlayerFacing == reduced) return;
  state.PlayerPosition = position;
  state.PlayerFacing = reduced;
  ++state.MutationSequence;
}

void MarkUnloaded(VuldoWorldRuntimeStateV01& world) {
  // Must come before `ClearCurrent`, which empties the id used for this lookup. When no state is
  // found, the world is still cleared.
  if (auto current = world.Maps.find(world.CurrentMapId); current != world.Maps.end()) {
    current->second.IsLoaded = false;
    ++current->second.MutationSequence;
  }
  ClearCurrent(world);
  world.Validate();
}

}  // namespace vuldo::VuldoProductionMapStateRuntimeV01
