// What each visited map remembers of its play, written into its persistent state before the map is left
// and read back while it is bound again: doors, actors and their corpses, containers, loose and dropped
// items, the dynamic actors and entities the game added, and the generator.
//
// Every record is one compact JSON object with lower snake case names and enumerations as numbers
// (`json::StoredRecord`), keyed by stable id. Records of a level are selected by the level prefix (the level
// id and ":"), world items by their `LevelId`. Capture only adds or replaces entries, so every removal of an
// actor goes through `ForgetActor`, which erases its three entries; otherwise the next bind would fail its
// count. Failures are invalid-operation errors whose codes end in ":" and the id concerned; a capture or a
// restore that fails leaves what it wrote so far.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/json/options.h"
#include "base/json/serialize.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/session.h"
#include "population/plans/population_instances.h"
#include "rules/combat/actor_state.h"
#include "rules/items/item_state.h"

namespace vuldo {

class VuldoPopulationActorRuntime;
class VuldoPopulationInteractionRuntime;

// A creature that leaves its map with the player: what the map saves of it.
struct CarriedCreature {
  VuldoActorInstance Blueprint;
  VuldoActorRuntimeStateV01 State;

  bool operator==(const CarriedCreature&) const = default;
};

class MapStateStore {
 public:
  static constexpr std::string_view CorpseSuffix = ":corpse";
  // What follows the level's prefix in a transient guard's id.
  static constexpr std::string_view GuardInfix = "citizen-guard:";
  static constexpr std::string_view CreatureLootPrefix = "VULDO-CREATURE-LOOT-";
  // How every record is written into the persistent state, and read back with the default read options.
  static constexpr json::WriteOptions PersistentMapJsonOptions = json::StoredRecord;

  explicit MapStateStore(Session& session) : session_(session) {}

  // Writes the live state of the bound map: doors, the level's dynamic blueprints (the old ones of the level
  // removed first), actors and containers except transient guards', world items, the generator, and one
  // more mutation. Nothing without a record; "CAPTURE_ACTIVE_MAP_RUNTIME_IDENTITY_MISMATCH" into the state
  // of another map or level.
  void Capture(const BoundMap& map, VuldoPersistentMapStateV01& persistent) const;

  // The steps of a bind, in this order.

  // An older save keeps the map's objects in the record only: with `restore` and no saved actors,
  // containers or items at all, copies them in when the record's actors are exactly those of the scene.
  void PreserveLegacyMapStateForMigration(const BoundMap& map, VuldoPersistentMapStateV01& persistent,
                                          bool restore) const;
  void RestoreDynamicActorBlueprints(const BoundMap& map, bool restore) const;
  void RestoreDynamicEntityBlueprints(const BoundMap& map, bool restore) const;
  // Restores (with `restore` and saved actors of the level) or keeps each actor of the roster, adds its live
  // state to the record and its corpse container to the item runtime, and checks that saved actors and
  // live ones match one to one ("PERSISTENT_ACTOR_STATE_CARDINALITY_MISMATCH").
  void RestoreActors(const BoundMap& map, bool restore) const;
  // Containers and fixed items of the population, then the items the player dropped on this level, then
  // the counts ("PERSISTENT_CONTAINER_STATE_CARDINALITY_MISMATCH", "..._WORLD_ITEM_...").
  void RestoreInteractions(const BoundMap& map, bool restore) const;
  // "ACTIVE_MAP_DOOR_DESCRIPTOR_MISSING:" + id for a built door the level does not describe.
  void RestoreDoors(const BoundMap& map) const;

  // An actor that joins the bound map after the bind (an encounter, a guard, a projected quest actor): its
  // live state joins the record and its corpse container the item runtime.
  void AdmitActor(const BoundMap& map, VuldoPopulationActorRuntime& actor) const;
  // The actor leaves the map for good: out of the record and the item runtime, and its saved state, corpse
  // and blueprint are erased from the persistent state.
  void ForgetActor(const BoundMap& map, std::string_view stable_instance_id) const;

  // Takes out of the bound map, as `ForgetActor` does, each living dynamic actor that, moved by `offset`,
  // stands nearer than `distance` to `player`; returns what its map saved of it, as it was, in roster order.
  std::vector<CarriedCreature> TakeCreaturesNear(const BoundMap& map, VuldoPoint2 player, VuldoPoint2 offset,
                                                 std::int32_t distance) const;
  // Makes the creatures dynamic actors of the bound map with their states, admitted and saved as an
  // encounter is; `refresh_actors` rebuilds the roster once they are made. Moved by `offset`, a creature
  // gets a new id of the level under the map's next encounter event; without an offset it keeps its own.
  // Returns how many came: one that would stand outside the window's 16384 units stays out.
  std::int32_t AdmitCarriedCreatures(const BoundMap& map, const std::vector<CarriedCreature>& creatures,
                                     std::optional<VuldoPoint2> offset,
                                     const std::function<void()>& refresh_actors) const;

  // A new corpse container of an actor, or the saved one with `restore`.
  VuldoContainerInstanceV01 RestoreOrCreateCorpseContainer(const BoundMap& map,
                                                           const VuldoPopulationActorRuntime& actor,
                                                           bool restore) const;

 private:
  VuldoContainerInstanceV01 NewContainer(const BoundMap& map, std::string_view id, VuldoContainerKindV01 kind,
                                         std::string_view source_record, std::string_view loot_table) const;
  void RebindMapGeneration(const BoundMap& map, VuldoContainerInstanceV01& container) const;
  void BindContainer(const BoundMap& map, VuldoPopulationInteractionRuntime& interaction, bool restore) const;
  void BindWorldItem(const BoundMap& map, VuldoPopulationInteractionRuntime& interaction, bool restore) const;
  void RestoreDroppedWorldItems(const BoundMap& map, bool restore) const;
  void ValidatePersistentInteractionCardinality(const BoundMap& map, bool restore) const;

  Session& session_;
};

// The record a persistent-state text holds. "null" fails with `error`; unreadable JSON fails with `error`
// caused by the reader's failure; other failures pass through.
template <typename T>
T DeserializePersistent(std::string_view text, std::string_view error) {
  std::optional<T> record;
  try {
    record = json::Read<std::optional<T>>(text);
  } catch (const Error& failure) {
    if (failure.Kind() != ErrorKind::InvalidData && failure.Kind() != ErrorKind::Format &&
        failure.Kind() != ErrorKind::NotSupported)
      throw;
    Error wrapped(ErrorKind::InvalidOperation, std::string(error));
    wrapped.CausedBy(failure);
    throw wrapped;
  }
  RequireOperation(record.has_value(), "{}", error);
  return *std::move(record);
}
// `error` + ":" + expected unless the two are the same.
void ValidatePersistentStableId(std::string_view actual, std::string_view expected, std::string_view error);

}  // namespace vuldo
