/*
 * Starts the player's attacks and carries out what their blows do. A start passes the refusals,
 * works out the weapon and asks the attack runtime to accept a request; only then are fatigue,
 * status and sound spent. After that the paths part: a melee swing is followed tick by tick in
 * AdvanceAttack, while an arrow carries its own snapshot of the attack and is settled in a
 * collision callback. Both paths draw random numbers from a copy that they commit back to the
 * session, write the same strike telemetry, and settle wear and status before defeat experience.
 */
#include "gameplay/combat/player_combat.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "fmt/format.h"

#include "base/containers/enum_names.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "gameplay/actors/melee_sight.h"
#include "population/citizens/citizen_authority.h"
#include "rules/combat/ai_geometry.h"
#include "rules/items/item_definition.h"
#include "rules/movement/movement.h"
#include "rules/play/first_person.h"
#include "rules/rpg/equipment.h"
#include "rules/rpg/item_use.h"
#include "rules/rpg/magic/visibility.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/citizen_runtime.h"
#include "scene/actors/player/spell_effects.h"
#include "scene/actors/player/viewmodel.h"

namespace vuldo {
namespace {

// Both tests are needed: a component can itself be enabled while a node above it is switched off.
bool ActiveAndEnabled(const engine::Component& component) {
  return component.Enabled() && component.GetNode().ActiveInHierarchy();
}

// Matches the instance and the definition together, so a hand item that disagrees with the
// equipped weapon id counts as no usable item. The pointer leads into `rpg.Items`; look the item
// up again instead of keeping it across changes to that list.
const VuldoRpgItemStateV01* UsableRpgItem(const VuldoGlobalRpgStateV01& rpg, std::string_view instance_id,
                                          std::string_view definition_id) {
  for (const VuldoRpgItemStateV01& item : rpg.Items)
    if (item.StableInstanceId == instance_id && item.ItemId == definition_id && item.Equipped &&
        !item.Broken())
      return &item;
  return nullptr;
}

// The status of a blow that reached creatures and harmed none: harmless when it landed on a body that the
// weapon cannot harm, else a miss.
std::string UnharmedStatus(const std::vector<VuldoPlayerAttackImpactV01>& impacts) {
  // One blocked blow outweighs any number of misses: two failed rolls and one passed roll on a
  // resistant body give the harmless status.
  const bool blocked =
      std::any_of(impacts.begin(), impacts.end(), [](const VuldoPlayerAttackImpactV01& impact) {
        return impact.HitRollPassed && impact.PhysicalMaterialBlocked;
      });
  return std::string(blocked ? GameplayStatus::PlayerBlowHarmless : GameplayStatus::PlayerMiss);
}

}  // namespace

// Everything except the hooks is kept by reference and must outlive this object. The two handles
// are references too, so a view or effects runtime that is assigned later is picked up without
// rebuilding this object.
PlayerCombat::PlayerCombat(Session& session, BoundMap& map, const PlayerView& view,
                           VuldoPlayerAttackRuntimeV01& attack, WeaponWear& wear, Defeats& defeats,
                           const engine::Handle<VuldoFirstPersonViewmodelRuntime>& viewmodel,
                           const engine::Handle<VuldoSpellVfxRuntime>& vfx, Hooks hooks)
    : session_(session),
      map_(map),
      view_(view),
      attack_(attack),
      wear_(wear),
      defeats_(defeats),
      viewmodel_(viewmodel),
      vfx_(vfx),
      hooks_(std::move(hooks)) {}

void PlayerCombat::PlayCombatSound(std::string_view event) const {
  if (session_.CombatAudioEventHandler) session_.CombatAudioEventHandler(event);
}

// Reacts only in the two resting states; a press during a transition or an attack changes nothing.
// With a view the state stops at Sheathing or Readying while the animation plays. Without one
// there is no animation to wait for, so the resting state is set at once.
void PlayerCombat::ToggleReady() {
  if (session_.PlayerActionsSuppressed()) {
    session_.Answer(GameplayStatus::Paralyzed);
    return;
  }
  VuldoPlayerStateV01& player = session_.RequireState().Player;
  VuldoFirstPersonViewmodelRuntime* view = viewmodel_.Get();
  if (player.WeaponState == VuldoWeaponState::ReadyIdle) {
    if (view != nullptr) {
      player.WeaponState = VuldoWeaponState::Sheathing;
      session_.Status = std::string(GameplayStatus::SheathingWeapon);
      view->PlaySheath(player.EquippedWeaponId);
    } else {
      player.WeaponState = VuldoWeaponState::Sheathed;
      session_.Status = std::string(GameplayStatus::WeaponSheathed);
    }
  } else if (player.WeaponState == VuldoWeaponState::Sheathed) {
    if (view != nullptr) {
      player.WeaponState = VuldoWeaponState::Readying;
      session_.Status = std::string(GameplayStatus::DrawingWeapon);
      view->PlayReady(player.EquippedWeaponId);
    } else {
      player.WeaponState = VuldoWeaponState::ReadyIdle;
      // A blank weapon id means bare hands, which are readied like a weapon but announced
      // differently.
      session_.Status = std::string(IsBlank(player.EquippedWeaponId) ? GameplayStatus::UnarmedHandsReady
                                                                     : GameplayStatus::WeaponReady);
    }
  }
}

// The order matters: everything that can refuse comes before SpendAttackStart, so a refused attack
// costs no fatigue and keeps the previous family and telemetry. The eye ray is read once, so the
// ray that was checked for a bow is the one the arrow flies along.
bool PlayerCombat::BeginAttack(VuldoAttackFamilyV02 family) {
  if (!CanBeginAttack()) return false;
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  const AttackWeapon weapon = ResolveAttackWeapon(state);
  const std::optional<engine::Ray> eye = view_.EyeRay();
  // Must come before the request. Otherwise the runtime could accept a shot, and fatigue would be
  // spent, with no arrow able to leave.
  if (weapon.bow && !BowCanLoose(eye)) return false;
  const VuldoPlayerAttackRequestV01 request = ComposeAttackRequest(family, weapon);
  if (!attack_.Request(state.Player, request)) return false;

  SpendAttackStart(family, weapon.bow);
  // Both dereferences rest on earlier steps: BowCanLoose has proved that `eye` holds a ray, and
  // ComposeAttackRequest sets RecoverySeconds whenever the weapon is a bow.
  if (weapon.bow)
    LooseArrow(*eye, *request.RecoverySeconds, weapon.hand_instance);
  else
    SwingWeapon(family);
  return true;
}

bool PlayerCombat::CanBeginAttack() {
  if (session_.PlayerActionsSuppressed()) {
    session_.Status = std::string(GameplayStatus::Paralyzed);
    return false;
  }
  const VuldoPlayerStateV01& player = session_.RequireState().Player;
  if (!VuldoWaterPlayerAuthorityV01::CanBeginPlayerOffense(player.Wet, false)) return false;
  // One point of fatigue is enough to start an attack; zero or less refuses it.
  if (player.Fatigue <= 0) {
    session_.Answer(GameplayStatus::TooExhausted);
    return false;
  }
  return true;
}

// Joins two separate records: the player's equipped weapon id gives the definition, and the
// equipment slots give the instance in the hand. `held` is set only when both point to the same
// unbroken item, so a non-null `held` implies a non-null `definition`.
PlayerCombat::AttackWeapon PlayerCombat::ResolveAttackWeapon(
    const VuldoStartingDungeonStateV01& state) const {
  AttackWeapon weapon;
  const VuldoPlayerStateV01& player = state.Player;
  if (!IsBlank(player.EquippedWeaponId) && session_.ItemCatalog != nullptr)
    weapon.definition = session_.ItemCatalog->Find(player.EquippedWeaponId);
  // The first-person family of the item decides what counts as a bow, so the shown model and the
  // attack path agree.
  weapon.bow = weapon.definition != nullptr &&
               VuldoFirstPersonEquipmentResolverV01::Resolve(weapon.definition->ItemDefinitionId) ==
                   VuldoFirstPersonFamilyV01::Bow;
  const auto& slots = state.ItemRuntime.Equipment.EquippedInstanceBySlot;
  const auto hand = slots.find(VuldoEquipmentSlotV01::WeaponHand);
  // An empty hand slot keeps the definition and the bow flag. Such an attack uses the definition's
  // damage but gets no material, artifact or held-item adjustment.
  if (hand == slots.end()) return weapon;
  weapon.hand_instance = hand->second;
  if (session_.Rpg != nullptr && weapon.definition != nullptr)
    weapon.held = UsableRpgItem(*session_.Rpg, weapon.hand_instance, weapon.definition->ItemDefinitionId);
  return weapon;
}

bool PlayerCombat::BowCanLoose(const std::optional<engine::Ray>& eye) const {
  const VuldoSpellVfxRuntime* vfx = vfx_.Get();
  return vfx != nullptr && eye && vfx->CanLaunchProjectile();
}

// Builds the damage range in layers, each able to replace the one before: the default pair, the
// unarmed calculation or the definition's values, then the held item's own calculation. Strength
// and racial addends travel separately and are not folded into the range.
VuldoPlayerAttackRequestV01 PlayerCombat::ComposeAttackRequest(VuldoAttackFamilyV02 family,
                                                               const AttackWeapon& weapon) {
  const VuldoGlobalRpgStateV01* rpg = session_.Rpg;
  const VuldoItemDefinitionV01* definition = weapon.definition;
  VuldoPlayerAttackRequestV01 request;
  request.Family = family;
  // Only bows set a recovery time here. The speed is clamped before it is narrowed to eight bits:
  // 300 becomes 255, where a bare cast would wrap it to 44, and a negative speed becomes 0.
  if (weapon.bow)
    request.RecoverySeconds = VuldoPlayerAttackRuntimeV01::BowRecoverySeconds(
        static_cast<std::uint8_t>(std::clamp(session_.CurrentSpeedEncoded(), 0, 255)));
  if (rpg != nullptr && session_.Registry != nullptr) {
    request.PlayerFullClassCode = session_.Registry->Class(rpg->ClassId).FullClassCode;
    request.PlayerStoredLevel = rpg->StoredLevel;
  }

  std::int32_t minimum = 2;
  std::int32_t maximum = 3;
  if (definition == nullptr && rpg != nullptr)
    std::tie(minimum, maximum) = VuldoEquipmentRuntimeV01::CalculateUnarmedDamageRange(rpg->Items);
  // Each bound falls back on its own: a definition that gives only a minimum of 1 yields 1 and 3.
  if (definition != nullptr) {
    minimum = definition->DamageMinimum.value_or(minimum);
    maximum = definition->DamageMaximum.value_or(maximum);
  }
  // Without a registry the range stays as it is, but the held item still supplies its material and
  // artifact multiplier.
  if (weapon.held != nullptr) {
    if (session_.Registry != nullptr)
      std::tie(minimum, maximum) = VuldoEquipmentRuntimeV01::CalculateWeaponDamageRange(
          *session_.Registry, *weapon.held, minimum, maximum);
    ArmFromHeldWeapon(request, weapon);
  }
  if (rpg != nullptr) {
    request.StrengthAddend = rpg->Derived.StrengthDamageAddend;
    request.RacialAddend = VuldoOriginalPlayerPhysicalDamageRuntimeV01::RacialWeaponDamageAddend(
        rpg->RaceId, rpg->StoredLevel,
        definition != nullptr ? std::optional<std::int32_t>(definition->OriginalItemId) : std::nullopt);
  }
  request.WeaponDefinitionId = definition != nullptr ? definition->ItemDefinitionId : "UNARMED";
  request.DamageMinimumInclusive = minimum;
  request.DamageMaximumExclusive = maximum;
  request.MaximumRangeStored = weapon.bow ? BowRangeStored : MeleeRangeStored;
  if (definition != nullptr) request.EquippedOriginalWeaponId = definition->OriginalItemId;
  return request;
}

// Requires `weapon.held`, and through it `weapon.definition`, to be non-null; ComposeAttackRequest
// calls it only then. Applying the artifact rule to a damage of 1 yields the multiplier itself, so
// a result of 1 marks an ordinary weapon, which needs no check at impact.
void PlayerCombat::ArmFromHeldWeapon(VuldoPlayerAttackRequestV01& request, const AttackWeapon& weapon) {
  const VuldoRpgItemStateV01& item = *weapon.held;
  request.OriginalArtifactDamageMultiplier = VuldoEquipmentRuntimeV01::ApplyArtifactPhysicalDamage(item, 1);
  request.EquippedMaterialIndex = WeaponWear::ResolveEquippedWeaponMaterialIndex(item, weapon.definition);
  if (request.OriginalArtifactDamageMultiplier == 1) return;
  // The artifact strikes at its full might only while it is still held and whole after this blow's wear.
  const std::string artifact = weapon.hand_instance;
  // The ids are copied for the callback, which runs later, at the impact. By then the pointers in
  // `weapon` may no longer lead to the same item, so the callback finds it again by id.
  const std::string definition_id = weapon.definition->ItemDefinitionId;
  const bool bow = weapon.bow;
  // Commits the wear first and then looks at the item, because this very blow may break it. The
  // wear is therefore already paid here, which is why the impact code skips impacts marked
  // WeaponWearCommitted.
  request.ArtifactAvailabilityCheck = [this, artifact, definition_id, bow](std::int32_t damage) {
    // An arrow can land after the player has changed weapons, so a bow's wear goes to the instance
    // that loosed it. A swing's goes to the weapon now equipped.
    if (bow)
      wear_.CommitWeaponConditionLoss(artifact, damage);
    else
      wear_.CommitEquippedWeaponConditionLoss(damage);
    if (!session_.HasState() || session_.Rpg == nullptr) return false;
    const auto& now = session_.State->ItemRuntime.Equipment.EquippedInstanceBySlot;
    const auto held = now.find(VuldoEquipmentSlotV01::WeaponHand);
    // The artifact must still be in the weapon hand; owning it elsewhere is not enough.
    if (held == now.end() || held->second != artifact) return false;
    const VuldoRpgItemStateV01* still = UsableRpgItem(*session_.Rpg, artifact, definition_id);
    return still != nullptr && VuldoEquipmentRuntimeV01::ApplyArtifactPhysicalDamage(*still, 1) == 3;
  };
}

// Runs only for an accepted attack.
void PlayerCombat::SpendAttackStart(VuldoAttackFamilyV02 family, bool bow) {
  VuldoPlayerStateV01& player = session_.RequireState().Player;
  VuldoGlobalRpgStateV01* rpg = session_.Rpg;
  // Remembered so that BeginAttack without an argument repeats this family.
  SelectedAttackFamily = family;
  const std::int32_t capacity = rpg != nullptr ? rpg->Derived.Encumbrance : 1;
  player.Fatigue = VuldoFatigueActionRuntimeV01::Apply(player.Fatigue, VuldoFatigueActionV01::Attack,
                                                       CurrentEncumbrance(), capacity);
  // Fatigue is stored both in the player's state and in the character record; writing only one
  // would let them drift apart.
  if (rpg != nullptr) rpg->FatigueStored = player.Fatigue;
  // AdvanceAttack reads this flag to keep a bow's attack from striking anyone as a swing.
  ActiveAttackIsRanged = bow;
  // Clears the previous strike's results, so they are not taken for this attack's before its
  // impact.
  ResetPlayerStrikeTelemetry();
  session_.Status = std::string(GameplayStatus::AttackPrefix) + ToUpper(EnumName(family));
  PlayCombatSound(bow ? "PLAYER_ARROW_RELEASE" : "PLAYER_WEAPON_SWING");
}

// The arrow gets its own copy of the attack, shared with the callback so that it lives until the
// impact. A new attack begun while the arrow flies changes `attack_` but not this shot.
void PlayerCombat::LooseArrow(const engine::Ray& eye, double recovery, const std::string& hand_instance) {
  if (VuldoFirstPersonViewmodelRuntime* view = viewmodel_.Get())
    view->PlayBowRelease(static_cast<float>(recovery));
  auto shot = std::make_shared<VuldoPlayerAttackRuntimeV01>(attack_.CreateProjectileSnapshot());
  // Held weakly so that an arrow in flight does not keep a discarded game record alive.
  const std::weak_ptr<VuldoStartingDungeonStateV01> record = session_.State;
  const std::weak_ptr<bool> alive = alive_;
  engine::Node* ignored = hooks_.PlayerCollisionRoot ? hooks_.PlayerCollisionRoot() : nullptr;
  // The effects handle is used unchecked: BowCanLoose must have passed earlier in the same
  // BeginAttack.
  vfx_.Get()->LaunchArrow(
      eye.Origin, eye.Direction, ignored,
      [this, alive, shot, record, hand_instance](const VuldoSpellVfxImpactV01& impact) {
        const std::shared_ptr<VuldoStartingDungeonStateV01> now = record.lock();
        // `alive` has to be tested before `session_`, which is reached through `this`. Comparing
        // the records drops an arrow loosed in a game that has since been replaced, even if the
        // old record still exists somewhere.
        if (alive.expired() || now == nullptr || now != session_.State || !now->Player.Alive) return;
        ResolvePlayerArrowImpact(*shot, hand_instance, impact);
      },
      [this, alive] {
        // Again the lifetime comes first. Otherwise the answer is true while the simulation is
        // frozen, no record is loaded or the player is dead.
        if (alive.expired()) return false;
        return session_.SimulationFrozen || !session_.HasState() || !session_.State->Player.Alive;
      });
}

// Starts only the animation. Who is struck is decided in AdvanceAttack, so a swing works without a
// view as well.
void PlayerCombat::SwingWeapon(VuldoAttackFamilyV02 family) {
  const VuldoPlayerStateV01& player = session_.RequireState().Player;
  if (VuldoFirstPersonViewmodelRuntime* view = viewmodel_.Get())
    view->PlayAttack(player.EquippedWeaponId, family);
}

// Filters the map's roster by life, distance, view and clear line, then sorts it. Without an eye
// ray, or with a reach below 1, the result is empty.
std::vector<VuldoActorRuntimeStatePtr> PlayerCombat::AcquireMeleeStrikeRecipients(
    std::int32_t maximum_range_stored) {
  std::vector<VuldoActorRuntimeStatePtr> recipients;
  if (!view_.EyeRay() || maximum_range_stored < 1) return recipients;
  // One dead handle is enough to ask for a rebuild; without the hook, the loop below simply skips
  // such handles.
  if (map_.Actors.empty() ||
      std::any_of(map_.Actors.begin(), map_.Actors.end(), [](const auto& h) { return !h; }))
    if (hooks_.RefreshActors) hooks_.RefreshActors();
  const VuldoPoint2 player = view_.PlayerPoint();
  struct Candidate {
    VuldoPopulationActorRuntime* Actor;
    std::int32_t Metric;
  };
  std::vector<Candidate> candidates;
  const ActorRoster roster = map_.Actors;
  for (const auto& handle : roster) {
    VuldoPopulationActorRuntime* actor = handle.Get();
    if (actor == nullptr || !ActiveAndEnabled(*actor) || actor->FoundationState() == nullptr ||
        !actor->FoundationState()->Alive())
      continue;
    const std::int32_t metric =
        VuldoOriginalAiMath::ApproximateDistance(player, actor->FoundationState()->Position);
    // The limit itself is within reach: with 170, a metric of 170 passes and 171 does not. Testing
    // it first spares distant actors the sight checks.
    if (metric > maximum_range_stored) continue;
    const engine::Vec3 point = MeleeSight::MeleeTargetPoint(*actor);
    if (!MeleeSight::IsInsideMeleeViewport(view_, point) ||
        !MeleeSight::HasClearMeleeLine(view_, actor->GetScene(), actor->GetNode(), point))
      continue;
    candidates.push_back({actor, metric});
  }
  // std::sort gives no fixed order to equal elements, so the id settles ties and the same scene
  // always yields the same order. Metrics 90 for "b", 90 for "a" and 40 for "c" come out as c, a,
  // b.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.Metric != b.Metric) return a.Metric < b.Metric;
    return a.Actor->StableInstanceId() < b.Actor->StableInstanceId();
  });
  for (const Candidate& candidate : candidates) recipients.push_back(candidate.Actor->FoundationState());
  return recipients;
}

