/*
 * Draws the band weather from the climate tables and turns a weather code into what the screen
 * shows. Both the first generation and the daily advance go through one snapshot routine, so the
 * season lookup and the draw order are the same for each. The entry points that take the rule
 * state build a generator from it, work, then write the generator back last. Advancing needs a
 * state that has been initialized, as validation comes first.
 */
#include "world/weather/weather.h"

#include <algorithm>

#include "base/error.h"
#include "base/numbers/checked.h"

namespace vuldo::VuldoOriginalWeatherRuntimeV01 {
namespace {

constexpr std::int64_t kMinutesPerDay = 1440;
constexpr std::int64_t kMinutesPerYear = 518400;
// Twelve of these make the 518400-minute year, which keeps the month index within 0..11.
constexpr std::int64_t kMinutesPerMonth = 43200;

// Each limit belongs to the bucket above it: 29 gives bucket 1, 30 gives bucket 2, and 90 or more
// gives 4.
std::int32_t BucketOf(std::int32_t roll) {
  if (roll < 10) return 0;
  if (roll < 30) return 1;
  if (roll < 70) return 2;
  if (roll < 90) return 3;
  return 4;
}

struct Look {
  VuldoOriginalWeatherVisualV01 Visual;
  bool Snow;
};

// Indexed by weather code, so the order of the rows matters. Codes 2 and 5 share a look, as do 1
// and 6, and 4 and 7.
constexpr Look kLookByCode[8] = {
    {VuldoOriginalWeatherVisualV01::Clear, false},
    {VuldoOriginalWeatherVisualV01::Overcast, false},
    {VuldoOriginalWeatherVisualV01::Rain, false},
    {VuldoOriginalWeatherVisualV01::Snow, true},
    {VuldoOriginalWeatherVisualV01::SnowCoveredOvercast, true},
    {VuldoOriginalWeatherVisualV01::Rain, false},
    {VuldoOriginalWeatherVisualV01::Overcast, false},
    {VuldoOriginalWeatherVisualV01::SnowCoveredOvercast, true},
};

// State and count go back together, so the next generator built from the rule state carries on
// where this one stopped.
void WriteBack(const VuldoRpgRngV01& rng, VuldoGlobalRpgStateV01& rpg) {
  rpg.RngState = rng.State;
  rpg.RngConsumptionCount = rng.ConsumptionCount;
}

}  // namespace

std::int32_t MonthAt(std::int64_t world_minutes) {
  RequireInRange(world_minutes >= 0, "worldMinutes");
  // Minute 346320 is 720 minutes past 8 * 43200, so it gives month 8.
  return static_cast<std::int32_t>(world_minutes % kMinutesPerYear / kMinutesPerMonth);
}

VuldoWeatherBandCodes GenerateSnapshot(VuldoRpgRngV01& rng, std::int64_t world_minutes) {
  const std::uint8_t season = SeasonByMonth[static_cast<std::size_t>(MonthAt(world_minutes))];
  VuldoWeatherBandCodes codes;
  codes.reserve(WeatherBandCount);
  for (std::size_t band = 0; band < WeatherBandCount; ++band) {
    const auto& outcomes = ClimateSeasonOutcomes[ClimateByBand[band]];
    const std::int32_t roll = rng.RollOriginalCapped(100);
    // In month 8 the season is 2; band 0 has climate 5, and a roll of 50 falls in bucket 2, so
    // entry 2 * 5 + 2 = 12 gives code 3.
    codes.push_back(outcomes[static_cast<std::size_t>(season * 5 + BucketOf(roll))]);
  }
  return codes;
}

void Initialize(VuldoWorldMapRuntimeStateV01& state, VuldoRpgRngV01& rng) {
  if (!state.WeatherInitialized) {
    // Computed before anything is assigned, so an overflow leaves the state as it was.
    const std::int64_t sequence = CheckedAdd(state.WeatherGenerationSequence, 1);
    state.WeatherByBand = GenerateSnapshot(rng, state.WorldMinutes);
    state.WeatherInitialized = true;
    state.WeatherGenerationDay = state.WorldMinutes / kMinutesPerDay;
    state.WeatherGenerationSequence = sequence;
  }
  Validate(state);
}

void Initialize(VuldoWorldMapRuntimeStateV01& state, VuldoGlobalRpgStateV01& rpg) {
  VuldoRpgRngV01 rng(rpg.RngState, rpg.RngConsumptionCount);
  Initialize(state, rng);
  WriteBack(rng, rpg);
}

void Validate(const VuldoWorldMapRuntimeStateV01& state) {
  const auto& bands = state.WeatherByBand;
  const bool codes_sound = std::all_of(
      bands.begin(), bands.end(), [](std::int32_t code) { return code >= 0 && code < WeatherCodeCount; });
  // A default state fails here, with its day of -1 and sequence of 0.
  RequireData(state.WeatherInitialized && bands.size() == WeatherBandCount && codes_sound &&
                  state.WeatherGenerationDay >= 0 && state.WeatherGenerationSequence > 0,
              "ORIGINAL_WEATHER_STATE_INVALID");
}

std::int32_t AdvanceProjection(VuldoWeatherBandCodes& bands, std::int64_t& generation_day,
                               std::int64_t& generation_sequence, VuldoRpgRngV01& rng,
                               std::int64_t starting_world_minutes, std::int64_t ending_world_minutes) {
  RequireInRange(starting_world_minutes >= 0 && ending_world_minutes >= starting_world_minutes,
                 "endingWorldMinutes");
  std::int32_t count = 0;
  const std::int64_t last_day = ending_world_minutes / kMinutesPerDay;
  // Starts at the day after the starting one: 1439 to 1440 regenerates once, 1440 to 2879 not at
  // all. Skipped days are still drawn although only the last bands remain, because each generation
  // moves the generator on.
  for (std::int64_t day = starting_world_minutes / kMinutesPerDay + 1; day <= last_day; ++day) {
    bands = GenerateSnapshot(rng, CheckedMultiply(day, kMinutesPerDay));
    generation_day = day;
    generation_sequence = CheckedAdd(generation_sequence, 1);
    count = CheckedAdd(count, 1);
  }
  return count;
}

std::int32_t AdvanceAcrossTime(VuldoWorldMapRuntimeStateV01& state, VuldoGlobalRpgStateV01& rpg,
                               std::int64_t starting_world_minutes, std::int64_t ending_world_minutes) {
  Validate(state);
  VuldoRpgRngV01 rng(rpg.RngState, rpg.RngConsumptionCount);
  // The advance runs on copies, so if it throws, neither the state nor the rule state has changed.
  auto bands = state.WeatherByBand;
  auto day = state.WeatherGenerationDay;
  auto sequence = state.WeatherGenerationSequence;
  const std::int32_t count =
      AdvanceProjection(bands, day, sequence, rng, starting_world_minutes, ending_world_minutes);
  state.WeatherByBand = std::move(bands);
  state.WeatherGenerationDay = day;
  state.WeatherGenerationSequence = sequence;
  WriteBack(rng, rpg);
  Validate(state);
  return count;
}

VuldoOriginalWeatherPresentationV01 ResolvePresentation(std::uint8_t source_weather_code,
                                                        std::int32_t terrain_family) {
  RequireInRange(source_weather_code < WeatherCodeCount, "sourceWeatherCode");
  RequireInRange(terrain_family >= -1 && terrain_family <= 6, "terrainFamily");
  const Look look = kLookByCode[source_weather_code];
  // The flag covers codes 3, 4 and 7, so in family 3 even snow-covered overcast, which has no
  // precipitation elsewhere, becomes rain with 60 streaks.
  const auto visual = look.Snow && terrain_family == SnowToRainTerrainFamily
                          ? VuldoOriginalWeatherVisualV01::Rain
                          : look.Visual;

  VuldoOriginalWeatherPresentationV01 presentation;
  presentation.SourceWeatherCode = source_weather_code;
  presentation.TerrainFamily = terrain_family;
  presentation.Visual = visual;
  // Dreary is set for all looks first; only Clear replaces it.
  presentation.PaletteResourceId = std::string(DrearyPaletteResourceId);
  switch (visual) {
    case VuldoOriginalWeatherVisualV01::Clear:
      presentation.PaletteResourceId = std::string(ClearPaletteResourceId);
      break;
    case VuldoOriginalWeatherVisualV01::Overcast:
      presentation.DisplayCode = 1;
      break;
    case VuldoOriginalWeatherVisualV01::Rain:
      presentation.DisplayCode = 129;
      presentation.PrecipitationCount = OriginalRainStreakCount;
      presentation.PrecipitationPaletteIndex = OriginalRainPaletteIndex;
      break;
    case VuldoOriginalWeatherVisualV01::Snow:
      presentation.DisplayCode = 130;
      presentation.PrecipitationCount = OriginalSnowFlakeCount;
      presentation.PrecipitationPaletteIndex = OriginalSnowPaletteIndex;
      break;
    default:  // snow-covered overcast
      presentation.DisplayCode = 2;
      break;
  }
  return presentation;
}

VuldoOriginalWeatherPresentationV01 NonePresentation() { return {}; }

}  // namespace vuldo::VuldoOriginalWeatherRuntimeV01
