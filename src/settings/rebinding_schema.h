// The player's changes to the input bindings.
//
// Only what the player changed is kept: control profile name ("ModernQeldmoorStyle" ...) to intent name to
// the binding texts that replace the intent's defaults under that profile. An empty list is a change too: the
// intent has no binding. Names compare exactly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/containers/ordered_map.h"
#include "base/json/fields.h"

namespace vuldo {

inline constexpr std::string_view VuldoRebindingSchemaIdV01 = "VULDO_REBINDING_SCHEMA_V01";

struct VuldoRebindingSchemaV01 {
  using IntentBindings = OrderedMap<std::string, std::vector<std::string>>;

  std::string SchemaId{VuldoRebindingSchemaIdV01};
  OrderedMap<std::string, IntentBindings> Profiles;

  // The binding texts of `intent` under `control_profile`, or null when the player left them at their
  // defaults.
  const std::vector<std::string>* BindingsFor(std::string_view control_profile,
                                              std::string_view intent) const;

  bool operator==(const VuldoRebindingSchemaV01&) const = default;
};
VULDO_FIELDS(VuldoRebindingSchemaV01, SchemaId, Profiles)

}  // namespace vuldo
