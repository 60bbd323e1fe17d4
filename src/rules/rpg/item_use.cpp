/*
 * Makes magic items, pays for their use and hands the resulting cast to the casting rules. A
 * spell-bearing item is used in two steps: preparing checks the use and pays in charges or
 * condition, and resolving casts from that record alone, so it still works when paying has removed
 * the item. Potions fill in a prepared cast themselves, while the artifacts used from the
 * inventory change the owner directly. Whatever uses an item up goes through one removal helper,
 * which keeps the owner's items and artifact ids in step.
 */
#include "rules/rpg/item_use.h"

#include <algorithm>

#include "base/containers/scope_guard.h"
#include "base/error.h"
#include "rules/rpg/character_runtime.h"
#include "rules/rpg/character_stream.h"
#include "rules/rpg/magic/casting.h"
#include "rules/rpg/magic/telemetry.h"
#include "rules/rpg/rule_math.h"

namespace vuldo::VuldoEquipmentRuntimeV01 {
namespace {

// Stored levels count from 0: the casting rules add 1 before scaling a magnitude, so 15 casts as
// level 16.
constexpr std::uint8_t kPotionStoredLevel = 15;

// Gives the day within a cycle of 360, from 0 to 359: minute 519840 leaves 1440 after the
// remainder and so gives day 1. A new token comes with the day boundary, not 24 hours after the
// last use.
std::int32_t DayToken(std::uint32_t world_minutes) {
  return static_cast<std::int32_t>(world_minutes % 518400 / 1440);
}

// Removes an item by id, and its artifact id with it.
void RemoveItem(VuldoGlobalRpgStateV01& owner, const std::string& instance_id) {
  std::optional<std::uint8_t> artifact;
  // Erasing moves later items forward, so pointers and references into the owner's items must not
  // be used afterwards. The id passed in must not be a string inside those items either, which is
  // why the callers pass a copy.
  std::erase_if(owner.Items, [&](const VuldoRpgItemStateV01& item) {
    if (item.StableInstanceId != instance_id) return false;
    artifact = item.ArtifactId;
    return true;
  });
  // An artifact id left behind would make RegisterArtifact refuse that artifact from then on.
  if (artifact) owner.ArtifactIdentities.erase(*artifact);
}

VuldoRpgItemStateV01* FindItem(VuldoGlobalRpgStateV01& owner, const std::string& instance_id) {
  for (auto& item : owner.Items)
    if (item.StableInstanceId == instance_id) return &item;
  return nullptr;
}

// An artifact takes its spell from its registry row, even when the item carries an effect id of
// its own. An empty result makes the callers refuse the use.
std::optional<std::int32_t> SpellOf(const VuldoGlobalRpgRegistryV01& registry,
                                    const VuldoRpgItemStateV01& item) {
  if (item.ArtifactId) return registry.Artifact(*item.ArtifactId).OriginalSpellId;
  return item.ExplicitMagicEffectId;
}

VuldoPreparedMagicItemUseV01 NotPrepared(const VuldoRpgItemStateV01& item, std::string_view telemetry) {
  VuldoPreparedMagicItemUseV01 result;
  result.RemainingCondition = item.CurrentCondition;
  result.RemainingCharges = item.Charges;
  result.Telemetry = std::string(telemetry);
  return result;
}

// Meant for a caller's mistake, not for a refusal in play: another artifact, or an item without an
// artifact id, fails here.
void RequireArtifact(const VuldoRpgItemStateV01& item, std::uint8_t artifact, const char* message) {
  RequireOperation(item.ArtifactId == artifact, "{}", message);
}

}  // namespace

VuldoRpgItemStateV01 CreateItemWithMagicQuality(IdSource& ids, const std::string& item_id,
                                                std::uint8_t quality, std::int32_t magic_effect,
                                                std::uint16_t condition) {
  VuldoRpgItemStateV01 item;
  item.StableInstanceId = ids.NewId().ToHex();
  item.ItemId = item_id;
  item.CurrentCondition = item.MaximumCondition = condition;
  item.ExplicitQualityId = quality;
  item.ExplicitMagicEffectId = magic_effect;
  return item;
}

VuldoRpgItemStateV01 CreateItemWithMagicEffectRow(IdSource& ids, const VuldoMagicEffectRowDefinitionV01& row,
                                                  const std::string& item_id, std::uint16_t condition,
                                                  std::uint16_t charges) {
  VuldoRpgItemStateV01 item;
  item.StableInstanceId = ids.NewId().ToHex();
  item.ItemId = item_id;
  item.CurrentCondition = item.MaximumCondition = condition;
  item.Charges = charges;
  item.MagicEffectFamily = row.Family;
  item.MagicEffectRowIndex = row.Index;
  item.ExplicitMagicEffectId = row.DirectOriginalSpellId.value_or(0);
  item.OriginalSecondaryEffectIndex = row.SecondaryRowIndex;
  return item;
}

// Base 100 with multiplier 6 gives 600 / 4 = 150. Because the product is cut to 16 bits first,
// 20000 by 6 is kept as 54464 and gives 13616. A base of 0 still gives 1.
std::int32_t QualityAdjustedValue(const VuldoMagicQualityDefinitionV01& quality, std::uint16_t base_value) {
  const auto product =
      static_cast<std::uint16_t>(static_cast<std::uint32_t>(base_value) *
                                 static_cast<std::uint32_t>(quality.ValueMultiplierBeforeShift2));
  return std::max(1, product >> 2);
}

bool ConsumeCharge(VuldoRpgItemStateV01& item) {
  if (item.Charges == 0) return false;
  --item.Charges;
  return true;
}

// Replaces the count and does not add to it: 3 charges recharged with 10 become 10.
void RechargeItem(VuldoRpgItemStateV01& item, std::uint16_t charges) { item.Charges = charges; }

// An item without an artifact id is refused too. Adding can move the owner's items, so references
// into them must be fetched again.
bool RegisterArtifact(VuldoGlobalRpgStateV01& state, const VuldoRpgItemStateV01& artifact_item) {
  if (!artifact_item.ArtifactId || state.ArtifactIdentities.contains(*artifact_item.ArtifactId)) return false;
  state.ArtifactIdentities.insert(*artifact_item.ArtifactId);
  state.Items.push_back(artifact_item);
  return true;
}

VuldoPreparedMagicItemUseV01 PrepareSpellBearingItemUse(const VuldoGlobalRpgRegistryV01& registry,
                                                        VuldoGlobalRpgStateV01& owner,
                                                        VuldoRpgItemStateV01& item, bool valid_target,
                                                        bool direct_charge_family) {
  // The refusals below come before the first change, so a refused use costs neither a charge nor
  // condition.
  const auto spell_id = SpellOf(registry, item);
  if (!spell_id) return NotPrepared(item, MagicTelemetry::ItemNeedsHandler);
  const VuldoSpellDefinitionV01& spell = registry.Spell(*spell_id);
  if (VuldoMagicRuntimeV01::NeedsTargetState(spell.Target) && !valid_target)
    return NotPrepared(item, MagicTelemetry::ItemTargetRequired);
  if (direct_charge_family && item.Charges == 0) return NotPrepared(item, MagicTelemetry::DirectChargeEmpty);

  // Copied because `item` may itself be one of the owner's items, whose string would be moved or
  // destroyed while RemoveItem still compares with it.
  const std::string instance_id = item.StableInstanceId;
  VuldoRpgItemStateV01* held = FindItem(owner, instance_id);
  // When `item` is only a copy of the owner's entry, the copy keeps its old values; the result
  // carries the charges and condition that remain.
  VuldoRpgItemStateV01& payer = held != nullptr ? *held : item;
  if (direct_charge_family) ConsumeCharge(payer);

  // No magicka is debited for this cast. The cost is still worked out, because a recipient who
  // absorbs the spell gains it as magicka.
  VuldoPreparedCastV01 cast;
  cast.Prepared = true;
  cast.MagickaCost = VuldoGlobalRpgMathV01::CastingCost(spell.StoredPointCost, owner.StoredLevel);
  cast.SpellId = spell.OriginalId;
  cast.Target = spell.Target;
  cast.Telemetry = std::string(MagicTelemetry::ItemCastPrepared);
  cast.IncomingSpellPointValue = cast.MagickaCost;

  const bool artifact = item.ArtifactId.has_value();
  // A spell of 300 stored points takes 150 condition from an artifact, 20 from an item that pays
  // by condition and none from one that pays by charge. The artifact test comes first, so the half
  // cost applies to an artifact whatever the family.
  std::int32_t cost = 0;
  std::string_view rule = MagicTelemetry::ItemDirectCharge;
  if (artifact) {
    cost = spell.StoredPointCost / 2;
    rule = MagicTelemetry::ItemArtifactHalfCost;
  } else if (!direct_charge_family) {
    cost = spell.StoredPointCost / 15;
    rule = MagicTelemetry::ItemConditionFifteenths;
  }
  VuldoPreparedMagicItemUseV01 result;
  result.Prepared = true;
  result.PreparedCast = cast;
  result.Telemetry = std::string(rule);
  result.RemainingCharges = payer.Charges;
  // Only a cost above the condition breaks the item: for a cost of 20, condition 20 drops to 0 and
  // the item stays, while 19 removes it. The cast stays prepared either way, so the breaking use
  // still works.
  if (cost > payer.CurrentCondition) {
    payer.CurrentCondition = 0;
    result.ItemRemoved = true;
    result.RemainingCondition = 0;
    RemoveItem(owner, instance_id);
  } else {
    payer.CurrentCondition = static_cast<std::uint16_t>(payer.CurrentCondition - cost);
    result.RemainingCondition = payer.CurrentCondition;
  }
  return result;
}

VuldoMagicItemUseResultV01 ResolvePreparedSpellBearingItemUse(const VuldoGlobalRpgRegistryV01& registry,
                                                              VuldoGlobalRpgStateV01& owner,
                                                              VuldoGlobalRpgStateV01* target,
                                                              const VuldoPreparedMagicItemUseV01& prepared,
                                                              IdSource& ids) {
  VuldoMagicItemUseResultV01 result;
  result.ItemRemoved = prepared.ItemRemoved;
  result.RemainingCondition = prepared.RemainingCondition;
  result.RemainingCharges = prepared.RemainingCharges;
  result.Telemetry = prepared.Telemetry;
  if (!prepared.Prepared || !prepared.PreparedCast) return result;
  const VuldoSpellDefinitionV01& spell = registry.Spell(prepared.PreparedCast->SpellId);
  result.CastResult =
      VuldoMagicRuntimeV01::ResolvePreparedCast(registry, owner, spell, target, *prepared.PreparedCast, ids);
  // Used means that the item was spent on a cast, not that the spell took hold; a resisted spell
  // shows in CastResult.
  result.Used = true;
  return result;
}

VuldoMagicItemUseResultV01 UseSpellBearingItem(const VuldoGlobalRpgRegistryV01& registry,
                                               VuldoGlobalRpgStateV01& owner, VuldoRpgItemStateV01& item,
                                               VuldoGlobalRpgStateV01* target, bool direct_charge_family,
                                               IdSource& ids) {
  const auto spell_id = SpellOf(registry, item);
  if (!spell_id) {
    VuldoMagicItemUseResultV01 refused;
    refused.RemainingCondition = item.CurrentCondition;
    refused.RemainingCharges = item.Charges;
    refused.Telemetry = std::string(MagicTelemetry::ItemNeedsHandler);
    return refused;
  }
  const bool valid =
      !VuldoMagicRuntimeV01::NeedsTargetState(registry.Spell(*spell_id).Target) || target != nullptr;
  // From here on `item` may refer to a removed entry, so the resolving step gets the prepared
  // record instead.
  const auto prepared = PrepareSpellBearingItemUse(registry, owner, item, valid, direct_charge_family);
  return ResolvePreparedSpellBearingItemUse(registry, owner, target, prepared, ids);
}

// The tripled value is cut to 16 bits: 20 becomes 60, but 30000 becomes 24464.
std::int32_t ApplyArtifactPhysicalDamage(const VuldoRpgItemStateV01& weapon, std::int32_t damage) {
  if (weapon.ArtifactId == 133 || weapon.ArtifactId == Thrumvald)
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(damage) * 3);
  return damage;
}

