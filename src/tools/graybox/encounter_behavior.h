// The encounter loop of a graybox enemy and the health of its combat entity, free of the engine: awareness,
// pursuit and leash, line of sight and search, approach, spacing and a strike band, a timed melee attack with
// windup and cooldown, hit reaction, return to the guard point, and for casters a mana-budgeted choice among
// three proof spells. Position, moves, rays and cues come through `VuldoGrayboxEncounterWorld`; the player
// through `VuldoGrayboxEncounterTarget`.
//
// Two mends against the letter of the loop's design: the wall ray ignores the player's own body (else an
// enemy stops outside its strike band and never strikes a standing player), and a distance within 0.001 of an
// approach goal has arrived (else a rest too small to move remains and the enemy approaches for ever).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/json/fields.h"
#include "tools/graybox/spell_effects.h"

namespace vuldo {

// Y is height: moves change X and Z and leave Y alone, and the rays add their own offset to it.
struct VuldoGrayboxPoint {
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;

  // Compares the floats exactly, so use a distance, not this, to ask whether the enemy has arrived
  // somewhere.
  bool operator==(const VuldoGrayboxPoint&) const = default;
};
// The list names the fields by hand, so a field added to the struct stays out of it until it is
// added here too.
VULDO_FIELDS(VuldoGrayboxPoint, X, Y, Z)

struct VuldoGrayboxCombatEntityData {
  std::string Id;
  std::string Source;
  std::string Kind;
  // TakeDamage divides by this for the health fraction and gives 0 when it is 0 or less. Health is
  // not clamped to it, so the fraction passes 1 if Health is set higher.
  float MaxHealth = 30.0f;
  float Health = 30.0f;
  float ContactDamagePerSecond = 6.0f;
  // Once true, TakeDamage ignores further hits and the next tick marks the behaviour defeated as
  // well, even if the flag was set from elsewhere.
  bool IsDefeated = false;
  std::int32_t HitCount = 0;
  // The amount before the ward; LastDamageTaken is the amount after it. Neither is cut to the
  // health left: a hit of 12 on 5 health records 12 taken and a health of 0.
  float LastIncomingDamage = 0.0f;
  float LastDamageTaken = 0.0f;
  float LastDamagePreventedByWard = 0.0f;
  bool LastDamageReducedByWard = false;
  float LastHealthBeforeHit = 0.0f;
  float LastHealthAfterHit = 0.0f;
  float LastHealthFraction = 1.0f;
  std::string LastCombatFeedbackKind;
};
VULDO_FIELDS(VuldoGrayboxCombatEntityData, Id, Source, Kind, MaxHealth, Health, ContactDamagePerSecond,
             IsDefeated, HitCount, LastIncomingDamage, LastDamageTaken, LastDamagePreventedByWard,
             LastDamageReducedByWard, LastHealthBeforeHit, LastHealthAfterHit, LastHealthFraction,
             LastCombatFeedbackKind)

// The named constants of the enemy behaviour: its archetypes and the defaults of its tuning.
namespace VuldoGrayboxEnemyBehaviorConstants {
inline constexpr std::string_view AggressiveMeleeArchetype = "AggressiveMelee";
inline constexpr std::string_view CautiousMeleeArchetype = "CautiousMelee";
inline constexpr std::string_view CasterArchetype = "Caster";
// The fallback NormalizeBehaviorArchetype picks for an unknown name is this same archetype; keep
// the two in step.
inline constexpr std::string_view DefaultBehaviorArchetype = AggressiveMeleeArchetype;
// The three grow outward: a player is noticed within 8, kept up to 14, and given up outside
// awareness once the enemy is more than 18 from its guard point.
inline constexpr float DefaultAwarenessRadius = 8, DefaultPursuitRadius = 14, DefaultLeashRadius = 18;
inline constexpr float DefaultEngageDistance = 1.35f, DefaultApproachSpeed = 2.1f;
// With these defaults the strike band is max(0.65, min(1.35, 1.05)), which is 1.05.
inline constexpr float DefaultMinimumSpacingDistance = 0.65f, DefaultSpacingSpeed = 1.55f,
                       DefaultPreferredStrikeDistance = 1.05f;
// A rate per second, needed only when the fixed attack damage is 0 or less.
inline constexpr float DefaultEngagePressureDamagePerSecond = 4;
// Windup and cooldown add up to 1.3 seconds, so the defaults allow at most about one strike of 8
// in that time; whole ticks make it a little longer.
inline constexpr float DefaultAttackWindupSeconds = 0.45f, DefaultAttackCooldownSeconds = 0.85f,
                       DefaultEngageAttackDamage = 8, DefaultHitReactSeconds = 0.35f;
inline constexpr float DefaultCasterSpellWindupSeconds = 0.7f, DefaultCasterSpellCooldownSeconds = 1.35f;
inline constexpr float DefaultCasterUtilitySpellCooldownSeconds = 6,
                       DefaultCasterDefensiveWardCooldownSeconds = 8;
// By the costs below, 32 equals eight damage spells, or four wards, or five utility spells with 2
// left over.
inline constexpr float DefaultCasterMaxMana = 32;
inline constexpr float DefaultCasterDamageSpellManaCost = 4, DefaultCasterWardSpellManaCost = 8,
                       DefaultCasterUtilitySpellManaCost = 6;
inline constexpr float DefaultCasterSpellDamage = 7;
}  // namespace VuldoGrayboxEnemyBehaviorConstants

// One flat record holds settings, running state and the report of the last tick. Fields ending in
// `Seconds` are settings, those ending in `Remaining` are timers where 0 means not running, those
// starting with `Last` are mostly reports, and the counts are not reset by ClearTickReport. Since
// the timers live here and not in VuldoGrayboxEncounter, a new encounter over the same record goes
// on where the old one stopped.
struct VuldoGrayboxEnemyBehaviorData {
  std::string Id, Source, Kind;
  // A fresh record names aggressive melee but carries the general defaults, such as approach speed
  // 2.1 and damage 8. The archetype's own 2.35 and 9.5 arrive with ApplyBehaviorArchetype.
  std::string BehaviorArchetype{VuldoGrayboxEnemyBehaviorConstants::DefaultBehaviorArchetype};
  std::string LastAppliedBehaviorArchetype, ArchetypeTuningSummary;
  std::int32_t ArchetypeTuningApplyCount = 0;
  // Makes Engage try the caster branches first. ApplyBehaviorArchetype sets it from the archetype,
  // so a change by hand lasts until the next call.
  bool PrefersMagicRange = false;
  // PreferredMagicRange is 3 for a caster and 0 for melee. CasterMana starts full for each record,
  // and applying a melee archetype empties it.
  float PreferredMagicRange = 0,
        CasterSpellWindupSeconds = VuldoGrayboxEnemyBehaviorConstants::DefaultCasterSpellWindupSeconds,
        CasterSpellCooldownSeconds = VuldoGrayboxEnemyBehaviorConstants::DefaultCasterSpellCooldownSeconds,
        CasterSpellDamage = VuldoGrayboxEnemyBehaviorConstants::DefaultCasterSpellDamage,
        CasterSpellWindupRemaining = 0, CasterSpellCooldownRemaining = 0,
        CasterUtilitySpellCooldownSeconds =
            VuldoGrayboxEnemyBehaviorConstants::DefaultCasterUtilitySpellCooldownSeconds,
        CasterUtilitySpellCooldownRemaining = 0,
        CasterDefensiveWardCooldownSeconds =
            VuldoGrayboxEnemyBehaviorConstants::DefaultCasterDefensiveWardCooldownSeconds,
        CasterDefensiveWardCooldownRemaining = 0,
        CasterMaxMana = VuldoGrayboxEnemyBehaviorConstants::DefaultCasterMaxMana,
        CasterMana = VuldoGrayboxEnemyBehaviorConstants::DefaultCasterMaxMana,
        CasterDamageSpellManaCost = VuldoGrayboxEnemyBehaviorConstants::DefaultCasterDamageSpellManaCost,
        CasterWardSpellManaCost = VuldoGrayboxEnemyBehaviorConstants::DefaultCasterWardSpellManaCost,
        CasterUtilitySpellManaCost = VuldoGrayboxEnemyBehaviorConstants::DefaultCasterUtilitySpellManaCost;
  // A tick begins with before and after both set to the present mana, so equal values mean that no
  // mana was spent.
  float LastCasterSpellManaCost = 0, LastCasterManaBefore = 0, LastCasterManaAfter = 0;
  std::int32_t CasterInsufficientManaCount = 0, CasterSpellTickCount = 0, CasterSpellWindupTickCount = 0,
               CasterSpellLandedTickCount = 0, CasterSpellCooldownTickCount = 0,
               CasterRepositionTickCount = 0, AwarenessTickCount = 0, LineOfSightCheckCount = 0,
               BlockedLineOfSightTickCount = 0, SearchTickCount = 0;
  float LastCasterSpellDamage = 0;
  bool LastCasterSpellApplied = false;
  std::string LastCasterSpellName, LastCasterSpellEffectKind, LastCasterSpellTargetKind,
      LastCasterSpellComponentSummary;
  float LastCasterSpellMagnitude = 0;
  bool CasterSpellUsesSharedDefinition = false;
  std::string LastCasterSpellChoiceReason;
  std::int32_t CasterSpellChoiceCount = 0, CasterDamagePressureChoiceCount = 0, CasterWardChoiceCount = 0,
               CasterUtilityChoiceCount = 0, CasterFallbackDamageChoiceCount = 0;
  std::string LastCasterChoiceCadenceSummary;
  // The fraction counts only while time remains; CountDownCasterTimers sets it to 0 when the time
  // runs out.
  float CasterDefensiveWardRemaining = 0, CasterDefensiveWardDamageReductionFraction = 0;
  std::int32_t CasterDefensiveWardAbsorbCount = 0;
  // TakeDamage copies the prevented amount into the entity's record straight after the reduction,
  // so it has to belong to the current hit, with 0 when nothing was held back.
  float LastCasterWardIncomingDamage = 0, LastCasterWardDamagePrevented = 0, LastCasterWardDamageApplied = 0,
        LastCasterWardCooldownBefore = 0, LastCasterWardCooldownAfter = 0;
  std::int32_t CasterUtilitySpellApplyCount = 0;
  float LastCasterUtilityMoveSpeedMultiplier = 0, LastCasterUtilityDuration = 0,
        LastCasterUtilityCooldownBefore = 0, LastCasterUtilityCooldownAfter = 0,
        LastCasterSpellWindupBefore = 0, LastCasterSpellWindupAfter = 0, LastCasterSpellCooldownBefore = 0,
        LastCasterSpellCooldownAfter = 0;
  // A label for display and reports: TickManualEncounter and Engage decide by flags, timers and
  // distances, so writing a name here does not change what the enemy does next.
  std::string BehaviorState = "Idle";
  std::int32_t BehaviorTickCount = 0, ApproachTickCount = 0, SpacingTickCount = 0,
               PreferredStrikeBandTickCount = 0, AttackWindupTickCount = 0, EngagePressureTickCount = 0,
               AttackCooldownTickCount = 0, TacticalRecoveryTickCount = 0, HitReactTickCount = 0,
               RaycastHitTickCount = 0, ContactDamageTickCount = 0, WallBlockTickCount = 0,
               LostTargetHoldTickCount = 0, PursuitTickCount = 0, LeashReturnTickCount = 0;
  // RequiresLineOfSight is off by default, and then no sight ray is cast and walls do not hide the
  // player. IsAggroed, TargetPlayerSeen or HasLastKnownTargetPosition is enough to allow pursuit
  // outside awareness. IsEncounterDefeated stops each later tick at its first test.
  bool SpawnEncounterConfigured = false, TargetPlayerSeen = false, LastTargetWithinAwareness = false,
       RequiresLineOfSight = false, HasLineOfSightToTarget = true, LastLineOfSightBlocked = false,
       HasLastKnownTargetPosition = false, HasGuardPosition = false, IsEncounterDefeated = false,
       IsAggroed = false, EnableApproachPressure = true;
  // An archetype replaces awareness, engage, approach, spacing, strike, windup, cooldown and
  // attack damage. PursuitRadius, LeashRadius, the pressure rate and HitReactSeconds keep what is
  // set here.
  float AwarenessRadius = VuldoGrayboxEnemyBehaviorConstants::DefaultAwarenessRadius,
        PursuitRadius = VuldoGrayboxEnemyBehaviorConstants::DefaultPursuitRadius,
        LeashRadius = VuldoGrayboxEnemyBehaviorConstants::DefaultLeashRadius,
        EngageDistance = VuldoGrayboxEnemyBehaviorConstants::DefaultEngageDistance,
        ApproachSpeed = VuldoGrayboxEnemyBehaviorConstants::DefaultApproachSpeed,
        MinimumSpacingDistance = VuldoGrayboxEnemyBehaviorConstants::DefaultMinimumSpacingDistance,
        SpacingSpeed = VuldoGrayboxEnemyBehaviorConstants::DefaultSpacingSpeed,
        PreferredStrikeDistance = VuldoGrayboxEnemyBehaviorConstants::DefaultPreferredStrikeDistance,
        EngagePressureDamagePerSecond =
            VuldoGrayboxEnemyBehaviorConstants::DefaultEngagePressureDamagePerSecond,
        AttackWindupSeconds = VuldoGrayboxEnemyBehaviorConstants::DefaultAttackWindupSeconds,
        AttackCooldownSeconds = VuldoGrayboxEnemyBehaviorConstants::DefaultAttackCooldownSeconds,
        EngageAttackDamage = VuldoGrayboxEnemyBehaviorConstants::DefaultEngageAttackDamage,
        HitReactSeconds = VuldoGrayboxEnemyBehaviorConstants::DefaultHitReactSeconds;
  // A hit reaction pauses the first two, since its tick ends before Engage. Leaving awareness
  // clears the windup but keeps the cooldown, so stepping out and back does not let the enemy
  // strike sooner.
  float AttackWindupRemaining = 0, AttackCooldownRemaining = 0, HitReactRemaining = 0;
  // Copied from the player by CaptureTarget, so it goes stale while the player is lost or hidden.
  float LastTargetHealth = 0;
  std::int32_t LastTargetDefeatedEntityCount = 0;
  std::string LastTargetCombatEntityId;
  // The target distance is taken at the start of the tick and again after an approach, spacing or
  // similar move, so it ends as the distance after the move. The guard distance stays as it was at
  // the start.
  float LastDistanceToTarget = 0, LastGuardDistance = 0;
  // A moved distance is the full step or 0, as a blocked step is not shortened. It measures the
  // enemy's path, so start minus end need not match it when the retreat runs along the player's
  // facing.
  float LastApproachStartDistance = 0, LastApproachEndDistance = 0, LastApproachMovedDistance = 0,
        LastSpacingStartDistance = 0, LastSpacingEndDistance = 0, LastSpacingMovedDistance = 0,
        LastPreferredStrikeBandStartDistance = 0, LastPreferredStrikeBandEndDistance = 0,
        LastPreferredStrikeBandMovedDistance = 0, LastTacticalRecoveryStartDistance = 0,
        LastTacticalRecoveryEndDistance = 0, LastTacticalRecoveryMovedDistance = 0,
        LastCasterRepositionStartDistance = 0, LastCasterRepositionEndDistance = 0,
        LastCasterRepositionMovedDistance = 0;
  // LastKnownTargetPosition means something only while HasLastKnownTargetPosition is set, and
  // GuardPosition only with HasGuardPosition; until then both are the origin.
  VuldoGrayboxPoint LastKnownTargetPosition, GuardPosition;
  // Within 0.25 the enemy snaps onto its guard point. A delay of 0, the default, skips the hold
  // phase, and the loss counts as a leash return at once.
  float GuardReturnStopDistance = 0.25f, GuardReturnSpeedMultiplier = 0.55f, LostTargetReturnDelaySeconds = 0,
        LostTargetReturnDelayRemaining = 0;
  float LastSearchStartDistance = 0, LastSearchEndDistance = 0, LastSearchMovedDistance = 0;
  std::int32_t ReturnToGuardTickCount = 0;
  // The blocked distance is the step last refused by a wall. It is not cleared each tick, so
  // WallBlockTickCount tells whether a new block has happened.
  float LastGuardReturnStartDistance = 0, LastGuardReturnEndDistance = 0, LastGuardReturnMovedDistance = 0,
        LastWallBlockedMoveDistance = 0;
  // The amount handed to the player's ApplyDamage, not the health the player lost.
  float LastEngagePressureDamage = 0;
  // LastAttackLanded says that the strike was delivered; LastEngagePressureApplied says whether
  // the player accepted it, and contact damage raises it too.
  bool LastEngagePressureApplied = false, LastAttackWindupStarted = false, LastAttackLanded = false,
       LastAttackBlockedByCooldown = false, LastHitReactBlockedAttack = false;
  // On the tick that starts a windup, or at the hit that starts a reaction, before and after are
  // equal because nothing has been counted yet. A landed strike shows a cooldown of 0 before and
  // the full value after.
  float LastAttackWindupBefore = 0, LastAttackWindupAfter = 0, LastAttackCooldownBefore = 0,
        LastAttackCooldownAfter = 0, LastHitReactBefore = 0, LastHitReactAfter = 0;
};
VULDO_FIELDS(
    VuldoGrayboxEnemyBehaviorData, Id, Source, Kind, BehaviorArchetype, LastAppliedBehaviorArchetype,
    ArchetypeTuningSummary, ArchetypeTuningApplyCount, PrefersMagicRange, PreferredMagicRange,
    CasterSpellWindupSeconds, CasterSpellCooldownSeconds, CasterSpellDamage, CasterSpellWindupRemaining,
    CasterSpellCooldownRemaining, CasterUtilitySpellCooldownSeconds, CasterUtilitySpellCooldownRemaining,
    CasterDefensiveWardCooldownSeconds, CasterDefensiveWardCooldownRemaining, CasterMaxMana, CasterMana,
    CasterDamageSpellManaCost, CasterWardSpellManaCost, CasterUtilitySpellManaCost, LastCasterSpellManaCost,
    LastCasterManaBefore, LastCasterManaAfter, CasterInsufficientManaCount, CasterSpellTickCount,
    CasterSpellWindupTickCount, CasterSpellLandedTickCount, CasterSpellCooldownTickCount,
    CasterRepositionTickCount, AwarenessTickCount, LineOfSightCheckCount, BlockedLineOfSightTickCount,
    SearchTickCount, LastCasterSpellDamage, LastCasterSpellApplied, LastCasterSpellName,
    LastCasterSpellEffectKind, LastCasterSpellTargetKind, LastCasterSpellComponentSummary,
    LastCasterSpellMagnitude, CasterSpellUsesSharedDefinition, LastCasterSpellChoiceReason,
    CasterSpellChoiceCount, CasterDamagePressureChoiceCount, CasterWardChoiceCount, CasterUtilityChoiceCount,
    CasterFallbackDamageChoiceCount, LastCasterChoiceCadenceSummary, CasterDefensiveWardRemaining,
    CasterDefensiveWardDamageReductionFraction, CasterDefensiveWardAbsorbCount, LastCasterWardIncomingDamage,
    LastCasterWardDamagePrevented, LastCasterWardDamageApplied, LastCasterWardCooldownBefore,
    LastCasterWardCooldownAfter, CasterUtilitySpellApplyCount, LastCasterUtilityMoveSpeedMultiplier,
    LastCasterUtilityDuration, LastCasterUtilityCooldownBefore, LastCasterUtilityCooldownAfter,
    LastCasterSpellWindupBefore, LastCasterSpellWindupAfter, LastCasterSpellCooldownBefore,
    LastCasterSpellCooldownAfter, BehaviorState, BehaviorTickCount, ApproachTickCount, SpacingTickCount,
    PreferredStrikeBandTickCount, AttackWindupTickCount, EngagePressureTickCount, AttackCooldownTickCount,
    TacticalRecoveryTickCount, HitReactTickCount, RaycastHitTickCount, ContactDamageTickCount,
    WallBlockTickCount, LostTargetHoldTickCount, PursuitTickCount, LeashReturnTickCount,
    SpawnEncounterConfigured, TargetPlayerSeen, LastTargetWithinAwareness, RequiresLineOfSight,
    HasLineOfSightToTarget, LastLineOfSightBlocked, HasLastKnownTargetPosition, HasGuardPosition,
    IsEncounterDefeated, IsAggroed, EnableApproachPressure, AwarenessRadius, PursuitRadius, LeashRadius,
    EngageDistance, ApproachSpeed, MinimumSpacingDistance, SpacingSpeed, PreferredStrikeDistance,
    EngagePressureDamagePerSecond, AttackWindupSeconds, AttackCooldownSeconds, EngageAttackDamage,
    HitReactSeconds, AttackWindupRemaining, AttackCooldownRemaining, HitReactRemaining, LastTargetHealth,
    LastTargetDefeatedEntityCount, LastTargetCombatEntityId, LastDistanceToTarget, LastGuardDistance,
    LastApproachStartDistance, LastApproachEndDistance, LastApproachMovedDistance, LastSpacingStartDistance,
    LastSpacingEndDistance, LastSpacingMovedDistance, LastPreferredStrikeBandStartDistance,
    LastPreferredStrikeBandEndDistance, LastPreferredStrikeBandMovedDistance,
    LastTacticalRecoveryStartDistance, LastTacticalRecoveryEndDistance, LastTacticalRecoveryMovedDistance,
    LastCasterRepositionStartDistance, LastCasterRepositionEndDistance, LastCasterRepositionMovedDistance,
    LastKnownTargetPosition, GuardPosition, GuardReturnStopDistance, GuardReturnSpeedMultiplier,
    LostTargetReturnDelaySeconds, LostTargetReturnDelayRemaining, LastSearchStartDistance,
    LastSearchEndDistance, LastSearchMovedDistance, ReturnToGuardTickCount, LastGuardReturnStartDistance,
    LastGuardReturnEndDistance, LastGuardReturnMovedDistance, LastWallBlockedMoveDistance,
    LastEngagePressureDamage, LastEngagePressureApplied, LastAttackWindupStarted, LastAttackLanded,
    LastAttackBlockedByCooldown, LastHitReactBlockedAttack, LastAttackWindupBefore, LastAttackWindupAfter,
    LastAttackCooldownBefore, LastAttackCooldownAfter, LastHitReactBefore, LastHitReactAfter)

// The player as an enemy sees it.
class VuldoGrayboxEncounterTarget {
 public:
  virtual ~VuldoGrayboxEncounterTarget() = default;
  // Read again after each approach or spacing step to measure the new distance, so it must give
  // the current place.
  virtual VuldoGrayboxPoint Position() const = 0;
  // Needed when the enemy stands within 0.001 of the player, where it fixes the way to back off.
  // Its X and Z need not have unit length, but if both are 0 the enemy stays where it is.
  virtual VuldoGrayboxPoint Forward() const = 0;
  virtual float Health() const = 0;
  virtual float MaxHealth() const = 0;
  // While this is true a tick returns false before it changes anything, so timers stop as well.
  virtual bool IsPlayerDefeated() const = 0;
  virtual std::int32_t DefeatedEntityCount() const = 0;
  virtual std::string LastCombatEntityId() const = 0;
  // Returns whether the damage took effect, which becomes the result of the tick that lands the
  // strike. The cooldown starts either way, so a refused strike is not repeated at once.
  virtual bool ApplyDamage(float damage, std::string_view feedback_kind) = 0;
  virtual bool ApplyHostileSpellEffect(const VuldoGrayboxSpellEffectDefinition& spell,
                                       std::string_view feedback_kind) = 0;
  virtual bool HasActiveMoveSpeedModifier() const = 0;
};

// The enemy's place in the world.
class VuldoGrayboxEncounterWorld {
 public:
  virtual ~VuldoGrayboxEncounterWorld() = default;
  virtual VuldoGrayboxPoint Position() const = 0;
  // Places the enemy without a collision test of its own being expected: TryMoveHorizontal casts
  // its ray beforehand, and the snap onto the guard point goes without one.
  virtual void SetPosition(VuldoGrayboxPoint position) = 0;
  // A horizontal ray from `origin` along the unit direction (x, z): whether any collider, triggers included,
  // lies within `length`.
  virtual bool SightBlocked(VuldoGrayboxPoint origin, float dx, float dz, float length) = 0;
  // The same against enabled solid colliders other than the player's body, which the ray would meet before an
  // enemy reached its strike band; as for every ray, a collider that holds the origin (a ceiling block that a
  // tall enemy's ray starts in) is not seen.
  virtual bool MoveBlocked(VuldoGrayboxPoint origin, float dx, float dz, float length) = 0;
  // Shows the in-scene cue of `kind` ("EnemyHit", "EnemyAttackWindup" ...), when the enemy has cues.
  virtual void Cue(std::string_view kind) = 0;
  // Disables the colliders of the entity's own object.
  virtual void DisableColliders() = 0;
};

// One enemy: its combat entity and its behaviour, over a world.
class VuldoGrayboxEncounter {
 public:
  // Keeps the pointer and references without owning them, so entity, behaviour and world must
  // outlive the encounter. A null entity is allowed: TakeDamage then does nothing, and the rest of
  // the loop runs on the behaviour alone.
  VuldoGrayboxEncounter(VuldoGrayboxCombatEntityData* entity, VuldoGrayboxEnemyBehaviorData& behavior,
                        VuldoGrayboxEncounterWorld& world)
      : entity_(entity), b_(behavior), world_(world) {}

