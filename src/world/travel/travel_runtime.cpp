/*
 * Plans a trip over the continental map without moving the player, then applies it as a
 * transaction. Plan measures the route, draws length and weather from a local generator, and
 * records the state it read and the state to leave. Commit checks the first, asks
 * ProjectLethalInterruption whether the character dies on the way, and writes the second;
 * CommitInterrupted writes the state at the minute of death instead. The death replay repeats the
 * plan's draws, so both must keep one order: length rolls, weather of the whole days, extra hours,
 * remaining weather.
 */
#include "world/travel/travel_runtime.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/random/rpg_rng.h"
#include "base/text/strings.h"
#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/magic/timed_effects.h"
#include "rules/rpg/persistence.h"
#include "world/calendar/canonical_world_time.h"
#include "world/weather/weather.h"

namespace vuldo::VuldoOriginalTravelRuntimeV03 {
namespace {

namespace Weather = VuldoOriginalWeatherRuntimeV01;

constexpr std::int64_t kMinutesPerDay = 1440;

struct RouteMeasure {
  std::vector<VuldoTravelRouteSampleV03> Samples;
  std::int32_t DistanceKilometers = 0;
  std::int32_t BaseTravelDays = 0;
};

// Uses the lookup that returns -1 instead of the one that raises, because a route may cross points
// outside every province.
VuldoTravelRouteSampleV03 Sample(const VuldoWorldLocationRegistryV02& registry,
                                 const VuldoOriginalTravelTerrainV01& terrain, std::int32_t x,
                                 std::int32_t y) {
  return {x, y, terrain.TerrainFamilyAt(x, y), FindWeatherBand(registry, x, y)};
}

// Adds up a travel cost for each pixel of the route, in hundredths of a day, from terrain, month
// and weather. The weather is the state's present one for the whole route; changes during the trip
// do not affect the length.
RouteMeasure MeasureRoute(const VuldoWorldMapRuntimeStateV01& state,
                          const VuldoWorldLocationRegistryV02& registry,
                          const VuldoOriginalTravelTerrainV01& terrain,
                          const VuldoWorldLocationDefinitionV02& origin,
                          const VuldoWorldLocationDefinitionV02& destination) {
  const auto from = ContinentalOf(registry, origin);
  const auto to = ContinentalOf(registry, destination);
  RouteMeasure measure;
  measure.Samples = BuildRoute(registry, terrain, from, to);
  const std::int32_t dx = std::abs(to.X - from.X);
  const std::int32_t dy = std::abs(to.Y - from.Y);
  // The longer axis plus a quarter of the shorter, with 20 kilometres to the unit: dx 40 and dy 10
  // give 42, or 840 kilometres. This figure is for the plan only; the days come from the samples.
  const std::int32_t distance = std::max(dx, dy) + std::min(dx, dy) / 4;
  measure.DistanceKilometers = CheckedMultiply(distance, 20);

  const std::int32_t month = Weather::MonthAt(state.WorldMinutes);
  std::int32_t total = 0;
  for (const auto& sample : measure.Samples) {
    const auto family = static_cast<std::size_t>(sample.TerrainFamily);
    // A total of 3000 is thirty days, so the speed table moves on one month for every thirty days
    // already travelled and wraps after twelve.
    const auto month_index = static_cast<std::size_t>((month + total / 3000) % 12);
    const std::int32_t base = MonthlyBaseSpeed[family][month_index];
    const std::int32_t code = sample.WeatherBand == NoProvinceWeatherBand
                                  ? UnassignedTravelWeatherCode
                                  : state.WeatherByBand.at(static_cast<std::size_t>(sample.WeatherBand));
    const std::int32_t percent = WeatherSpeedPercent[family][static_cast<std::size_t>(code)];
    // A percentage of 0 means that the base speed applies unchanged, not that travel stops. The
    // product is divided last, so base 25 at 50 percent gives 12.
    const std::int32_t speed = percent != 0 ? base * percent / 100 : base;
    // Crossing one pixel at speed 20 costs 100, a full day; at speed 30 it costs 66, rounded down.
    // A speed of 0 adds nothing and avoids the division by zero.
    const std::int32_t cost = speed != 0 ? 2000 / speed : 0;
    total = CheckedAdd(total, cost);
  }
  // Part days are dropped, so a total of 250 is 2 days. An empty route still takes 1 day.
  measure.BaseTravelDays = std::clamp(total / 100, 1, 2000);
  return measure;
}

// The rolls before the weather: one unused roll of 5, and for a long trip the roll of 10 that varies it.
std::int32_t RollTravelDays(VuldoRpgRngV01& rng, std::int32_t base_days) {
  // The roll is unused, but the draws after it depend on the generator having taken it.
  rng.RollOriginalCapped(5);
  // Trips of up to 20 days take one draw and longer ones two. A replay must therefore pass the
  // same base days to leave the generator in the same place.
  if (base_days < 21) return base_days;
  const std::int32_t roll = rng.RollOriginalCapped(10);
  // Shifts the length around its base: a roll of 8 turns 30 days into 33, a roll of 2 into 27.
  return base_days + roll - 5;
}

std::int32_t ApplyRangerSpeed(const VuldoGlobalRpgStateV01& rpg, std::int32_t days) {
  if (rpg.ClassId != RangerClassId) return days;
  // The division comes before the multiplication and rounds down, so trips under 43 days save
  // nothing. For 100 days at stored level 9, 300 / 128 is 2, times 10 saves 20 days and leaves 80.
  // Reordering the terms would change the results.
  const std::int32_t saved = 3 * days / 128 * (std::int32_t{rpg.StoredLevel} + 1);
  const std::int32_t result = days - saved;
  return result < 2 ? 1 : result;
}

// The projected values were computed from exactly these inputs, so a plan is stale once time,
// place, weather or generator has moved on. The generator's count is compared as well as its
// state. A mismatch raises an error instead of giving a refusal result.
void RequirePreImage(const VuldoWorldMapRuntimeStateV01& state, const VuldoGlobalRpgStateV01& rpg,
                     const VuldoOriginalTravelPlanV03& plan) {
  const bool matches = plan.RuntimeId == RuntimeId && state.CurrentLocationId == plan.OriginLocationId &&
                       state.WorldMinutes == plan.ExpectedWorldMinutes &&
                       state.SourceClockMinuteSequence == plan.ExpectedClockMinuteSequence &&
                       state.TravelTransactionSequence == plan.ExpectedTravelSequence &&
                       state.WeatherGenerationSequence == plan.ExpectedWeatherGenerationSequence &&
                       state.WeatherByBand == plan.ExpectedWeatherByBand &&
                       rpg.RngState == plan.ExpectedRngState &&
                       rpg.RngConsumptionCount == plan.ExpectedRngConsumptionCount;
  RequireOperation(matches, "TRAVEL_TRANSACTION_PREIMAGE_MISMATCH");
}

// Days and hours repeat what the plan would have taken, while the minutes are 0 because no time
// has passed.
VuldoOriginalTravelCommitResultV03 Refusal(const VuldoWorldMapRuntimeStateV01& state,
                                           const VuldoOriginalTravelPlanV03& plan, std::string_view code) {
  return {false,
          std::string(code),
          plan.TransactionId,
          plan.FinalTravelDays,
          plan.ExtraTravelHours,
          0,
          state.TravelTransactionSequence};
}

}  // namespace

// Draws a line in integer steps along the longer axis, with an error term deciding when the
// shorter axis moves. From (0, 0) to (4, 2) the samples are (0, 0), (1, 0), (2, 1) and (3, 1). The
// far end is never sampled, so the count equals the longer axis, and two equal points give an
// empty route.
std::vector<VuldoTravelRouteSampleV03> BuildRoute(const VuldoWorldLocationRegistryV02& registry,
                                                  const VuldoOriginalTravelTerrainV01& terrain,
                                                  VuldoContinentalPointV01 origin,
                                                  VuldoContinentalPointV01 destination) {
  // The walk goes from the end with the smaller y, and from the origin when both have the same y.
  const bool from_origin = origin.Y <= destination.Y;
  // The samples run from this end even when the traveller goes the other way. MeasureRoute
  // advances its months in sample order, so the order affects the length of a long trip.
  const VuldoContinentalPointV01 near = from_origin ? origin : destination;
  const VuldoContinentalPointV01 far = from_origin ? destination : origin;
  const std::int32_t dx = far.X - near.X;
  const std::int32_t step = dx < 0 ? -1 : 1;
  const std::int32_t adx = std::abs(dx);
  const std::int32_t dy = far.Y - near.Y;

  std::vector<VuldoTravelRouteSampleV03> samples;
  std::int32_t x = near.X;
  std::int32_t y = near.Y;
  // After the swap dy is never negative, so y only grows and needs no step sign. A perfect
  // diagonal takes the other branch.
  if (adx < dy) {
    std::int32_t error = -dy;
    for (std::int32_t i = 0; i < dy; ++i) {
      samples.push_back(Sample(registry, terrain, x, y));
      error += adx;
      y += 1;
      if (error >= 0) {
        x += step;
        error -= dy;
      }
    }
  } else {
    std::int32_t error = -adx;
    for (std::int32_t i = 0; i < adx; ++i) {
      samples.push_back(Sample(registry, terrain, x, y));
      error += dy;
      if (error >= 0) {
        y += 1;
        error -= adx;
      }
      x += step;
    }
  }
  return samples;
}

// Works on copies of the weather and generator; the sheet is not const because of the disease
// upgrade on the first line. An unusable origin or destination raises an error, so a returned plan
// has passed all these tests.
VuldoOriginalTravelPlanV03 Plan(const VuldoWorldMapRuntimeStateV01& state, VuldoGlobalRpgStateV01& rpg,
                                const VuldoWorldLocationRegistryV02& registry,
                                const VuldoOriginalTravelTerrainV01& terrain,
                                std::string_view destination_location_id) {
  // Done before the sheet's generator fields are read, so the expected values describe the sheet
  // as it stands after the upgrade.
  VuldoCreatureConditionRuntimeV01::UpgradeLegacyDiseaseEffects(rpg);
  Weather::Validate(state);
  const auto& origin = registry.Require(state.CurrentLocationId);
  const auto& destination = registry.Require(destination_location_id);
  RequireOperation(!origin.IsBootstrapLocation, "TRAVEL_FROM_BOOTSTRAP_LOCATION_FORBIDDEN");
  RequireOperation(destination.Active() && !destination.IsBootstrapLocation &&
                       destination.IsRevealed(&state.RevealedLocationIds) &&
                       !destination.DisplayName().empty(),
                   "TRAVEL_DESTINATION_NOT_ACTIVE");
  RequireOperation(origin.LocationId != destination.LocationId, "TRAVEL_DESTINATION_EQUALS_ORIGIN");

  auto measure = MeasureRoute(state, registry, terrain, origin, destination);
  // A local generator: its draws reach the sheet only when a commit stores the projected state and
  // count.
  VuldoRpgRngV01 rng(rpg.RngState, rpg.RngConsumptionCount);
  const std::int32_t days = ApplyRangerSpeed(rpg, RollTravelDays(rng, measure.BaseTravelDays));

  auto bands = state.WeatherByBand;
  std::int64_t generation_day = state.WeatherGenerationDay;
  std::int64_t generation_sequence = state.WeatherGenerationSequence;
  std::int64_t t = state.WorldMinutes;
  // Each whole day advances the weather with the same generator that made the length rolls, so the
  // weather draws follow those rolls.
  for (std::int32_t day = 0; day < days; ++day) {
    const std::int64_t next = CheckedAdd(t, kMinutesPerDay);
    Weather::AdvanceProjection(bands, generation_day, generation_sequence, rng, t, next);
    t = next;
  }
  // Drawn only after the weather of the whole days. Moving it would change the draws that follow
  // and break the check in ProjectLethalInterruption.
  const std::int32_t hours = rng.RollOriginalCapped(23) + 1;
  const std::int64_t end = CheckedAdd(t, std::int64_t{hours} * 60);
  Weather::AdvanceProjection(bands, generation_day, generation_sequence, rng, t, end);
  // Three days and five extra hours give 3 * 1440 + 300 = 4620 minutes.
  const auto minutes = CheckedNarrow<std::int32_t>(end - state.WorldMinutes);

  VuldoOriginalTravelPlanV03 plan;
  plan.RuntimeId = std::string(RuntimeId);
  // Uses the sequence number that the commit will produce: at sequence 7 the id begins with
  // TRAVEL:8. The same trip planned again after a commit thus gets a new id.
  plan.TransactionId = fmt::format("TRAVEL:{}:{}:{}", CheckedAdd(state.TravelTransactionSequence, 1),
                                   origin.LocationId, destination.LocationId);
  plan.OriginLocationId = origin.LocationId;
  plan.DestinationLocationId = destination.LocationId;
  plan.DestinationMapId = destination.DestinationMapId;
  plan.DestinationArrivalAnchorId = destination.ArrivalAnchorId;
  plan.DestinationProvinceId = destination.ProvinceId;
  plan.DistanceKilometers = measure.DistanceKilometers;
  // Must be read before the samples are moved into the plan at the end.
  plan.RouteSampleCount = static_cast<std::int32_t>(measure.Samples.size());
  plan.BaseTravelDays = measure.BaseTravelDays;
  plan.FinalTravelDays = days;
  plan.ExtraTravelHours = hours;
  plan.MinutesAdvanced = minutes;
  plan.ExpectedWorldMinutes = state.WorldMinutes;
  plan.ProjectedWorldMinutes = end;
  plan.ExpectedClockMinuteSequence = state.SourceClockMinuteSequence;
  plan.ProjectedClockMinuteSequence = CheckedAdd(state.SourceClockMinuteSequence, std::int64_t{minutes});
  plan.ExpectedTravelSequence = state.TravelTransactionSequence;
  plan.ExpectedRngState = rpg.RngState;
  plan.ExpectedRngConsumptionCount = rpg.RngConsumptionCount;
  plan.ProjectedRngState = rng.State;
  plan.ProjectedRngConsumptionCount = rng.ConsumptionCount;
  plan.ExpectedWeatherGenerationSequence = state.WeatherGenerationSequence;
  plan.ProjectedWeatherGenerationSequence = generation_sequence;
  plan.ProjectedWeatherGenerationDay = generation_day;
  plan.ExpectedWeatherByBand = state.WeatherByBand;
  plan.ProjectedWeatherByBand = std::move(bands);
  plan.RouteSamples = std::move(measure.Samples);
  return plan;
}

// Runs the character's effects over the trip on a copy and, if they kill, rebuilds clock, weather
// and generator as of that minute. Returns nothing when the character survives. Neither the state
// nor the sheet is changed, so Commit can call it as a test.
std::optional<VuldoOriginalTravelInterruptionV03> ProjectLethalInterruption(
    const VuldoWorldMapRuntimeStateV01& state, const VuldoGlobalRpgStateV01& rpg,
    const VuldoOriginalTravelPlanV03& plan) {
  // A character without health at the start cannot die on the road, so this does not count as an
  // interruption.
  if (rpg.Health <= 0) return std::nullopt;
  auto copy = VuldoGlobalRpgPersistenceV01::CheckedCopy(rpg);
  const std::int32_t death = VuldoMagicRuntimeV01::AdvanceEffectsUntilDeath(copy, plan.MinutesAdvanced);
  if (copy.Health >= 1) return std::nullopt;
  RequireOperation(death >= 1 && death <= plan.MinutesAdvanced, "TRAVEL_DEATH_MINUTE_INVALID");

  // Replay the plan's draws up to the minute of death.
  VuldoRpgRngV01 rng(plan.ExpectedRngState, plan.ExpectedRngConsumptionCount);
  // Called for its draws alone; the resulting days are already in the plan.
  RollTravelDays(rng, plan.BaseTravelDays);
  auto bands = plan.ExpectedWeatherByBand;
  std::int64_t generation_day = state.WeatherGenerationDay;
  std::int64_t generation_sequence = plan.ExpectedWeatherGenerationSequence;
  // With 3 days the road ends at minute 4320. A death at 2000 stops the weather there and never
  // draws the extra hours. A death at 5000 advances to 4320, draws the hours, then advances the
  // last 680 minutes. At exactly 4320 the hours are still undrawn.
  const std::int64_t road_minutes = std::int64_t{plan.FinalTravelDays} * kMinutesPerDay;
  const std::int64_t start = plan.ExpectedWorldMinutes;
  // Covers in one call what Plan advances day by day, so the replay relies on AdvanceProjection
  // making the same draws for one long span as for its single days.
  Weather::AdvanceProjection(bands, generation_day, generation_sequence, rng, start,
                             start + std::min<std::int64_t>(death, road_minutes));
  if (death > road_minutes) {
    // The roll is needed to move the generator on, and comparing it with the plan shows whether
    // the replay has stayed in step.
    RequireOperation(rng.RollOriginalCapped(23) + 1 == plan.ExtraTravelHours,
                     "TRAVEL_EXTRA_HOUR_PROJECTION_MISMATCH");
    Weather::AdvanceProjection(bands, generation_day, generation_sequence, rng, start + road_minutes,
                               start + death);
  }

  VuldoOriginalTravelInterruptionV03 interruption;
  interruption.TransactionId = plan.TransactionId;
  interruption.MinutesAdvanced = death;
  interruption.ProjectedWorldMinutes = start + death;
  interruption.ProjectedClockMinuteSequence =
      CheckedAdd(plan.ExpectedClockMinuteSequence, std::int64_t{death});
  interruption.ProjectedRngState = rng.State;
  interruption.ProjectedRngConsumptionCount = rng.ConsumptionCount;
  interruption.ProjectedWeatherGenerationSequence = generation_sequence;
  interruption.ProjectedWeatherGenerationDay = generation_day;
  interruption.ProjectedWeatherByBand = std::move(bands);
  return interruption;
}

VuldoOriginalTravelCommitResultV03 Commit(VuldoWorldMapRuntimeStateV01& state, VuldoGlobalRpgStateV01& rpg,
                                          const VuldoOriginalTravelPlanV03& plan,
                                          bool destination_map_committed,
                                          std::string_view resolved_travel_event_id) {
  // The refusals come before any write, so the caller can load the destination map and try again
  // with the same plan.
  if (!destination_map_committed) return Refusal(state, plan, DestinationMapNotCommitted);
  // Must precede the pre-image test: after a commit the state no longer matches the plan, and a
  // repeated call would raise an error instead of getting this answer.
  if (state.LastCommittedTravelTransactionId == plan.TransactionId)
    return Refusal(state, plan, TravelAlreadyCommitted);
  RequirePreImage(state, rpg, plan);
  // Dying on the way is refused here with nothing changed; the caller applies it through
  // CommitInterrupted.
  if (ProjectLethalInterruption(state, rpg, plan)) return Refusal(state, plan, TravelInterruptedByDeath);

  state.WorldMinutes = plan.ProjectedWorldMinutes;
  state.SourceClockMinuteSequence = plan.ProjectedClockMinuteSequence;
  state.CurrentLocationId = plan.DestinationLocationId;
  state.SelectedLocationId = plan.DestinationLocationId;
  state.SelectedProvinceId = plan.DestinationProvinceId;
  // A blank event id is replaced by the arrival prefix followed by the destination id.
  state.LastTravelEventId = IsBlank(resolved_travel_event_id)
                                ? std::string(ArrivalEventPrefix) + plan.DestinationLocationId
                                : std::string(resolved_travel_event_id);
  state.WeatherByBand = plan.ProjectedWeatherByBand;
  state.WeatherGenerationDay = plan.ProjectedWeatherGenerationDay;
  state.WeatherGenerationSequence = plan.ProjectedWeatherGenerationSequence;
  state.WeatherInitialized = true;
  state.LastCommittedTravelTransactionId = plan.TransactionId;
  state.State = VuldoWorldMapStateV01::Arrival;
  state.TravelTransactionSequence = CheckedAdd(state.TravelTransactionSequence, 1);
  rpg.RngState = plan.ProjectedRngState;
  rpg.RngConsumptionCount = plan.ProjectedRngConsumptionCount;
  // The planning and the death test left the real sheet's effects alone, so the trip's minutes are
  // applied to them here, once.
  VuldoMagicRuntimeV01::AdvanceEffects(rpg, plan.MinutesAdvanced);
  Weather::Validate(state);
  // The start comes from the plan because the state's own clock has already been moved to the end
  // of the trip.
  VuldoCanonicalWorldTimeV01::AdvanceTempleBlessingClock(rpg, plan.ExpectedWorldMinutes, state.WorldMinutes);
  return {true,
          std::string(TravelCommitted),
          plan.TransactionId,
          plan.FinalTravelDays,
          plan.ExtraTravelHours,
          plan.MinutesAdvanced,
          state.TravelTransactionSequence};
}

// Ends the trip at the minute of death. Current and selected locations stay as they were, since
// the destination was not reached, but the transaction id and sequence are recorded so that the
// same plan cannot be committed again.
VuldoOriginalTravelCommitResultV03 CommitInterrupted(VuldoWorldMapRuntimeStateV01& state,
                                                     VuldoGlobalRpgStateV01& rpg,
                                                     const VuldoOriginalTravelPlanV03& plan,
                                                     const VuldoOriginalTravelInterruptionV03& interruption) {
  if (state.LastCommittedTravelTransactionId == plan.TransactionId)
    return {false, std::string(TravelAlreadyCommitted), plan.TransactionId, 0, 0,
            0,     state.TravelTransactionSequence};
  // The interruption must come from this plan; its projected values have no meaning for another
  // one.
  RequireOperation(interruption.TransactionId == plan.TransactionId, "TRAVEL_TRANSACTION_PREIMAGE_MISMATCH");
  RequirePreImage(state, rpg, plan);

  const std::int32_t minutes = interruption.MinutesAdvanced;
  state.LastTravelEventId = std::string(InterruptedByDeathEventId);
  state.WorldMinutes = interruption.ProjectedWorldMinutes;
  state.SourceClockMinuteSequence = interruption.ProjectedClockMinuteSequence;
  state.WeatherByBand = interruption.ProjectedWeatherByBand;
  state.WeatherGenerationDay = interruption.ProjectedWeatherGenerationDay;
  state.WeatherGenerationSequence = interruption.ProjectedWeatherGenerationSequence;
  state.WeatherInitialized = true;
  state.LastCommittedTravelTransactionId = plan.TransactionId;
  state.State = VuldoWorldMapStateV01::Closed;
  state.TravelTransactionSequence = CheckedAdd(state.TravelTransactionSequence, 1);
  rpg.RngState = interruption.ProjectedRngState;
  rpg.RngConsumptionCount = interruption.ProjectedRngConsumptionCount;
  // Runs the effects on the real sheet this time. They must kill at the projected minute, or the
  // clock and weather written above would not belong to this death.
  const std::int32_t lived = VuldoMagicRuntimeV01::AdvanceEffectsUntilDeath(rpg, minutes);
  RequireOperation(lived == minutes && rpg.Health < 1, "TRAVEL_DEATH_POSTCONDITION_FAILED");
  Weather::Validate(state);
  VuldoCanonicalWorldTimeV01::AdvanceTempleBlessingClock(rpg, plan.ExpectedWorldMinutes, state.WorldMinutes);
  // Splits the minutes lived into whole days and hours: 5000 gives 3 days and 11 hours, with the
  // last 20 minutes left out. The full count is returned beside them.
  return {
      true,    std::string(TravelInterruptedByDeath), plan.TransactionId, minutes / 1440, minutes % 1440 / 60,
      minutes, state.TravelTransactionSequence};
}

// Gives the base length only, without rolls, class bonus or any change to the state, so asking
// again in the same state gives the same answer. The current location is accepted as destination
// and counts as 1 day, because its empty route is raised to the minimum.
std::int32_t QuestRouteDays(const VuldoWorldMapRuntimeStateV01& state,
                            const VuldoWorldLocationRegistryV02& registry,
                            const VuldoOriginalTravelTerrainV01& terrain,
                            std::string_view destination_location_id) {
  Weather::Validate(state);
  const auto& origin = registry.Require(state.CurrentLocationId);
  const auto& destination = registry.Require(destination_location_id);
  // Lets a quest measure the way to certain places the player has not yet had revealed: flagged
  // entries in slots 34 to 47, both ends included. Plan has no such exception.
  const bool hidden_candidate =
      destination.HiddenCoordinateCandidate && destination.SourceSlot >= 34 && destination.SourceSlot <= 47;
  RequireOperation(origin.Active() && !origin.IsBootstrapLocation && destination.Active() &&
                       !destination.IsBootstrapLocation && !destination.DisplayName().empty() &&
                       (destination.IsRevealed(&state.RevealedLocationIds) || hidden_candidate),
                   "QUEST_ROUTE_DESTINATION_NOT_ACTIVE");
  return MeasureRoute(state, registry, terrain, origin, destination).BaseTravelDays;
}

}  // namespace vuldo::VuldoOriginalTravelRuntimeV03