std::uint16_t ApplyThrumvaldSpecialConditionLoss(VuldoGlobalRpgStateV01& owner, VuldoRpgItemStateV01& item) {
  RequireArtifact(item, Thrumvald, "The fixed 800 path belongs only to Thrumvald.");
  // Exactly 800 breaks the hammer, unlike a spell cost, which may bring condition to 0 and leave
  // the item. With 801 it survives at 1.
  if (item.CurrentCondition > 800) {
    item.CurrentCondition = static_cast<std::uint16_t>(item.CurrentCondition - 800);
    return item.CurrentCondition;
  }
  item.CurrentCondition = 0;
  RemoveItem(owner, std::string(item.StableInstanceId));
  return 0;
}

std::optional<VuldoSpellDefinitionV01> RequirePotionSpell(const VuldoGlobalRpgRegistryV01& registry,
                                                          std::int32_t potion_effect_id) {
  if (potion_effect_id == 255) return std::nullopt;
  const VuldoSpellDefinitionV01& spell = registry.Spell(potion_effect_id);
  // ApplyPotionEffect casts without a target, so the spell has to be one that the drinker
  // receives.
  RequireOperation(spell.Target == VuldoSpellTargetV01::Caster, "SOURCE_POTION_CASTER_TARGET_REQUIRED");
  return spell;
}

