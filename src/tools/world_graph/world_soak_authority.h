// Reads the item catalog and the creature loot profiles for the world soak from their registry documents.
//
// This reader is stricter than the game's loader of the same documents: the keys that the soak relies on are
// required ("WORLD_SOAK_JSON_PROPERTY_MISSING:" and the name; a required text that is null is
// "WORLD_SOAK_JSON_STRING_NULL:" and the name), and a weight is rounded in double precision, halves away from
// zero. Families and slots are member names in any letter case ("WORLD_SOAK_ITEM_FAMILY_INVALID",
// "WORLD_SOAK_ITEM_SLOT_INVALID"). Artifact weapons are bound to the weapons they fight as, as the game's
// loader binds them, and both results are validated before they are returned.
#pragma once

#include <string_view>

#include "rules/items/item_definition.h"
#include "rules/items/loot_profiles.h"

namespace vuldo::VuldoWorldSoakAuthorityLoaderV01 {

VuldoItemCatalogV01 ParseItemCatalog(std::string_view json);
VuldoCreatureLootProfileRegistryV01 ParseCreatureProfiles(std::string_view json);

}  // namespace vuldo::VuldoWorldSoakAuthorityLoaderV01
