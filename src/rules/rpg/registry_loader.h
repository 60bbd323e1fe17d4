// Loading the rules registry from its nine rule documents.
//
// The documents come from a folder, from files that the content request path has already produced and
// authenticated, or as texts. The race, class, spell and artifact registries and the equipment rules profile
// first pass through an optional overlay (the mods); the other documents are read as they are. A load either
// returns a registry that has passed every check of the classic data's shape or fails: the reader's errors
// propagate, and the checks fail with invalid-data errors whose messages are fixed (registry_loader.cpp).
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "rules/rpg/registry.h"

namespace vuldo {

// The documents that an overlay may change.
enum class VuldoRuleDocumentOverlayV01 : std::uint8_t { Races, Classes, Spells, Artifacts, EquipmentRules };

// Returns the text to read in place of `text`: the patched document, or the text itself.
using RuleDocumentOverlay =
    std::function<std::string(VuldoRuleDocumentOverlayV01 document, std::string_view text)>;

namespace VuldoGlobalRpgRegistryLoaderV01 {

inline constexpr std::size_t DocumentCount = 9;
inline constexpr std::array<std::string_view, DocumentCount> RequiredArtifactFileNames = {
    "VULDO_RACE_REGISTRY_V01.json",
    "VULDO_ATTRIBUTE_REGISTRY_V01.json",
    "VULDO_CLASS_REGISTRY_V01.json",
    "VULDO_SPELL_REGISTRY_V01.json",
    "VULDO_SPELL_EFFECT_REGISTRY_V01.json",
    "VULDO_ARMOR_SHIELD_AGGREGATION_PROFILE_V01.json",
    "VULDO_MAGIC_ITEM_QUALITY_PROFILE_V01.json",
    "VULDO_ARTIFACT_REGISTRY_V01.json",
    "VULDO_EQUIPMENT_RULES_PROFILE_V01.json",
};
// The content key under which the game asks for each document: this folder and the file name.
inline constexpr std::string_view ArtifactFolder = "StreamingAssets/VuldoGlobalRpgV01/";

// The nine texts in the order of `RequiredArtifactFileNames`.
using RuleDocumentTexts = std::array<std::string, DocumentCount>;

VuldoGlobalRpgRegistryV01 LoadFromTexts(const RuleDocumentTexts& texts,
                                        const RuleDocumentOverlay& overlay = {});

// From the folder that holds the nine documents. A blank folder is an argument error
// "GLOBAL_RPG_DATA_ROOT_EMPTY".
VuldoGlobalRpgRegistryV01 Load(std::string_view data_root, const RuleDocumentOverlay& overlay = {});

// `require_artifact_path` is asked once for each file name, all nine before any is read. A blank answer, a
// path that is no regular file (a folder or a link), or a path given for an earlier name fails with
// "GLOBAL_RPG_AUTHENTICATED_ARTIFACT_PATH_EMPTY:", "..._INVALID:" or "..._DUPLICATE:" and the name.
VuldoGlobalRpgRegistryV01 LoadFromAuthenticatedArtifacts(
    const std::function<std::string(std::string_view file_name)>& require_artifact_path,
    const RuleDocumentOverlay& overlay = {});

}  // namespace VuldoGlobalRpgRegistryLoaderV01
}  // namespace vuldo