VuldoMagicItemUseResultV01 ApplyPotionEffect(const VuldoGlobalRpgRegistryV01& registry,
                                             VuldoGlobalRpgStateV01& owner, std::int32_t potion_effect_id,
                                             IdSource& ids) {
  const auto spell = RequirePotionSpell(registry, potion_effect_id);
  VuldoMagicItemUseResultV01 result;
  result.Used = true;
  if (!spell) {
    owner.Magicka =
        std::min(owner.Derived.MaximumMagicka, std::int32_t{static_cast<std::uint16_t>(owner.Magicka + 25)});
    result.Telemetry = std::string(MagicTelemetry::PowerPotion);
    return result;
  }
  const std::uint8_t level = owner.StoredLevel;
  // The casting rules read the level from the caster, so the drinker's own level is replaced for
  // the cast. The guard puts it back however the function is left, also by an exception.
  owner.StoredLevel = kPotionStoredLevel;
  const ScopeGuard restore_level([&] { owner.StoredLevel = level; });
  VuldoPreparedCastV01 cast;
  cast.Prepared = true;
  // A sixteenth of the stored cost, 18 for 300 points. It is not debited, but spell absorption on
  // the drinker pays it out as magicka.
  cast.MagickaCost = spell->StoredPointCost >> 4;
  cast.SpellId = spell->OriginalId;
  cast.Target = spell->Target;
  cast.Telemetry = std::string(MagicTelemetry::PotionPreparedCast);
  cast.IncomingSpellPointValue = cast.MagickaCost;
  result.CastResult = VuldoMagicRuntimeV01::ResolvePreparedCast(registry, owner, *spell, nullptr, cast, ids);
  result.Telemetry = std::string(MagicTelemetry::PotionLevel16);
  return result;
}

