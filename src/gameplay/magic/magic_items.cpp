// The item half of the player's magic: artifacts, potions and spell-bearing items.
#include <algorithm>

#include "base/error.h"
#include "fmt/format.h"
#include "gameplay/magic/spellcasting.h"
#include "newgame/universal_state.h"
#include "rules/items/artifact_use.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_transactions.h"
#include "rules/items/loot_tables.h"
#include "rules/movement/movement.h"
#include "rules/rpg/item_use.h"
#include "rules/rpg/magic/casting.h"
#include "rules/rpg/magic/presentation.h"
#include "rules/rpg/registry.h"
#include "scene/actors/actor_runtime.h"

namespace vuldo {
namespace {

constexpr std::string_view NotBound = "UNIVERSAL_PRODUCT_STATE_NOT_BOUND";
constexpr std::uint32_t MinutesOfYear = 518400;

// Nothing has been spent when this is returned. The condition and charges echo the item's present
// values where the caller passes them, and stay 0 otherwise.
VuldoMagicItemUseResultV01 Refusal(std::string telemetry, std::uint16_t condition = 0,
                                   std::uint16_t charges = 0) {
  return {.Used = false,
          .ItemRemoved = false,
          .RemainingCondition = condition,
          .RemainingCharges = charges,
          .CastResult = std::nullopt,
          .Telemetry = std::move(telemetry)};
}

// Returns a pointer into the owner's own item list, or null when the id is absent. It must not be
// kept across a call that may remove items.
VuldoRpgItemStateV01* FindRpgItem(VuldoGlobalRpgStateV01& rpg, std::string_view instance_id) {
  for (VuldoRpgItemStateV01& item : rpg.Items)
    if (item.StableInstanceId == instance_id) return &item;
  return nullptr;
}

const VuldoSpellDefinitionV01* FindSpell(const VuldoGlobalRpgRegistryV01& registry,
                                         std::int32_t original_id) {
  for (const VuldoSpellDefinitionV01& spell : registry.Spells)
    if (spell.OriginalId == original_id) return &spell;
  return nullptr;
}

// An empty result means the spell needs no aim, so the caller looks for no creature and demands
// none.
std::optional<float> Reach(VuldoSpellTargetV01 target) {
  if (target == VuldoSpellTargetV01::Touch) return Spellcasting::TouchReach;
  if (target == VuldoSpellTargetV01::Ranged || target == VuldoSpellTargetV01::AreaRanged)
    return Spellcasting::RangedReach;
  return std::nullopt;
}

// Codes are chained with semicolons: "A" followed by "B" reads "A;B".
void AppendTelemetry(VuldoMagicItemUseResultV01& result, std::string_view code) {
  result.Telemetry += ";";
  result.Telemetry += code;
}

// A transaction on the item runtime by the catalog's own rules of wearing.
VuldoItemTransactionResultV01 Execute(Session& session, std::string_view prefix,
                                      VuldoItemTransactionKindV01 kind, std::string_view instance_id,
                                      std::int32_t amount) {
  VuldoItemRuntimeStateV01& items = session.RequireState().ItemRuntime;
  VuldoItemTransactionRequestV01 request;
  // The id joins the prefix, the session generation and the next sequence number. Generation 3 at
  // sequence 7 with prefix POTION gives "POTION:3:8", so successive committed transactions can be
  // told apart as the sequence moves on.
  request.TransactionId =
      fmt::format("{}:{}:{}", prefix, items.GameSessionGenerationId, items.TransactionSequence + 1);
  request.Kind = kind;
  request.ItemInstanceId = std::string(instance_id);
  // A quantity for Destroy, but a signed difference for the condition and charge kinds, where a
  // negative amount means wear or use.
  request.Amount = amount;
  const VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  return VuldoInventoryTransactionRuntimeV01(*session.ItemCatalog, permissions).Execute(items, request);
}

}  // namespace

VuldoMagicItemUseResultV01 Spellcasting::UseArtifact(std::uint8_t artifact_id, std::string_view instance_id) {
  VuldoItemRuntimeStateV01& items = session_.RequireState().ItemRuntime;
  VuldoGlobalRpgStateV01& owner = *session_.Rpg;
  // The second modulo brings a negative clock into range: -1 gives a remainder of -1, then 518399,
  // the last minute of the year. A plain cast of -1 to unsigned would give a huge number.
  const auto year_minute = static_cast<std::uint32_t>(
      ((session_.CanonicalWorldMinutes % MinutesOfYear) + MinutesOfYear) % MinutesOfYear);
  VuldoMagicItemUseResultV01 result;
  bool synchronize = false;
  if (artifact_id == VuldoEquipmentRuntimeV01::UlmaraEvermark) {
    result =
        VuldoArtifactInventoryUseRuntimeV01::BeginUlmara(*session_.ItemCatalog, items, owner, instance_id);
    synchronize = result.Used;
  } else if (artifact_id == VuldoEquipmentRuntimeV01::SkeletonsKey) {
    // The key does not ask for a projection refresh. Its use still reaches ProjectVitals below
    // through result.Used.
    result = VuldoArtifactInventoryUseRuntimeV01::UseSkeletonKey(*session_.ItemCatalog, items, owner,
                                                                 instance_id, year_minute);
  } else {
    // Takes every id other than the two above, so the caller has to filter. UseProductMagicItem
    // passes in only the three ids it tests for.
    result = VuldoArtifactInventoryUseRuntimeV01::UseCoffer(*session_.ItemCatalog, items, owner, instance_id,
                                                            year_minute);
    // The coffer can be removed without counting as used, and the projection has to follow the
    // inventory in that case too.
    synchronize = result.Used || result.ItemRemoved;
  }
  if (synchronize && hooks_.SynchronizeProductProjection) hooks_.SynchronizeProductProjection();
  if (result.Used || synchronize) ProjectVitals();
  session_.Status = result.Telemetry;
  return result;
}

// Everything that can refuse is tested first, then PrepareSpellBearingItemUse debits the owner's
// item, the transactions copy that debit to the inventory, and only then is the spell delivered. A
// new check belongs before the debit, or a refusal would cost the player a charge or some wear.
VuldoMagicItemUseResultV01 Spellcasting::UseProductMagicItem(std::string_view item_instance_id) {
  if (session_.Registry == nullptr || session_.Rpg == nullptr || session_.Engines == nullptr ||
      session_.ItemCatalog == nullptr || !session_.HasState())
    return Refusal(std::string(NotBound));
  const VuldoGlobalRpgRegistryV01& registry = *session_.Registry;
  VuldoGlobalRpgStateV01& owner = *session_.Rpg;
  VuldoItemRuntimeStateV01& items = session_.State->ItemRuntime;
  // An item lives in two places under one id: the inventory instance, and the owner's RPG item
  // with its magic, condition and charges. Both must exist, together with a catalog definition,
  // before anything is done.
  const VuldoItemInstanceV01* found = items.Inventory.Find(item_instance_id);
  VuldoRpgItemStateV01* item = FindRpgItem(owner, item_instance_id);
  const VuldoItemDefinitionV01* definition =
      found != nullptr ? session_.ItemCatalog->Find(found->ItemDefinitionId) : nullptr;
  if (found == nullptr || item == nullptr || definition == nullptr) return Refusal("ITEM_NOT_FOUND");
  // Transactions replace the inventory; keep what is needed of the instance.
  const VuldoItemInstanceV01 instance = *found;
  const bool potion = definition->Family == VuldoItemFamilyV01::Potion;
  // Potions pass this test, so a paralysed player can still drink.
  if (session_.PlayerActionsSuppressed() && !potion)
    return Refusal("PARALYSIS_BLOCKED_PLAYER_ACTION_BEFORE_DEBIT");

  // These three artifacts have use rules of their own and leave before the potion and spell paths.
  // UseArtifact gets the id as a plain value, which is present because one of the comparisons
  // matched.
  if (item->ArtifactId == VuldoEquipmentRuntimeV01::UlmaraEvermark ||
      item->ArtifactId == VuldoEquipmentRuntimeV01::SkeletonsKey ||
      item->ArtifactId == VuldoEquipmentRuntimeV01::KingBastrelsCoffer)
    return UseArtifact(*item->ArtifactId, item_instance_id);
  if (potion) return UseProductPotion(instance, *definition);

  std::optional<std::int32_t> spell_id = item->ExplicitMagicEffectId;
  // An artifact's registered spell takes precedence over the explicit effect id on the item.
  if (item->ArtifactId) spell_id = registry.Artifact(*item->ArtifactId).OriginalSpellId;
  // Whether the item runs on charges is decided by the inventory instance having a charge value at
  // all. An item with 0 charges left still counts as charged.
  const bool charged = instance.CurrentCharges.has_value();
  const VuldoSpellDefinitionV01* stored = spell_id ? FindSpell(registry, *spell_id) : nullptr;
  // Without a known spell there is nothing to aim or deliver. The equipment rules are given a null
  // spell and their answer goes back unchanged.
  if (stored == nullptr)
    return VuldoEquipmentRuntimeV01::UseSpellBearingItem(registry, owner, *item, nullptr, charged,
                                                         magic_.Ids());
  const VuldoSpellDefinitionV01 spell = *stored;

  const std::uint16_t condition = item->CurrentCondition;
  const std::uint16_t charges = item->Charges;
  const bool terrain = VuldoTerrainMagicRuntimeV01::HasTerrainEffects(spell);
  // Pure means that each active slot is a terrain change: a terrain slot with inactive ones
  // qualifies, a terrain slot beside a damage slot does not. `kind` only receives the output of
  // TryKind and is not read.
  const bool pure_terrain =
      terrain &&
      std::all_of(spell.Effects.begin(), spell.Effects.end(), [](const VuldoSpellEffectSlotV01& slot) {
        VuldoTerrainMutationKindV01 kind;
        return !slot.Active() || VuldoTerrainMagicRuntimeV01::TryKind(slot, kind);
      });
  // Checked before the debit, and also the guard that lets DeliverItemTerrainSpell read map_
  // without testing it.
  if (terrain && !TerrainContextAvailable())
    return Refusal("TERRAIN_MAGIC_ACTIVE_MAP_CONTEXT_REQUIRED", condition, charges);
  const auto kind = static_cast<std::int32_t>(spell.Target);
  const bool flies = VuldoSpellPresentationAuthorityV01::UsesProjectile(spell.Target);
  if (VuldoWaterPlayerAuthorityV01::IsOffensiveSpellTarget(kind) &&
      !VuldoWaterPlayerAuthorityV01::CanBeginPlayerOffense(session_.State->Player.Wet, false))
    return Refusal("WET_PLAYER_OFFENSE_BLOCKED_BEFORE_DEBIT", condition, charges);
  VuldoPopulationActorRuntime* target = nullptr;
  // A touch spell that locks or opens takes the door in front when no creature is there, as a cast does.
  std::optional<std::int32_t> door;
  // A pure terrain spell needs neither a creature nor a missile, since its surface is picked later
  // through TryApplyPendingTerrainMagic.
  if (!pure_terrain) {
    if (const std::optional<float> reach = Reach(spell.Target)) {
      target = AcquireMagicTarget(*reach);
      // A mixed terrain spell is not offered a door; only a touch spell without terrain effects
      // may fall back to one.
      if (target == nullptr && !terrain && spell.Target == VuldoSpellTargetV01::Touch)
        door = AcquireDoorForSpell(spell);
      if (target == nullptr && !door) return Refusal("MAGIC_ITEM_TARGET_REQUIRED", condition, charges);
    }
    // LaunchPreparedMissile needs the same things after the debit, when a failure can no longer be
    // turned into a refusal.
    if (flies && !CanPresentProjectile())
      return Refusal("MAGIC_ITEM_PROJECTILE_PRESENTATION_UNAVAILABLE_BEFORE_DEBIT", condition, charges);
  }
  if (spell.Target == VuldoSpellTargetV01::Caster && HasWanderlight(spell) && !CanPresentProjectile())
    return Refusal("MAGIC_ITEM_WANDERLIGHT_PRESENTATION_UNAVAILABLE_BEFORE_DEBIT", condition, charges);

  // Kinds 1, 2 and 4 are valid only with a creature or a door. Other kinds, and pure terrain
  // spells, are valid without either.
  const bool valid =
      pure_terrain || (kind != 1 && kind != 2 && kind != 4) || target != nullptr || door.has_value();
  // The rules may take a broken item out of the owner's items: `item` is not used after this.
  const VuldoPreparedMagicItemUseV01 prepared =
      VuldoEquipmentRuntimeV01::PrepareSpellBearingItemUse(registry, owner, *item, valid, charged);
  if (!prepared.Prepared)
    return {false,        prepared.ItemRemoved, prepared.RemainingCondition, prepared.RemainingCharges,
            std::nullopt, prepared.Telemetry};

  // Drops a door spell left from an earlier cast. ResolveAtDoor looks for a pending one after
  // resolving, and would otherwise take the old spell for the result of this use.
  owner.PendingDoorSpell.reset();
  VuldoMagicItemUseResultV01 result{
      true,         prepared.ItemRemoved, prepared.RemainingCondition, prepared.RemainingCharges,
      std::nullopt, prepared.Telemetry};
  // The rules have already changed the owner's item, so the inventory must follow. A transaction
  // that does not commit is raised as an error, because a refusal would claim that nothing was
  // spent.
  if (prepared.ItemRemoved) {
    const VuldoItemTransactionResultV01 removal =
        Execute(session_, "MAGIC-ITEM", VuldoItemTransactionKindV01::Destroy, instance.ItemInstanceId,
                instance.Quantity);
    RequireOperation(removal.Committed, "MAGIC_ITEM_CANONICAL_COMMIT_FAILED:{}", removal.Code);
  } else if (instance.CurrentCondition) {
    // The amount is the difference from the instance as it was before use: a condition of 40 that
    // is now 39 gives -1.
    const VuldoItemTransactionResultV01 wear =
        Execute(session_, "MAGIC-CONDITION", VuldoItemTransactionKindV01::ModifyCondition,
                instance.ItemInstanceId, prepared.RemainingCondition - *instance.CurrentCondition);
    RequireOperation(wear.Committed, "MAGIC_ITEM_CONDITION_COMMIT_FAILED:{}", wear.Code);
  }
  // A removed item has no instance left to take the change, so its charges are not written.
  if (charged && !prepared.ItemRemoved) {
    const VuldoItemTransactionResultV01 charge =
        Execute(session_, "MAGIC-CHARGE", VuldoItemTransactionKindV01::ModifyCharges, instance.ItemInstanceId,
                prepared.RemainingCharges - *instance.CurrentCharges);
    RequireOperation(charge.Committed, "MAGIC_ITEM_CHARGE_COMMIT_FAILED:{}", charge.Code);
  }
  // Runs once all transactions are in, so the projection sees the final inventory, and before
  // delivery.
  if (hooks_.SynchronizeProductProjection) hooks_.SynchronizeProductProjection();
  RequireOperation(prepared.PreparedCast.has_value(), "MAGIC_ITEM_PREPARED_CAST_REQUIRED");
  return terrain ? DeliverItemTerrainSpell(spell, target, prepared, std::move(result))
                 : DeliverItemSpell(spell, target, door, prepared, std::move(result));
}

VuldoMagicItemUseResultV01 Spellcasting::DeliverItemSpell(const VuldoSpellDefinitionV01& spell,
                                                          VuldoPopulationActorRuntime* target,
                                                          std::optional<std::int32_t> door,
                                                          const VuldoPreparedMagicItemUseV01& prepared,
                                                          VuldoMagicItemUseResultV01 result) {
  // Called once per use on this path, since it consumes a family index from the owner's state. The
  // missile below must fly with this same index.
  const std::int32_t family = BeginSourceSpellPresentation(spell);
  // The door goes first because a touch spell aimed at one has no creature record to resolve on.
  if (door) {
    result.CastResult = ResolveAtDoor(spell, *door, *prepared.PreparedCast);
    return result;
  }
  // No other record is made between this line and the resolve that uses the pointer. Making one in
  // between could move the record it points to.
  VuldoGlobalRpgStateV01* record = target != nullptr ? &magic_.ActorMagicState(*target) : nullptr;
  if (spell.Target == VuldoSpellTargetV01::AreaCaster) {
    const VuldoAreaCastResultV01 area = ResolveAreaAroundPlayer(spell, *prepared.PreparedCast);
    AppendTelemetry(result, area.Telemetry);
    return result;
  }
  if (!VuldoSpellPresentationAuthorityV01::UsesProjectile(spell.Target)) {
    // On this path the equipment rules' own result is returned in place of the one built by the
    // caller, and it carries the cast result.
    VuldoMagicItemUseResultV01 resolved = VuldoEquipmentRuntimeV01::ResolvePreparedSpellBearingItemUse(
        *session_.Registry, *session_.Rpg, record, prepared, magic_.Ids());
    if (resolved.CastResult && resolved.CastResult->WorldLightRadiusSourceUnits != 0)
      LaunchWanderlight(resolved.CastResult->WorldLightRadiusSourceUnits);
    magic_.SynchronizeMagicRecipients();
    ProjectVitals();
    return resolved;
  }
  // CanPresentProjectile passed before the debit, so a failed launch is an error here and not a
  // refusal.
  RequireOperation(LaunchPreparedMissile(family, spell, *prepared.PreparedCast,
                                         spell.Target == VuldoSpellTargetV01::AreaRanged),
                   "MAGIC_ITEM_PROJECTILE_LAUNCH_FAILED_AFTER_PREFLIGHT");
  // CastResult stays empty for a missile, because the spell is resolved only when it lands.
  AppendTelemetry(result, "PLAYER_ITEM_MAGIC_ITEM_PROJECTILE_IN_FLIGHT");
  ProjectVitals();
  return result;
}

VuldoMagicItemUseResultV01 Spellcasting::DeliverItemTerrainSpell(const VuldoSpellDefinitionV01& spell,
                                                                 VuldoPopulationActorRuntime* target,
                                                                 const VuldoPreparedMagicItemUseV01& prepared,
                                                                 VuldoMagicItemUseResultV01 result) {
  // Starts from the cast the item has already paid for, where CastTerrainSpell lets Begin do the
  // paying.
  const VuldoTerrainMagicBeginResultV01 begin =
      VuldoTerrainMagicRuntimeV01::BeginPrepared(spell, map_->LevelId, *prepared.PreparedCast);
  RequireOperation(begin.Accepted(), "MAGIC_ITEM_TERRAIN_PREFLIGHT_DIVERGED_AFTER_DEBIT:{}", begin.Code);
  // Replaces a terrain spell still waiting for a surface. TryApplyPendingTerrainMagic and
  // CancelPendingWorldSpell work on this value afterwards.
  pending_terrain_ = *begin.Pending;
  const std::int32_t family = BeginSourceSpellPresentation(spell);
  AppendTelemetry(result, begin.Code);
  // With no other effects the use ends here, and the terrain part waits for the player to select a
  // surface.
  if (!begin.NonTerrainSpell) {
    ProjectVitals();
    session_.Status = result.Telemetry;
    return result;
  }
  const VuldoSpellDefinitionV01& rest = *begin.NonTerrainSpell;
  // Splitting the spell may yield a prepared cast of its own for the remaining effects; failing
  // that, the item's original one is used.
  const VuldoPreparedCastV01& cast = begin.PreparedCast ? *begin.PreparedCast : *prepared.PreparedCast;
  if (spell.Target == VuldoSpellTargetV01::AreaCaster) {
    const VuldoAreaCastResultV01 area = ResolveAreaAroundPlayer(rest, cast);
    AppendTelemetry(result, area.Telemetry);
  } else if (VuldoSpellPresentationAuthorityV01::UsesProjectile(spell.Target)) {
    const bool area = spell.Target == VuldoSpellTargetV01::AreaRanged;
    RequireOperation(LaunchPreparedMissile(family, rest, cast, area),
                     "MAGIC_ITEM_TERRAIN_PROJECTILE_LAUNCH_FAILED_AFTER_PREFLIGHT");
    AppendTelemetry(result, area ? "PLAYER_ITEM_MAGIC_ITEM_TERRAIN_AREA_PROJECTILE_IN_FLIGHT"
                                 : "PLAYER_ITEM_MAGIC_ITEM_TERRAIN_PROJECTILE_IN_FLIGHT");
    ProjectVitals();
  } else {
    VuldoGlobalRpgStateV01* record = target != nullptr ? &magic_.ActorMagicState(*target) : nullptr;
    const VuldoCastResultV01 cast_result = ResolveOnTarget(rest, record, cast);
    result.CastResult = cast_result;
    AppendTelemetry(result, cast_result.Telemetry);
  }
  session_.Status = result.Telemetry;
  return result;
}

VuldoMagicItemUseResultV01 Spellcasting::UseProductPotion(const VuldoItemInstanceV01& canonical,
                                                          const VuldoItemDefinitionV01& definition) {
  RequireOperation(session_.Registry != nullptr && session_.Rpg != nullptr && session_.ItemCatalog != nullptr,
                   NotBound);
  // The effect comes from the original item id. RequirePotionSpell may return no spell for it, and
  // the potion is then drunk without a cast presentation.
  const std::int32_t effect = VuldoSourceLootTablesV01::OriginalPotionEffectId(definition.OriginalItemId);
  const std::optional<VuldoSpellDefinitionV01> spell =
      VuldoEquipmentRuntimeV01::RequirePotionSpell(*session_.Registry, effect);
  VuldoGlobalRpgStateV01& owner = *session_.Rpg;
  // Starting the presentation can draw from the owner's generator. The values are kept so that a
  // drink that does not commit leaves the random sequence as it was.
  const std::uint32_t rng_state = owner.RngState;
  const std::uint64_t rng_draws = owner.RngConsumptionCount;
  if (spell) BeginSourceSpellPresentation(*spell);
  const std::string instance_id = canonical.ItemInstanceId;
  // Takes one unit from the stack. The effect is applied only after this commits, so a refused
  // transaction gives no free effect.
  const VuldoItemTransactionResultV01 drink =
      Execute(session_, "POTION", VuldoItemTransactionKindV01::Destroy, instance_id, 1);
  if (!drink.Committed) {
    owner.RngState = rng_state;
    owner.RngConsumptionCount = rng_draws;
    return Refusal(drink.Code);
  }
  owner.PendingDoorSpell.reset();
  VuldoMagicItemUseResultV01 result =
      VuldoEquipmentRuntimeV01::ApplyPotionEffect(*session_.Registry, owner, effect, magic_.Ids());
  if (hooks_.SynchronizeProductProjection) hooks_.SynchronizeProductProjection();
  ProjectVitals();
  // Asked of the inventory after the drink: a stack of 3 goes to 2 and reports false, while the
  // last potion of a stack reports true.
  result.ItemRemoved = session_.RequireState().ItemRuntime.Inventory.Find(instance_id) == nullptr;
  return result;
}

}  // namespace vuldo