// Works like the creature version but asks for no roster rebuild. The pointers are borrowed from
// the map, so use them at once and don't store them.
std::vector<VuldoCitizenRuntimeV01*> PlayerCombat::AcquireMeleeCitizenRecipients(
    std::int32_t maximum_range_stored) const {
  std::vector<VuldoCitizenRuntimeV01*> recipients;
  if (!view_.EyeRay() || maximum_range_stored < 1) return recipients;
  const VuldoPoint2 player = view_.PlayerPoint();
  std::vector<std::pair<VuldoCitizenRuntimeV01*, std::int32_t>> candidates;
  for (VuldoCitizenRuntimeV01* citizen : map_.StreetCitizens()) {
    if (!ActiveAndEnabled(*citizen) || !citizen->IsAlive()) continue;
    // Citizens are measured by their own authority's distance rule, on the coordinates in their
    // state, not by the creatures' rule.
    const std::int32_t metric = VuldoCitizenAuthorityV01::ApproximateDistance(
        player.X, player.Y, citizen->State->X, citizen->State->Y);
    if (metric > maximum_range_stored) continue;
    const engine::Vec3 point = citizen->TargetPoint();
    if (!MeleeSight::IsInsideMeleeViewport(view_, point) ||
        !MeleeSight::HasClearMeleeLine(view_, citizen->GetScene(), citizen->GetNode(), point))
      continue;
    candidates.emplace_back(citizen, metric);
  }
  std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second < b.second;
    return a.first->StableCitizenId() < b.first->StableCitizenId();
  });
  for (const auto& [citizen, metric] : candidates) recipients.push_back(citizen);
  return recipients;
}

