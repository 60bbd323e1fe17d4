/*
 * Checks how one weather code per band is picked, stored and renewed, and how a code becomes what
 * is shown. Seeds make the random picks predictable: seed 0 rolls nothing but zeros, and other
 * seeds are searched for a wanted first roll. A snapshot fills 36 bands at a cost of 720 rolls, so
 * the consumption count tells whether and how often weather was generated. A state passes
 * validation once it has been initialized, and advancing time then replaces its codes at midnight.
 */
#include "world/weather/weather.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Weather = VuldoOriginalWeatherRuntimeV01;
using V = VuldoOriginalWeatherVisualV01;

VuldoWorldMapRuntimeStateV01 Generated(std::int64_t minutes, std::uint32_t seed) {
  VuldoWorldMapRuntimeStateV01 state;
  state.WorldMinutes = minutes;
  VuldoRpgRngV01 rng(seed);
  Weather::Initialize(state, rng);
  return state;
}

// A month lasts 30 * 1440 = 43200 minutes, so 43199 is the last minute of month 0. Minute 518400
// is 12 * 43200, where the month wraps back to 0 instead of reaching 12.
TEST(Weather, MonthsAreThirtyDaysOfAThreeHundredSixtyDayYear) {
  EXPECT_EQ(Weather::MonthAt(43199), 0);
  EXPECT_EQ(Weather::MonthAt(43200), 1);
  EXPECT_EQ(Weather::MonthAt(518400), 0);
  EXPECT_VULDO_ERROR(Weather::MonthAt(-1), ErrorKind::ArgumentOutOfRange, ::testing::_);
}

TEST(Weather, RollsOfZeroPickTheFirstBucketOfTheSeasonForEveryBand) {
  // State 0 is the generator's fixed point: every roll is 0, bucket 0. Month 8 is season 2, entry 10 of each
  // climate's row: climates 0..6 give 2, 5, 3, 2, 2, 3, 2.
  const std::uint8_t by_climate[7] = {2, 5, 3, 2, 2, 3, 2};
  VuldoRpgRngV01 rng(0);
  // 346320 / 1440 is 240.5, noon of day 240, and 346320 / 43200 gives month 8.
  const auto codes = Weather::GenerateSnapshot(rng, 346320);
  ASSERT_EQ(codes.size(), 36u);
  for (std::size_t band = 0; band < 36; ++band)
    EXPECT_EQ(codes[band], by_climate[Weather::ClimateByBand[band]]) << band;
  EXPECT_EQ(rng.ConsumptionCount, 720u);

  // Month 0 is season 3, entry 15: 3, 4, 7, 3, 5, 7, 6.
  const std::uint8_t winter[7] = {3, 4, 7, 3, 5, 7, 6};
  // The generator is still at its fixed point after 720 rolls, so the month is all that differs
  // from the snapshot above.
  const auto cold = Weather::GenerateSnapshot(rng, 0);
  for (std::size_t band = 0; band < 36; ++band)
    EXPECT_EQ(cold[band], winter[Weather::ClimateByBand[band]]) << band;
}

// A generator whose first roll of 100 is `roll`, found by trying seeds in order.
VuldoRpgRngV01 FirstRollIs(std::int32_t roll) {
  // Odd seeds keep clear of the fixed point 0. A match is the only way out of the loop, so ask
  // only for a roll that some odd seed produces.
  for (std::uint32_t seed = 1;; seed += 2) {
    VuldoRpgRngV01 probe(seed);
    // The probe has already used up the wanted roll; a fresh generator with the same seed will
    // give it again as its first.
    if (probe.RollOriginalCapped(100) == roll) return VuldoRpgRngV01(seed);
  }
}

TEST(Weather, RollsFallIntoBucketsAtTheirBounds) {
  // Band 0 is climate 5; in season 2 its buckets give 3, 1, 3, 1, 3. Rolls near the middle are the ones a
  // search finds quickly.
  const struct {
    std::int32_t Roll;
    std::int32_t Code;
  } cases[] = {{29, 1}, {30, 3}, {69, 3}, {70, 1}};
  // The third bucket runs from 30 to 69 and gives 3 where both neighbours give 1, so a bound that
  // is off by one changes the code.
  for (const auto& c : cases) {
    auto rng = FirstRollIs(c.Roll);
    EXPECT_EQ(Weather::GenerateSnapshot(rng, 346320)[0], c.Code) << c.Roll;
  }
}

