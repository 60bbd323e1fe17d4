/*
 * Builds the fixed zone list and answers lookups and checks against it. The list is made anew on
 * each call, so callers get their own copies and there is no shared state. The starting dungeon's
 * zone stays outside the list and has to be requested by its own function.
 */
#include "rules/items/loot_zones.h"

#include <algorithm>
#include <unordered_set>

#include "base/error.h"

namespace vuldo::VuldoSourceLootAuthorityV02 {

VuldoSourceLootZoneV01 Zone(std::string_view id, VuldoSourceLootZoneKindV01 kind, std::int32_t gold,
                            std::int32_t magic_item, std::int32_t mundane_equipment,
                            std::int32_t magic_equipment, bool favorable) {
  return {std::string(id), kind, gold, magic_item, mundane_equipment, magic_equipment, favorable};
}

std::vector<VuldoSourceLootZoneV01> AllZones() {
  using Kind = VuldoSourceLootZoneKindV01;
  // The numbers are gold, magic item, mundane equipment and magic equipment chances, in that
  // order. Two swapped chances would still compile and pass `Validate`, which checks only their
  // range.
  return {
      Zone(GenericTableId, Kind::Generic, 100, 60, 25, 5, false),
      Zone(PalaceTableId, Kind::Palace, 100, 60, 25, 5, false),
      Zone(NobleTableId, Kind::Noble, 100, 60, 25, 5, true),
      Zone(DungeonTableId, Kind::Dungeon, 100, 60, 50, 25, true),
      Zone(CryptTowerTableId, Kind::CryptTower, 100, 15, 40, 5, false),
  };
}

VuldoSourceLootZoneV01 StartingDungeonZone() {
  // It shares its id with the dungeon zone, so `RequireZone` with that id returns the ordinary
  // dungeon chances, not these. The kind is `Generic` here, which also changes the gold and item
  // level rules.
  return Zone(DungeonTableId, VuldoSourceLootZoneKindV01::Generic, 100, 0, 20, 0, false);
}

VuldoSourceLootZoneV01 RequireZone(std::string_view loot_table_id) {
  auto zones = AllZones();
  auto found = std::find_if(zones.begin(), zones.end(),
                            [&](const auto& zone) { return zone.LootTableId == loot_table_id; });
  RequireOperation(found != zones.end(), "SOURCE_LOOT_ZONE_NOT_FOUND");
  // The zone is moved out because the local list is destroyed on return.
  return std::move(*found);
}

void Validate(const std::vector<VuldoSourceLootZoneV01>& zones) {
  // The views point into the strings of `zones`, which outlive the set.
  std::unordered_set<std::string_view> ids;
  for (const auto& zone : zones) ids.insert(zone.LootTableId);
  // Both sizes are needed: five zones with a repeated id leave four in the set, and six zones with
  // five distinct ids fail on the first test.
  RequireOperation(zones.size() == 5 && ids.size() == 5, "SOURCE_LOOT_ZONE_DENOMINATOR_INVALID");
  const auto in_range = [](std::int32_t chance) { return chance >= 0 && chance <= 100; };
  for (const auto& zone : zones) {
    RequireOperation(in_range(zone.GoldChancePercent) && in_range(zone.MagicItemChancePercent) &&
                         in_range(zone.MundaneEquipmentChancePercent) &&
                         in_range(zone.MagicEquipmentChancePercent),
                     "SOURCE_LOOT_ZONE_CHANCE_INVALID");
  }
}

void Validate() { Validate(AllZones()); }

std::string_view ResolveMapLootTableId(std::string_view mif_name, std::string_view map_family) {
  return VuldoLootTableIdentityV02::ResolveMapLootTableId(mif_name, map_family);
}

}  // namespace vuldo::VuldoSourceLootAuthorityV02
