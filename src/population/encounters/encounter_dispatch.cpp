/*
 * Takes one callback through a chain of gates, turns the map's environment into a table and a
 * chance, and rolls against that chance. `Dispatch` calls the helpers in a fixed order, and the
 * first refusal ends the run with its own disposition. Refusals that come before the roll leave
 * the generator untouched, so drawing any earlier would change the random results that follow. The
 * generator is the only state changed for the caller, and its readings before and after go into
 * the result.
 */
#include "population/encounters/encounter_dispatch.h"

#include "base/error.h"

namespace vuldo::VuldoRandEncounterDispatcherV01 {
namespace {

using Kind = VuldoRandEncounterCallbackKindV01;

constexpr std::string_view DispatchAuthority =
    "CLASSIC_CALLBACK_GATES_ENVIRONMENT_TABLES_AND_LOW_BYTE_CHANCE_ROLL_REPRODUCED";
// Also reported by refusals that come before a table is accepted, so a 7 there does not mean that
// table 7 was chosen.
constexpr std::int32_t GateTable = 7;
constexpr std::int32_t NightTableOffset = 7;
constexpr std::int32_t HighestSpawningTable = 12;

// The table, chance and night that the environment gives, or the outcome that refuses it.
struct Environment {
  // Empty when the environment is accepted; otherwise it becomes the disposition, and of the other
  // fields only `Night` is still used.
  std::string_view Refusal;
  std::int32_t Table = GateTable;
  std::int32_t Chance = 0;
  bool Night = false;
  bool SeasonalNightApplies = false;
};

Environment RandomDungeon(const VuldoRandEncounterDispatchContextV01& c) {
  return {{}, 7, ChanceBySourceIndex[c.SourceFlag1013 ? 8 : 3], false, false};
}

// `night` matters only in mode 1 and in refusals. The other branches fix their own value: interior
// subtype 8 counts as night even at noon, a settlement as day even at midnight.
Environment ChooseEnvironment(const VuldoRandEncounterDispatchContextV01& c, bool night) {
  switch (c.EnvironmentMode05E6) {
    case 0:
      return {{}, 6, ChanceBySourceIndex[0], false, false};
    case 1:
      if (c.EnvironmentTable0A50 < 0 || c.EnvironmentTable0A50 > 6)
        return {"ENVIRONMENT_TABLE_0A50_OUTSIDE_SOURCE_DOMAIN", GateTable, 0, night, false};
      return {{}, c.EnvironmentTable0A50, ChanceBySourceIndex[night ? 6 : 1], night, true};
    case 2:
      // With the flag clear the chance is 0, and the time gate refuses minute callbacks here when
      // it is set, so only an hour callback can reach the roll.
      return {{}, 7, ChanceBySourceIndex[c.SourceFlag1013 ? 7 : 2], false, false};
    case 3:
      return RandomDungeon(c);
    case 4:
      if (c.InteriorSubtype0D48 < 0)
        return {"INTERIOR_SUBTYPE_0D48_OUTSIDE_SOURCE_DOMAIN", GateTable, 0, night, false};
      if (c.InteriorSubtype0D48 <= 7)
        return {{},
                c.InteriorSubtype0D48 == 7 ? 7 : 6,
                c.Mode4Availability191D ? ChanceBySourceIndex[7] : 0,
                false,
                false};
      if (c.InteriorSubtype0D48 == 8)
        return {{}, 7, c.SourceFlag1013 ? ChanceBySourceIndex[7] : 0, true, true};
      return RandomDungeon(c);
    default:
      return {"ENVIRONMENT_MODE_05E6_UNRESOLVED_FAIL_CLOSED", GateTable, 0, night, false};
  }
}

bool PassesTimeCallbackGate(const VuldoRandEncounterDispatchContextV01& c) {
  if (c.SourceBit05C80020) return false;
  switch (c.CallbackKind) {
    case Kind::Minute:
      return c.EnvironmentMode05E6 == 0 ||
             (!c.SourceBitC3980004 && (c.EnvironmentMode05E6 == 4 || !c.SourceFlag1013));
    case Kind::Hour:
      return c.SourceBitC39A0200 || c.SourceFlag1013;
  }
  // Reached only by a kind outside the enum, which is refused.
  return false;
}

std::string_view BlockingGate(const VuldoRandEncounterDispatchContextV01& c) {
  if (c.SourceBit05CA0200) return "DISPATCHER_GATE_05CA_0200";
  if (c.SourceBlock0FF7) return "DISPATCHER_GATE_0FF7";
  if (c.SourceBlock0FFB) return "DISPATCHER_GATE_0FFB";
  if (!c.SourceClearanceAccepted2A849) return "DISPATCHER_CLEARANCE_2A849_REJECTED";
  if (!c.DynamicActorCapacityAvailable) return "PRODUCT_DYNAMIC_ACTOR_CAPACITY_REJECTED_BEFORE_RNG";
  return {};
}

// Days count from 0 within the year: minute 349,920 / 1,440 opens day 243, as does the same minute
// a year (518,400) later.
bool IsSeasonalNightDay(std::int64_t world_minutes) {
  const std::int64_t day = (world_minutes % MinutesPerSourceYear) / MinutesPerDay;
  return day == SeasonalNightDayA || day == SeasonalNightDayB;
}

}  // namespace

bool IsNight(std::int64_t world_minutes) {
  RequireInRange(world_minutes >= 0, "worldMinutes");
  const std::int64_t minute_of_day = world_minutes % MinutesPerDay;
  return minute_of_day < 360 || minute_of_day >= 1080;
}

VuldoRandEncounterDispatchResultV01 Dispatch(const VuldoRandEncounterDispatchContextV01& context,
                                             VuldoRandEncounterRngV01& rng) {
  RequireInRange(context.WorldMinutes >= 0, "context");

  VuldoRandEncounterDispatchResultV01 result;
  result.DispatcherId = DispatcherId;
  result.EnvironmentMode = context.EnvironmentMode05E6;
  result.TableIndex = GateTable;
  result.RngPrestate = rng.State;
  result.AuthorityStatus = DispatchAuthority;
  const std::uint64_t entry_count = rng.ConsumptionCount;
  // Reads the generator at the moment of the call, so it has to run after the draw for the
  // poststate and count to include it.
  const auto finish = [&](std::string_view disposition) {
    result.Disposition = disposition;
    result.RngPoststate = rng.State;
    result.RngConsumptionCount = rng.ConsumptionCount - entry_count;
    return result;
  };

  if (context.PlayerOnRaisedPlatform) return finish("SOURCE_PLAYER_ON_RAISED_PLATFORM_REJECTED");
  if (!PassesTimeCallbackGate(context)) return finish("SOURCE_TIME_CALLBACK_GATE_REJECTED");
  result.CallbackAccepted = true;
  if (const std::string_view gate = BlockingGate(context); !gate.empty()) return finish(gate);

  const Environment environment = ChooseEnvironment(context, IsNight(context.WorldMinutes));
  result.EffectiveNight = environment.Night;
  if (!environment.Refusal.empty()) return finish(environment.Refusal);
  result.TableIndex = environment.Table;

  std::int32_t chance = environment.Chance;
  // The override raises a chance of 15 or 20 to 25 but never revives a chance of 0, which must
  // still end without a draw.
  const bool seasonal = environment.SeasonalNightApplies && environment.Night && chance != 0 &&
                        IsSeasonalNightDay(context.WorldMinutes);
  if (seasonal) chance = SeasonalNightChance;
  if (chance == 0) return finish("SOURCE_CHANCE_ZERO");

  const std::int32_t roll = rng.NextUInt16() & 0xFF;
  result.ChanceRolled = true;
  result.ChanceByte = chance;
  result.RollByte = roll;
  result.SeasonalNightOverride = seasonal;
  // A chance of 25 accepts rolls 0..24, which is 25 out of 256.
  if (roll >= chance) return finish("SOURCE_CHANCE_ROLL_REJECTED");
  if (environment.Night) result.TableIndex += NightTableOffset;
  // Wilderness table 5 becomes 12 at night and spawns; table 6 becomes 13 and is refused here,
  // after the draw has been spent.
  if (result.TableIndex > HighestSpawningTable) return finish("SOURCE_TABLE_INDEX_ABOVE_12_NO_SPAWN");
  result.SpawnRequested = true;
  return finish("SOURCE_SPAWN_REQUESTED");
}

}  // namespace vuldo::VuldoRandEncounterDispatcherV01
