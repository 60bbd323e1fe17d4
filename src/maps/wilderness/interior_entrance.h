// The enterable places of a wilderness window: crypts, equipment shops, taverns, temples and towers, whose
// doors are walls painted with a menu texture of the climate INF, and dens, which are such walls with menu
// slot 8 or 9 or a flat of index 37 standing on the ground.
//
// An interior belongs to the absolute wilderness cell of its entrance, not to a window: two windows that
// show one entrance give it one interior map id, location id and arrival, while the entrance id, which names
// the window's transition, differs by window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "maps/import/prepared_import.h"

namespace vuldo {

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

}  // namespace vuldo