// Only the first thing the sphere meets counts, so a wall in front hides the creature behind it.
// Life is not tested here; callers that need a living target must check. The pointer is borrowed
// from the actor.
VuldoActorRuntimeStateV01* PlayerCombat::AcquireTarget(float range) const {
  const std::optional<engine::RayHit> hit = view_.AimSphere(0.12f, range, false);
  if (!hit || hit->Collider == nullptr) return nullptr;
  const auto* actor = hit->Collider->GetNode().GetComponentInParent<VuldoPopulationActorRuntime>();
  return actor != nullptr ? actor->FoundationState().get() : nullptr;
}

// A dead citizen met first gives null; the search does not go on to someone behind.
VuldoCitizenRuntimeV01* PlayerCombat::AcquireCitizenTarget(float range) const {
  const std::optional<engine::RayHit> hit = view_.AimSphere(0.12f, range, false);
  if (!hit || hit->Collider == nullptr) return nullptr;
  auto* citizen = hit->Collider->GetNode().GetComponentInParent<VuldoCitizenRuntimeV01>();
  return citizen != nullptr && citizen->IsAlive() ? citizen : nullptr;
}

bool PlayerCombat::ActorHasWeaponOrArmor(const VuldoPopulationActorRuntime& actor) {
  const auto& items = actor.Simulation.SourceGeneratedEquipment;
  return std::any_of(items.begin(), items.end(), [](const VuldoGeneratedHumanoidItemV01& item) {
    return item.ItemFamily == "WEAPON" || item.ItemFamily == "ARMOR" || item.ItemFamily == "SHIELD";
  });
}

