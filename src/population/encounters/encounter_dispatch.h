// Whether a random encounter spawns on one tick of the game clock: the classic gates in their order, the
// table and chance of the map's encounter environment by time of day, and at most one draw.
//
// The controller calls in play once per clock step in which a minute passed (an `Hour` callback when the
// hour changed, then one `Minute` callback) and while resting for every rested minute. Only bad arguments
// throw; every other outcome, including values outside the known domains, is a result whose `Disposition`
// names it, and nothing falls back to a default table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "population/encounters/encounter_selector.h"

namespace vuldo {

enum class VuldoRandEncounterCallbackKindV01 : std::int32_t { Minute = 0, Hour = 1 };

struct VuldoRandEncounterDispatchContextV01 {
  VuldoRandEncounterCallbackKindV01 CallbackKind = VuldoRandEncounterCallbackKindV01::Minute;
  std::int64_t WorldMinutes = 0;
  bool PlayerOnRaisedPlatform = false;  // on a raised platform of a wet-chasm map
  // Mode 0 settlement, 1 wilderness (table = climate class), 2 fixed dungeon, 3 random dungeon, 4 interior.
  std::int32_t EnvironmentMode05E6 = 0;
  std::int32_t EnvironmentTable0A50 = 0;
  std::int32_t InteriorSubtype0D48 = 0;
  // The profile's source flag; while resting also set where it is clear, except in interiors of subtype 4.
  bool SourceFlag1013 = false;
  bool Mode4Availability191D = false;  // encounters are available in this interior
  bool SourceBitC3980004 = false;
  bool SourceBitC39A0200 = false;
  bool SourceBit05C80020 = false;
  bool SourceBit05CA0200 = false;  // the controller passes false for these three
  bool SourceBlock0FF7 = false;
  bool SourceBlock0FFB = false;
  bool SourceClearanceAccepted2A849 = false;   // alive, and resting or not frozen
  bool DynamicActorCapacityAvailable = false;  // fewer than 8 encounter slots in use

  bool operator==(const VuldoRandEncounterDispatchContextV01&) const = default;
};

struct VuldoRandEncounterDispatchResultV01 {
  std::string DispatcherId;
  bool CallbackAccepted = false;  // passed the raised-platform and time-callback gates
  bool ChanceRolled = false;
  bool SpawnRequested = false;
  std::int32_t EnvironmentMode = 0;
  bool EffectiveNight = false;
  std::int32_t TableIndex = 0;  // the selector table to select from
  std::int32_t ChanceByte = 0;  // out of 256
  std::optional<std::int32_t> RollByte;
  bool SeasonalNightOverride = false;
  std::string Disposition;
  std::uint32_t RngPrestate = 0;
  std::uint32_t RngPoststate = 0;
  std::uint64_t RngConsumptionCount = 0;  // 0 or 1
  std::string AuthorityStatus;

  bool operator==(const VuldoRandEncounterDispatchResultV01&) const = default;
};

namespace VuldoRandEncounterDispatcherV01 {

inline constexpr std::string_view DispatcherId = "VULDO_RAND_ENCOUNTER_DISPATCHER_V01";
inline constexpr std::int64_t MinutesPerDay = 1440;
inline constexpr std::int64_t MinutesPerSourceYear = 518400;  // 360 days
inline constexpr std::int32_t SeasonalNightDayA = 243;
inline constexpr std::int32_t SeasonalNightDayB = 283;
inline constexpr std::int32_t SeasonalNightChance = 25;
// Chances out of 256 by chance index; indexes 4 and 5 are never used.
inline constexpr std::array<std::int32_t, 9> ChanceBySourceIndex{0, 10, 0, 15, 0, 7, 15, 20, 20};

// A negative `WorldMinutes` fails naming "context".
VuldoRandEncounterDispatchResultV01 Dispatch(const VuldoRandEncounterDispatchContextV01& context,
                                             VuldoRandEncounterRngV01& rng);

// From 18:00 to 05:59. A negative minute fails naming "worldMinutes".
bool IsNight(std::int64_t world_minutes);

}  // namespace VuldoRandEncounterDispatcherV01
}  // namespace vuldo
