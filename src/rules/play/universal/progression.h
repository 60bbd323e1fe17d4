// Experience for a defeated actor, once per actor or per defeat transaction, and read-only views of the
// character's abilities, regional armour and gameplay status for the HUD, the panels and combat.
//
// Only the award changes anything: the character's experience and the world's set of rewarded keys. It never
// raises the level itself; it says when a level-up is due, and the level-up rules begin it later.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/ordered_map.h"
#include "rules/play/universal/rule_state.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

struct VuldoExperienceAwardResultV02 {
  bool Committed = false;
  std::string Code;
  std::string ActorStableId;
  std::uint32_t ExperienceAwarded = 0;
  std::uint32_t ExperienceBefore = 0;
  std::uint32_t ExperienceAfter = 0;
  std::int32_t DisplayLevelBefore = 0;
  std::int32_t DisplayLevelAfter = 0;

  bool operator==(const VuldoExperienceAwardResultV02&) const = default;
};

struct VuldoCharacterAbilityProjectionV02 {
  std::int32_t RaceId = 0;
  std::int32_t ClassId = 0;
  bool SpellCapable = false;
  // Ascending.
  std::vector<std::uint8_t> PermanentConditionImmunities;
  std::vector<std::uint8_t> PermanentImmunities;
  // Element id to percent.
  OrderedMap<std::uint8_t, std::int32_t> PermanentResistancePercent;
  // One per element, in the character's order.
  std::vector<std::uint8_t> ElementalFullDamageChance;

  bool operator==(const VuldoCharacterAbilityProjectionV02&) const = default;
};

struct VuldoRegionalDefenseProjectionV02 {
  // Armour regions 0..6.
  std::vector<std::int32_t> RegionalArmor;
  // Ordinal order.
  std::vector<std::string> EquippedArmorInstanceIds;
  std::vector<std::string> EquippedShieldInstanceIds;

  bool operator==(const VuldoRegionalDefenseProjectionV02&) const = default;
};

struct VuldoGameplayStatusProjectionV02 {
  bool Silenced = false;
  bool Invisible = false;
  bool LevitationActive = false;
  bool LightActive = false;
  bool Intoxicated = false;
  // Of the condition subtypes 0..3, those active, in that order.
  std::vector<std::uint8_t> CauseSubtypes;
  // Ascending and distinct.
  std::vector<std::uint8_t> ActiveEffectIds;

  bool operator==(const VuldoGameplayStatusProjectionV02&) const = default;
};

namespace VuldoUniversalProgressionRuntimeV02 {

// The reward key is the transaction id when it is not blank, else the actor id; a key rewarded before answers
// "ALREADY_AWARDED". No experience or a blank actor id answers "SOURCE_EXPERIENCE_REQUIRED". A commit answers
// "EXPERIENCE_AWARDED_LEVEL_UP_DUE" when the new experience reaches a level above the stored one, else
// "EXPERIENCE_AWARDED". Creatures that rise again pass "{actor}:ORIGINAL-DEFEAT:{sequence}" for each defeat.
VuldoExperienceAwardResultV02 AwardActorDefeat(VuldoUniversalRuleStateV01& engines,
                                               const VuldoGlobalRpgRegistryV01& registry,
                                               VuldoGlobalRpgStateV01& player,
                                               std::string_view actor_stable_id,
                                               std::uint32_t source_experience,
                                               std::optional<std::string_view> experience_transaction_id);

}  // namespace VuldoUniversalProgressionRuntimeV02

namespace VuldoCharacterAbilityProductProjectionV02 {
VuldoCharacterAbilityProjectionV02 Project(const VuldoGlobalRpgRegistryV01& registry,
                                           const VuldoGlobalRpgStateV01& state);
}  // namespace VuldoCharacterAbilityProductProjectionV02

namespace VuldoRegionalDefenseProductProjectionV02 {
// Over the equipped items that are not broken; an item with a shield type counts among the shields, and one
// with an armour region 0..6 among the armour, so a shield may be in both.
VuldoRegionalDefenseProjectionV02 Project(const VuldoGlobalRpgRegistryV01& registry,
                                          const VuldoGlobalRpgStateV01& state);
}  // namespace VuldoRegionalDefenseProductProjectionV02

namespace VuldoGameplayStatusProductProjectionV02 {
// Effect 21 silences, 15 makes invisible, 16 levitates and 17 lights.
VuldoGameplayStatusProjectionV02 Project(const VuldoGlobalRpgStateV01& state);
}  // namespace VuldoGameplayStatusProductProjectionV02

}  // namespace vuldo
