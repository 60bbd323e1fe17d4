/*
 * Turns a map family and a clock time into the kind and size of the street citizen pool, and
 * supplies the integer geometry for placing, measuring and moving citizens. ProjectTimeBand picks
 * mode and band, and Projection takes the head count from Count, so the mode and its count cannot
 * disagree. The geometry works on integers alone: truncation, masking and the irregular sine
 * entries are part of the result, and changing them moves citizens. No function here keeps state
 * between calls.
 */
#include "population/citizens/citizen_authority.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "base/error.h"
#include "base/text/case.h"

namespace vuldo::VuldoCitizenAuthorityV01 {

// Both ends of the quarter are stored, so the mirrored lookups can reach index 128 as well as 0.
const std::array<std::int16_t, 129> SourceSineQuarter = {
    0,     402,   804,   1206,  1607,  2009,  2410,  2811,  3211,  3611,  4011,  4410,  4808,  5205,  5602,
    5998,  6392,  6786,  7179,  7571,  7962,  8351,  8739,  9126,  9512,  9896,  10279, 10660, 11039, 11417,
    11793, 12167, 12540, 12910, 13279, 13645, 14010, 14373, 14733, 15091, 15447, 15800, 16151, 16500, 16846,
    17190, 17531, 17869, 18205, 18538, 18868, 19196, 19520, 19842, 20160, 20476, 20788, 21097, 21403, 21706,
    22006, 22302, 22595, 22885, 23171, 23453, 23732, 24008, 24280, 24548, 24812, 25073, 25330, 25583, 25833,
    26078, 26320, 26557, 26791, 27020, 27246, 27467, 27685, 27898, 28106, 28311, 28511, 28707, 28899, 29087,
    29270, 29448, 29622, 29792, 29957, 30118, 30274, 30426, 30573, 30715, 30853, 30986, 31115, 31238, 31357,
    31472, 31581, 31686, 31786, 31882, 31972, 32058, 32139, 32215, 32286, 32352, 32414, 32470, 32522, 32569,
    32611, 32648, 32680, 32707, 32729, 32746, 32759, 32766, 32767,
};

namespace {

// Directions where the classic table is one off the quarter-wave rule.
constexpr std::pair<std::int16_t, std::int16_t> DirectionExceptions[] = {
    {174, 27684},  {201, 20475},  {203, 19841},  {205, 19195},  {219, 14372},  {230, 10278},  {241, 5997},
    {245, 4409},   {260, -1608},  {264, -3212},  {272, -6393},  {278, -8740},  {291, -13646}, {326, -24813},
    {329, -25584}, {335, -27021}, {343, -28708}, {360, -31358}, {362, -31582}, {384, -32768}, {422, -29269},
    {423, -29086}, {429, -27897}, {430, -27684}, {449, -22884}, {457, -20475}, {459, -19841}, {461, -19195},
    {475, -14372}, {480, -12539}, {485, -10659}, {486, -10278}, {497, -5997},  {500, -4807},  {501, -4409},
    {509, -1205},  {510, -803},   {511, -401},
};

VuldoCitizenTimeProjectionV01 Projection(std::int64_t world_minutes, std::int32_t minute_of_day,
                                         VuldoCitizenGenerationModeV01 mode, VuldoCitizenTimeBandV01 band) {
  return {world_minutes, minute_of_day, band, mode, Count(mode)};
}

}  // namespace

std::int32_t Count(VuldoCitizenGenerationModeV01 mode) {
  switch (mode) {
    case VuldoCitizenGenerationModeV01::Settlement:
      return SettlementCitizenCount;
    case VuldoCitizenGenerationModeV01::WildernessStaticBranch:
      return WildernessCitizenCount;
    // A suppressed mode falls through to 0, which makes Generate place nobody and draw nothing.
    case VuldoCitizenGenerationModeV01::Suppressed:
      break;
  }
  return 0;
}

// World minute 2000 is minute 560 of its day, so a city gets the Settlement mode with 15 citizens;
// at minute 1140 the same city is already suppressed with 0.
VuldoCitizenTimeProjectionV01 ProjectTimeBand(std::string_view map_family, std::int64_t world_minutes) {
  // A negative time would give a negative remainder below, which is no minute of a day.
  RequireInRange(world_minutes >= 0, "worldMinutes");
  const auto minute = static_cast<std::int32_t>(world_minutes % MinutesPerDay);
  const std::string family = ToUpper(map_family);
  using Mode = VuldoCitizenGenerationModeV01;
  using Band = VuldoCitizenTimeBandV01;
  if (family == "SETTLEMENT_CITY" || family == "SETTLEMENT_TOWN") {
    const bool day = minute >= StreetDayStartMinute && minute < StreetNightStartMinute;
    return day ? Projection(world_minutes, minute, Mode::Settlement, Band::DaytimeStreet)
               : Projection(world_minutes, minute, Mode::Suppressed, Band::SuppressedNight);
  }
  if (family == "SETTLEMENT_VILLAGE")
    return Projection(world_minutes, minute, Mode::Settlement, Band::VillageContinuous);
  // Settlement families must match in full, while here the prefix is enough, so any suffix after
  // it is accepted.
  if (family.starts_with("WILDERNESS")) {
    return Projection(world_minutes, minute, Mode::WildernessStaticBranch, Band::WildernessContinuous);
  }
  return Projection(world_minutes, minute, Mode::Suppressed, Band::NotApplicable);
}

// Differences of 300 and 100 give 300 + 100 / 4 = 325. Widening before the subtraction matters:
// two 32-bit coordinates can lie further apart than 32 bits can hold.
std::int32_t ApproximateDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  const std::int64_t dx = std::llabs(std::int64_t{x1} - x2);
  const std::int64_t dy = std::llabs(std::int64_t{y1} - y2);
  const std::int64_t distance = std::max(dx, dy) + std::min(dx, dy) / 4;
  Require(distance <= std::numeric_limits<std::int32_t>::max(), ErrorKind::Overflow,
          "CITIZEN_DISTANCE_OVERFLOW");
  return static_cast<std::int32_t>(distance);
}

