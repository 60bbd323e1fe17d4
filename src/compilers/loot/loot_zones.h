// The five location loot zones and the 24 creature kinds that the loot documents speak of, and the zone table
// of the executable: per zone the chance of each of the four loot slots and whether the zone favours items
// in good condition.
//
// The zone rows and flags are those of the supported release; a module whose table differs is refused, so
// the documents never state other chances than the game rolls with.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/containers/ordered_map.h"
#include "base/json/value.h"

namespace vuldo {

// The documents of one build, by file name, in the order in which they were built.
using VuldoLootDocumentMap = OrderedMap<std::string, json::Value>;

namespace VuldoLootZonesV01 {

inline constexpr std::size_t ZoneCount = 5;
inline constexpr std::size_t SlotCount = 4;
inline constexpr std::size_t CreatureCount = 24;
// The last creature, the final adversary, takes no loot by the standard corpse rules.
inline constexpr std::size_t FinalAdversaryIndex = 23;

inline constexpr std::array<std::string_view, ZoneCount> ZoneNames = {"GENERIC", "PALACE", "NOBLE", "DUNGEON",
                                                                      "CRYPT_TOWER"};
// The loot table ids that the map side resolves for each map.
inline constexpr std::array<std::string_view, ZoneCount> ZoneIds = {
    "VULDO-LOOT-ZONE-0-GENERIC-V01", "VULDO-LOOT-ZONE-1-PALACE-V01", "VULDO-LOOT-ZONE-2-NOBLE-V01",
    "VULDO-LOOT-ZONE-3-DUNGEON-V01", "VULDO-LOOT-ZONE-4-CRYPT_TOWER-V01"};
// One map of each zone on which the zone's loot was first proven.
inline constexpr std::array<std::string_view, ZoneCount> ZonePilots = {
    "VULDO-MAP-TEMPLATE-BS1", "VULDO-MAP-TEMPLATE-PALACE3", "VULDO-MAP-TEMPLATE-NBBD09A",
    "VULDO-MAP-STARTING-DUNGEON-0001", "VULDO-MAP-TEMPLATE-WCRYPT1"};
// How many of the classic map sources resolve to each zone (550 in all).
inline constexpr std::array<std::int32_t, ZoneCount> LocationSourceCounts = {442, 13, 60, 19, 16};
inline constexpr std::array<std::string_view, SlotCount> SlotOrder = {
    "gold", "magic_item", "non_magic_weapon_or_armor", "magic_weapon_or_armor"};
// The same slots as the later documents name them.
inline constexpr std::array<std::string_view, SlotCount> LocationSlotOrder = {
    "gold", "magic_item", "mundane_weapon_or_armor", "magic_weapon_or_armor"};
inline constexpr std::array<std::int32_t, 3> ConditionPercentages = {25, 75, 100};

// The module offsets of the zone table: twenty slot-chance bytes, then five flag bytes.
inline constexpr std::int64_t ZoneRowsOffset = 0x4075A;
inline constexpr std::int64_t ZoneFlagsOffset = 0x4076E;

// What the zone table says, zone by zone.
struct VuldoLootZoneSourceV01 {
  // Percent chance of each slot, in `SlotOrder`.
  std::array<std::array<std::int32_t, SlotCount>, ZoneCount> SlotChances{};
  // True where the zone draws its condition from the better two thirds.
  std::array<bool, ZoneCount> FavorableCondition{};

  bool operator==(const VuldoLootZoneSourceV01&) const = default;
};

// The zone table of the module. "LOOT_GRAPH_LOCATION_LOOT_ROWS_CHANGED" unless the rows read [100, 60, 25, 5]
// for the first three zones, [100, 60, 50, 25] for the dungeon and [100, 15, 40, 5] for crypts and towers;
// "LOOT_GRAPH_LOCATION_CONDITION_FLAGS_CHANGED" unless only the noble and dungeon zones are favourable.
VuldoLootZoneSourceV01 ZoneSource(std::span<const std::uint8_t> module);

// The creature's name as an id part: upper case, every other character than a letter or digit an
// underscore, none at either end ("Lizard Man" gives "LIZARD_MAN").
std::string CreatureIdName(std::string_view name);

}  // namespace VuldoLootZonesV01
}  // namespace vuldo
