/*
 * Looks up the player's changed bindings in two steps, profile first and then intent, and adds
 * nothing to the map on a miss.
 */
#include "settings/rebinding_schema.h"

namespace vuldo {

const std::vector<std::string>* VuldoRebindingSchemaV01::BindingsFor(std::string_view control_profile,
                                                                     std::string_view intent) const {
  const auto profile = Profiles.find(std::string(control_profile));
  if (profile == Profiles.end()) return nullptr;
  const auto bindings = profile->second.find(std::string(intent));
  // The pointer leads into `Profiles`, so it must not outlive a change to that map. An emptied
  // list still returns a non-null pointer.
  return bindings == profile->second.end() ? nullptr : &bindings->second;
}

}  // namespace vuldo
