// The rules registry: the classic rule data in memory, read from nine rule documents, passed through the
// mods and checked against the fixed shape of the classic data.
//
// A loaded registry never changes. Every rule receives it from its caller; there is no global instance. The
// lookups scan their lists and fail with an invalid-operation error when no record has the id; a loaded
// registry never holds two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/containers/ordered_map.h"
#include "base/containers/ordered_set.h"
#include "rules/rpg/definitions.h"

namespace vuldo {

struct VuldoGlobalRpgRegistryV01 {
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
