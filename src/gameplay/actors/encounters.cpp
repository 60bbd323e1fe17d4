/*
 * Makes random encounters on the bound map and decides which hostile creatures hold one of a
 * limited number of slots. A dispatch describes the map, the clock and the free slots to the
 * dispatcher; if that asks for a spawn, a creature group is selected, placed and materialized, in
 * that order and from one random stream. The stream is written back to the session and to the
 * map's persistent record together, so both continue from the same point. New actors are stored
 * with their state and blueprint, and EncounterRestSource passes them on as arrivals for a rest.
 */
#include "gameplay/actors/encounters.h"

#include <algorithm>
#include <limits>
#include <set>

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/log/log.h"
#include "gameplay/actors/melee_sight.h"
#include "maps/model/encounter_environment.h"
#include "rules/combat/ai_geometry.h"
#include "scene/actors/actor_collision.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/population_asset_catalog.h"
#include "scene/actors/population_runtime.h"
#include "scene/presentation/wet_traversal.h"
#include "source/coordinate_bridge.h"

namespace vuldo {
namespace {

// An actor without foundation state counts as not alive, so code that has passed this test may
// read the state without checking it again.
bool Alive(const VuldoPopulationActorRuntime& actor) {
  const auto& state = actor.FoundationState();
  return state != nullptr && state->Alive();
}

// Needs an actor that has foundation state; callers test Alive first.
std::int32_t DistanceTo(const VuldoPopulationActorRuntime& actor, VuldoPoint2 player) {
  return VuldoOriginalAiMath::ApproximateDistance(player, actor.FoundationState()->Position);
}

constexpr std::string_view kRuntimeRequired = "RAND_ENCOUNTER_ACTIVE_PRODUCT_RUNTIME_REQUIRED";

// The failures of choosing and placing an encounter that ordinary play runs into.
bool IsEncounterShortfall(const Error& error) {
  // Compared by prefix, so a message may carry details after its code. Errors with other messages
  // are not treated as shortfalls, and the dispatch passes them on.
  const std::string& message = error.Message();
  return message.starts_with("RAND_ENCOUNTER_PLACEMENT_EXHAUSTED_FAIL_CLOSED") ||
         message.starts_with("RAND_ENCOUNTER_LEVEL_REQUIRES_TWO_SOURCE_ROWS");
}

}  // namespace

Encounters::Encounters(Session& session, BoundMap& map, Navigation& navigation, const PlayerView& view,
                       const MapStateStore& store, Hooks hooks)
    : session_(session),
      map_(map),
      navigation_(navigation),
      view_(view),
      store_(store),
      hooks_(std::move(hooks)) {
  slots_.reserve(SourceDungeonCreatureCapacity);
}

// Maps of other families count live encounter actors instead; see EncounterActorSlotsInUse.
bool Encounters::UsesDungeonCreatureSlots() const {
  if (map_.Package == nullptr) return false;
  const std::string& family = map_.Package->Identity.MapFamily;
  return family == "FIXED_STARTING_DUNGEON" || family == "FIXED_STORY_DUNGEON" ||
         family == "RANDOM_DUNGEON_INSTANCE";
}

bool Encounters::HoldsSlot(const VuldoPopulationActorRuntime& actor) const {
  return std::any_of(slots_.begin(), slots_.end(), [&](const auto& held) { return held.Get() == &actor; });
}

bool Encounters::WantsSlot(VuldoPopulationActorRuntime& actor) const {
  // A creature that already has its target needs no view or line test; others must be inside the
  // melee viewport with a clear line.
  if (actor.FoundationState()->TargetAcquired) return true;
  const engine::Vec3 point = MeleeSight::MeleeTargetPoint(actor);
  return MeleeSight::IsInsideMeleeViewport(view_, point) &&
         MeleeSight::HasClearMeleeLine(view_, actor.GetScene(), actor.GetNode(), point);
}

// The rank outweighs distance: a creature of rank 0 at 900 comes before one of rank 1 at 100. The
// instance id settles equal distances, so the result does not depend on the order of the roster.
void Encounters::SortCandidates(std::vector<Candidate>& candidates) {
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.AcquisitionRank != b.AcquisitionRank) return a.AcquisitionRank < b.AcquisitionRank;
    if (a.Distance != b.Distance) return a.Distance < b.Distance;
    return a.Actor->StableInstanceId() < b.Actor->StableInstanceId();
  });
}

