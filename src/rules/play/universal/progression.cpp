/*
 * Pays out experience for a defeat once per key and builds read-only snapshots of a character.
 * AwardActorDefeat claims the key in ExperienceAwardedActorIds, adds the experience to the player,
 * then compares the level that the class's thresholds give with the stored one to report whether a
 * level-up is due. The Project functions copy out of the rule state without changing it, and sort
 * their id lists so that these do not depend on the order in which the state holds them.
 */
#include "rules/play/universal/progression.h"

#include <algorithm>
#include <set>

#include "base/text/strings.h"
#include "rules/rpg/character_runtime.h"
#include "rules/rpg/equipment.h"
#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/rule_math.h"

namespace vuldo {
namespace {

// Sorts a copy, so the character's own set keeps its order.
std::vector<std::uint8_t> Ascending(const OrderedSet<std::uint8_t>& set) {
  std::vector<std::uint8_t> values(set.begin(), set.end());
  std::sort(values.begin(), values.end());
  return values;
}

}  // namespace

namespace VuldoUniversalProgressionRuntimeV02 {

VuldoExperienceAwardResultV02 AwardActorDefeat(VuldoUniversalRuleStateV01& engines,
                                               const VuldoGlobalRpgRegistryV01& registry,
                                               VuldoGlobalRpgStateV01& player,
                                               std::string_view actor_stable_id,
                                               std::uint32_t source_experience,
                                               std::optional<std::string_view> experience_transaction_id) {
  VuldoExperienceAwardResultV02 result;
  result.ActorStableId = std::string(actor_stable_id);
  // Before and after start out equal, so both refusals report an unchanged character.
  result.ExperienceBefore = player.Experience;
  result.ExperienceAfter = player.Experience;
  result.DisplayLevelBefore = player.DisplayLevel();
  result.DisplayLevelAfter = player.DisplayLevel();
  // The actor id must be present even when a transaction id is given.
  if (source_experience == 0 || IsBlank(actor_stable_id)) {
    result.Code = "SOURCE_EXPERIENCE_REQUIRED";
    return result;
  }
  const std::string_view key = experience_transaction_id && !IsBlank(*experience_transaction_id)
                                   ? *experience_transaction_id
                                   : actor_stable_id;
  // Looking up and claiming the key are one step, done before experience is added. Actor ids and
  // transaction ids share this set: a defeat of actor A paid under transaction T claims only T, so
  // a later call for A without a transaction is still paid.
  if (!engines.ExperienceAwardedActorIds.insert(std::string(key)).second) {
    result.Code = "ALREADY_AWARDED";
    return result;
  }

  VuldoCharacterRuntimeV01::AddExperience(player, source_experience);
  const VuldoClassDefinitionV01& character_class = registry.Class(player.ClassId);
  const std::uint8_t reached =
      VuldoGlobalRpgMathV01::LevelForExperience(character_class.ExperienceThresholdSeed, player.Experience);
  result.Committed = true;
  // Uses the total after the award. Stored level 4 with a reached level of 5 is due; a reached
  // level of 4 is not.
  result.Code = player.StoredLevel < reached ? "EXPERIENCE_AWARDED_LEVEL_UP_DUE" : "EXPERIENCE_AWARDED";
  result.ExperienceAwarded = source_experience;
  result.ExperienceAfter = player.Experience;
  result.DisplayLevelAfter = player.DisplayLevel();
  return result;
}

}  // namespace VuldoUniversalProgressionRuntimeV02

namespace VuldoCharacterAbilityProductProjectionV02 {

VuldoCharacterAbilityProjectionV02 Project(const VuldoGlobalRpgRegistryV01& registry,
                                           const VuldoGlobalRpgStateV01& state) {
  VuldoCharacterAbilityProjectionV02 projection;
  projection.RaceId = state.RaceId;
  projection.ClassId = state.ClassId;
  // Comes from the class definition; the other values are the state's own.
  projection.SpellCapable = registry.Class(state.ClassId).SpellCapable;
  projection.PermanentConditionImmunities = Ascending(state.PermanentConditionImmunities);
  projection.PermanentImmunities = Ascending(state.PermanentImmunities);
  projection.PermanentResistancePercent = state.PermanentResistancePercent;
  projection.ElementalFullDamageChance = state.ElementalFullDamageChance;
  return projection;
}

}  // namespace VuldoCharacterAbilityProductProjectionV02

namespace VuldoRegionalDefenseProductProjectionV02 {

VuldoRegionalDefenseProjectionV02 Project(const VuldoGlobalRpgRegistryV01& registry,
                                          const VuldoGlobalRpgStateV01& state) {
  // Copies the items that count, so the armour sum and both id lists rest on the same selection.
  std::vector<VuldoRpgItemStateV01> worn;
  for (const auto& item : state.Items)
    if (item.Equipped && !item.Broken()) worn.push_back(item);

  VuldoRegionalDefenseProjectionV02 projection;
  const auto armor = VuldoEquipmentRuntimeV01::CalculateRegionalArmor(registry, worn, nullptr, nullptr);
  projection.RegionalArmor.assign(armor.begin(), armor.end());
  for (const auto& item : worn) {
    if (item.ArmorRegion >= 0 && item.ArmorRegion <= 6)
      projection.EquippedArmorInstanceIds.push_back(item.StableInstanceId);
    if (item.ShieldType) projection.EquippedShieldInstanceIds.push_back(item.StableInstanceId);
  }
  std::sort(projection.EquippedArmorInstanceIds.begin(), projection.EquippedArmorInstanceIds.end());
  std::sort(projection.EquippedShieldInstanceIds.begin(), projection.EquippedShieldInstanceIds.end());
  return projection;
}

}  // namespace VuldoRegionalDefenseProductProjectionV02

namespace VuldoGameplayStatusProductProjectionV02 {

VuldoGameplayStatusProjectionV02 Project(const VuldoGlobalRpgStateV01& state) {
  // A set both sorts and removes repeats: active effects 21, 15, 21 become 15, 21.
  std::set<std::uint8_t> effects;
  for (const auto& effect : state.ActiveEffects) effects.insert(effect.EffectId);

  VuldoGameplayStatusProjectionV02 projection;
  projection.ActiveEffectIds.assign(effects.begin(), effects.end());
  // Asks the condition rules about each subtype rather than reading the effect ids collected
  // above.
  for (std::uint8_t subtype = 0; subtype < 4; ++subtype)
    if (VuldoConditionIdentityV01::HasActive(state, subtype)) projection.CauseSubtypes.push_back(subtype);
  // Either source is enough: the state's own flag or an active effect 21. The next three flags
  // rest on active effects alone.
  projection.Silenced = state.Silenced || effects.contains(21);
  projection.Invisible = effects.contains(15);
  projection.LevitationActive = effects.contains(16);
  projection.LightActive = effects.contains(17);
  projection.Intoxicated = state.Intoxication.Active();
  return projection;
}

}  // namespace VuldoGameplayStatusProductProjectionV02

}  // namespace vuldo
