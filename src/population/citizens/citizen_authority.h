// Street citizens by the classic rules: which maps have them when, and the integer geometry their rules
// share.
//
// `VuldoCitizenAuthorityV01` is spread over three headers: this one (constants, time bands, geometry),
// citizen_pool.h (generating and replacing the pool) and citizen_movement.h (walking, hits, the wilderness
// hand-off). All of it is static and engine-free.
//
// The controller calls `ProjectTimeBand` and then `Generate` when a map binds and whenever the world clock
// changes the band; on every citizen step (1/14 s) it calls `RematerializeOutOfRange` and then moves the
// citizens.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "population/citizens/citizen_records.h"

namespace vuldo::VuldoCitizenAuthorityV01 {

inline constexpr std::string_view AuthorityId = "BB-NPC-04-CITIZEN-GENERATION-MOVEMENT-V01";

inline constexpr std::int32_t SettlementCitizenCount = 15;
inline constexpr std::int32_t WildernessCitizenCount = 7;
inline constexpr std::int32_t CitizenPoolCapacity = 15;
// The classic record of pool slot n lies at 2739 + 28 n.
inline constexpr std::uint16_t CitizenPoolBaseOffset = 2739;
inline constexpr std::uint16_t CitizenRecordWidth = 28;
// The record offset and name seed of a citizen placed by the map itself.
inline constexpr std::uint16_t FixedMapFlatTargetRecordOffset = 55262;
inline constexpr std::uint16_t FixedMapFlatNameSeed = 0;
// A citizen is in range while its approximate distance to the player is below this.
inline constexpr std::int32_t ActiveRangeThreshold = 3072;
inline constexpr std::int32_t InteractionDistanceExclusive = 200;
inline constexpr std::int32_t MovementStep = 16;
// Street day: from 06:00 for 780 minutes.
inline constexpr std::int32_t StreetDayStartMinute = 360;
inline constexpr std::int32_t StreetNightStartMinute = 1140;
inline constexpr std::int32_t MinutesPerDay = 1440;
inline constexpr std::int32_t CellSize = 128;
inline constexpr std::int32_t CellCenter = 64;
// A citizen may turn only where its walking coordinate within the cell lies in this window.
inline constexpr std::int32_t CollisionWindowMinimum = 50;
inline constexpr std::int32_t CollisionWindowMaximum = 78;
inline constexpr std::uint16_t BaseFlags = 0x2008;
inline constexpr std::uint16_t FemaleFlag = 0x1000;
inline constexpr std::uint16_t IdleFlag = 0x0001;
inline constexpr std::uint16_t LivingFlag = 0x0020;  // cleared by death
inline constexpr std::uint8_t MaleAssetIndex = 52;
inline constexpr std::uint8_t FemaleAssetIndex = 57;
inline constexpr std::uint16_t CorpseFlat = 69;
inline constexpr std::uint8_t CorpseFrame = 255;
inline constexpr std::uint8_t StandingFrame = 6;

// A quarter turn of the classic sine, Q[0] = 0 to Q[128] = 32767.
extern const std::array<std::int16_t, 129> SourceSineQuarter;

// Citizens in a pool of the mode: 0, 15 or 7.
std::int32_t Count(VuldoCitizenGenerationModeV01 mode);

// The mode and band of a map family at a world minute. Cities and towns have a daytime street (minute 360 to
// 1139) and none at night; villages keep theirs; a family beginning "WILDERNESS" (any case) has the
// wilderness pool; everything else (an empty family too) none. Argument out of range ("worldMinutes") below
// 0.
VuldoCitizenTimeProjectionV01 ProjectTimeBand(std::string_view map_family, std::int64_t world_minutes);

// max(dx, dy) + min(dx, dy) / 4 of the absolute differences, in 64 bits; an overflow error above the 32-bit
// range.
std::int32_t ApproximateDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// The centre of the coordinate's cell, on the low 16 bits: (coordinate & 0xFF80) | 0x40.
std::int32_t CenterOnCell(std::int32_t coordinate);

// The classic sine of a direction 0..511, with its printed exceptions; argument out of range ("direction")
// outside. The cosine of d is the sine of (d + 128) mod 512.
std::int16_t SourceDirectionComponent(std::int32_t direction);

// (signed low word of direction x distance) >> 16, arithmetic, in 64 bits.
std::int32_t SignedHighWord(std::int32_t distance, std::int32_t direction);

// 2739 + 28 x ordinal for ordinals 0..14; argument out of range ("ordinal") for others.
std::uint16_t SourceTargetRecordOffset(std::int32_t pool_ordinal);

// The sprite file of a citizen: by sex, climate (upper-cased; "TEMPERATE" when absent) and, for a female,
// snowy weather (code & 0x7F == 2). Argument out of range ("weatherDisplayCode") outside 0..255.
std::string ResolvePresentationSource(VuldoCitizenGenderV01 gender,
                                      const std::optional<std::string>& climate_family,
                                      std::int32_t weather_display_code);

}  // namespace vuldo::VuldoCitizenAuthorityV01
