// The enterable places of a wilderness window: crypts, equipment shops, taverns, temples and towers, whose
// doors are walls painted with a menu texture of the climate INF, and dens, which are such walls with menu
// slot 8 or 9 or a flat of index 37 standing on the ground.
//
// An interior belongs to the absolute wilderness cell of its entrance, not to a window: two windows that
// show one entrance give it one interior map id, location id and arrival, while the entrance id, which names
// the window's transition, differs by window.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/case.h"
#include "maps/import/prepared_import.h"

namespace vuldo {

struct InfMetadata;

struct VuldoWildernessInteriorEntranceV01 {
  // The window's transition: "<window map id>:L000:transition:interior-enter:XX:YY".
  std::string EntranceId;
  // The window map id.
  std::string ParentMapId;
  // The wilderness location id.
  std::string ParentLocationId;
  std::int32_t WindowBlockX = 0;
  std::int32_t WindowBlockY = 0;
  // The entrance cell in the window, 0 to 127.
  std::int32_t WindowX = 0;
  std::int32_t WindowY = 0;
  // The entrance cell in the whole wilderness, 0 to 4095: the block times 64 plus the window cell.
  std::int32_t AbsoluteX = 0;
  std::int32_t AbsoluteY = 0;
  // None for a den flat.
  std::optional<std::int32_t> MenuSlot;
  // "PREFAB" or "RANDOM_DUNGEON".
  std::string InteriorKind;
  // "WCRYPT", "BS", "TAVERN", "TEMPLE", "TOWER" or "DUNGEON".
  std::string InteriorFamily;
  // Family, variant and ".MIF" for a prefab ("TAVERN5.MIF"); "BLANK.MIF" for a den.
  std::string SourceMifName;
  // 1 to 8 for a prefab; none for a den.
  std::optional<std::int32_t> InteriorVariant;
  // The menu texture's file name in upper case; for a den flat its file name, or "WILD-DEN-FLAT-37".
  std::string SourceAssetId;
  std::string DestinationMapId;
  std::string DestinationLocationId;
  std::string ArrivalAnchorId;
  std::string Authority;

  bool operator==(const VuldoWildernessInteriorEntranceV01&) const = default;
};

// A window's prepared import with the entrance transitions merged in, and its entrances by window y, then x.
struct VuldoWildernessEntranceBindingResultV01 {
  VuldoPreparedMapImportV01 PreparedImport;
  std::vector<VuldoWildernessInteriorEntranceV01> Entrances;

  bool operator==(const VuldoWildernessEntranceBindingResultV01&) const = default;
};

namespace VuldoWildernessInteriorProductRuntimeV01 {

inline constexpr std::string_view InteriorMapIdPrefix = "VULDO-MAP-WILDERNESS-INTERIOR-V01:";
inline constexpr std::string_view InteriorLocationIdPrefix = "VULDO-LOCATION-WILDERNESS-INTERIOR-V01:";
inline constexpr std::string_view StableRuntimeParentMapIdPrefix = "VULDO-RUNTIME-WILDERNESS-PARENT-V01:";
inline constexpr std::string_view RuntimeReturnSeparator = ":runtime-return:";
inline constexpr std::string_view PrefabKind = "PREFAB";
inline constexpr std::string_view RandomDungeonKind = "RANDOM_DUNGEON";
inline constexpr std::string_view DungeonFamily = "DUNGEON";
inline constexpr std::string_view RandomDungeonSourceMif = "BLANK.MIF";
inline constexpr std::int32_t WildDenFlatIndex = 37;
inline constexpr std::string_view WildDenFlatAsset = "WILD-DEN-FLAT-37";

struct MenuInterior {
  std::string_view Kind;
  std::string_view Family;
};

// The interior of a menu slot: 1 crypt, 2 equipment shop, 3 tavern, 4 temple, 5 tower, 8 and 9 dens; none
// for the other slots.
std::optional<MenuInterior> MenuInteriorOf(std::int32_t menu_slot);

// 1 to 8 from the absolute x alone: (((x >> 3) ^ (x << 1)) & 7) + 1. A negative cell is
// argument-out-of-range "absoluteX".
std::int32_t ResolveOrdinaryVariant(std::int32_t absolute_x, std::int32_t absolute_y);

// "VULDO-RUNTIME-WILDERNESS-PARENT-V01:" and the location: the wilderness of a location whichever window
// the player returns to. A blank location or one holding ":runtime-return:" is an argument error.
std::string ResolveStableRuntimeParentMapId(std::string_view parent_location_id);

// The upper-case texture file of every "*MENU:n" entry (n 0 to 15) of the INF, to its slot.
std::map<std::string, std::int32_t, IgnoreCaseLess> BuildMenuSlotByAsset(const InfMetadata& info);

VuldoWildernessInteriorEntranceV01 CreateEntrance(
    std::string_view window_map_id, std::string_view location_id, std::int32_t window_block_x,
    std::int32_t window_block_y, std::int32_t window_x, std::int32_t window_y, std::int32_t absolute_x,
    std::int32_t absolute_y, std::optional<std::int32_t> menu_slot, std::string_view kind,
    std::string_view family, std::string_view source_asset, std::string_view authority);

// Finds the entrances in the window's MAP1 layer of level 0 and adds one "INTERIOR_ENTER" transition for
// each: a menu wall (a wall, edge or transparent wall with a menu texture, its word with bit 15 set or equal
// bytes) or a den flat of index 37. It takes the import over: a caller done with its own moves it in.
VuldoWildernessEntranceBindingResultV01 BindEntrances(VuldoPreparedMapImportV01 prepared,
                                                      const InfMetadata& info, std::string_view window_map_id,
                                                      std::string_view location_id,
                                                      std::int32_t window_block_x,
                                                      std::int32_t window_block_y);

}  // namespace VuldoWildernessInteriorProductRuntimeV01
}  // namespace vuldo