// Coordinate 200 becomes 128 | 64 = 192. Bits above the low 16 are dropped, so results run from 64
// to 65472, and a centred value maps to itself.
std::int32_t CenterOnCell(std::int32_t coordinate) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(coordinate) & 0xFF80u) | 0x40u);
}

std::int16_t SourceDirectionComponent(std::int32_t direction) {
  RequireInRange(direction >= 0 && direction <= 511, "direction");
  // The exceptions are searched first because the mirror rule would otherwise win: direction 174
  // mirrors to index 82 and 27685, but must yield 27684. None lies in the first quarter.
  for (const auto& [exception, value] : DirectionExceptions) {
    if (exception == direction) return value;
  }
  // The lambda widens to 32 bits before any negation. Direction 300 lies in the third quarter and
  // gives -q(44), which is -16846.
  const auto q = [](std::int32_t index) {
    return std::int32_t{SourceSineQuarter[static_cast<std::size_t>(index)]};
  };
  std::int32_t value = 0;
  if (direction <= 128) {
    value = q(direction);
  } else if (direction <= 256) {
    value = q(256 - direction);
  } else if (direction <= 384) {
    value = -q(direction - 256);
  } else {
    value = -q(512 - direction);
  }
  return static_cast<std::int16_t>(value);
}

// The shift rounds toward minus infinity, so opposite directions are not mirror images: distance
// 2048 gives 1023 for 32767 but -1024 for -32767. A direction of 65535 counts as -1.
std::int32_t SignedHighWord(std::int32_t distance, std::int32_t direction) {
  const auto word = static_cast<std::int16_t>(static_cast<std::uint16_t>(direction));
  return static_cast<std::int32_t>((std::int64_t{word} * distance) >> 16);
}

// Ordinal 14, the last slot, gives 2739 + 392 = 3131.
std::uint16_t SourceTargetRecordOffset(std::int32_t pool_ordinal) {
  RequireInRange(pool_ordinal >= 0 && pool_ordinal < CitizenPoolCapacity, "ordinal");
  return static_cast<std::uint16_t>(CitizenPoolBaseOffset + CitizenRecordWidth * pool_ordinal);
}

std::string ResolvePresentationSource(VuldoCitizenGenderV01 gender,
                                      const std::optional<std::string>& climate_family,
                                      std::int32_t weather_display_code) {
  RequireInRange(weather_display_code >= 0 && weather_display_code <= 255, "weatherDisplayCode");
  const std::string climate = climate_family ? ToUpper(*climate_family) : std::string("TEMPERATE");
  if (gender == VuldoCitizenGenderV01::Female) {
    // This test comes before the climate, so it overrides even a desert. The mask ignores bit 7,
    // making codes 2 and 130 equal.
    if ((weather_display_code & 0x7F) == 2) return "FMGENW01.CFA";
    return climate == "DESERT" ? "FMGEND01.CFA" : "FMGEN01.CFA";
  }
  // Weather plays no part for males; an unrecognised climate falls back to "T".
  const char* suffix = climate == "MOUNT" || climate == "MOUNTAIN" ? "W" : climate == "DESERT" ? "D" : "T";
  return std::string("MLGEN01") + suffix + ".CFA";
}

}  // namespace vuldo::VuldoCitizenAuthorityV01