bool UseKingBastrelsCoffer(VuldoGlobalRpgStateV01& owner, VuldoRpgItemStateV01& item,
                           std::uint32_t world_minutes) {
  RequireArtifact(item, KingBastrelsCoffer, "Expected King Bastrel's Coffer.");
  const std::int32_t token = DayToken(world_minutes);
  if (token == item.LastArtifactTimeToken) return false;
  // The day is marked before the roll, so the try is used up even when the coffer cannot pay.
  item.LastArtifactTimeToken = token;
  std::int32_t gold = 0;
  {
    CharacterStream stream(owner);
    gold = stream.Rng().NextInclusive(10, 100);
  }
  // Condition is the gold left: at 50, a roll of 50 pays and leaves an empty coffer, while 51 pays
  // nothing and removes it. False therefore means either used today or spent.
  if (item.CurrentCondition >= gold) {
    item.CurrentCondition = static_cast<std::uint16_t>(item.CurrentCondition - gold);
    owner.Gold += static_cast<std::uint32_t>(gold);
    return true;
  }
  item.CurrentCondition = 0;
  RemoveItem(owner, std::string(item.StableInstanceId));
  return false;
}

// An attribute above 100 percent adds nothing and does not lower the sum. Gaps of 10 and 30 give
// 40 points; gaps totalling 80 give 50.
std::int32_t UlmaraEvermarkPoints(const VuldoGlobalRpgStateV01& owner) {
  std::int32_t room = 0;
  for (const auto& [key, value] : owner.AttributesEncoded)
    room += std::max(0, 100 - VuldoGlobalRpgMathV01::EncodedToPercentUnsigned(value));
  return std::min(50, room);
}

