/*
 * Checks journeys across the continent from geography to arrival. Continental places a location on
 * the large map, BuildRoute samples the terrain and weather band along the line, and Plan turns
 * the samples into days, minutes, weather and random draws without touching the game. Commit then
 * applies a plan, provided that the game still is as it was when planned.
 * ProjectLethalInterruption replays a plan to see whether an active effect kills the traveller
 * first, and CommitInterrupted applies that outcome instead.
 */
#include "world/travel/travel_runtime.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"
#include "support/world/test_world.h"
#include "world/calendar/world_clock.h"
#include "world/weather/weather.h"

namespace vuldo {
namespace {

namespace Travel = VuldoOriginalTravelRuntimeV03;
using testing::TestLocationId;
using testing::TestWorldLocations;
using testing::TestWorldTerrain;

// At the first place of province 0 on the new-game minute, every band clear.
VuldoWorldMapRuntimeStateV01 AtHome() {
  VuldoWorldMapRuntimeStateV01 state;
  state.CurrentLocationId = TestLocationId(0, 0);
  // 346320 = 240 x 1440 + 720, noon of day 240, which is also the weather generation day set
  // below.
  state.WorldMinutes = 346320;
  state.WeatherInitialized = true;
  // Nine provinces with four bands each make 36.
  state.WeatherByBand = VuldoWeatherBandCodes(36, 0);
  state.WeatherGenerationDay = 240;
  state.WeatherGenerationSequence = 1;
  return state;
}

VuldoGlobalRpgStateV01 Traveller() {
  VuldoGlobalRpgStateV01 rpg;
  rpg.ClassId = 7;
  for (const char* name :
       {"Strength", "Intelligence", "Willpower", "Agility", "Speed", "Endurance", "Personality", "Luck"})
    rpg.AttributesEncoded.insert_or_assign(name, 128);
  rpg.Derived.MaximumHealth = 100;
  // Half of the maximum, and the figure the lethal effects further down are measured against.
  rpg.Health = 50;
  rpg.Derived.MaximumFatigueStored = 256 * 64;
  // A fixed generator state makes the rolls repeatable, so plans from equal games can be compared
  // as a whole.
  rpg.RngState = 0x1234567;
  return rpg;
}

TEST(TravelGeography, ContinentalPointsTruncateTheScaleFirst) {
  const struct {
    // The scale is a whole percentage of a 320 x 200 province map. In the last case 100 x 100 /
    // 320 truncates to 31, and 319 x 31 / 100 to 98; multiplying before dividing would give 99.
    std::int32_t X0, Y0, Width, Height, X, Y, Cx, Cy;
  } cases[] = {{10, 20, 320, 200, 100, 50, 110, 70},
               {100, 40, 160, 100, 33, 17, 116, 48},
               {0, 0, 100, 60, 319, 199, 98, 59}};
  for (const auto& c : cases) {
    const VuldoProvinceDefinitionV01 province{"P", 2, "", "", c.X0, c.Y0, c.Width, c.Height};
    VuldoWorldLocationDefinitionV02 location;
    location.ProvinceId = "P";
    location.ProvinceIndex = 2;
    location.WorldX = c.X;
    location.WorldY = c.Y;
    EXPECT_EQ(Continental(province, location), (VuldoContinentalPointV01{c.Cx, c.Cy})) << c.X;
  }
  VuldoWorldLocationDefinitionV02 stranger;
  stranger.ProvinceId = "P";
  // The province id matches but the index does not, and that alone is enough to refuse the pair.
  stranger.ProvinceIndex = 3;
  EXPECT_VULDO_ERROR(Continental({"P", 2}, stranger), ErrorKind::InvalidData,
                     "TRAVEL_LOCATION_PROVINCE_OWNER_MISMATCH");
}

TEST(TravelGeography, BandsSplitEachProvinceIntoQuadrantsAndTheLowerIndexWinsAnEdge) {
  auto registry = TestWorldLocations();
  // Province 0 is [0, 100] x [0, 60]; province 1 starts at x 106. Move it onto province 0's east edge.
  registry.Provinces[1].ContinentalX = 100;
  const struct {
    std::int32_t X, Y, Band;
  } cases[] = {{0, 0, 0},    {49, 29, 0},  {50, 29, 1},   {49, 30, 2},    {100, 60, 3},
               {100, 10, 1}, {101, 10, 4}, {103, 61, -1}, {215, 138, 32}, {300, 190, 35}};
  for (const auto& c : cases)
    EXPECT_EQ(Travel::FindWeatherBand(registry, c.X, c.Y), c.Band) << c.X << "," << c.Y;
  // FindWeatherBand answers -1 for a point outside all provinces; WeatherBand throws and names the
  // point.
  EXPECT_VULDO_ERROR(Travel::WeatherBand(registry, 103, 61), ErrorKind::InvalidData,
                     "TRAVEL_ROUTE_OUTSIDE_PROVINCE_AUTHORITY:103:61");
}

TEST(TravelRoute, WalksFromTheNorthernEndAndLeavesTheFarEndOut) {
  const auto& world = TestWorldLocations();
  const auto& terrain = TestWorldTerrain();
  const auto points = [&](VuldoContinentalPointV01 from, VuldoContinentalPointV01 to) {
    std::vector<VuldoContinentalPointV01> out;
    for (const auto& sample : Travel::BuildRoute(world, terrain, from, to))
      out.push_back({sample.X, sample.Y});
    return out;
  };
  using P = VuldoContinentalPointV01;
  // The longer axis sets the number of samples, here 3 for a distance of 3 by 1.
  const std::vector<P> shallow = {{0, 0}, {1, 0}, {2, 0}};
  EXPECT_EQ(points({0, 0}, {3, 1}), shallow);
  // The walk starts at the end with the smaller y, so travelling back samples the same points. It
  // is then the origin that is left out, not the destination.
  EXPECT_EQ(points({3, 1}, {0, 0}), shallow);
  EXPECT_EQ(points({0, 0}, {1, 3}), (std::vector<P>{{0, 0}, {0, 1}, {0, 2}}));
  // With equal y there is no northern end, and the walk starts where the journey does.
  EXPECT_EQ(points({5, 2}, {2, 2}), (std::vector<P>{{5, 2}, {4, 2}, {3, 2}}));
  EXPECT_TRUE(points({7, 7}, {7, 7}).empty());

  const auto samples = Travel::BuildRoute(world, terrain, {45, 10}, {85, 10});
  // 85 - 45 = 40 samples; the last has x 84 because the far end is not sampled.
  ASSERT_EQ(samples.size(), 40u);
  EXPECT_EQ(samples[0], (VuldoTravelRouteSampleV03{45, 10, 1, 0}));   // x 45: family 1, west half
  EXPECT_EQ(samples[39], (VuldoTravelRouteSampleV03{84, 10, 2, 1}));  // x 84: family 2, east half
}

TEST(TravelPlan, AShortTripMeasuresItsPixelsAndTakesOneDay) {
  // P00-S00 and P00-S01 lie at continental (3, 6) and (5, 6): two pixels of family 0 in band 0, clear. Month
  // 8 gives speed 44, clear weather 125 percent: 55, so 2000 / 55 = 36 hundredths a pixel, 0 days, at
  // least 1.
  auto state = AtHome();
  auto rpg = Traveller();
  // Kept to show that the draws made while planning do not reach the character's own generator
  // count.
  const auto before = rpg;
  const auto plan = Travel::Plan(state, rpg, TestWorldLocations(), TestWorldTerrain(), TestLocationId(0, 1));
  EXPECT_EQ(plan.TransactionId, "TRAVEL:1:VULDO-LOCATION-P00-S00:VULDO-LOCATION-P00-S01");
  EXPECT_EQ(plan.RouteSampleCount, 2);
  EXPECT_EQ(plan.DistanceKilometers, 40);
  EXPECT_EQ(plan.BaseTravelDays, 1);
  EXPECT_EQ(plan.FinalTravelDays, 1);
  EXPECT_GE(plan.ExtraTravelHours, 1);
  EXPECT_LE(plan.ExtraTravelHours, 24);
  // The extra hours come on top of the full days, so this trip lasts between 1500 and 2880
  // minutes.
  EXPECT_EQ(plan.MinutesAdvanced, 1440 + plan.ExtraTravelHours * 60);
  EXPECT_EQ(plan.ProjectedWorldMinutes, 346320 + plan.MinutesAdvanced);
  EXPECT_EQ(plan.ProjectedClockMinuteSequence, plan.MinutesAdvanced);
  // One roll of 5, one day's weather, and the hours: four draws a try.
  const std::uint64_t draws = plan.ProjectedRngConsumptionCount - plan.ExpectedRngConsumptionCount;
  EXPECT_GE(draws, 1u + 720 + 4);
  // Once the day roll and the 720 weather draws are taken off, only complete tries of four draws
  // may remain, however many were needed for the hours.
  EXPECT_EQ((draws - 721) % 4, 0u);
  // Noon to noon crosses one midnight, and a few more hours may cross a second.
  EXPECT_EQ(plan.ProjectedWeatherGenerationDay, (346320 + plan.MinutesAdvanced) / 1440);
  // The sequence rises by one with each day of weather. Leaving at noon, 11 extra hours end on day
  // 241 with sequence 2, and 12 reach day 242 with sequence 3.
  EXPECT_EQ(plan.ProjectedWeatherGenerationSequence, 1 + plan.ProjectedWeatherGenerationDay - 240);
  // Planning changes nothing.
  EXPECT_EQ(rpg.RngConsumptionCount, before.RngConsumptionCount);
  EXPECT_EQ(state.WorldMinutes, 346320);
  // Planning again from the unchanged game must repeat the same rolls and give an equal plan.
  EXPECT_EQ(Travel::Plan(state, rpg, TestWorldLocations(), TestWorldTerrain(), TestLocationId(0, 1)), plan);
}

TEST(TravelPlan, LongTripsRollTheirDaysAndRangersShortenThem) {
  auto state = AtHome();
  auto rpg = Traveller();
  const auto plan = Travel::Plan(state, rpg, TestWorldLocations(), TestWorldTerrain(), TestLocationId(8, 0));
  ASSERT_GE(plan.BaseTravelDays, 21);
  EXPECT_EQ(plan.RouteSampleCount, 212);  // from (3, 6) to (215, 138)
  // The shorter axis counts for a quarter: 212 + 132 / 4 = 245 pixels of 20 kilometres, or 4900.
  EXPECT_EQ(plan.DistanceKilometers, (212 + 132 / 4) * 20);
  EXPECT_GE(plan.FinalTravelDays, plan.BaseTravelDays - 5);
  EXPECT_LE(plan.FinalTravelDays, plan.BaseTravelDays + 5);
  const std::uint64_t draws = plan.ProjectedRngConsumptionCount - plan.ExpectedRngConsumptionCount;
  // A long trip spends three draws on its days, where the short one spent a single draw, and then
  // 720 for each final day.
  EXPECT_EQ((draws - 3 - 720 * static_cast<std::uint64_t>(plan.FinalTravelDays)) % 4, 0u);

  auto ranger = Traveller();
  ranger.ClassId = 14;
  // Both travellers start from the same generator state, so they roll the same days and differ
  // only by the ranger's reduction.
  ranger.StoredLevel = 4;
  const auto fast =
      Travel::Plan(state, ranger, TestWorldLocations(), TestWorldTerrain(), TestLocationId(8, 0));
  const std::int32_t days = plan.FinalTravelDays;
  // The division truncates before the multiplication by 5: 50 days give 150 / 128 = 1 and so 45
  // days. Below 43 days nothing would be taken off, so the comparison after this one needs a long
  // trip.
  EXPECT_EQ(fast.FinalTravelDays, days - 3 * days / 128 * 5);
  EXPECT_LT(fast.FinalTravelDays, days);
}

TEST(TravelPlan, RefusesTripsThatCannotStart) {
  const auto& world = TestWorldLocations();
  const auto& terrain = TestWorldTerrain();
  auto rpg = Traveller();
  auto state = AtHome();
  EXPECT_VULDO_ERROR(Travel::Plan(state, rpg, world, terrain, TestLocationId(0, 0)),
                     ErrorKind::InvalidOperation, "TRAVEL_DESTINATION_EQUALS_ORIGIN");
  // An unnamed hidden place, a story dungeon not yet revealed, the starting dungeon and a slot
  // that province 8 does not have all get the same refusal.
  for (const auto& id : {TestLocationId(0, 40), TestLocationId(0, 32),
                         std::string("VULDO-MAP-STARTING-DUNGEON-0001"), TestLocationId(8, 5)})
    EXPECT_VULDO_ERROR(Travel::Plan(state, rpg, world, terrain, id), ErrorKind::InvalidOperation,
                       "TRAVEL_DESTINATION_NOT_ACTIVE")
        << id;
  // A story dungeon that a quest revealed may be travelled to.
  state.RevealedLocationIds.insert(TestLocationId(0, 32));
  EXPECT_NO_THROW(Travel::Plan(state, rpg, world, terrain, TestLocationId(0, 32)));

  auto start = AtHome();
  start.CurrentLocationId = "VULDO-MAP-STARTING-DUNGEON-0001";
  EXPECT_VULDO_ERROR(Travel::Plan(start, rpg, world, terrain, TestLocationId(0, 1)),
                     ErrorKind::InvalidOperation, "TRAVEL_FROM_BOOTSTRAP_LOCATION_FORBIDDEN");
  auto no_weather = AtHome();
  // Planning continues the existing weather, so it refuses a state without any instead of
  // generating a first one.
  no_weather.WeatherInitialized = false;
  EXPECT_VULDO_ERROR(Travel::Plan(no_weather, rpg, world, terrain, TestLocationId(0, 1)),
                     ErrorKind::InvalidData, "ORIGINAL_WEATHER_STATE_INVALID");
}

TEST(TravelCommit, ArrivesOnThePlannedDateOnceAndOnlyWithTheMapLoaded) {
  auto state = AtHome();
  auto rpg = Traveller();
  // Set to a value other than 0 so that the weekly reset at the end can be seen.
  rpg.TempleBlessingHitThresholdAdjustment = 4;
  const auto plan = Travel::Plan(state, rpg, TestWorldLocations(), TestWorldTerrain(), TestLocationId(4, 3));
  // Made before anything is committed, so it carries the same transaction id as the first plan.
  const auto again = Travel::Plan(state, rpg, TestWorldLocations(), TestWorldTerrain(), TestLocationId(4, 3));

  // Without the destination's map the commit reports zero minutes and sequence 0 and leaves the
  // game alone, so the same plan is still valid for the next call.
  const auto unloaded = Travel::Commit(state, rpg, plan, false);
  EXPECT_EQ(unloaded,
            (VuldoOriginalTravelCommitResultV03{false, "DESTINATION_MAP_NOT_COMMITTED", plan.TransactionId,
                                                plan.FinalTravelDays, plan.ExtraTravelHours, 0, 0}));
  EXPECT_EQ(state.CurrentLocationId, TestLocationId(0, 0));

  const auto result = Travel::Commit(state, rpg, plan, true);
  EXPECT_EQ(result, (VuldoOriginalTravelCommitResultV03{true, "TRAVEL_COMMITTED", plan.TransactionId,
                                                        plan.FinalTravelDays, plan.ExtraTravelHours,
                                                        plan.MinutesAdvanced, 1}));
  EXPECT_EQ(state.CurrentLocationId, TestLocationId(4, 3));
  EXPECT_EQ(state.SelectedLocationId, TestLocationId(4, 3));
  EXPECT_EQ(state.SelectedProvinceId, TestWorldLocations().Require(TestLocationId(4, 3)).ProvinceId);
  EXPECT_EQ(state.WorldMinutes, plan.ProjectedWorldMinutes);
  EXPECT_EQ(VuldoOriginalWorldClockRuntimeV01::FormatDateTime(state.WorldMinutes),
            VuldoOriginalWorldClockRuntimeV01::FormatDateTime(plan.ProjectedWorldMinutes));
  EXPECT_EQ(state.WeatherByBand, plan.ProjectedWeatherByBand);
  EXPECT_EQ(state.State, VuldoWorldMapStateV01::Arrival);
  EXPECT_EQ(state.LastTravelEventId, "EVENT_TRAVEL_ARRIVAL:" + TestLocationId(4, 3));
  EXPECT_EQ(rpg.RngState, plan.ProjectedRngState);
  // The trip passes a week boundary.
  ASSERT_GT(plan.MinutesAdvanced, 10080);
  EXPECT_EQ(rpg.TempleBlessingHitThresholdAdjustment, 0);

  EXPECT_EQ(again, plan);
  // The clock has moved since this plan was made, yet the answer is a plain refusal and not a
  // preimage error: a repeated transaction is recognised first. The sequence stays at 1.
  const auto second = Travel::Commit(state, rpg, again, true);
  EXPECT_FALSE(second.Committed);
  EXPECT_EQ(second.Code, "TRAVEL_ALREADY_COMMITTED");
  EXPECT_EQ(second.TransactionSequence, 1);
}

TEST(TravelCommit, RefusesAPlanWhoseGameHasMoved) {
  auto state = AtHome();
  auto rpg = Traveller();
  const auto plan = Travel::Plan(state, rpg, TestWorldLocations(), TestWorldTerrain(), TestLocationId(0, 1));
  state.WorldMinutes += 1;
  EXPECT_VULDO_ERROR(Travel::Commit(state, rpg, plan, true), ErrorKind::InvalidOperation,
                     "TRAVEL_TRANSACTION_PREIMAGE_MISMATCH");
  // Puts the clock back, so that the second refusal can only come from the changed generator
  // state.
  state.WorldMinutes -= 1;
  rpg.RngState += 2;
  EXPECT_VULDO_ERROR(Travel::Commit(state, rpg, plan, true), ErrorKind::InvalidOperation,
                     "TRAVEL_TRANSACTION_PREIMAGE_MISMATCH");
  EXPECT_EQ(state.CurrentLocationId, TestLocationId(0, 0));
}

// An effect that drains health in pulses; the tests add it to a traveller after Traveller() has
// set the health to 50.
VuldoActiveSpellEffectV01 Poison() {
  // 10 health every 20 minutes from minute 20: a character of 50 health dies at minute 100.
  return {.EffectId = 0,
          .ResourceSubtype = 1,
          .ElementId = 1,
          .Magnitude = -10,
          .RemainingTicks = 100000,
          .PeriodicIntervalMinutes = 20,
          .MinutesUntilNextPulse = 20,
          .SourceKind = "POISON"};
}

TEST(TravelInterruption, ACharacterUnderALethalEffectDiesOnTheRoadAtTheOrigin) {
  auto state = AtHome();
  auto rpg = Traveller();
  rpg.ActiveEffects.push_back(Poison());
  const auto plan = Travel::Plan(state, rpg, TestWorldLocations(), TestWorldTerrain(), TestLocationId(8, 0));
  // Works out the death from the plan without applying it, which is why the health below is still
  // 50.
  const auto death = Travel::ProjectLethalInterruption(state, rpg, plan);
  ASSERT_TRUE(death.has_value());
  EXPECT_EQ(death->MinutesAdvanced, 100);
  EXPECT_EQ(death->ProjectedWorldMinutes, 346420);
  // Noon plus 100 minutes crosses no midnight: the weather stays, and only the two rolls were drawn.
  EXPECT_EQ(death->ProjectedWeatherByBand, state.WeatherByBand);
  // Draws for later weather and for the extra hours are not counted, because the traveller dies
  // before they are due.
  EXPECT_EQ(death->ProjectedRngConsumptionCount, rpg.RngConsumptionCount + 3);
  EXPECT_EQ(rpg.Health, 50);

  // An ordinary commit also finds the death and refuses without changing the game; otherwise the
  // interrupted commit after it would no longer match.
  const auto refused = Travel::Commit(state, rpg, plan, true);
  EXPECT_EQ(refused.Code, "TRAVEL_INTERRUPTED_BY_DEATH");
  EXPECT_FALSE(refused.Committed);

  // The result holds the time really spent: 100 minutes are 0 days and 1 whole hour.
  const auto result = Travel::CommitInterrupted(state, rpg, plan, *death);
  EXPECT_EQ(result, (VuldoOriginalTravelCommitResultV03{true, "TRAVEL_INTERRUPTED_BY_DEATH",
                                                        plan.TransactionId, 0, 1, 100, 1}));
  EXPECT_EQ(state.CurrentLocationId, TestLocationId(0, 0));
  EXPECT_EQ(state.WorldMinutes, 346420);
  // The traveller stays at the origin, so the map closes instead of showing an arrival.
  EXPECT_EQ(state.State, VuldoWorldMapStateV01::Closed);
  EXPECT_EQ(state.LastTravelEventId, "EVENT_TRAVEL_INTERRUPTED_BY_DEATH");
  EXPECT_LT(rpg.Health, 1);
  // The interrupted trip uses up its transaction just as an arrival would.
  EXPECT_EQ(Travel::CommitInterrupted(state, rpg, plan, *death).Code, "TRAVEL_ALREADY_COMMITTED");

  auto dead = Traveller();
  // Someone already dead at departure is not reported as dying on the road.
  dead.Health = 0;
  EXPECT_FALSE(Travel::ProjectLethalInterruption(AtHome(), dead, plan).has_value());
}

TEST(TravelInterruption, ADeathAfterTheLastDayReplaysTheWholeTrip) {
  auto state = AtHome();
  auto rpg = Traveller();
  // Planned before the poison is added, since its only pulse is timed by the length of the trip.
  auto plan = Travel::Plan(state, rpg, TestWorldLocations(), TestWorldTerrain(), TestLocationId(0, 1));
  // One pulse of 50 at the last minute of the trip.
  auto poison = Poison();
  poison.Magnitude = -50;
  poison.PeriodicIntervalMinutes = plan.MinutesAdvanced;
  poison.MinutesUntilNextPulse = plan.MinutesAdvanced;
  rpg.ActiveEffects.push_back(poison);
  const auto death = Travel::ProjectLethalInterruption(state, rpg, plan);
  ASSERT_TRUE(death.has_value());
  EXPECT_EQ(death->MinutesAdvanced, plan.MinutesAdvanced);
  // Death in the last minute leaves nothing of the trip out, so the replay must end with the
  // plan's own generator state and weather.
  EXPECT_EQ(death->ProjectedRngState, plan.ProjectedRngState);
  EXPECT_EQ(death->ProjectedWeatherByBand, plan.ProjectedWeatherByBand);
  // Picks another hour within 1 to 24, such as 6 for 5 or 1 for 24. The number is plausible by
  // itself, and only replaying the roll shows that it is wrong.
  plan.ExtraTravelHours = plan.ExtraTravelHours % 24 + 1;
  EXPECT_VULDO_ERROR(Travel::ProjectLethalInterruption(state, rpg, plan), ErrorKind::InvalidOperation,
                     "TRAVEL_EXTRA_HOUR_PROJECTION_MISMATCH");
}

TEST(QuestRoute, CountsBaseDaysAlsoToHiddenPlaces) {
  const auto state = AtHome();
  // Two pixels come to less than a day, and the count is raised to one, as in a travel plan.
  EXPECT_EQ(Travel::QuestRouteDays(state, TestWorldLocations(), TestWorldTerrain(), TestLocationId(0, 1)), 1);
  // Slot 40 is placed without a name: quests may not route to a place with no name.
  EXPECT_VULDO_ERROR(
      Travel::QuestRouteDays(state, TestWorldLocations(), TestWorldTerrain(), TestLocationId(0, 40)),
      ErrorKind::InvalidOperation, "QUEST_ROUTE_DESTINATION_NOT_ACTIVE");
  auto named = TestWorldLocations();
  // The name is the only difference from the refused call. The place remains unrevealed, so a
  // quest can count the days to somewhere the player cannot yet choose as a destination.
  named.Require(TestLocationId(0, 40)).QuestDisplayName = "Old Barrow";
  EXPECT_GE(Travel::QuestRouteDays(state, named, TestWorldTerrain(), TestLocationId(0, 40)), 1);
}

}  // namespace
}  // namespace vuldo