TEST(Weather, InitializeGeneratesOnceAndValidates) {
  VuldoGlobalRpgStateV01 rpg;
  rpg.RngState = 12345;
  VuldoWorldMapRuntimeStateV01 state;
  state.WorldMinutes = 346320;
  EXPECT_VULDO_ERROR(Weather::Validate(state), ErrorKind::InvalidData, "ORIGINAL_WEATHER_STATE_INVALID");
  Weather::Initialize(state, rpg);
  EXPECT_EQ(rpg.RngConsumptionCount, 720u);
  EXPECT_NE(rpg.RngState, 12345u);
  EXPECT_EQ(state.WeatherGenerationDay, 240);
  EXPECT_EQ(state.WeatherGenerationSequence, 1);
  const auto bands = state.WeatherByBand;
  // The second call finds weather already there: it uses no rolls and keeps the bands.
  Weather::Initialize(state, rpg);
  EXPECT_EQ(rpg.RngConsumptionCount, 720u);
  EXPECT_EQ(state.WeatherByBand, bands);

  // Each copy breaks one rule of a valid state: 35 bands instead of 36, or code 8 where codes end
  // at 7.
  auto short_list = state;
  short_list.WeatherByBand.pop_back();
  auto bad_code = state;
  bad_code.WeatherByBand[4] = 8;
  for (const auto* broken : {&short_list, &bad_code})
    EXPECT_VULDO_ERROR(Weather::Validate(*broken), ErrorKind::InvalidData, "ORIGINAL_WEATHER_STATE_INVALID");
}

TEST(Weather, RegeneratesOnceForEveryMidnightCrossed) {
  // Count is the number of midnights passed. From 1440 to 2879 stays within day 1, so nothing is
  // rolled and the stored day remains the 0 set up by Generated. From 1000 to 5320 passes 1440,
  // 2880 and 4320, which leaves day 3.
  const struct {
    std::int64_t From, To;
    std::int32_t Count;
    std::int64_t Day;
  } cases[] = {{1439, 1440, 1, 1}, {1440, 2879, 0, 0}, {1000, 1000 + 3 * 1440, 3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.To);
    auto state = Generated(0, 7);
    VuldoGlobalRpgStateV01 rpg;
    rpg.RngState = 99;
    EXPECT_EQ(Weather::AdvanceAcrossTime(state, rpg, c.From, c.To), c.Count);
    EXPECT_EQ(rpg.RngConsumptionCount, 720u * static_cast<std::uint64_t>(c.Count));
    EXPECT_EQ(state.WeatherGenerationDay, c.Day);
    EXPECT_EQ(state.WeatherGenerationSequence, 1 + c.Count);
  }
  // Each regeneration takes the season of its own new day: midnight into month 2 after month 1.
  VuldoWeatherBandCodes bands(36, 0);
  std::int64_t day = 0, sequence = 1;
  VuldoRpgRngV01 zero(0);
  Weather::AdvanceProjection(bands, day, sequence, zero, 2 * 43200 - 1, 2 * 43200);
  EXPECT_EQ(bands[0], Weather::ClimateSeasonOutcomes[5][0]);  // season 0 of climate 5, bucket 0
  EXPECT_VULDO_ERROR(Weather::AdvanceProjection(bands, day, sequence, zero, 10, 9),
                     ErrorKind::ArgumentOutOfRange, ::testing::_);
}

TEST(Weather, ACodeLooksByItsVisualAndSnowTurnsToRainInFamilyThree) {
  const struct {
    std::uint8_t Code;
    std::int32_t Family;
    V Visual;
    std::int32_t Display;
    const char* Palette;
    std::int32_t Count, Index;
  } cases[] = {
      {0, -1, V::Clear, 0, "DAYTIME.COL", 0, -1},  {1, 0, V::Overcast, 1, "DREARY.COL", 0, -1},
      {2, 0, V::Rain, 129, "DREARY.COL", 60, 103}, {3, 0, V::Snow, 130, "DREARY.COL", 100, 16},
      {3, 3, V::Rain, 129, "DREARY.COL", 60, 103}, {4, 0, V::SnowCoveredOvercast, 2, "DREARY.COL", 0, -1},
      {4, 3, V::Rain, 129, "DREARY.COL", 60, 103}, {5, 3, V::Rain, 129, "DREARY.COL", 60, 103},
      {6, 6, V::Overcast, 1, "DREARY.COL", 0, -1}, {7, 2, V::SnowCoveredOvercast, 2, "DREARY.COL", 0, -1},
  };
  // Codes 3 and 4 come with both family 0 and family 3. Family 3 turns them into rain with rain's
  // display, count and index, while the code in the result stays as given.
  for (const auto& c : cases) {
    // Code and family share one number in the trace: code 4 with family 3 reads 43.
    SCOPED_TRACE(int{c.Code} * 10 + c.Family);
    const auto look = Weather::ResolvePresentation(c.Code, c.Family);
    EXPECT_EQ(look, (VuldoOriginalWeatherPresentationV01{c.Code, c.Family, c.Display, c.Visual, c.Palette,
                                                         c.Count, c.Index}));
    EXPECT_EQ(look.UsesDrearyPalette(), std::string_view(c.Palette) == "DREARY.COL");
    EXPECT_EQ(look.HasPrecipitation(), c.Count != 0);
  }
  EXPECT_VULDO_ERROR(Weather::ResolvePresentation(8, 0), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(Weather::ResolvePresentation(0, 7), ErrorKind::ArgumentOutOfRange, ::testing::_);
  // Differs from clear weather, code 0, in the visual and the palette name alone.
  EXPECT_EQ(Weather::NonePresentation(),
            (VuldoOriginalWeatherPresentationV01{0, -1, 0, V::None, "NONE", 0, -1}));
}

}  // namespace
}  // namespace vuldo
