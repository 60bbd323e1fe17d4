// What a rest asks for, what it gives, and what the map remembers of the last one.
//
// The rest camp state is part of the playable map state and is saved under these member names, with the
// outcome by name. Its `WorldMinutes` is the rest's copy of the world clock: the world-time service mirrors
// the canonical clock into it and commits the advanced value back after a rest.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_set.h"
#include "base/json/fields.h"

namespace vuldo {

enum class VuldoRestModeV02 : std::int32_t { CampForAWhile = 0, UntilFullyHealed = 1, Cancel = 2 };
VULDO_ENUM(VuldoRestModeV02, CampForAWhile, UntilFullyHealed, Cancel)

enum class VuldoRestOutcomeV02 : std::int32_t {
  // Never produced by a rest.
  RestAllowed = 0,
  RestDeniedCityNoRoom = 1,
  RestDeniedHostileNearby = 2,
  // Never produced by a rest.
  RestInterruptedByExistingHostile = 3,
  RestInterruptedByRandomEncounter = 4,
  RestCompletedRequestedDuration = 5,
  RestCompletedFullyHealed = 6,
  Cancelled = 7,
  InvalidDuration = 8,
  RestInterruptedByDeath = 9,
};
VULDO_ENUM(VuldoRestOutcomeV02, RestAllowed, RestDeniedCityNoRoom, RestDeniedHostileNearby,
           RestInterruptedByExistingHostile, RestInterruptedByRandomEncounter, RestCompletedRequestedDuration,
           RestCompletedFullyHealed, Cancelled, InvalidDuration, RestInterruptedByDeath)

struct VuldoRestCampStateV02 {
  static constexpr const char* Schema = "VULDO_REST_CAMP_STATE_MACHINE_V01";

  std::string SchemaId = Schema;
  std::int64_t WorldMinutes = 0;
  // Rests that ended successfully.
  std::int64_t CompletedRestCount = 0;
  VuldoRestOutcomeV02 LastOutcome = VuldoRestOutcomeV02::Cancelled;
  // 0 for a rest until fully healed.
  std::int32_t LastRequestedHours = 0;
  std::int32_t LastCompletedHours = 0;
  // The 1-based hour of the last encounter interruption; -1 after any other outcome.
  std::int32_t LastInterruptionHour = -1;
  std::string LastMessage;
  // Every corpse actor that a successful rest removed, over all rests.
  OrderedSet<std::string> RemovedCorpseActorIds;

  bool operator==(const VuldoRestCampStateV02&) const = default;
};
VULDO_FIELDS(VuldoRestCampStateV02, SchemaId, WorldMinutes, CompletedRestCount, LastOutcome,
             LastRequestedHours, LastCompletedHours, LastInterruptionHour, LastMessage, RemovedCorpseActorIds)

// Answers true when a random encounter interrupts the rest between the hour's starting and ending world
// minute.
using VuldoRestEncounterCheckV02 = std::function<bool(std::int64_t, std::int64_t)>;

struct VuldoRestCampRequestV02 {
  VuldoRestModeV02 Mode = VuldoRestModeV02::CampForAWhile;
  // 1..24 for `CampForAWhile`; ignored otherwise.
  std::int32_t RequestedHours = 0;
  bool InCityWithoutRoom = false;
  bool HostileNearby = false;
  // An encounter interrupts the rest before this 1-based hour.
  std::optional<std::int32_t> AuthorityInterruptionHour;
  // Absent where the map dispatches no encounters.
  VuldoRestEncounterCheckV02 SourceEncounterInterruption;
};

struct VuldoRestCampResultV02 {
  VuldoRestOutcomeV02 Outcome = VuldoRestOutcomeV02::Cancelled;
  // At least one hour was rested.
  bool Executed = false;
  // As requested, also for a rest until fully healed.
  std::int32_t RequestedHours = 0;
  std::int32_t CompletedHours = 0;
  std::int64_t StartingWorldMinutes = 0;
  std::int64_t EndingWorldMinutes = 0;
  std::int32_t StartingHealth = 0;
  std::int32_t EndingHealth = 0;
  std::int32_t StartingMagicka = 0;
  std::int32_t EndingMagicka = 0;
  std::int32_t StartingFatigue = 0;
  std::int32_t EndingFatigue = 0;
  // The corpses this rest removed, in the order of the map's actors; empty unless it completed.
  std::vector<std::string> RemovedCorpseActorIds;
  std::string Message;

  bool operator==(const VuldoRestCampResultV02&) const = default;
};

struct VuldoRestCampStepV01 {
  // This call rested an hour.
  bool AdvancedHour = false;
  std::int32_t CompletedHours = 0;
  bool SequenceComplete = false;
  std::optional<VuldoRestCampResultV02> Result;

  bool operator==(const VuldoRestCampStepV01&) const = default;
};

}  // namespace vuldo
