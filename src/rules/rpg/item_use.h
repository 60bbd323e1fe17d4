// Items that cast spells, potions and the sixteen artifacts.
//
// A spell-bearing item casts without magicka: it pays with a charge or with condition, and breaks (leaving
// the owner's items) when the condition cannot pay. A potion casts its self-targeted spell as if the drinker
// were at level 16. Three artifacts are used from the inventory once a classic day (day token = world minutes
// mod 518400, / 1440): the coffer pays gold, the key opens the next lock, the tome grants attribute points.
// An artifact that breaks or is spent leaves the owner's artifact ids with its item, so that the state still
// loads. The casts themselves are the casting rules' (magic/casting.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/containers/ordered_map.h"
#include "base/ids/guid.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/results.h"
#include "rules/rpg/rule_state.h"

namespace vuldo::VuldoEquipmentRuntimeV01 {

inline constexpr std::uint8_t KingBastrelsCoffer = 141;
inline constexpr std::uint8_t UlmaraEvermark = 142;
inline constexpr std::uint8_t SkeletonsKey = 143;
inline constexpr std::uint8_t Thrumvald = 136;

VuldoRpgItemStateV01 CreateItemWithMagicQuality(IdSource& ids, const std::string& item_id,
                                                std::uint8_t quality, std::int32_t magic_effect,
                                                std::uint16_t condition);
VuldoRpgItemStateV01 CreateItemWithMagicEffectRow(IdSource& ids, const VuldoMagicEffectRowDefinitionV01& row,
                                                  const std::string& item_id, std::uint16_t condition,
                                                  std::uint16_t charges);
// max(1, low 16 bits of base x multiplier, shifted right by 2).
std::int32_t QualityAdjustedValue(const VuldoMagicQualityDefinitionV01& quality, std::uint16_t base_value);
bool ConsumeCharge(VuldoRpgItemStateV01& item);
void RechargeItem(VuldoRpgItemStateV01& item, std::uint16_t charges);
// Adds an artifact item and its id, once per artifact.
bool RegisterArtifact(VuldoGlobalRpgStateV01& state, const VuldoRpgItemStateV01& artifact_item);

// Checks the item and pays its cost: the owner's item of the same id pays when there is one, else `item`. An
// item that breaks leaves the owner's items, so a reference into them must not be used after.
VuldoPreparedMagicItemUseV01 PrepareSpellBearingItemUse(const VuldoGlobalRpgRegistryV01& registry,
                                                        VuldoGlobalRpgStateV01& owner,
                                                        VuldoRpgItemStateV01& item, bool valid_target,
                                                        bool direct_charge_family);
VuldoMagicItemUseResultV01 ResolvePreparedSpellBearingItemUse(const VuldoGlobalRpgRegistryV01& registry,
                                                              VuldoGlobalRpgStateV01& owner,
                                                              VuldoGlobalRpgStateV01* target,
                                                              const VuldoPreparedMagicItemUseV01& prepared,
                                                              IdSource& ids);
VuldoMagicItemUseResultV01 UseSpellBearingItem(const VuldoGlobalRpgRegistryV01& registry,
                                               VuldoGlobalRpgStateV01& owner, VuldoRpgItemStateV01& item,
                                               VuldoGlobalRpgStateV01* target, bool direct_charge_family,
                                               IdSource& ids);

// Triple damage for artifacts 133 and 136.
std::int32_t ApplyArtifactPhysicalDamage(const VuldoRpgItemStateV01& weapon, std::int32_t damage);
// The hammer's fixed wear of 800; at 800 or less it breaks and leaves the owner's items.
std::uint16_t ApplyThrumvaldSpecialConditionLoss(VuldoGlobalRpgStateV01& owner, VuldoRpgItemStateV01& item);

// None for 255, the power potion; else the spell, which must target its caster
// ("SOURCE_POTION_CASTER_TARGET_REQUIRED").
std::optional<VuldoSpellDefinitionV01> RequirePotionSpell(const VuldoGlobalRpgRegistryV01& registry,
                                                          std::int32_t potion_effect_id);
VuldoMagicItemUseResultV01 ApplyPotionEffect(const VuldoGlobalRpgRegistryV01& registry,
                                             VuldoGlobalRpgStateV01& owner, std::int32_t potion_effect_id,
                                             IdSource& ids);

// 10..100 gold once a day while its condition lasts; a coffer that cannot pay is spent and pays nothing.
bool UseKingBastrelsCoffer(VuldoGlobalRpgStateV01& owner, VuldoRpgItemStateV01& item,
                           std::uint32_t world_minutes);
// The points the tome grants: what the attributes lack of 100 percent, at most 50.
std::int32_t UlmaraEvermarkPoints(const VuldoGlobalRpgStateV01& owner);
// `allocation` (attribute key to points) must share out exactly the points the tome grants; the tome is
// consumed. Nothing in play calls it: the inventory's tome opens a sheet through `BeginUlmara`, and
// `AdjustUlmara` and `CommitUlmara` place the points one at a time (rules/items/artifact_use.h).
bool UseUlmaraEvermark(VuldoGlobalRpgStateV01& owner, const VuldoRpgItemStateV01& item,
                       const OrderedMap<std::string, std::int32_t>& allocation);
// Once a day: the owner's key word, which the inventory turns into an open-lock spell.
bool UseSkeletonsKey(VuldoGlobalRpgStateV01& owner, VuldoRpgItemStateV01& item, std::uint32_t world_minutes);

}  // namespace vuldo::VuldoEquipmentRuntimeV01