// An id that is not in the roster gives false.
bool PlayerCombat::ActorHasWeaponOrArmor(std::string_view stable_instance_id) const {
  for (const auto& handle : map_.Actors)
    if (const VuldoPopulationActorRuntime* actor = handle.Get();
        actor != nullptr && actor->StableInstanceId() == stable_instance_id && ActorHasWeaponOrArmor(*actor))
      return true;
  return false;
}

// Does nothing outside the Attacking and Recovery states. Recipients are gathered anew each tick,
// because the runtime decides inside TickMany when the blow lands and needs those in reach at that
// moment.
void PlayerCombat::AdvanceAttack(double delta_seconds) {
  if (attack_.State != VuldoWeaponState::Attacking && attack_.State != VuldoWeaponState::Recovery) return;
  VuldoStartingDungeonStateV01& state = session_.RequireState();
  VuldoPlayerStateV01& player = state.Player;
  // Must be read before TickMany; the change from false to true is what marks the single tick of
  // the impact.
  const bool committed_before = attack_.ImpactCommitted;
  std::vector<VuldoCitizenRuntimeV01*> citizens;
  std::vector<VuldoActorRuntimeStatePtr> creatures;
  // For a bow both lists stay empty: the runtime still advances its timing, but the arrow alone
  // does the striking.
  if (!ActiveAttackIsRanged) {
    citizens = AcquireMeleeCitizenRecipients(attack_.MaximumRangeStored);
    creatures = AcquireMeleeStrikeRecipients(attack_.MaximumRangeStored);
  }
  VuldoOpenCollision open;
  VuldoRuntimeRng rng = session_.DrawCopy();
  const std::vector<VuldoPlayerAttackImpactV01> impacts =
      attack_.TickMany(player, creatures, delta_seconds, open, rng);
  // Committed before any consequence runs, so later draws from the session continue after the ones
  // used here.
  session_.Commit(rng);

  if (!committed_before && !ActiveAttackIsRanged && attack_.ImpactCommitted) {
    // Doors and chests are tried only when no one at all was reached. The chest gets its turn if
    // the door hook is unset or returns false.
    if (citizens.empty() && creatures.empty()) {
      const bool door = hooks_.BashSourceLockedDoorAtImpact && hooks_.BashSourceLockedDoorAtImpact();
      if (!door && hooks_.BashClosedSourceChestAtImpact) hooks_.BashClosedSourceChestAtImpact();
    }
    if (!citizens.empty() && hooks_.ApplyLethalCitizenHits) hooks_.ApplyLethalCitizenHits(citizens);
    LastPlayerStrikeRecipientIds.clear();
    for (const auto& impact : impacts)
      LastPlayerStrikeRecipientIds.push_back(impact.Target->StableInstanceId);
    for (const auto* citizen : citizens) LastPlayerStrikeRecipientIds.push_back(citizen->StableCitizenId());
    // Citizens need no hit roll, so each one reached counts as a hit. Two creatures, one of them
    // missed, and one citizen give 3 recipients and 2 hits.
    LastPlayerStrikeRecipientCount = static_cast<std::int32_t>(impacts.size() + citizens.size());
    LastPlayerStrikeHitCount = static_cast<std::int32_t>(citizens.size());
    LastPlayerCriticalStrikeCount = 0;
    for (const auto& impact : impacts) {
      if (impact.HitRollPassed && !impact.PhysicalMaterialBlocked) ++LastPlayerStrikeHitCount;
      if (impact.CriticalStrike) ++LastPlayerCriticalStrikeCount;
    }
    // Recorded once for the swing, however many it hit; a struck citizen is enough.
    if (LastPlayerStrikeHitCount > 0 && session_.Rpg != nullptr)
      VuldoVisibilityRuntimeV01::RecordSuccessfulPhysicalHit(*session_.Rpg);
    LastPlayerImpactWasRanged = false;
    PresentCombatBlood(impacts);
    if (hooks_.ApplyThrumvaldSecondaryConsequences) hooks_.ApplyThrumvaldSecondaryConsequences(impacts);
  }

  const auto hits = [](const VuldoPlayerAttackImpactV01& impact) {
    return impact.HitRollPassed && !impact.PhysicalMaterialBlocked;
  };
  // Summed in 64 bits, so several large damages cannot overflow before the wear is capped.
  std::int64_t total = 0;
  for (const auto& impact : impacts) total += impact.Damage;
  // A hit that deals no damage still counts here. On ticks without an impact the list is empty, so
  // neither branch runs and no blow is reported twice.
  if (total >= 1 || std::any_of(impacts.begin(), impacts.end(), hits)) {
    // The metallic sound needs both an equipped weapon and a damaged creature that was generated
    // with a weapon, armour or shield.
    LastPlayerImpactUsesWeaponOrArmorSound =
        !IsBlank(player.EquippedWeaponId) &&
        std::any_of(impacts.begin(), impacts.end(), [this](const VuldoPlayerAttackImpactV01& impact) {
          return impact.Damage >= 1 && ActorHasWeaponOrArmor(impact.Target->StableInstanceId);
        });
    // A negative WeaponWearDamage means that the damage itself is the wear. Impacts of damage 5
    // with wear -1, damage 7 with wear 3, and one already committed add up to 5 + 3 + 0 = 8.
    std::int64_t wear = 0;
    for (const auto& impact : impacts)
      if (!impact.WeaponWearCommitted)
        wear += impact.WeaponWearDamage >= 0 ? impact.WeaponWearDamage : impact.Damage;
    wear_.CommitEquippedWeaponConditionLoss(
        static_cast<std::int32_t>(std::min<std::int64_t>(wear, INT32_MAX)));
    PlayCombatSound(LastPlayerImpactUsesWeaponOrArmorSound ? "WEAPON_OR_ARMOR_IMPACT" : "ENEMY_HIT");
    if (LastPlayerCriticalStrikeCount >= 1)
      ReportBlow(std::string(VuldoOriginalCriticalStrikeRuntimeV01::Message));
    else if (impacts.size() == 1)
      ReportBlow(fmt::format(fmt::runtime(GameplayStatus::PlayerImpactOne), total,
                             impacts[0].Target->StableInstanceId));
    else
      ReportBlow(fmt::format(fmt::runtime(GameplayStatus::PlayerImpactMany), LastPlayerStrikeHitCount,
                             impacts.size(), total));
  } else if (!impacts.empty() && citizens.empty()) {
    // Skipped when a citizen was reached, so a swing that struck one is not reported as a miss.
    ReportBlow(UnharmedStatus(impacts));
  }

  // Several impacts may name the same creature. They are merged per target, so that health,
  // capture and experience are each handled once for it.
  std::vector<VuldoActorRuntimeStateV01*> seen;
  for (const auto& impact : impacts) {
    VuldoActorRuntimeStateV01* target = impact.Target.get();
    if (std::find(seen.begin(), seen.end(), target) != seen.end()) continue;
    seen.push_back(target);
    bool hit = false, damaged = false, defeated = false;
    for (const auto& other : impacts) {
      if (other.Target.get() != target) continue;
      hit = hit || hits(other);
      damaged = damaged || other.Damage > 0;
      defeated = defeated || other.TargetDefeated;
    }
    // Health is brought into step before the capture and defeat handling, which may depend on it.
    if (hit) defeats_.SynchronizePhysicalRecipientHealth(*target);
    // A captured quest target is finished with here: it gives no defeat experience, even if the
    // blow felled it.
    if (damaged && hooks_.TryCaptureQuestActorAfterDamage && hooks_.TryCaptureQuestActorAfterDamage(*target))
      continue;
    if (defeated) defeats_.AwardDefeatExperience(*target);
  }
}

