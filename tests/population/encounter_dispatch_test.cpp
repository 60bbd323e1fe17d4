/*
 * Checks how a time callback becomes a request to spawn an encounter, or a named refusal. A
 * context first passes a row of gates, then its environment mode gives a table and a chance, and a
 * single generator draw is compared with that chance. The cases start from a context whose gates
 * are open and change one or two fields, so the disposition shows which rule decided. The common
 * loop then checks the result against the generator it was given, so refusals before the roll must
 * leave it unmoved.
 */
#include "population/encounters/encounter_dispatch.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoRandEncounterDispatcherV01;
using Kind = VuldoRandEncounterCallbackKindV01;
using Context = VuldoRandEncounterDispatchContextV01;

// Seeds whose first draw has the given low byte.
constexpr std::uint32_t Roll9 = 141, Roll10 = 1677, Roll14 = 1569, Roll15 = 235, Roll19 = 127, Roll24 = 1555,
                        Roll25 = 221;

constexpr std::int64_t Noon = 12 * 60;
constexpr std::int64_t Midnight = 0;
// Days count from 0 and have 1440 minutes; 23:00 falls in the night part of day 243.
constexpr std::int64_t Day243Night = 243 * 1440 + 23 * 60;

// A context whose gates all pass for the kind of callback the mode rolls on.
Context Open(std::int32_t mode, Kind kind = Kind::Hour) {
  // Returned by value, so each case changes its own copy. The callback kind must suit the mode:
  // the cases use the minute callback for modes 0, 3, 4 and 5 and the hour callback for 1 and 2.
  Context c;
  c.CallbackKind = kind;
  c.EnvironmentMode05E6 = mode;
  c.SourceBitC39A0200 = true;
  c.SourceClearanceAccepted2A849 = true;
  c.DynamicActorCapacityAvailable = true;
  return c;
}

// Takes the context by value and returns the changed copy, which lets a table row build its input
// in one expression.
Context With(Context c, auto change) {
  change(c);
  return c;
}

