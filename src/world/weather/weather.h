// The daily weather of the 36 weather bands: four quadrants of each of the nine provinces.
//
// Each band holds one weather code 0..7 for a whole game day, drawn at each midnight from the classic
// climate tables with the character's classic generator: 20 draws a band, 720 a generation, always taken,
// so that the same game with the same generator gets the same weather. A band's quadrant is found by the
// travel rules (travel_runtime.h). Drawing "from the rule state" builds a generator from its `RngState` and
// `RngConsumptionCount` and writes both back.
//
// "ORIGINAL_WEATHER_STATE_INVALID" (invalid data) for a state that breaks the weather invariants;
// regeneration validates before and after, so a broken state is never advanced. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/random/rpg_rng.h"
#include "rules/rpg/rule_state.h"
#include "world/weather/weather_presentation.h"
#include "world/world_map_state.h"

namespace vuldo::VuldoOriginalWeatherRuntimeV01 {

inline constexpr std::string_view RuntimeId = "VULDO_ORIGINAL_WEATHER_RUNTIME_V01";
inline constexpr std::int32_t WeatherBandCount = 36;
inline constexpr std::int32_t WeatherCodeCount = 8;
inline constexpr std::int32_t OriginalRngWordsPerGeneration = 720;
inline constexpr std::int32_t SnowToRainTerrainFamily = 3;
inline constexpr std::int32_t OriginalRainStreakCount = 60;
inline constexpr std::int32_t OriginalSnowFlakeCount = 100;
inline constexpr std::int32_t OriginalRainPaletteIndex = 103;
inline constexpr std::int32_t OriginalSnowPaletteIndex = 16;
inline constexpr std::string_view ClearPaletteResourceId = VuldoClearPaletteResourceId;
inline constexpr std::string_view DrearyPaletteResourceId = VuldoDrearyPaletteResourceId;

// Month 0..11 to season 0..3.
inline constexpr std::array<std::uint8_t, 12> SeasonByMonth = {3, 3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
// Band 0..35 to climate 0..6.
inline constexpr std::array<std::uint8_t, 36> ClimateByBand = {5, 5, 2, 2, 0, 0, 1, 1, 5, 5, 2, 2,
                                                               5, 5, 2, 2, 3, 3, 3, 3, 0, 3, 3, 3,
                                                               3, 0, 3, 0, 3, 3, 6, 6, 0, 0, 3, 3};
// Per climate, entry season * 5 + bucket is the weather code.
inline constexpr std::array<std::array<std::uint8_t, 20>, 7> ClimateSeasonOutcomes = {{
    {2, 1, 0, 1, 2, 2, 1, 0, 0, 1, 2, 1, 0, 1, 3, 3, 1, 7, 1, 3},
    {4, 0, 0, 4, 2, 4, 0, 0, 0, 4, 5, 0, 0, 0, 2, 4, 0, 0, 0, 2},
    {2, 4, 0, 1, 3, 2, 4, 0, 1, 6, 3, 2, 1, 5, 3, 7, 3, 1, 3, 2},
    {2, 1, 0, 4, 2, 2, 1, 0, 0, 4, 2, 1, 0, 2, 3, 3, 1, 7, 1, 3},
    {2, 1, 0, 1, 2, 2, 1, 0, 0, 4, 2, 1, 0, 1, 3, 5, 1, 7, 1, 5},
    {0, 1, 3, 1, 0, 0, 1, 1, 1, 3, 3, 1, 3, 1, 3, 7, 3, 3, 3, 7},
    {2, 1, 2, 1, 2, 6, 1, 2, 1, 6, 2, 1, 6, 1, 2, 6, 2, 6, 2, 6},
}};

// (minutes mod a year) / 30 days.
std::int32_t MonthAt(std::int64_t world_minutes);
// The 36 codes of the day of `world_minutes`, band 0 first: 720 draws.
VuldoWeatherBandCodes GenerateSnapshot(VuldoRpgRngV01& rng, std::int64_t world_minutes);

// Generates the band weather if the state has none yet (drawing nothing otherwise), then validates.
void Initialize(VuldoWorldMapRuntimeStateV01& state, VuldoRpgRngV01& rng);
void Initialize(VuldoWorldMapRuntimeStateV01& state, VuldoGlobalRpgStateV01& rpg);
void Validate(const VuldoWorldMapRuntimeStateV01& state);

// Regenerates the bands once for every midnight in (start, end], each with the season of its new day, on a
// list and counters the caller owns. Returns the number of regenerations.
std::int32_t AdvanceProjection(VuldoWeatherBandCodes& bands, std::int64_t& generation_day,
                               std::int64_t& generation_sequence, VuldoRpgRngV01& rng,
                               std::int64_t starting_world_minutes, std::int64_t ending_world_minutes);
// The same on the state, drawing from the rule state.
std::int32_t AdvanceAcrossTime(VuldoWorldMapRuntimeStateV01& state, VuldoGlobalRpgStateV01& rpg,
                               std::int64_t starting_world_minutes, std::int64_t ending_world_minutes);

// The look of a code in a terrain family (-1 when unknown); snow turns to rain in family 3.
VuldoOriginalWeatherPresentationV01 ResolvePresentation(std::uint8_t source_weather_code,
                                                        std::int32_t terrain_family);
VuldoOriginalWeatherPresentationV01 NonePresentation();

}  // namespace vuldo::VuldoOriginalWeatherRuntimeV01
