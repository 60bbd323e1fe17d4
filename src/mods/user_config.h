// The player's mod selection, kept in "mods-config.json".
//
// Written indented, in UTF-8 with a byte-order mark, with camel-case keys; read with keys in any case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoModsUserConfigV01 {
  std::int32_t SchemaVersion = 1;
  // In the order enabled.
  std::vector<std::string> EnabledModIds;
  // The player's preferred order.
  std::vector<std::string> LoadOrderIds;

  bool operator==(const VuldoModsUserConfigV01&) const = default;
};
VULDO_FIELDS(VuldoModsUserConfigV01, SchemaVersion, EnabledModIds, LoadOrderIds)

}  // namespace vuldo
