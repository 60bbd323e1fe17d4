// The five loot zones: for the kind of place a container stands in, how likely gold, a magic item, mundane
// equipment and magic equipment are. Every container carries its zone's id as its loot table id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "source/maps/loot_table_identity.h"

namespace vuldo {

enum class VuldoSourceLootZoneKindV01 : std::int32_t {
  Generic = 0,
  Palace = 1,
  Noble = 2,
  Dungeon = 3,
  CryptTower = 4,
};
VULDO_ENUM(VuldoSourceLootZoneKindV01, Generic, Palace, Noble, Dungeon, CryptTower)

struct VuldoSourceLootZoneV01 {
  std::string LootTableId;
  // Selects the gold and item level rules.
  VuldoSourceLootZoneKindV01 ZoneKind = VuldoSourceLootZoneKindV01::Generic;
  std::int32_t GoldChancePercent = 0;
  std::int32_t MagicItemChancePercent = 0;
  std::int32_t MundaneEquipmentChancePercent = 0;
  std::int32_t MagicEquipmentChancePercent = 0;
  // Equipment condition never takes the lowest step.
  bool UsesFavorableConditionPercentages = false;

  bool operator==(const VuldoSourceLootZoneV01&) const = default;
};

namespace VuldoSourceLootAuthorityV02 {

inline constexpr std::string_view GenericTableId = VuldoLootTableIdentityV02::GenericTableId;
inline constexpr std::string_view PalaceTableId = VuldoLootTableIdentityV02::PalaceTableId;
inline constexpr std::string_view NobleTableId = VuldoLootTableIdentityV02::NobleTableId;
inline constexpr std::string_view DungeonTableId = VuldoLootTableIdentityV02::DungeonTableId;
inline constexpr std::string_view CryptTowerTableId = VuldoLootTableIdentityV02::CryptTowerTableId;

VuldoSourceLootZoneV01 Zone(std::string_view id, VuldoSourceLootZoneKindV01 kind, std::int32_t gold,
                            std::int32_t magic_item, std::int32_t mundane_equipment,
                            std::int32_t magic_equipment, bool favorable);
// A fresh list of the five zones, in id order.
std::vector<VuldoSourceLootZoneV01> AllZones();
// The starting dungeon's piles, which carry the dungeon zone's id. By that zone's rules a new character
// would find magic items worth thousands there; each of the first hour's piles holds 4 to 20 gold, so that
// none that a player finds is empty, and one in five a plain, worn weapon or piece of armour.
VuldoSourceLootZoneV01 StartingDungeonZone();
// The zone of exactly that id; none is the invalid-operation error "SOURCE_LOOT_ZONE_NOT_FOUND".
VuldoSourceLootZoneV01 RequireZone(std::string_view loot_table_id);
// Five zones of distinct ids ("SOURCE_LOOT_ZONE_DENOMINATOR_INVALID"), every chance in 0..100
// ("SOURCE_LOOT_ZONE_CHANCE_INVALID").
void Validate(const std::vector<VuldoSourceLootZoneV01>& zones);
void Validate();
// The zone id of a map, from its MIF name; see VuldoLootTableIdentityV02::ResolveMapLootTableId.
std::string_view ResolveMapLootTableId(std::string_view mif_name, std::string_view map_family);

}  // namespace VuldoSourceLootAuthorityV02
}  // namespace vuldo
