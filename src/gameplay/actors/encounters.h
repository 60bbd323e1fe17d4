// The creatures of the bound map that may be awake, and the classic random encounters.
//
// In dungeons at most eight hostile creatures hold a slot; the others wait until a refresh admits them.
// A creature that has found the player comes first, then the nearest, then the lower stable id; a held
// slot is lost only by dying, vanishing or passing 799 units from the player. Elsewhere nobody waits and
// the encounter capacity counts the map's living dynamic actors.
//
// Made with the bound map and destroyed with it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry/point2.h"
#include "engine/scene/handle.h"
#include "gameplay/actors/encounter_results.h"
#include "gameplay/actors/navigation.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/map_state_store.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/controller/session.h"
#include "gameplay/rest/rest.h"
#include "rules/combat/enemy_ai.h"

namespace vuldo {

class Encounters {
 public:
  // What only the controller knows.
  struct Hooks {
    // Rebuilds the roster and binds new actors to the game, after actors were made.
    std::function<void()> RefreshActors;
    // The world position of the player's body: the body above the camera, else the camera's parent, else
    // the camera, else the controller's own node.
    std::function<engine::Vec3()> PlayerBodyPosition;
    // The release's digest of the encounter selector matrix; empty: the registry's own declared digest,
    // which the registry's matrix must still match.
    std::string ExpectedSelectorSha256;
  };

  static constexpr std::int32_t SourceDungeonCreatureCapacity = 8;
  // Farther than this from the player, in the classic distance, a creature neither gets nor keeps a slot.
  static constexpr std::int32_t SlotRange = 799;
  // An encounter that breaks a rest stands at least this far from the player, in the classic distance (four
  // cells straight). A rat needs more than a second to close in from there, about as long as the player
  // takes to turn round, so one who wakes facing away hears it or reads where it comes from and meets it.
  // The classic placement only keeps it out of the player's own cell, and a creature in the next cell
  // struck on the frame the player woke. On open ground the nearest search still finds such a cell.
  static constexpr std::int32_t RestWakeDistance = 512;
  // And nearer than this, so that it takes the player for its target at once and comes; a creature placed
  // farther gives up on the player before it takes a step. So near, it also refuses the next rest.
  static constexpr std::int32_t RestWakeLimit = VuldoDeterministicEnemyAiV01::ActiveActivationBoundary;
  // How far round the player, in cells, an encounter looks for a walk to the player: as far as the classic
  // placement ever lands.
  static constexpr std::int32_t ReachCells = 256;

  // One creature that wants a slot: 0 when it has found the player, else 1, and its distance.
  struct Candidate {
    VuldoPopulationActorRuntime* Actor = nullptr;
    std::int32_t AcquisitionRank = 0;
    std::int32_t Distance = 0;
  };

  Encounters(Session& session, BoundMap& map, Navigation& navigation, const PlayerView& view,
             const MapStateStore& store, Hooks hooks);

  // Fixed and story dungeons and random dungeon instances.
  bool UsesDungeonCreatureSlots() const;
  // Recomputes the slots for the player at `player` and tells every hostile creature whether it holds one.
  void RefreshDungeonCreatureSlots(VuldoPoint2 player);
  // In a dungeon the slots held after a refresh at the player's point; elsewhere the living dynamic actors.
  std::int32_t EncounterActorSlotsInUse();
  // Dynamic actor blueprints of the population whose actor is there and alive.
  std::int32_t LiveDynamicEncounterActorCount() const;
  bool HoldsSlot(const VuldoPopulationActorRuntime& actor) const;
  std::int32_t HeldSlotCount() const { return static_cast<std::int32_t>(slots_.size()); }

  // A record, a package, a population with its asset catalog and a persistent map state.
  bool CanDispatchSourceEncounter() const;
  // One classic encounter check of the world clock (or of a rest, `rest_clock`): the dispatcher's gates
  // and roll, and the encounter when one is asked for. A gate that refuses leaves the generator as it was;
  // an encounter that cannot be placed or chosen is logged and made nothing of, with the generator as it was.
  // "RAND_ENCOUNTER_ACTIVE_PRODUCT_RUNTIME_REQUIRED" without what `CanDispatchSourceEncounter` asks.
  VuldoRandEncounterProductDispatchResultV01 DispatchSourceEncounter(VuldoRandEncounterCallbackKindV01 kind,
                                                                     std::int64_t world_minutes,
                                                                     bool source_rest_clock);
  // One encounter of a table, from the saved generator or from `source_rng`: chosen, placed around the
  // player, made into dynamic actors and written into the map's persistent state at once. No creature takes
  // a cell from which no walk leads to the player's cell: one behind a wall or a gate could neither come
  // nor be found. One that `wakes_player` (a rest's) stands from `RestWakeDistance` to `RestWakeLimit` off.
  // "RAND_ENCOUNTER_DYNAMIC_ACTOR_SLOTS_FULL" with no slot free,
  // "RAND_ENCOUNTER_PLAYER_POSITION_OUTSIDE_SOURCE_DOMAIN" off the classic coordinates; the generator is
  // committed only on success.
  VuldoRandEncounterProductSpawnResultV01 SpawnSourceEncounter(std::int32_t encounter_table_index,
                                                               bool special_level_floor_enabled);
  VuldoRandEncounterProductSpawnResultV01 SpawnSourceEncounter(std::int32_t encounter_table_index,
                                                               bool special_level_floor_enabled,
                                                               VuldoRandEncounterRngV01& source_rng,
                                                               bool wakes_player = false);

  // Writes the encounter generator into the record and the map's state and sets the status. The map's
  // change counter moves only when the generator did. "RAND_ENCOUNTER_PERSISTENT_MAP_STATE_REQUIRED"
  // without a map state.
  // The creatures just made from `actors`: admitted to the map's store, with their states, corpses and
  // blueprints written into its persistent state.
  void StoreEncounterActors(const std::vector<VuldoActorInstance>& actors);
  void CommitSourceEncounterRng(const VuldoRandEncounterRngV01& source_rng, std::string_view status);

  const std::optional<VuldoRandEncounterProductDispatchResultV01>& LastSourceEncounterDispatch() const {
    return last_dispatch_;
  }

  // Sorts by rank, then distance, then stable instance id (ordinal).
  static void SortCandidates(std::vector<Candidate>& candidates);

 private:
  bool WantsSlot(VuldoPopulationActorRuntime& actor) const;
  bool PlayerOnRaisedPlatform() const;

  Session& session_;
  BoundMap& map_;
  Navigation& navigation_;
  const PlayerView& view_;
  const MapStateStore& store_;
  Hooks hooks_;
  std::vector<engine::Handle<VuldoPopulationActorRuntime>> slots_;
  std::vector<Candidate> candidates_;
  std::optional<VuldoRandEncounterProductDispatchResultV01> last_dispatch_;
};

// The encounters of the bound map as a rest rolls them.
class EncounterRestSource final : public RestEncounterSource {
 public:
  explicit EncounterRestSource(Encounters& encounters) : encounters_(encounters) {}
  bool CanDispatchSourceEncounter() const override { return encounters_.CanDispatchSourceEncounter(); }
  // The creatures that came of the check, at the cells they were placed in.
  std::vector<RestArrival> DispatchSourceEncounter(VuldoRandEncounterCallbackKindV01 kind,
                                                   std::int64_t world_minutes, bool rest_clock) override;

 private:
  Encounters& encounters_;
};

}  // namespace vuldo
