// The five loot zones of the classic game and the zone of a map, derived from the name of its MIF file.
//
// Map packages, loot bindings and catalog records store the zone id; ids read back are checked with Require.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vuldo::VuldoLootTableIdentityV02 {

inline constexpr std::string_view GenericTableId = "VULDO-LOOT-ZONE-0-GENERIC-V01";
inline constexpr std::string_view PalaceTableId = "VULDO-LOOT-ZONE-1-PALACE-V01";
inline constexpr std::string_view NobleTableId = "VULDO-LOOT-ZONE-2-NOBLE-V01";
inline constexpr std::string_view DungeonTableId = "VULDO-LOOT-ZONE-3-DUNGEON-V01";
inline constexpr std::string_view CryptTowerTableId = "VULDO-LOOT-ZONE-4-CRYPT_TOWER-V01";

// Generic first, crypt and tower last.
inline constexpr std::array<std::string_view, 5> AllTableIds = {GenericTableId, PalaceTableId, NobleTableId,
                                                                DungeonTableId, CryptTowerTableId};

// The id equal to `loot_table_id`, compared exactly; an invalid-operation error
// "SOURCE_LOOT_TABLE_IDENTITY_NOT_FOUND" when there is none.
std::string_view Require(std::string_view loot_table_id);

// The zone of a map. `mif_name` is a MIF file name or a path ending in one, in any case. `map_family` must be
// given but does not change the result. Either blank is an invalid-operation error
// "SOURCE_MAP_LOOT_CONTEXT_REQUIRED".
std::string_view ResolveMapLootTableId(std::string_view mif_name, std::string_view map_family);

}  // namespace vuldo::VuldoLootTableIdentityV02