  static std::string NormalizeBehaviorArchetype(std::string_view archetype);

  void TakeDamage(float damage);
  // Takes the raw damage and returns what should reach the health. TakeDamage relies on it to
  // leave the amount held back in LastCasterWardDamagePrevented.
  float ApplyDefensiveWardReduction(float incoming);
  void CaptureSpawn();
  void SetGuardPosition(VuldoGrayboxPoint point);
  void ApplyBehaviorArchetype(std::string_view archetype);
  // Takes `dt` in seconds; a null player or a `dt` of 0 or less returns false. The result is not a
  // plain "moved": an approach returns true even against a wall, a hit reaction returns false, and
  // a strike returns what ApplyDamage said.
  bool TickManualEncounter(VuldoGrayboxEncounterTarget* player, float dt);
  void MarkDefeated();
  void RegisterRaycastHit(const VuldoGrayboxEncounterTarget& player);
  void RegisterContactDamage(const VuldoGrayboxEncounterTarget& player);

 private:
  // Where the target stands from this enemy at the start of a tick.
  struct TargetBearing {
    // Dx and Dz point from the enemy to the player and are not normalized. Distance can be 0, so
    // test it before dividing. The bearing is not updated by a move; MeasureTarget gives the
    // distance afterwards.
    float Dx;
    float Dz;
    float Distance;
  };

