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
#include <optional>
#include <string_view>
#include <vector>

#include "base/geometry/point2.h"
#include "engine/scene/handle.h"
#include "gameplay/actors/encounter_results.h"
#include "gameplay/actors/navigation.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/controller/session.h"

namespace vuldo {

class Encounters {
 public:
  static constexpr std::int32_t SourceDungeonCreatureCapacity = 8;
  // Farther than this from the player, in the classic distance, a creature neither gets nor keeps a slot.
  static constexpr std::int32_t SlotRange = 799;

  // One creature that wants a slot: 0 when it has found the player, else 1, and its distance.
  struct Candidate {
    VuldoPopulationActorRuntime* Actor = nullptr;
    std::int32_t AcquisitionRank = 0;
    std::int32_t Distance = 0;
  };

  Encounters(Session& session, BoundMap& map, Navigation& navigation, const PlayerView& view);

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

  // Writes the encounter generator into the record and the map's state and sets the status. The map's
  // change counter moves only when the generator did. "RAND_ENCOUNTER_PERSISTENT_MAP_STATE_REQUIRED"
  // without a map state.
  void CommitSourceEncounterRng(const VuldoRandEncounterRngV01& source_rng, std::string_view status);

  const std::optional<VuldoRandEncounterProductDispatchResultV01>& LastSourceEncounterDispatch() const {
    return last_dispatch_;
  }

  // Sorts by rank, then distance, then stable instance id (ordinal).
  static void SortCandidates(std::vector<Candidate>& candidates);

 private:
  bool WantsSlot(VuldoPopulationActorRuntime& actor) const;

  Session& session_;
  BoundMap& map_;
  Navigation& navigation_;
  const PlayerView& view_;
  std::vector<engine::Handle<VuldoPopulationActorRuntime>> slots_;
  std::vector<Candidate> candidates_;
  std::optional<VuldoRandEncounterProductDispatchResultV01> last_dispatch_;
};

}  // namespace vuldo