// Finds the struck actor by its stable id and stops at the first match; an impact whose actor has
// left the roster shows no blood.
void PlayerCombat::PresentCombatBlood(const std::vector<VuldoPlayerAttackImpactV01>& impacts) const {
  VuldoSpellVfxRuntime* vfx = vfx_.Get();
  if (session_.SimulationFrozen || vfx == nullptr) return;
  for (const auto& impact : impacts) {
    if (impact.Damage <= 0) continue;
    for (const auto& handle : map_.Actors) {
      const VuldoPopulationActorRuntime* actor = handle.Get();
      if (actor == nullptr || actor->StableInstanceId() != impact.Target->StableInstanceId) continue;
      vfx->PlayCombatBlood(MeleeSight::MeleeTargetPoint(*actor));
      break;
    }
  }
}

// Settles one arrow with the attack stored in `shot`, not with `attack_`. A collider with no
// living, active creature above it falls through to the citizen test, and anything else is left
// unharmed.
void PlayerCombat::ResolvePlayerArrowImpact(VuldoPlayerAttackRuntimeV01& shot,
                                            std::string_view weapon_instance_id,
                                            const VuldoSpellVfxImpactV01& impact) {
  engine::Collider* collider = impact.Collider;
  if (collider == nullptr) return;
  VuldoPopulationActorRuntime* actor =
      collider->GetNode().GetComponentInParent<VuldoPopulationActorRuntime>();
  if (actor != nullptr && ActiveAndEnabled(*actor) && actor->FoundationState() != nullptr &&
      actor->FoundationState()->Alive()) {
    VuldoStartingDungeonStateV01& state = session_.RequireState();
    const VuldoActorRuntimeStatePtr target = actor->FoundationState();
    VuldoRuntimeRng rng = session_.DrawCopy();
    const std::vector<VuldoPlayerAttackImpactV01> impacts =
        shot.ResolveProjectileCollision(state.Player, target, rng);
    session_.Commit(rng);
    // Without a result the telemetry and status stay as they were.
    if (impacts.empty()) return;
    const VuldoPlayerAttackImpactV01& first = impacts.front();
    const bool hits = first.HitRollPassed && !first.PhysicalMaterialBlocked;
    LastPlayerStrikeRecipientIds = {first.Target->StableInstanceId};
    LastPlayerStrikeRecipientCount = 1;
    LastPlayerCriticalStrikeCount = first.CriticalStrike ? 1 : 0;
    LastPlayerStrikeHitCount = hits ? 1 : 0;
    LastPlayerImpactWasRanged = hits;
    if (hits) defeats_.SynchronizePhysicalRecipientHealth(*first.Target);
    if (hits && session_.Rpg != nullptr)
      VuldoVisibilityRuntimeV01::RecordSuccessfulPhysicalHit(*session_.Rpg);
    PresentCombatBlood(impacts);
    if (hits) {
      // The wear goes to the bow that loosed the arrow, by its instance id, whatever the player
      // holds now. As with a swing, a negative wear value means that the damage is used.
      if (!first.WeaponWearCommitted)
        wear_.CommitWeaponConditionLoss(weapon_instance_id,
                                        first.WeaponWearDamage >= 0 ? first.WeaponWearDamage : first.Damage);
      PlayCombatSound("ARROW_IMPACT");
      ReportBlow(first.CriticalStrike ? std::string(VuldoOriginalCriticalStrikeRuntimeV01::Message)
                                      : fmt::format(fmt::runtime(GameplayStatus::PlayerArrowImpact),
                                                    first.Damage, first.Target->StableInstanceId));
    } else {
      ReportBlow(UnharmedStatus(impacts));
    }
    // The capture hook is asked only after real damage, and a capture replaces the experience
    // award below.
    const bool captured = first.Damage >= 1 && hooks_.TryCaptureQuestActorAfterDamage &&
                          hooks_.TryCaptureQuestActorAfterDamage(*first.Target);
    if (!captured && first.TargetDefeated) defeats_.AwardDefeatExperience(*first.Target);
    return;
  }
  VuldoCitizenRuntimeV01* citizen = collider->GetNode().GetComponentInParent<VuldoCitizenRuntimeV01>();
  if (citizen != nullptr && citizen->IsAlive() && hooks_.ApplyLethalCitizenHits)
    hooks_.ApplyLethalCitizenHits({citizen});
}

// The status is copied into the session before it is moved into LastBlowStatus; in the other order
// the session would receive a moved-from string. The count rises even when the text repeats, so
// two equal blows in a row can still be told apart.
void PlayerCombat::ReportBlow(std::string status) {
  session_.Status = status;
  LastBlowStatus = std::move(status);
  ++BlowCount;
}

// BlowCount and LastBlowStatus are left alone: whoever watches the count relies on it only ever
// rising.
void PlayerCombat::ResetPlayerStrikeTelemetry() {
  LastPlayerStrikeRecipientIds.clear();
  LastPlayerStrikeRecipientCount = 0;
  LastPlayerStrikeHitCount = 0;
  LastPlayerCriticalStrikeCount = 0;
  LastPlayerImpactWasRanged = false;
  LastPlayerImpactUsesWeaponOrArmorSound = false;
}

}  // namespace vuldo