bool UseUlmaraEvermark(VuldoGlobalRpgStateV01& owner, const VuldoRpgItemStateV01& item,
                       const OrderedMap<std::string, std::int32_t>& allocation) {
  namespace math = VuldoGlobalRpgMathV01;
  RequireArtifact(item, UlmaraEvermark, "Expected Ulmara Evermark.");
  const std::int32_t points = UlmaraEvermarkPoints(owner);
  std::int64_t allocated = 0;
  for (const auto& [key, value] : allocation) {
    // Refusing negative shares keeps one attribute from being lowered to pay for another, and the
    // key test lets `percent.at` below find each share.
    if (value < 0 || !owner.AttributesEncoded.contains(key)) return false;
    allocated += value;
  }
  if (allocated != points) return false;
  if (points == 0) {
    // With no room left in the attributes the tome restores health and is still consumed; the
    // shares must then add up to 0.
    owner.Health = owner.Derived.MaximumHealth;
  } else {
    // The sums are tried on a decoded copy, so a result above 100 is refused with the owner
    // unchanged.
    OrderedMap<std::string, std::int32_t> percent;
    for (const auto& [key, value] : owner.AttributesEncoded)
      percent.insert_or_assign(key, math::EncodedToPercentUnsigned(value));
    for (const auto& [key, value] : allocation) percent.at(key) += value;
    for (const auto& [key, value] : percent)
      if (value >= 101) return false;
    for (const auto& [key, value] : percent) {
      // Attributes without a share are stored again too, with 0 points. The cap at 255 makes the
      // encoded value fit its byte.
      const auto points = allocation.contains(key) ? allocation.at(key) : 0;
      VuldoCharacterRuntimeV01::StoreSpentAttributePoints(
          owner, key, static_cast<std::uint8_t>(std::min(255, math::PercentToEncodedUnsigned(value))),
          points);
    }
  }
  RemoveItem(owner, std::string(item.StableInstanceId));
  return true;
}

bool UseSkeletonsKey(VuldoGlobalRpgStateV01& owner, VuldoRpgItemStateV01& item, std::uint32_t world_minutes) {
  RequireArtifact(item, SkeletonsKey, "Expected Skeleton's Key.");
  const std::int32_t token = DayToken(world_minutes);
  if (token == item.LastArtifactTimeToken) return false;
  item.LastArtifactTimeToken = token;
  // The key loses no condition and is not removed; the day token is its one limit here.
  owner.SkeletonKeyInteractionEffectWord = VuldoGlobalRpgStateV01::SkeletonKeyEffectWord;
  return true;
}

}  // namespace vuldo::VuldoEquipmentRuntimeV01
