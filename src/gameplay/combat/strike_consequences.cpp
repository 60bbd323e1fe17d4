/*
 * Turns a landed strike into changes of the saved session and of the scene. The bash, citizen and
 * hammer passes share one pattern: check the targets, draw from a copy of the session's generator,
 * apply the results, then commit the copy, so a pass that finds nothing to strike uses up no
 * draws. Both bashes go through BashDamage and then WearOrRecoil, while the hammer pass calls
 * CommitThrumvaldSpecialConditionLoss from inside its loop and stops when that returns false.
 * Condition, health and chest state are each held in two records, and the methods here must change
 * both.
 */
#include "gameplay/combat/strike_consequences.h"

#include <algorithm>
#include <limits>

#include "base/error.h"
#include "fmt/format.h"
#include "population/actors/humanoid_presentation.h"
#include "population/citizens/citizen_movement.h"
#include "population/citizens/guard_response.h"
#include "rules/combat/regeneration.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_transactions.h"
#include "rules/play/doors.h"
#include "rules/rpg/attributes.h"
#include "rules/rpg/item_use.h"
#include "rules/rpg/rule_state.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/citizen_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/player/viewmodel.h"
#include "scene/builder/prism_generator.h"
#include "source/coordinate_bridge.h"

namespace vuldo {
namespace {

// Gives the first item with this id, or null. The pointer leads into rpg.Items, so it must not be
// kept across a change to that list.
VuldoRpgItemStateV01* FindRpgItem(VuldoGlobalRpgStateV01& rpg, std::string_view instance_id) {
  for (VuldoRpgItemStateV01& item : rpg.Items)
    if (item.StableInstanceId == instance_id) return &item;
  return nullptr;
}

// An item without an artifact id compares unequal to every number, so ordinary items fail here
// without a separate test.
bool UsableArtifact(const VuldoRpgItemStateV01& item, std::uint8_t artifact) {
  return item.ArtifactId == artifact && item.Equipped && !item.Broken();
}

}  // namespace

// Only the hooks are owned. Everything else is held by reference and must outlive this object,
// including the view model handle, which is resolved again at each use.
StrikeConsequences::StrikeConsequences(Session& session, BoundMap& map, const PlayerView& view, Doors& doors,
                                       WeaponWear& wear, VuldoPlayerAttackRuntimeV01& attack,
                                       const engine::Handle<VuldoFirstPersonViewmodelRuntime>& viewmodel,
                                       Hooks hooks)
    : session_(session),
      map_(map),
      view_(view),
      doors_(doors),
      wear_(wear),
      attack_(attack),
      viewmodel_(viewmodel),
      hooks_(std::move(hooks)) {}

// Clamps before narrowing, because a bare cast would wrap: 300 would become 44 and -1 would become
// 255, where this gives 255 and 0.
std::uint8_t StrikeConsequences::StrengthEncoded() const {
  return static_cast<std::uint8_t>(std::clamp(session_.CurrentStrengthEncoded(), 0, 255));
}

std::int32_t StrikeConsequences::BashDamage(VuldoRuntimeRng& rng) const {
  // Worked in 64 bits so that neither the subtraction nor the later sum can overflow before the
  // range check. With minimum 3, exclusive maximum 9 and modifier 1, the width is 6; a draw of 20
  // adds 20 % 6 = 2, and the damage is 6.
  const std::int64_t width =
      std::int64_t{attack_.DamageMaximumExclusive} - std::int64_t{attack_.DamageMinimumInclusive};
  // Drawn even when the width is zero or negative and the value goes unused, so the number of
  // draws does not depend on the weapon's range.
  const std::int64_t draw = rng.NextUInt16();
  const std::int64_t damage = std::int64_t{attack_.DamageMinimumInclusive} + (width > 0 ? draw % width : 0) +
                              attack_.EffectiveDamageModifier;
  Require(damage <= std::numeric_limits<std::int32_t>::max() &&
              damage >= std::numeric_limits<std::int32_t>::min(),
          ErrorKind::Overflow, "BASH_DAMAGE_OVERFLOW");
  // A large negative modifier still leaves 1 damage: a sum of -5 becomes 1. WeaponWear ignores
  // damage below 1, so this floor also means that every armed bash reaches the wear step.
  return std::max<std::int32_t>(1, static_cast<std::int32_t>(damage));
}

// Must run between the damage draw and the bash roll. Bare hands take one extra draw here and a
// weapon takes none, so the bash roll is the third draw unarmed and the second armed.
void StrikeConsequences::WearOrRecoil(std::int32_t damage, VuldoRuntimeRng& rng) {
  if (attack_.WeaponDefinitionId != "UNARMED") {
    wear_.CommitEquippedWeaponConditionLoss(damage);
    return;
  }
  const std::int32_t roll = rng.NextUInt16() % 100;
  if (!VuldoOriginalStaticDoorBashRuntimeV01::ShouldApplyUnarmedRecoil(roll)) return;
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  state.ApplyPlayerDamage(1);
  // The character sheet keeps its own copy of health. It is taken from the state after the damage,
  // so the two agree.
  if (session_.Rpg != nullptr) session_.Rpg->Health = state.Player.Health;
}

// Every return of false comes before the first draw and before any wear, so a swing that finds no
// bashable door costs nothing.
bool StrikeConsequences::TryBashSourceLockedDoorAtImpact() {
  const std::optional<engine::Ray> eye = view_.EyeRay();
  // The eye ray is required up front because its origin is needed later, when the door is swung
  // open.
  if (doors_.DoorSet() == nullptr || !eye) return false;
  const std::optional<engine::RayHit> hit = view_.AimSphere(BashRadius, BashReach, false);
  if (!hit || hit->Collider == nullptr) return false;
  const std::optional<std::int32_t> index = doors_.DoorIndexOf(*hit->Collider);
  if (!index) return false;
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  const std::string& id = doors_.DoorIdAt(*index);
  // The index belongs to the scene's door set, not to the saved list, so the saved door is found
  // by its stable id.
  const auto door = std::find_if(state.Doors.begin(), state.Doors.end(),
                                 [&](const VuldoDoorStateV01& d) { return d.StableDoorId == id; });
  if (door == state.Doors.end() || !door->SourceBashEligible()) return false;

  VuldoRuntimeRng rng = session_.DrawCopy();
  const std::int32_t damage = BashDamage(rng);
  WearOrRecoil(damage, rng);
  const VuldoOriginalStaticDoorBashResolutionV01 bash =
      door->TryBashSourceLock(StrengthEncoded(), damage, rng.NextUInt16() % 100);
  // Committed whether or not the lock gave way, so a failed bash uses up its rolls and the next
  // attempt draws new ones.
  session_.Commit(rng);
  if (bash.Opened) {
    doors_.SetDoorOpen(*index, true, eye->Origin);
    session_.Status = std::string(GameplayStatus::DoorOpen);
    if (session_.DoorAudioEventHandler) session_.DoorAudioEventHandler(GameplayStatus::DoorOpen);
  }
  return true;
}

bool StrikeConsequences::TryBashClosedSourceChestAtImpact() {
  const std::optional<engine::RayHit> hit = view_.AimSphere(BashRadius, BashReach, false);
  if (!hit || hit->Collider == nullptr) return false;
  // The collider may sit on a child node of the chest, hence the search through its parents.
  auto* interaction = hit->Collider->GetNode().GetComponentInParent<VuldoPopulationInteractionRuntime>();
  if (interaction == nullptr || !interaction->IsSourceClosedChest()) return false;
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  const std::string& id = interaction->StableInstanceId;
  const auto lean = std::find_if(state.Containers.begin(), state.Containers.end(),
                                 [&](const VuldoContainerStateV01& c) { return c.StableInstanceId == id; });
  VuldoContainerInstanceV01* container = state.ItemRuntime.FindContainer(id);
  // A chest is kept in two records, the saved container and the item runtime's. Both must exist
  // and be closed, and no loot may have been generated yet; otherwise nothing is drawn or worn.
  if (lean == state.Containers.end() || container == nullptr || lean->Opened || container->Opened ||
      container->LootGenerated)
    return false;

  VuldoRuntimeRng rng = session_.DrawCopy();
  const std::int32_t damage = BashDamage(rng);
  WearOrRecoil(damage, rng);
  const VuldoOriginalStaticChestBashResolutionV01 bash =
      VuldoOriginalStaticDoorBashRuntimeV01::ResolveClosedSourceChest(true, StrengthEncoded(), damage,
                                                                      rng.NextUInt16() % 100);
  session_.Commit(rng);
  if (bash.Opened) {
    // The wear above may have replaced the item runtime's records.
    VuldoContainerInstanceV01* opened = state.ItemRuntime.FindContainer(id);
    // The saved container opens even if the item record can no longer be found. The scene is
    // updated only from a record that was found again.
    lean->Opened = true;
    if (opened != nullptr) {
      opened->Opened = true;
      interaction->ProjectContainer(*opened);
    }
  }
  return true;
}

// All kills of one strike share a single generator copy, and the status line reports them
// together.
void StrikeConsequences::ApplyLethalCitizenHits(const std::vector<VuldoCitizenRuntimeV01*>& citizens) {
  if (citizens.empty()) return;
  VuldoCitizenRngV01 rng = session_.DrawCopy();
  const NormalizedMapPrismGenerator* builder = map_.Builder.Get();
  const std::string family = builder != nullptr && builder->LoadedPackage() != nullptr
                                 ? builder->LoadedPackage()->Identity.MapFamily
                                 : std::string();
  GuardAlarm* alarm = hooks_.Alarm ? hooks_.Alarm() : nullptr;
  const bool guarded = SupportsSourceGuardResponse(family);

  // Drops null, stateless and dead entries, and repeats as well: a list of A, B, A leaves A, B.
  // Without that, a citizen struck twice would be killed, counted and paid for twice.
  std::vector<VuldoCitizenRuntimeV01*> living;
  for (VuldoCitizenRuntimeV01* citizen : citizens)
    if (citizen != nullptr && citizen->State != nullptr && citizen->IsAlive() &&
        std::find(living.begin(), living.end(), citizen) == living.end())
      living.push_back(citizen);
  // Each kill draws from the same sequence, so the order decides who gets which roll. Sorting by
  // id makes the outcome independent of the order in which the hits were collected.
  std::sort(living.begin(), living.end(),
            [](const VuldoCitizenRuntimeV01* a, const VuldoCitizenRuntimeV01* b) {
              return a->StableCitizenId() < b->StableCitizenId();
            });

  // A call already on its way answers this killing too; where no guards serve, none stays pending.
  bool queued = false;
  if (alarm != nullptr && guarded)
    queued = alarm->GuardResponseQueued();
  else if (alarm != nullptr)
    alarm->DropGuardResponse();
  std::int32_t killed = 0;
  std::int32_t gold = 0;
  bool appeared = false;
  // Without a character the guard roll is made at level 0.
  const std::int32_t level = session_.Rpg != nullptr ? session_.Rpg->StoredLevel : 0;
  for (VuldoCitizenRuntimeV01* citizen : living) {
    // The authority works out the result from the saved state and the generator; the runtime
    // citizen then takes over that same result, and its gold goes to the corpse record and to the
    // total.
    const VuldoCitizenViolenceResultV01 result = VuldoCitizenAuthorityV01::ApplyViolence(
        *citizen->State, VuldoCitizenViolenceOutcomeV01::LethalHit, rng);
    citizen->ApplyViolence(result);
    if (hooks_.CommitCitizenCorpseGold)
      hooks_.CommitCitizenCorpseGold(citizen->StableCitizenId(), result.CorpseGold);
    ++killed;
    gold += result.CorpseGold;
    // On maps without guard response no roll is drawn, so a kill there takes fewer draws than on a
    // guarded map.
    if (!guarded) continue;
    const std::int32_t roll = rng.NextUInt16() % 100;
    if (!VuldoGuardResponseAuthorityV01::EvaluateAppearance(level, roll).Appears) continue;
    appeared = true;
    // A guard can appear by the roll and still not be queued, either because there is no alarm or
    // because responding guards are already active. The status then reports the queue as blocked,
    // unless a call was already pending. The position is passed in map cells, not in world units.
    if (alarm != nullptr && alarm->SourceActiveGuardResponseActorCount() == 0) {
      alarm->ArmGuardResponse(GuardResponseCallbackKindV01::LethalCitizenViolence,
                              citizen->State->X / VuldoCoordinateBridgeV01::VuldoUnitsPerCell,
                              citizen->State->Y / VuldoCoordinateBridgeV01::VuldoUnitsPerCell);
      queued = true;
    }
  }
  session_.Commit(rng);
  // When everyone in the list was already dead, the previous status text stays.
  if (killed == 0) return;
  // One line covers all kills: corpses with 12 and 5 gold show 17. A queued call takes precedence
  // over a blocked one.
  session_.Status = fmt::format(fmt::runtime(GameplayStatus::CitizenDefeated), gold,
                                queued     ? GameplayStatus::GuardResponseQueued
                                : appeared ? GameplayStatus::GuardQueueBlocked
                                           : GameplayStatus::NoGuardAppeared);
}

void StrikeConsequences::ApplyThrumvaldSecondaryConsequences(
    const std::vector<VuldoPlayerAttackImpactV01>& impacts) {
  VuldoGlobalRpgStateV01* rpg = session_.Rpg;
  if (rpg == nullptr || impacts.empty() || !session_.HasState()) return;
  const auto& slots = session_.State->ItemRuntime.Equipment.EquippedInstanceBySlot;
  const auto hand = slots.find(VuldoEquipmentSlotV01::WeaponHand);
  if (hand == slots.end()) return;
  // Copied because a hammer that breaks in the loop below may leave its slot, and the id is still
  // needed there.
  const std::string instance = hand->second;
  const VuldoRpgItemStateV01* hammer = FindRpgItem(*rpg, instance);
  if (hammer == nullptr || !UsableArtifact(*hammer, VuldoEquipmentRuntimeV01::Thrumvald)) return;
  if (std::any_of(rpg->Items.begin(), rpg->Items.end(),
                  [](const VuldoRpgItemStateV01& item) { return UsableArtifact(item, 133); }))
    return;
  const auto willpower = static_cast<std::uint8_t>(
      EncodedAttributeOr(rpg->AttributesEncoded, VuldoAttributeIdV01::Willpower, 0));

  VuldoRuntimeRng rng = session_.DrawCopy();
  for (const VuldoPlayerAttackImpactV01& impact : impacts) {
    // Only blows that passed the hit roll, were not stopped by the target's material and have a
    // target can trigger the effect.
    if (!impact.HitRollPassed || impact.PhysicalMaterialBlocked || impact.Target == nullptr) continue;
    VuldoPopulationActorRuntime* actor = nullptr;
    // Impacts name their target by state, so the scene actor is matched by stable id. Empty
    // handles and actors without a foundation state are passed over.
    for (const auto& handle : map_.Actors)
      if (VuldoPopulationActorRuntime* candidate = handle.Get();
          candidate != nullptr && candidate->FoundationState() != nullptr &&
          candidate->FoundationState()->StableInstanceId == impact.Target->StableInstanceId)
        actor = candidate;
    if (actor == nullptr) continue;
    // A negative race id marks a creature, which keeps class code 0. Other actors need a class id
    // from 0 to 17 before it is turned into a class code.
    const bool creature = actor->Simulation.SourceRaceId < 0;
    std::int32_t class_code = 0;
    if (!creature) {
      const std::int32_t class_id = actor->Simulation.SourceOriginalClassId;
      if (class_id < 0 || class_id > 17) continue;
      class_code = VuldoHumanoidPresentationResolverV01::FullClassCode(class_id);
    }
    if (!VuldoOriginalThrumvaldSecondaryRuntimeV01::IsTargetEligible(static_cast<std::uint8_t>(class_code),
                                                                     creature))
      continue;
    // Drawn only for eligible targets, so an ineligible one in the list does not shift the rolls
    // of those after it.
    const std::int32_t roll = rng.NextUInt16() % 100;
    const VuldoOriginalThrumvaldSecondaryResultV01 result =
        VuldoOriginalThrumvaldSecondaryRuntimeV01::Resolve(*actor->FoundationState(), willpower,
                                                           session_.CanonicalWorldMinutes, roll);
    // False means that the hammer can no longer be used. If it breaks on the second of three
    // targets, the third gets neither roll nor effect, but the draws made so far are still
    // committed below.
    if (result.ProcSucceeded && !CommitThrumvaldSpecialConditionLoss(instance)) break;
  }
  session_.Commit(rng);
}

bool StrikeConsequences::CommitThrumvaldSpecialConditionLoss(std::string_view instance_id) {
  VuldoGlobalRpgStateV01* rpg = session_.Rpg;
  if (rpg == nullptr || !session_.HasState()) return false;
  VuldoStartingDungeonStateV01& state = *session_.State;
  VuldoItemRuntimeStateV01& items = state.ItemRuntime;
  const auto hand = items.Equipment.EquippedInstanceBySlot.find(VuldoEquipmentSlotV01::WeaponHand);
  if (hand == items.Equipment.EquippedInstanceBySlot.end() || hand->second != instance_id) return false;
  const VuldoItemInstanceV01* instance = items.Inventory.Find(instance_id);
  VuldoRpgItemStateV01* hammer = FindRpgItem(*rpg, instance_id);
  // All requirements are checked before the loss is applied, so a refusal here leaves the hammer's
  // condition as it was.
  if (instance == nullptr || hammer == nullptr ||
      !UsableArtifact(*hammer, VuldoEquipmentRuntimeV01::Thrumvald) || !instance->CurrentCondition ||
      session_.ItemCatalog == nullptr)
    return false;
  const std::int32_t before = *instance->CurrentCondition;
  const std::int32_t after = VuldoEquipmentRuntimeV01::ApplyThrumvaldSpecialConditionLoss(*rpg, *hammer);

  VuldoItemTransactionRequestV01 request;
  // The next sequence number keeps ids distinct within a session: generation 7 at sequence 41
  // gives "THRUMVALD-PROC:7:42".
  request.TransactionId =
      fmt::format("THRUMVALD-PROC:{}:{}", items.GameSessionGenerationId, items.TransactionSequence + 1);
  request.Kind = VuldoItemTransactionKindV01::ModifyCondition;
  request.ItemInstanceId = std::string(instance_id);
  // A signed change, not the new value: going from 50 to 40 sends -10.
  request.Amount = after - before;
  const VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  const VuldoItemTransactionResultV01 result =
      VuldoInventoryTransactionRuntimeV01(*session_.ItemCatalog, permissions).Execute(items, request);
  RequireOperation(result.Committed, "THRUMVALD_CONDITION_COMMIT_FAILED:{}", result.Code);
  if (after > 0) return true;
  // Copied before the synchronisation, which may change the equipped weapon, so that the view is
  // told to hide the weapon that broke.
  const std::string weapon = state.Player.EquippedWeaponId;
  session_.SynchronizeProductProjection();
  state.Player.WeaponState = VuldoWeaponState::Sheathed;
  if (VuldoFirstPersonViewmodelRuntime* view = viewmodel_.Get()) view->Hide(weapon);
  session_.Status = std::string(GameplayStatus::WeaponBroken);
  return false;
}

}  // namespace vuldo