  // The steps of one tick, in the order they are tried.
  TargetBearing BearingTo(const VuldoGrayboxEncounterTarget& player) const;
  // Must come before ShouldContinuePursuitOutsideAwareness is asked, as it refreshes the guard
  // distance used there.
  void ClearTickReport(float distance);
  void CountDownCasterTimers(float dt);
  bool RecoverFromHit(float dt);
  bool KeepPursuingOutsideAwareness(const VuldoGrayboxEncounterTarget& player, float distance);
  bool LetTargetGo(float dt);
  bool LoseSightOfTarget(float dt);
  bool Engage(VuldoGrayboxEncounterTarget& player, const TargetBearing& to, float dt);
  bool BackOffToMagicRange(const VuldoGrayboxEncounterTarget& player, const TargetBearing& to, float dt);
  bool Approach(const VuldoGrayboxEncounterTarget& player, const TargetBearing& to, float dt);
  bool KeepSpacing(const VuldoGrayboxEncounterTarget& player, const TargetBearing& to, float dt);
  // `band` is the strike distance that Engage has already clamped, passed on so that closing in
  // and cooldown recovery aim at the same line.
  bool CloseToStrikeBand(const VuldoGrayboxEncounterTarget& player, const TargetBearing& to, float band,
                         float dt);
  bool WaitOutAttackCooldown(const VuldoGrayboxEncounterTarget& player, const TargetBearing& to, float band,
                             float dt);
  bool StartAttackWindup();
  bool WindUpOrStrike(VuldoGrayboxEncounterTarget& player, float dt);
  bool LandTimedAttack(VuldoGrayboxEncounterTarget& player, float dt);
  // Moves toward the target by `step`; false when there is nowhere to go or the way is blocked.
  bool StepToward(const TargetBearing& to, float step, float& moved);
  // The target's distance now, kept as the tick's last distance.
  float MeasureTarget(const VuldoGrayboxEncounterTarget& player);
  // Counts a timer down by `dt`, floor 0, with its before and after.
  static void CountDown(float& timer, float dt, float& before, float& after);
  void CaptureTarget(const VuldoGrayboxEncounterTarget& player);
  bool ReturnToGuardOrIdle(float dt);
  bool IsLineOfSightBlocked(float dx, float dz, float d);
  bool SearchTowardLastKnownTarget(float dt, std::string_view state);
  // `moved` receives the step taken, or 0 on failure, so callers can hand in a report field
  // directly.
  bool TryMoveHorizontal(float dx, float dz, float step, float& moved);
  bool IsHorizontalMoveBlocked(float dx, float dz, float step);
  float GetGuardDistance() const;
  bool ShouldContinuePursuitOutsideAwareness(float d) const;
  bool Retreat(const VuldoGrayboxEncounterTarget& player, float dx, float dz, float d, float step,
               float& moved);
  float DistanceTo(VuldoGrayboxPoint point) const;
  // Engage hands over the tick when the player is within the greater of strike distance and magic
  // range, and returns its result unchanged.
  bool SpellCycle(VuldoGrayboxEncounterTarget& player, float dt);
  // Returns a reference, so the chosen definition must outlive the call and cannot be a local of
  // the function.
  const VuldoGrayboxSpellEffectDefinition& ChooseCasterSpell(const VuldoGrayboxEncounterTarget& player);
  float GetCasterSpellManaCost(const VuldoGrayboxSpellEffectDefinition& spell) const;
  bool HasCasterManaFor(const VuldoGrayboxSpellEffectDefinition& spell) const;
  void RecordCasterSpellChoice(const VuldoGrayboxSpellEffectDefinition& spell, std::string_view reason);

  // May be null, so test it before use; the behaviour record has its own defeat flag for an enemy
  // without an entity.
  VuldoGrayboxCombatEntityData* entity_;
  // Shared with whoever supplied it: changes made there between ticks act on the next tick, and
  // each tick writes its report here.
  VuldoGrayboxEnemyBehaviorData& b_;
  VuldoGrayboxEncounterWorld& world_;
};

}  // namespace vuldo