void Encounters::RefreshDungeonCreatureSlots(VuldoPoint2 player) {
  // Slots are released before new ones are granted, so one freed here can be filled in the same
  // call. A holder keeps its slot while it lives and stays in range, even if it loses sight of the
  // player. Both this test and the one for newcomers accept a distance of exactly SlotRange.
  std::erase_if(slots_, [&](const auto& held) {
    const VuldoPopulationActorRuntime* actor = held.Get();
    return actor == nullptr || !Alive(*actor) || DistanceTo(*actor, player) > SlotRange;
  });

  candidates_.clear();
  // A capture can destroy actors inside a refresh's callers; the roster is walked as a copy of handles.
  const ActorRoster roster = map_.Actors;
  // With all slots held nobody can be added, so the distance and sight tests are skipped.
  if (slots_.size() < SourceDungeonCreatureCapacity) {
    for (const auto& handle : roster) {
      VuldoPopulationActorRuntime* actor = handle.Get();
      // Alive has to come before the read of HostileBehavior, because it is what rules out a
      // missing state.
      if (actor == nullptr || HoldsSlot(*actor) || !Alive(*actor) ||
          !actor->FoundationState()->HostileBehavior)
        continue;
      const std::int32_t distance = DistanceTo(*actor, player);
      // The distance is compared first, which spares far creatures the line test in WantsSlot.
      if (distance > SlotRange || !WantsSlot(*actor)) continue;
      candidates_.push_back({actor, actor->FoundationState()->TargetAcquired ? 0 : 1, distance});
    }
    SortCandidates(candidates_);
    for (const Candidate& candidate : candidates_) {
      if (slots_.size() >= SourceDungeonCreatureCapacity) break;
      slots_.emplace_back(*candidate.Actor);
    }
  }

  // A second walk tells every hostile actor with a state whether it holds a slot, so those that
  // just lost theirs are updated along with the newly chosen.
  for (const auto& handle : roster) {
    VuldoPopulationActorRuntime* actor = handle.Get();
    if (actor == nullptr || actor->FoundationState() == nullptr || !actor->FoundationState()->HostileBehavior)
      continue;
    actor->SetDungeonCreatureSlot(HoldsSlot(*actor));
  }
}

std::int32_t Encounters::EncounterActorSlotsInUse() {
  if (!UsesDungeonCreatureSlots()) return LiveDynamicEncounterActorCount();
  // Asking for the number also reassigns slots: nearby creatures that want one take it before an
  // encounter is offered what remains.
  RefreshDungeonCreatureSlots(view_.PlayerPoint());
  return HeldSlotCount();
}

