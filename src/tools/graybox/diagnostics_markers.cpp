/*
 * Turns one set of readiness counts into six diagnostics markers. Five of them take the same path:
 * a check builder lists what is missing, that list picks the status word, and it is then joined
 * with commas into the marker's own text field before the counts are copied in. The combat and
 * magic design marker runs no checks and keeps the status it was declared with. No function reads
 * another's marker, so they can be called in any order.
 */
#include "tools/graybox/diagnostics_markers.h"

#include "base/text/strings.h"
#include "tools/graybox/spell_effects.h"

namespace vuldo::VuldoGrayboxDiagnosticsMarkers {
namespace {

namespace checks = VuldoGrayboxMissingChecks;

// The adjacent literals join into one string with nothing between them, so each piece but the last
// has to end with its own comma. Without it two names would fuse into one. The names are plain
// text: renaming a runtime field does not change them, so this list has to be edited along with
// it.
constexpr std::string_view kCombatRuntimeFields =
    "DefeatedEntityCount,LastCombatEntityId,CurrentAttackMode,LastAttackMode,LastAttackDamageApplied,"
    "LastAttackDamageMultiplier,ManualAttackModeChangeCount,ManualSpellSelectionChangeCount,"
    "ManualSpellCastAttemptCount,ManualSpellCastSuccessCount,LastManualControlKind,Mana,MaxMana,"
    "SelectedSpellIndex,SelectedSpellName,SpellCastCount,LastSpellName,LastSpellEffectKind,LastSpellManaCost,"
    "LastSpellDamageApplied,LastSpellHealingApplied,LastSpellMagnitude,LastSpellComponentSummary,"
    "PlayerClassProfileId,PlayerClassProfileApplyCount,LastPlayerClassProfileSummary,"
    "StartingLoadoutProfileId,"
    "StartingWeaponName,StartingLoadoutAttackMode,StartingLoadoutSpellName,StartingLoadoutApplyCount,"
    "LastStartingLoadoutSummary,PlayerResistanceProfileId,PlayerResistanceWillpower,"
    "PlayerShockResistanceBonusFraction,LastDerivedEnemySpellResistanceFraction,"
    "PlayerResistanceProfileApplyCount,EnemySpellResistanceFraction,LastEnemySpellIncomingDamage,"
    "LastEnemySpellDamagePrevented,LastEnemySpellDamageApplied";

// Joined in the same way as the combat list, with a comma at each break inside the quotes and none
// after the last name.
constexpr std::string_view kEnemyRuntimeFields =
    "BehaviorArchetype,LastAppliedBehaviorArchetype,ArchetypeTuningApplyCount,PrefersMagicRange,"
    "PreferredMagicRange,CasterSpellWindupRemaining,CasterSpellCooldownRemaining,"
    "CasterUtilitySpellCooldownRemaining,CasterUtilitySpellCooldownSeconds,"
    "CasterDefensiveWardCooldownRemaining,"
    "CasterDefensiveWardCooldownSeconds,CasterMana,CasterMaxMana,CasterDamageSpellManaCost,"
    "CasterWardSpellManaCost,CasterUtilitySpellManaCost,LastCasterSpellManaCost,LastCasterManaBefore,"
    "LastCasterManaAfter,CasterInsufficientManaCount,CasterSpellTickCount,CasterSpellWindupTickCount,"
    "CasterSpellLandedTickCount,CasterSpellCooldownTickCount,CasterRepositionTickCount,AwarenessTickCount,"
    "LineOfSightCheckCount,BlockedLineOfSightTickCount,SearchTickCount,LastCasterSpellName,"
    "LastCasterSpellEffectKind,LastCasterSpellTargetKind,LastCasterSpellComponentSummary,"
    "LastCasterSpellDamage,"
    "LastCasterSpellApplied,CasterSpellUsesSharedDefinition,LastCasterSpellChoiceReason,"
    "CasterSpellChoiceCount,"
    "CasterDamagePressureChoiceCount,CasterWardChoiceCount,CasterUtilityChoiceCount,"
    "CasterFallbackDamageChoiceCount,LastCasterChoiceCadenceSummary,CasterDefensiveWardRemaining,"
    "CasterDefensiveWardDamageReductionFraction,CasterDefensiveWardAbsorbCount,LastCasterWardIncomingDamage,"
    "LastCasterWardDamagePrevented,LastCasterWardDamageApplied,LastCasterWardCooldownBefore,"
    "LastCasterWardCooldownAfter,CasterUtilitySpellApplyCount,LastCasterUtilityMoveSpeedMultiplier,"
    "LastCasterUtilityDuration,LastCasterUtilityCooldownBefore,LastCasterUtilityCooldownAfter,BehaviorState,"
    "BehaviorTickCount,ApproachTickCount,SpacingTickCount,PreferredStrikeBandTickCount,AttackWindupTickCount,"
    "EngagePressureTickCount,AttackCooldownTickCount,TacticalRecoveryTickCount,HitReactTickCount,"
    "RaycastHitTickCount,ContactDamageTickCount,TargetPlayerSeen,LastTargetWithinAwareness,"
    "HasLineOfSightToTarget,LastLineOfSightBlocked,HasLastKnownTargetPosition,IsEncounterDefeated,"
    "LastTargetHealth,LastTargetCombatEntityId,LastDistanceToTarget,LastApproachMovedDistance,"
    "LastSpacingMovedDistance,LastPreferredStrikeBandMovedDistance,LastTacticalRecoveryMovedDistance,"
    "LastCasterRepositionMovedDistance,LastSearchMovedDistance,PreferredStrikeDistance,"
    "LastEngagePressureDamage,AttackWindupRemaining,AttackCooldownRemaining,HitReactRemaining,"
    "LastHitReactBefore,LastHitReactAfter";

}  // namespace

// The missing list drives three fields at once, so they cannot disagree: an empty list gives the
// ready word, a true flag and an empty text. With two missing checks A and B the text is "A,B" and
// the flag is false. The replacement tally plays no part in the status; it is only copied.
VuldoGrayboxPlayableReadinessMarker MakePlayableReadiness(const VuldoGrayboxReadinessCounts& c,
                                                          const VuldoGrayboxReplacementTally& r) {
  const std::vector<std::string> missing = checks::BuildMissingReadinessChecks(c);
  VuldoGrayboxPlayableReadinessMarker m;
  m.Status = checks::Status(missing, "ReadyForPrismEditorPlayModeProof", "NeedsGeneratedContentInspection");
  m.IsSourceSideReadyForEditorPlayMode = missing.empty();
  m.MissingCriticalChecks = Join(missing, ",");
  // Assigns just the base part of the marker, which brings over the scene counts in one step and
  // leaves the marker's own fields, such as the status set above, as they are. A field added to
  // the base is copied without a change here.
  static_cast<VuldoGrayboxSceneCounts&>(m) = c;
  // Tells whether a pawn exists, not whether one was asked for: a requested pawn with a count of 0
  // gives false.
  m.PlayablePawnCreated = c.PlayablePawnCount > 0;
  m.ReplacementCatalogEntryCount = r.EntryCount;
  m.ReplacementCatalogAcceptedCount = r.AcceptedCount;
  m.ReplacementCatalogRejectedCount = r.RejectedCount;
  m.ReplacementProfileEntryCount = r.ProfileEntryCount;
  m.ReplacementMaterialKeyCount = r.MaterialKeyCount;
  return m;
}

VuldoGrayboxInteractionDiagnosticsMarker MakeInteraction(const VuldoGrayboxReadinessCounts& c) {
  const std::vector<std::string> missing = checks::BuildMissingInteractionChecks(c);
  VuldoGrayboxInteractionDiagnosticsMarker m;
  m.Status = checks::Status(missing, "ReadyForInteractionPlayModeProof", "NeedsInteractionInspection");
  m.MissingInteractionChecks = Join(missing, ",");
  // The collider figures are set from the door count and not counted in the scene, so 4 doors
  // report 4 solid and 4 trigger colliders. This holds only while each door is built with one of
  // each. The items, hazards, transitions and entities below follow the same rule with one trigger
  // each.
  m.DoorInteractionCount = m.DoorSolidColliderCount = m.DoorTriggerColliderCount = c.DoorInteractionCount;
  m.ItemSpawnCount = m.ItemTriggerColliderCount = c.ItemSpawnCount;
  m.TraversalHazardCount = m.HazardTriggerColliderCount = c.TraversalHazardCount;
  m.LevelTransitionCount = m.TransitionTriggerColliderCount = c.LevelTransitionCount;
  m.EntitySpawnMarkerCount = m.EntityCombatTriggerColliderCount = c.EntitySpawnCount;
  m.PlayerStartMarkerCount = c.PlayerStartCount;
  m.PlayablePawnCount = c.PlayablePawnCount;
  // The total comes from the shared helper that takes the counts, and not from the fields filled
  // above.
  m.TotalInteractionTriggerColliderCount = checks::InteractionTriggerCount(c);
  return m;
}

// Fills only the status, the missing list and the two pawn fields; the axes, tunables and flags
// keep their declared values.
VuldoGrayboxPlayerInputDiagnosticsMarker MakePlayerInput(const VuldoGrayboxReadinessCounts& c) {
  const std::vector<std::string> missing = checks::BuildMissingPlayerInputChecks(c);
  VuldoGrayboxPlayerInputDiagnosticsMarker m;
  m.Status = checks::Status(missing, "ReadyForPlayerInputPlayModeProof", "NeedsPlayerInputInspection");
  m.MissingInputChecks = Join(missing, ",");
  m.PlayablePawnRequested = c.PlayablePawnRequested;
  m.PlayablePawnCount = c.PlayablePawnCount;
  return m;
}

VuldoGrayboxCombatDiagnosticsMarker MakeCombat(const VuldoGrayboxReadinessCounts& c) {
  const std::vector<std::string> missing = checks::BuildMissingCombatChecks(c);
  VuldoGrayboxCombatDiagnosticsMarker m;
  m.Status = checks::Status(missing, "ReadyForCombatPlayModeProof", "NeedsCombatInspection");
  m.MissingCombatChecks = Join(missing, ",");
  // One spawn count serves as markers, combat entities and combat triggers, so the three are equal
  // by construction.
  m.EntitySpawnMarkerCount = m.CombatEntityCount = m.EntityCombatTriggerColliderCount = c.EntitySpawnCount;
  m.PlayerStartMarkerCount = c.PlayerStartCount;
  m.PlayablePawnCount = c.PlayablePawnCount;
  // The component count and summary follow the spell's definition. Its name, effect kind, mana
  // cost and damage are not copied from here and stay as the header declares them.
  const VuldoGrayboxSpellEffectDefinition& proof = VuldoGrayboxProofSpells::DefaultProofSpell();
  m.ProofSpellComponentCount = proof.ComponentCount;
  m.ProofSpellComponentSummary = proof.ComponentSummary;
  // The size is narrowed to the 32-bit type that the marker's counts share.
  m.SpellbookSpellCount = static_cast<std::int32_t>(VuldoGrayboxProofSpells::DefaultSpellbook().size());
  m.SpellbookSpellNames = VuldoGrayboxProofSpells::DefaultSpellbookSummary();
  m.RuntimeStateFields = std::string(kCombatRuntimeFields);
  return m;
}

VuldoGrayboxEnemyBehaviorDiagnosticsMarker MakeEnemyBehavior(const VuldoGrayboxReadinessCounts& c) {
  const std::vector<std::string> missing = checks::BuildMissingEnemyBehaviorChecks(c);
  VuldoGrayboxEnemyBehaviorDiagnosticsMarker m;
  m.Status = checks::Status(missing, "ReadyForEnemyBehaviorPlayModeProof", "NeedsEnemyBehaviorInspection");
  m.MissingEnemyBehaviorChecks = Join(missing, ",");
  // As with the combat marker, the number of behaviour components is the spawn count and is not
  // looked up on the nodes.
  m.EntitySpawnMarkerCount = m.CombatEntityCount = m.EnemyBehaviorComponentCount = c.EntitySpawnCount;
  m.PlayerStartMarkerCount = c.PlayerStartCount;
  m.PlayablePawnCount = c.PlayablePawnCount;
  m.RuntimeStateFields = std::string(kEnemyRuntimeFields);
  return m;
}

// Two counts are all that is filled, so the status reads ready even when both are 0.
VuldoGrayboxCombatMagicDesignDiagnosticsMarker MakeCombatMagicDesign(const VuldoGrayboxReadinessCounts& c) {
  VuldoGrayboxCombatMagicDesignDiagnosticsMarker m;
  m.GeneratedEncounterCount = c.EntitySpawnCount;
  m.PlayablePawnCount = c.PlayablePawnCount;
  return m;
}

}  // namespace vuldo::VuldoGrayboxDiagnosticsMarkers
