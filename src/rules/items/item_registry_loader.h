// Loading the item catalog and the creature loot profiles from their registry documents.
//
// The documents are made in process from the player's classic data. This loader opens no file itself: the
// caller passes a source that answers a resource id with the document's text, or none, and wires it to the
// content request of "ItemRuntime/Resources/" + id + ".json". Loading fails closed: nothing falls back to
// another source.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"
#include "rules/items/loot_profiles.h"
#include "rules/rpg/rule_state.h"

namespace vuldo::VuldoItemPrismAdapterV01 {

inline constexpr std::string_view ResourceId = "VULDO_ITEM_DEFINITION_REGISTRY_V01";
inline constexpr std::string_view CreatureLootResourceId = "VULDO_CREATURE_LOOT_PROFILE_REGISTRY_V01";
inline constexpr std::string_view HydratedResourceRoot = "ItemRuntime/Resources";
inline constexpr std::string_view DirectItemRegistryRelativePath =
    "ItemRuntime/Resources/VULDO_ITEM_DEFINITION_REGISTRY_V01.json";
inline constexpr std::string_view DirectCreatureLootRegistryRelativePath =
    "ItemRuntime/Resources/VULDO_CREATURE_LOOT_PROFILE_REGISTRY_V01.json";

// A registry's text by resource id, or none when it is missing.
using RegistrySource = std::function<std::optional<std::string>(std::string_view resource_id)>;

// The content request path of a registry: "ItemRuntime/Resources/" + id + ".json".
std::string RelativePath(std::string_view resource_id);

// Reads, binds the artifact weapons to the weapons they fight as, and validates. Every refusal is an
// invalid-operation error: "ITEM_REGISTRY_RESOURCE_MISSING", "ITEM_REGISTRY_JSON_INVALID",
// "ITEM_FAMILY_INVALID:" and "ITEM_SLOT_INVALID:" with the name, "ARTIFACT_WEAPON_SEMANTIC_INVALID:" and
// "ARTIFACT_WEAPON_PROFILE_MISSING:" with the artifact's id, or the catalog's own sentences.
VuldoItemCatalogV01 LoadCatalog(const RegistrySource& source);
// Gives each artifact weapon the slot, damage, quality and hands of the weapon it fights as, which its record
// names by classic weapon id in `Subtype`: "ARTIFACT_WEAPON_SEMANTIC_INVALID:" and
// "ARTIFACT_WEAPON_PROFILE_MISSING:" with the artifact's id. `LoadCatalog` does it before validating.
void BindArtifactWeapons(std::vector<VuldoItemDefinitionV01>& definitions);
// "CREATURE_LOOT_REGISTRY_RESOURCE_MISSING", "CREATURE_LOOT_REGISTRY_JSON_INVALID", or the registry's own
// codes.
VuldoCreatureLootProfileRegistryV01 LoadCreatureLootProfiles(const RegistrySource& source);

// The search for a registry with its file operations passed in: when the file is missing it is required once
// by its relative path; still missing gives none, else the file's text.
std::optional<std::string> MaterializeAndLoadDirectRegistry(
    std::string_view path, std::string_view relative_path,
    const std::function<bool(std::string_view)>& exists,
    const std::function<std::string(std::string_view)>& read_all_text,
    const std::function<void(std::string_view)>& require_asset);
std::optional<std::string> MaterializeAndLoadDirectItemRegistry(
    std::string_view path, const std::function<bool(std::string_view)>& exists,
    const std::function<std::string(std::string_view)>& read_all_text,
    const std::function<void(std::string_view)>& require_asset);

// Hands the accepted items to the RPG rules: the projection of the item state into the character.
void ProjectToAcceptedRpg(const VuldoItemRuntimeStateV01& items, const VuldoItemCatalogV01& catalog,
                          VuldoGlobalRpgStateV01& rpg);

// The classic name of the item's definition.
const std::string& SourceDisplayName(const VuldoItemCatalogV01& catalog, const VuldoItemInstanceV01& item);

}  // namespace vuldo::VuldoItemPrismAdapterV01