std::int32_t Encounters::LiveDynamicEncounterActorCount() const {
  const VuldoPopulationCompilerRuntimeV01* population = map_.Population.Get();
  if (population == nullptr) return 0;
  std::int32_t count = 0;
  // Counts blueprints whose actor is present and alive. The inner loop stops at the first match,
  // so a blueprint adds at most one.
  for (const auto& [id, blueprint] : population->DynamicActorBlueprints()) {
    for (const auto& handle : map_.Actors) {
      const VuldoPopulationActorRuntime* actor = handle.Get();
      if (actor != nullptr && actor->StableInstanceId() == id && Alive(*actor)) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// Covers the pointers that dispatching and spawning use without further tests: package,
// population, asset catalog and persistent state.
bool Encounters::CanDispatchSourceEncounter() const {
  const VuldoPopulationCompilerRuntimeV01* population = map_.Population.Get();
  return session_.HasState() && map_.Package != nullptr && population != nullptr &&
         population->AssetCatalog != nullptr && map_.Persistent != nullptr;
}

bool Encounters::PlayerOnRaisedPlatform() const {
  const engine::Node* root = map_.CoordinateRoot();
  if (root == nullptr) return false;
  auto* traversal = root->GetComponent<VuldoWetChasmTraversalRuntime>();
  if (traversal == nullptr) return false;
  // Without the hook, the position of the map's coordinate root stands in for the player's body.
  return traversal->IsOnRaisedPlatformAt(hooks_.PlayerBodyPosition ? hooks_.PlayerBodyPosition()
                                                                   : root->Position());
}

VuldoRandEncounterProductDispatchResultV01 Encounters::DispatchSourceEncounter(
    VuldoRandEncounterCallbackKindV01 kind, std::int64_t world_minutes, bool source_rest_clock) {
  RequireOperation(CanDispatchSourceEncounter(), "{}", kRuntimeRequired);
  const std::string& family = map_.Package->Identity.MapFamily;
  // A copy, so replacing the profile below leaves the package's own unchanged. For the two fixed
  // families a mode 3 profile is exchanged whole, not only its mode.
  VuldoNormalizedEncounterEnvironmentProfileV01 profile = map_.Package->Identity.EncounterEnvironmentProfile;
  if (profile.EnvironmentMode05E6 == 3 &&
      (family == "FIXED_STARTING_DUNGEON" || family == "FIXED_STORY_DUNGEON"))
    profile = VuldoNormalizedEncounterEnvironmentProfilesV01::FixedDungeonMode2();
  profile.Validate();

  const VuldoStartingDungeonStateV01& state = session_.RequireState();
  // A local generator that starts at the session's state; nothing is written back before
  // CommitSourceEncounterRng.
  VuldoRandEncounterRngV01 rng{state.RngState, state.RngConsumptionCount};

  VuldoRandEncounterDispatchContextV01 context;
  context.CallbackKind = kind;
  context.WorldMinutes = world_minutes;
  context.PlayerOnRaisedPlatform = PlayerOnRaisedPlatform();
  context.EnvironmentMode05E6 = profile.EnvironmentMode05E6;
  context.EnvironmentTable0A50 = profile.EnvironmentTable0A50;
  context.InteriorSubtype0D48 = profile.InteriorSubtype0D48;
  // On the rest clock the flag is on everywhere except in mode 4 with subtype 4, where the profile
  // alone decides. In mode 2, for example, a rest sets it even if the profile does not.
  context.SourceFlag1013 =
      profile.SourceFlag1013 ||
      (source_rest_clock && !(profile.EnvironmentMode05E6 == 4 && profile.InteriorSubtype0D48 == 4));
  context.Mode4Availability191D = profile.Mode4Availability191D || map_.Persistent->Mode4Availability191D;
  context.SourceBitC3980004 = profile.SourceBitC3980004;
  context.SourceBitC39A0200 = profile.SourceBitC39A0200;
  context.SourceBit05C80020 = profile.SourceBit05C80020;
  // A frozen simulation holds back ordinary callbacks, but not those of the rest clock. A dead
  // player fails in both cases.
  context.SourceClearanceAccepted2A849 =
      state.Player.Alive && (source_rest_clock || !session_.SimulationFrozen);
  context.DynamicActorCapacityAvailable = EncounterActorSlotsInUse() < SourceDungeonCreatureCapacity;

  VuldoRandEncounterProductDispatchResultV01 result;
  // Moves rng by the dispatcher's own draws, and the spawn below continues from there.
  result.Dispatch = VuldoRandEncounterDispatcherV01::Dispatch(context, rng);
  if (result.Dispatch.SpawnRequested) {
    try {
      // A spawn that succeeds commits the generator itself, so this path makes no commit of its
      // own.
      result.Spawn =
          SpawnSourceEncounter(result.Dispatch.TableIndex, context.SourceFlag1013, rng, source_rest_clock);
    } catch (const Error& error) {
      if (!IsEncounterShortfall(error)) throw;
      // Nothing was made, but the chance roll stays drawn, so the next callback draws a fresh value.
      LogWarning("RAND_ENCOUNTER_SKIPPED: " + error.Message());
      // The failed spawn drew from a copy, so rng holds only the dispatcher's draws at this point.
      CommitSourceEncounterRng(rng, "SOURCE ENCOUNTER DISPATCH — " + result.Dispatch.Disposition);
    }
  } else {
    CommitSourceEncounterRng(rng, "SOURCE ENCOUNTER DISPATCH — " + result.Dispatch.Disposition);
  }
  // Reached only without an exception, so a failed dispatch leaves the previous result in place.
  last_dispatch_ = result;
  return result;
}

// Spawns from a given table without a dispatch roll, starting at the session's generator state.
VuldoRandEncounterProductSpawnResultV01 Encounters::SpawnSourceEncounter(std::int32_t encounter_table_index,
                                                                         bool special_level_floor_enabled) {
  RequireOperation(CanDispatchSourceEncounter(), "{}", kRuntimeRequired);
  const VuldoStartingDungeonStateV01& state = session_.RequireState();
  VuldoRandEncounterRngV01 rng{state.RngState, state.RngConsumptionCount};
  return SpawnSourceEncounter(encounter_table_index, special_level_floor_enabled, rng);
}

VuldoRandEncounterProductSpawnResultV01 Encounters::SpawnSourceEncounter(std::int32_t encounter_table_index,
                                                                         bool special_level_floor_enabled,
                                                                         VuldoRandEncounterRngV01& source_rng,
                                                                         bool wakes_player) {
  RequireOperation(CanDispatchSourceEncounter(), "{}", kRuntimeRequired);
  const std::int32_t free_slots = SourceDungeonCreatureCapacity - EncounterActorSlotsInUse();
  // The count below is cut to the free slots, so at least one has to be free: a definition of 5
  // creatures with 2 slots free makes 2.
  RequireOperation(free_slots > 0, "RAND_ENCOUNTER_DYNAMIC_ACTOR_SLOTS_FULL");
  VuldoPopulationCompilerRuntimeV01& population = *map_.Population.Get();
  VuldoPersistentMapStateV01& persistent = *map_.Persistent;
  const VuldoNormalizedMapPackage& package = *map_.Package;

  // Everything is drawn from a copy: the caller's generator moves only when the encounter is made.
  VuldoRandEncounterRngV01 rng = source_rng;
  std::shared_ptr<const VuldoSourceEncounterRegistryV02> source =
      population.AssetCatalog->ReadEncounterRegistry();
  // Without a hash from the hook, the registry is accepted against the hash that it carries
  // itself.
  const std::string expected = hooks_.ExpectedSelectorSha256.empty()
                                   ? source->EncounterTableLevelSelectorsSha256
                                   : hooks_.ExpectedSelectorSha256;
  const VuldoAcceptedEncounterRegistryV01 registry =
      VuldoAcceptedEncounterRegistryV01::Accept(*source, expected);
  // Without a character record the selection runs at level 0.
  const std::int32_t stored_level = session_.Rpg != nullptr ? session_.Rpg->StoredLevel : 0;
  VuldoRandEncounterProductSpawnResultV01 result;
  // Selection draws first, then placement, then the actors' construction. Changing this order
  // would give other encounters from the same generator state.
  result.Selection = VuldoRandEncounterSelectorV01::Select(registry, encounter_table_index, stored_level,
                                                           special_level_floor_enabled, rng);
  const std::int32_t actor_count = std::min(result.Selection.Definition.Count, free_slots);

  const VuldoPoint2 player = view_.PlayerPoint();
  // The player's position must fit an unsigned 16-bit value on both axes. This is checked before
  // it is converted to cells and used for placement.
  RequireOperation(player.X >= 0 && player.X <= 65535 && player.Y >= 0 && player.Y <= 65535,
                   "RAND_ENCOUNTER_PLAYER_POSITION_OUTSIDE_SOURCE_DOMAIN");
  // Every live actor's cell is taken, not only earlier encounters', so that no newcomer stands inside a
  // creature of the map.
  std::vector<std::pair<std::int32_t, std::int32_t>> occupied;
  for (const auto& handle : map_.Actors)
    if (const VuldoPopulationActorRuntime* actor = handle.Get(); actor != nullptr && Alive(*actor))
      occupied.emplace_back(VuldoCoordinateBridgeV01::VuldoUnitsToCell(actor->FoundationState()->Position.X),
                            VuldoCoordinateBridgeV01::VuldoUnitsToCell(actor->FoundationState()->Position.Y));
  // Every creature comes from where a walk leads to the player's cell: one behind a wall or a gate could
  // neither come nor be found, and would refuse every rest near it.
  const CellReach reach =
      navigation_.EncounterReachFrom(package, VuldoCoordinateBridgeV01::VuldoUnitsToCell(player.X),
                                     VuldoCoordinateBridgeV01::VuldoUnitsToCell(player.Y), ReachCells);
  // For an encounter that wakes the player, the cell's centre has to lie at RestWakeDistance or
  // beyond but short of RestWakeLimit. Otherwise every distance will do.
  const auto suits_rest = [&](std::int32_t x, std::int32_t y) {
    if (!wakes_player) return true;
    const VuldoCoordinateBridgePointV01 centre =
        VuldoCoordinateBridgeV01::CanonicalCellCenterToVuldoUnits(x, y);
    const std::int32_t distance = VuldoOriginalAiMath::ApproximateDistance(player, {centre.X, centre.Y});
    return distance >= RestWakeDistance && distance < RestWakeLimit;
  };
  // The floor plan leaves a tree's, a fixture's or a keeper's cell open; a creature placed inside one could
  // neither step out nor be reached, so a cell is taken only where its body fits.
  const engine::Node* root = map_.CoordinateRoot();
  result.Placement = VuldoRandEncounterPlacementV01Runtime::Place(
      actor_count, player.X, player.Y, occupied,
      [&](std::int32_t x, std::int32_t y) {
        // All conditions must hold, and the body test comes last, so it runs only for cells that
        // passed the others. Without a coordinate root the body test is left out.
        return reach.Contains(x, y) && suits_rest(x, y) &&
               navigation_.EncounterCellAcceptsActor(package, x, y) &&
               (root == nullptr ||
                ActorBodyFits(*root, x, y, navigation_.EncounterSurfaceElevation(package, x, y)));
      },
      rng);

  const VuldoNormalizedLevel* level = nullptr;
  // The loop goes on after a match, so that a second level with the same id is reported instead of
  // ignored.
  for (const VuldoNormalizedLevel& candidate : package.Levels) {
    if (candidate.LevelId != map_.LevelId) continue;
    RequireOperation(level == nullptr, "RAND_ENCOUNTER_ACTIVE_LEVEL_NOT_UNIQUE:{}", map_.LevelId);
    level = &candidate;
  }
  RequireOperation(level != nullptr, "RAND_ENCOUNTER_ACTIVE_LEVEL_MISSING:{}", map_.LevelId);

  VuldoEncounterSpawnContextV01 context;
  context.MapId = map_.MapId;
  context.MapLevelIndex = level->LevelIndex;
  // Uses the sequence number before it is raised, padded to ten digits: 42 gives
  // "source-event-0000000042".
  context.SpawnEventId = fmt::format("source-event-{:010d}", persistent.NextEncounterEventSequence);
  // Fills three lists in step: one index means the same creature in the cells, the subcell
  // positions and the elevations. Each creature stands in the middle of its cell.
  for (const VuldoRandEncounterPlacementV01& placement : result.Placement.Placements) {
    context.Cells.push_back({placement.CellX, placement.CellY});
    context.SubcellPositions.push_back({0.5f, 0.5f});
    context.Elevations.push_back(
        navigation_.EncounterSurfaceElevation(package, placement.CellX, placement.CellY));
  }
  // Construction continues from the state that placement left behind, and the state it ends with
  // is taken over further down.
  context.SourceRngPrestate = rng.State;
  context.RngAuthorityStatus = std::string(VuldoEncounterActorFactoryV01::SelectorAndPlacementRngAuthority);
  result.Materialization = VuldoEncounterActorFactoryV01::Materialize(result.Selection.Definition, context);
  // Checked before any actor is created, so an exhausted sequence leaves the population and the
  // stored map unchanged.
  RequireOperation(persistent.NextEncounterEventSequence < std::numeric_limits<std::int64_t>::max(),
                   "RAND_ENCOUNTER_EVENT_SEQUENCE_OVERFLOW");

  population.CreateDynamicActors(result.Materialization.Actors);
  // StoreEncounterActors finds the newcomers through map_.Actors, so the roster has to be brought
  // up to date before it runs.
  if (hooks_.RefreshActors) hooks_.RefreshActors();

  StoreEncounterActors(result.Materialization.Actors);

  result.EncounterEventSequence = persistent.NextEncounterEventSequence;
  ++persistent.NextEncounterEventSequence;
  // The state replaces the old one, while the count is added, since construction reports only its
  // own draws. If 5 were consumed before and construction used 7, the total becomes 12.
  rng.State = result.Materialization.ConstructorFullRngPoststate;
  rng.ConsumptionCount += result.Materialization.ConstructorFullRngConsumptionCount;
  result.RngPoststate = rng.State;
  result.RngConsumptionCount = rng.ConsumptionCount;
  // The caller's generator moves only here, after everything that can refuse the encounter, which
  // is what lets a skipped one leave it untouched.
  source_rng = rng;
  CommitSourceEncounterRng(rng, fmt::format("SOURCE ENCOUNTER MATERIALIZED — {} ACTOR(S)", actor_count));
  return result;
}

void Encounters::StoreEncounterActors(const std::vector<VuldoActorInstance>& actors) {
  VuldoPersistentMapStateV01& persistent = *map_.Persistent;
  // The ids just created pick the newcomers out of the roster, so the records of other actors are
  // not rewritten.
  std::set<std::string, std::less<>> created;
  for (const VuldoActorInstance& instance : actors) created.insert(instance.StableInstanceId);
  const ActorRoster roster = map_.Actors;
  for (const auto& handle : roster) {
    VuldoPopulationActorRuntime* actor = handle.Get();
    if (actor == nullptr || !created.contains(actor->StableInstanceId())) continue;
    store_.AdmitActor(map_, *actor);
    persistent.ActorStateById[actor->StableInstanceId()] =
        json::Write(*actor->FoundationState(), json::StoredRecord);
    // A corpse container shares its actor's id plus a suffix, and is stored only if the session
    // already has one.
    const std::string corpse = actor->StableInstanceId() + std::string(MapStateStore::CorpseSuffix);
    if (const VuldoContainerInstanceV01* container =
            session_.RequireState().ItemRuntime.FindContainer(corpse))
      persistent.ContainerStateById[corpse] = json::Write(*container, json::StoredRecord);
  }
  // The blueprint goes under the same id as the actor's state. It is stored for each instance,
  // whether or not the roster held its actor.
  for (const VuldoActorInstance& instance : actors)
    persistent.DynamicActorBlueprintById[instance.StableInstanceId] =
        json::Write(instance, json::StoredRecord);
}

void Encounters::CommitSourceEncounterRng(const VuldoRandEncounterRngV01& source_rng,
                                          std::string_view status) {
  VuldoPersistentMapStateV01* persistent = map_.Persistent;
  RequireOperation(persistent != nullptr, "RAND_ENCOUNTER_PERSISTENT_MAP_STATE_REQUIRED");
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  // Compared before the assignments below, after which both sides would be equal. The mutation
  // count rises only when the generator has really moved.
  const bool moved =
      source_rng.State != state.RngState || source_rng.ConsumptionCount != state.RngConsumptionCount;
  state.RngState = source_rng.State;
  state.RngConsumptionCount = source_rng.ConsumptionCount;
  persistent->RngState = source_rng.State;
  persistent->RngConsumptionCount = source_rng.ConsumptionCount;
  if (moved) ++persistent->MutationSequence;
  // Follows the writes above because it seeds from the state; called earlier, it would take the
  // old values.
  session_.ReseedFromState();
  session_.Status = std::string(status);
}

std::vector<RestArrival> EncounterRestSource::DispatchSourceEncounter(VuldoRandEncounterCallbackKindV01 kind,
                                                                      std::int64_t world_minutes,
                                                                      bool rest_clock) {
  const VuldoRandEncounterProductDispatchResultV01 result =
      encounters_.DispatchSourceEncounter(kind, world_minutes, rest_clock);
  std::vector<RestArrival> arrivals;
  // An empty list means that no encounter came.
  if (!result.Spawn) return arrivals;
  // Each actor stands at its placement within its cell.
  for (const VuldoActorInstance& actor : result.Spawn->Materialization.Actors) {
    const VuldoCoordinateBridgePointV01 at = VuldoCoordinateBridgeV01::CanonicalCellSubcellToVuldoUnits(
        actor.Cell.X, actor.Cell.Y, actor.SubcellPosition.X, actor.SubcellPosition.Y);
    // A class id of -1 marks an actor that has no original class.
    arrivals.push_back({actor.ActorTemplateId, actor.OriginalClassId.value_or(-1), {at.X, at.Y}});
  }
  // A spawn without actors would look to the caller like no encounter at all, so it raises an
  // error instead.
  RequireOperation(!arrivals.empty(), "RAND_ENCOUNTER_SPAWN_WITHOUT_ACTORS");
  return arrivals;
}

}  // namespace vuldo