TEST(EncounterDispatch, TellsNightFromTheMinuteOfTheDay) {
  // Day runs from minute 360 up to but not including 1080. Later days wrap: 1440 + 359 is minute
  // 359 again, still night.
  const struct {
    std::int64_t Minute;
    bool Night;
  } cases[] = {{359, true},  {360, false},       {1079, false},
               {1080, true}, {1440 + 359, true}, {1440 + 360, false}};
  for (const auto& c : cases) EXPECT_EQ(IsNight(c.Minute), c.Night) << c.Minute;
  EXPECT_VULDO_ERROR(IsNight(-1), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

struct DispatchCase {
  const char* Name;
  Context Input;
  std::uint32_t Seed;
  const char* Disposition;
  // False when the callback itself is turned away, as on a raised platform. The later gates refuse
  // with this still true.
  bool Accepted;
  bool Spawn;
  // The night shift of 7 appears once the roll has passed: climate 3 at midnight reports 3 on roll
  // 15 but 3 + 7 = 10 on roll 14. Climate 6 shifts to 13, past the last table 12, so nothing
  // spawns although the roll passed.
  std::int32_t Table;
  std::int32_t Chance;  // 0 where no chance was rolled
  bool Night;
  // True on the night of day 243, which raises the wilderness chance from 15 to 25; one day later
  // it is 15 again.
  bool Seasonal;
};

TEST(EncounterDispatch, AppliesTheGatesThenTheEnvironmentsTableAndChance) {
  // Wilderness is mode 1, with a day chance of 10. The roll must be below the chance, so 9 spawns
  // and 10 does not.
  const auto wild = [](std::int32_t table, std::int64_t minute) {
    return With(Open(1), [&](Context& c) { c.EnvironmentTable0A50 = table, c.WorldMinutes = minute; });
  };
  // Interior cases are mode 4 with availability switched on; the case for subtype 3 switches it
  // off again and gets chance 0.
  const auto interior = [](std::int32_t subtype, Kind kind = Kind::Minute) {
    return With(Open(4, kind),
                [&](Context& c) { c.InteriorSubtype0D48 = subtype, c.Mode4Availability191D = true; });
  };
  const DispatchCase cases[] = {
      {"raised platform", With(Open(1), [](Context& c) { c.PlayerOnRaisedPlatform = true; }), Roll9,
       "SOURCE_PLAYER_ON_RAISED_PLATFORM_REJECTED", false, false, 7, 0, false, false},
      {"hour without its bits", With(Open(1), [](Context& c) { c.SourceBitC39A0200 = false; }), Roll9,
       "SOURCE_TIME_CALLBACK_GATE_REJECTED", false, false, 7, 0, false, false},
      {"minute in a dungeon that is resting",
       With(Open(3, Kind::Minute), [](Context& c) { c.SourceFlag1013 = true; }), Roll9,
       "SOURCE_TIME_CALLBACK_GATE_REJECTED", false, false, 7, 0, false, false},
      {"gate 05CA", With(Open(1), [](Context& c) { c.SourceBit05CA0200 = true; }), Roll9,
       "DISPATCHER_GATE_05CA_0200", true, false, 7, 0, false, false},
      {"frozen player", With(Open(1), [](Context& c) { c.SourceClearanceAccepted2A849 = false; }), Roll9,
       "DISPATCHER_CLEARANCE_2A849_REJECTED", true, false, 7, 0, false, false},
      {"slots full", With(Open(1), [](Context& c) { c.DynamicActorCapacityAvailable = false; }), Roll9,
       "PRODUCT_DYNAMIC_ACTOR_CAPACITY_REJECTED_BEFORE_RNG", true, false, 7, 0, false, false},
      {"settlement", Open(0, Kind::Minute), Roll9, "SOURCE_CHANCE_ZERO", true, false, 6, 0, false, false},
      {"wilderness day, roll 9", wild(3, Noon), Roll9, "SOURCE_SPAWN_REQUESTED", true, true, 3, 10, false,
       false},
      {"wilderness day, roll 10", wild(3, Noon), Roll10, "SOURCE_CHANCE_ROLL_REJECTED", true, false, 3, 10,
       false, false},
      {"wilderness night, roll 14", wild(3, Midnight), Roll14, "SOURCE_SPAWN_REQUESTED", true, true, 10, 15,
       true, false},
      {"wilderness night, roll 15", wild(3, Midnight), Roll15, "SOURCE_CHANCE_ROLL_REJECTED", true, false, 3,
       15, true, false},
      {"climate 6 at night", wild(6, Midnight), Roll9, "SOURCE_TABLE_INDEX_ABOVE_12_NO_SPAWN", true, false,
       13, 15, true, false},
      {"seasonal night, roll 24", wild(0, Day243Night), Roll24, "SOURCE_SPAWN_REQUESTED", true, true, 7, 25,
       true, true},
      {"seasonal night, roll 25", wild(0, Day243Night), Roll25, "SOURCE_CHANCE_ROLL_REJECTED", true, false, 0,
       25, true, true},
      {"day 244 night", wild(0, Day243Night + 1440), Roll24, "SOURCE_CHANCE_ROLL_REJECTED", true, false, 0,
       15, true, false},
      {"climate 7", wild(7, Noon), Roll9, "ENVIRONMENT_TABLE_0A50_OUTSIDE_SOURCE_DOMAIN", true, false, 7, 0,
       false, false},
      {"fixed dungeon in play", Open(2), Roll9, "SOURCE_CHANCE_ZERO", true, false, 7, 0, false, false},
      {"fixed dungeon resting", With(Open(2), [](Context& c) { c.SourceFlag1013 = true; }), Roll19,
       "SOURCE_SPAWN_REQUESTED", true, true, 7, 20, false, false},
      {"random dungeon in play", Open(3, Kind::Minute), Roll14, "SOURCE_SPAWN_REQUESTED", true, true, 7, 15,
       false, false},
      {"interior 3 unavailable", With(interior(3), [](Context& c) { c.Mode4Availability191D = false; }),
       Roll9, "SOURCE_CHANCE_ZERO", true, false, 6, 0, false, false},
      {"interior 7", interior(7), Roll19, "SOURCE_SPAWN_REQUESTED", true, true, 7, 20, false, false},
      {"interior 8 at night", With(interior(8), [](Context& c) { c.SourceFlag1013 = true; }), Roll9,
       "SOURCE_TABLE_INDEX_ABOVE_12_NO_SPAWN", true, false, 14, 20, true, false},
      {"interior 9 as a random dungeon", interior(9), Roll14, "SOURCE_SPAWN_REQUESTED", true, true, 7, 15,
       false, false},
      {"interior subtype -1", interior(-1), Roll9, "INTERIOR_SUBTYPE_0D48_OUTSIDE_SOURCE_DOMAIN", true, false,
       7, 0, true, false},
      {"mode 5", With(Open(5, Kind::Minute), [](Context& c) { c.WorldMinutes = Noon; }), Roll9,
       "ENVIRONMENT_MODE_05E6_UNRESOLVED_FAIL_CLOSED", true, false, 7, 0, false, false},
  };
  for (const DispatchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The starting count of 40 separates the generator's running total from the count of this one
    // dispatch.
    VuldoRandEncounterRngV01 rng{c.Seed, 40};
    const VuldoRandEncounterDispatchResultV01 r = Dispatch(c.Input, rng);
    EXPECT_EQ(r.Disposition, c.Disposition);
    EXPECT_EQ(r.DispatcherId, "VULDO_RAND_ENCOUNTER_DISPATCHER_V01");
    EXPECT_EQ(r.CallbackAccepted, c.Accepted);
    EXPECT_EQ(r.SpawnRequested, c.Spawn);
    EXPECT_EQ(r.TableIndex, c.Table);
    EXPECT_EQ(r.ChanceByte, c.Chance);
    EXPECT_EQ(r.EffectiveNight, c.Night);
    EXPECT_EQ(r.SeasonalNightOverride, c.Seasonal);
    EXPECT_EQ(r.EnvironmentMode, c.Input.EnvironmentMode05E6);
    EXPECT_EQ(r.ChanceRolled, r.RollByte.has_value());
    // One draw at most: a refused gate, a zero chance or an unknown mode must not consume any.
    EXPECT_EQ(r.RngConsumptionCount, r.ChanceRolled ? 1u : 0u);
    EXPECT_EQ(rng.ConsumptionCount, 40u + r.RngConsumptionCount);
    EXPECT_EQ(r.RngPrestate, c.Seed);
    EXPECT_EQ(r.RngPoststate, rng.State);
    if (r.ChanceRolled) {
      // The roll is the low byte of the high word. Seed 141 steps to high word 15369, and 15369 =
      // 60 * 256 + 9, so the roll is 9.
      EXPECT_EQ(*r.RollByte, static_cast<std::int32_t>((c.Seed * 7143469u) >> 16) & 0xFF);
    }
  }
}

TEST(EncounterDispatch, RefusesANegativeWorldMinute) {
  VuldoRandEncounterRngV01 rng{Roll9};
  EXPECT_VULDO_ERROR(Dispatch(With(Open(1), [](Context& c) { c.WorldMinutes = -1; }), rng),
                     ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  // The bad minute is refused before any draw, so the caller's generator is unchanged.
  EXPECT_EQ(rng.ConsumptionCount, 0u);
}

}  // namespace
}  // namespace vuldo
