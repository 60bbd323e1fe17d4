// Resting on the bound map, and the effects of time that passes.
//
// The rest rules themselves run in the rest camp sequence; this supplies what only the map knows: whether
// the player is in a town without a paid room, whether a living creature is near, and the classic random
// encounters rolled for every minute and hour of the rest, with a notice of what came when one breaks it. It
// also clears the corpses that a finished rest removed, and offers the two hooks that the shell calls
// whenever world time passes: the class's daily effects and the ticking of spell effects on creatures.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/geometry/point2.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/session.h"
#include "population/encounters/encounter_dispatch.h"
#include "rules/play/rest_camp.h"

namespace vuldo {

// One creature that an encounter made: its template and classic class (-1 for none), by which the messages
// name it, and where it stands in classic units, by which they name its side.
struct RestArrival {
  std::string ActorTemplateId;
  std::int32_t ClassId = -1;
  VuldoPoint2 Position;
};

// The bound map's random encounters, as a rest needs them.
class RestEncounterSource {
 public:
  virtual ~RestEncounterSource() = default;
  // Whether the map can make random encounters at all.
  virtual bool CanDispatchSourceEncounter() const = 0;
  // Rolls one classic encounter check at `world_minutes`; the creatures that came of it, none when nothing
  // came.
  virtual std::vector<RestArrival> DispatchSourceEncounter(VuldoRandEncounterCallbackKindV01 kind,
                                                           std::int64_t world_minutes, bool rest_clock) = 0;
};

class Rest {
 public:
  // Living creatures closer than this, in the classic distance, forbid a rest.
  static constexpr std::int32_t HostileDistance = 800;

  struct Hooks {
    // The bound map's encounters; null or empty where the map has none.
    std::function<RestEncounterSource*()> Encounters;
    // After the inventory or equipment changed.
    std::function<void()> SynchronizeProductProjection;
    // After creatures' spell effects moved.
    std::function<void()> SynchronizeMagicRecipients;
  };

  Rest(Session& session, const std::optional<BoundMap>& map, Hooks hooks);

  // Some creature of the playable state is alive and nearer the player than `HostileDistance`.
  bool HasHostileNearPlayer() const;
  // Those creatures, each where it stands.
  std::vector<RestArrival> HostilesNearPlayer() const;
  // A town, village, city or owned interior in which the player holds no room paid beyond now; true also
  // without a commerce state or with a clock beyond 32 bits.
  bool InCityWithoutActiveInnRoom() const;

  // A rest in steps of an hour, with random encounters where the map has them. The sequence refers to the
  // registry, the character, the record and this, which must outlive it.
  VuldoRestCampSequenceV01 BeginRest(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& rpg,
                                     VuldoRestModeV02 mode, std::int32_t requested_hours,
                                     std::optional<std::int32_t> interruption_hour);
  // One hour; a missing sequence is an argument failure.
  VuldoRestCampStepV01 AdvanceRest(VuldoRestCampSequenceV01* sequence);
  // The whole rest at once, without random encounters.
  VuldoRestCampResultV02 ExecuteRest(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& rpg,
                                     VuldoRestModeV02 mode, std::int32_t requested_hours,
                                     std::optional<std::int32_t> interruption_hour);

  // Rolls the checks of every minute after `before` up to `after`: at a whole hour the hourly check first
  // and, when it made nothing, the minute's. Whether a check made creatures; when one did, the notice says
  // what came.
  bool DispatchSourceEncounterAcrossRestHour(std::int64_t before, std::int64_t after);
  // What broke or refused the last rest begun, since a creature may be out of sight, behind the player or a
  // wall, or among the street's folk: "A rat approaches from the southwest." for an encounter that broke it,
  // "A rat is nearby to the east." for the foes that refused it; each kind, and each side of the player that
  // one stands on, measured from where the player stands to where it does, so that one in the player's own
  // cell is on its true side too. Empty when nothing broke or refused it for creatures.
  const std::string& InterruptionNotice() const { return interruption_notice_; }
  // Hides the corpses that the rest removed and shows its message.
  void ApplyCompletedRestProjection(const VuldoRestCampResultV02& result);

  // The class's effects of every day boundary between the two minutes (a knight's equipment is mended).
  void AdvanceClassDayEffects(std::int64_t starting_minutes, std::int64_t ending_minutes);
  // Moves every creature's spell effects on by `elapsed_minutes`; negative is an argument failure.
  void AdvanceActorSpellEffects(std::int32_t elapsed_minutes);

 private:
  VuldoRestCampRequestV02 Request(VuldoRestModeV02 mode, std::int32_t requested_hours,
                                  std::optional<std::int32_t> interruption_hour) const;
  RestEncounterSource* Encounters() const;

  Session& session_;
  const std::optional<BoundMap>& map_;
  Hooks hooks_;
  std::string interruption_notice_;
};

}  // namespace vuldo
