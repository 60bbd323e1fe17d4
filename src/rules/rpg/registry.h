// The rules registry: the classic rule data in memory, read from nine rule documents, passed through the
// mods and checked against the fixed shape of the classic data.
//
// A loaded registry never changes. Every rule receives it from its caller; there is no global instance. The
// lookups scan their lists and fail with an invalid-operation error when no record has the id; a loaded
// registry never holds two.
//
// The documents come from a folder, from files that the content request path has already produced and
// authenticated, or as texts. The race, class, spell and artifact registries and the equipment rules profile
// first pass through an optional overlay (the mods); the other documents are read as they are. A load either
// returns a registry that has passed every check of the classic data's shape or fails: the reader's errors
// propagate, and the checks fail with invalid-data errors whose messages are fixed (registry_loader.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/ordered_map.h"
#include "base/containers/ordered_set.h"
#include "rules/rpg/definitions.h"

namespace vuldo {

// The documents that an overlay may change.
enum class VuldoRuleDocumentOverlayV01 : std::uint8_t { Races, Classes, Spells, Artifacts, EquipmentRules };

// Returns the text to read in place of `text`: the patched document, or the text itself.
using RuleDocumentOverlay =
    std::function<std::string(VuldoRuleDocumentOverlayV01 document, std::string_view text)>;

struct VuldoGlobalRpgRegistryV01 {
  static constexpr std::size_t DocumentCount = 9;
  static constexpr std::array<std::string_view, DocumentCount> RequiredArtifactFileNames = {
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
  static constexpr std::string_view ArtifactFolder = "StreamingAssets/VuldoGlobalRpgV01/";
  // The nine texts in the order of `RequiredArtifactFileNames`.
  using DocumentTexts = std::array<std::string, DocumentCount>;

  static VuldoGlobalRpgRegistryV01 LoadFromTexts(const DocumentTexts& texts,
                                                 const RuleDocumentOverlay& overlay = {});
  // From the folder that holds the nine documents. A blank folder is an argument error
  // "GLOBAL_RPG_DATA_ROOT_EMPTY".
  static VuldoGlobalRpgRegistryV01 Load(std::string_view data_root, const RuleDocumentOverlay& overlay = {});
  // `require_artifact_path` is asked once for each file name, all nine before any is read. A blank answer, a
  // path that is no regular file (a folder or a link), or a path given for an earlier name fails with
  // "GLOBAL_RPG_AUTHENTICATED_ARTIFACT_PATH_EMPTY:", "..._INVALID:" or "..._DUPLICATE:" and the name.
  static VuldoGlobalRpgRegistryV01 LoadFromAuthenticatedArtifacts(
      const std::function<std::string(std::string_view file_name)>& require_artifact_path,
      const RuleDocumentOverlay& overlay = {});

  // The eight attribute names, ordered by attribute id.
  std::vector<std::string> Attributes;
  std::vector<VuldoRaceDefinitionV01> Races;
  std::vector<VuldoClassDefinitionV01> Classes;
  std::vector<VuldoSpellDefinitionV01> Spells;
  std::vector<VuldoEffectDefinitionV01> Effects;
  // Effect id to the effects that the spellmaker lets share a spell with it.
  OrderedMap<std::uint8_t, OrderedSet<std::uint8_t>> EffectCompatibility;
  // In document order.
  std::vector<VuldoShieldDefinitionV01> Shields;
  std::vector<VuldoMagicQualityDefinitionV01> Qualities;
  // The weapon rows, then the alternate rows, each in document order.
  std::vector<VuldoMagicEffectRowDefinitionV01> MagicEffectRows;
  std::vector<VuldoArtifactDefinitionV01> Artifacts;
  std::vector<VuldoWeaponDefinitionV01> Weapons;
  std::vector<VuldoClassEquipmentPermissionV01> ClassEquipmentPermissions;

  const VuldoRaceDefinitionV01& Race(std::int32_t id) const;
  const VuldoClassDefinitionV01& Class(std::int32_t id) const;
  const VuldoSpellDefinitionV01& Spell(std::int32_t id) const;
  const VuldoEffectDefinitionV01& Effect(std::int32_t id) const;
  const VuldoMagicQualityDefinitionV01& Quality(std::int32_t id) const;
  // By artifact id, 128..143.
  const VuldoArtifactDefinitionV01& Artifact(std::int32_t id) const;
};

}  // namespace vuldo
