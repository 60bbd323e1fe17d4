// Where the unpacked executable keeps its 18 weapon kinds: parallel tables, one entry a weapon, in weapon
// order.
#pragma once

#include <cstdint>

namespace vuldo::VuldoWeaponTables {

inline constexpr std::int32_t Count = 18;
// Packed zero-ended names.
inline constexpr std::int64_t NamesOffset = 0x3DC04;
// One byte each: 1 one-handed, 2 two-handed.
inline constexpr std::int64_t HandsOffset = 0x3DC9E;
// One little-endian word each.
inline constexpr std::int64_t WeightsOffset = 0x3DCB0;
// One byte each.
inline constexpr std::int64_t PricesOffset = 0x3DCD4;
inline constexpr std::int64_t QualitiesOffset = 0x3DCE6;
// Two bytes each: the stored least and greatest damage.
inline constexpr std::int64_t DamageOffset = 0x3DCFB;

}  // namespace vuldo::VuldoWeaponTables
