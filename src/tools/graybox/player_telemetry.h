// Everything the graybox test player knows about itself, in one record: vitals, progress, checkpoints,
// melee and spell telemetry, the timed buff, proof profiles, damage and recovery, the objective, and the last
// feedback. The HUD feedback state is a copy of it taken after every operation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/json/fields.h"

namespace vuldo {

// The part of the player that a checkpoint can bring back. State that is not a member here, such
// as mana or the active buff, is unaffected by a load.
struct VuldoGrayboxCheckpointSnapshot {
  std::string CheckpointId;
  std::string Reason;
  float Health = 0.0f;
  bool IsPlayerDefeated = false;
  std::int32_t CollectedItemCount = 0;
  std::int32_t DefeatedEntityCount = 0;
  std::string LastTransitionId;
  std::string LastCombatEntityId;
  std::array<float, 3> RespawnPosition{};
  // Tells a stored point from the zeroed default; without it a load leaves the pawn where it
  // stands.
  bool HasRespawnPosition = false;

  // Compares member by member, with floats compared exactly.
  bool operator==(const VuldoGrayboxCheckpointSnapshot&) const = default;
};
// Names every member in declaration order. A new member has to be added here as well, or the macro
// will not know of it.
VULDO_FIELDS(VuldoGrayboxCheckpointSnapshot, CheckpointId, Reason, Health, IsPlayerDefeated,
             CollectedItemCount, DefeatedEntityCount, LastTransitionId, LastCombatEntityId, RespawnPosition,
             HasRespawnPosition)

struct VuldoGrayboxPlayerTelemetry {
  // The base speed; an active "MoveSpeed" effect multiplies it without changing it.
  float MoveSpeed = 4.5f;
  float MouseSensitivity = 2.0f;
  float Gravity = -20.0f;
  float InteractionRange = 2.25f;
  // Damage before the attack mode's multiplier. A class profile replaces it with 16 or 12.
  float PlayerAttackDamage = 15.0f;
  // The ceiling for pickups, healing spells and respawn.
  float MaxHealth = 100.0f;
  float Health = 100.0f;
  // A class profile sets this to 20 or 45 and fills `Mana` to match.
  float MaxMana = 50.0f;
  float Mana = 50.0f;
  std::int32_t CollectedItemCount = 0;
  std::string LastTransitionId;
  std::int32_t DefeatedEntityCount = 0;
  // Set by melee hits and by spells cast at an entity; emptied by self-casts and hostile effects,
  // which have no such target.
  std::string LastCombatEntityId;
  // Set when damage brings health to zero. While it is true, further damage and hostile effects
  // are refused. A respawn clears it, and a load restores the saved value.
  bool IsPlayerDefeated = false;
  std::int32_t PlayerDefeatCount = 0;
  std::int32_t RespawnCount = 0;
  std::string LastRespawnReason;
  std::array<float, 3> RespawnPosition{};
  // `RespawnPosition` has meaning only while this is true.
  bool HasRespawnPosition = false;
  std::string LastCheckpointId;
  std::int32_t CheckpointSaveCount = 0;
  std::int32_t CheckpointLoadCount = 0;
  std::string LastCheckpointReason;
  std::string LastSavedCheckpointSummary;
  std::string LastLoadedCheckpointSummary;
  // Empty until the first save, and loading is refused until then. Only the latest save is kept.
  std::optional<VuldoGrayboxCheckpointSnapshot> LastCheckpointSnapshot;
  std::string LastPickupRewardKind;
  // The health gained, which is less than the reward when the maximum cuts it short.
  float LastPickupRewardAmount = 0.0f;
  std::int32_t CombatHitCount = 0;
  float LastCombatEntityHealth = 0.0f;
  float LastCombatEntityMaxHealth = 0.0f;
  float LastCombatEntityHealthFraction = 0.0f;
  std::string CurrentAttackMode = "Slash";
  std::string LastAttackMode;
  // What the entity reported taking, not the product of base damage and multiplier.
  float LastAttackDamageApplied = 0.0f;
  float LastAttackDamageMultiplier = 0.0f;
  std::int32_t ManualAttackModeChangeCount = 0;
  std::int32_t ManualSpellSelectionChangeCount = 0;
  std::int32_t ManualSpellCastAttemptCount = 0;
  std::int32_t ManualSpellCastSuccessCount = 0;
  std::string LastManualControlKind;
  // Can be out of range when written directly; `SelectedSpell` clamps it, and each capture goes
  // through that.
  std::int32_t SelectedSpellIndex = 0;
  std::string SelectedSpellName = "Fire Dart";
  std::int32_t SpellCastCount = 0;
  std::string LastSpellName;
  std::string LastSpellEffectKind;
  float LastSpellManaCost = 0.0f;
  float LastSpellDamageApplied = 0.0f;
  float LastSpellHealingApplied = 0.0f;
  float LastSpellMagnitude = 0.0f;
  std::string LastSpellComponentSummary;
  float LastManaBeforeSpell = 0.0f;
  float LastManaAfterSpell = 0.0f;
  std::string ActiveSpellBuffKind;
  float ActiveSpellBuffMagnitude = 0.0f;
  // The effect is active only while this is above zero; the speed and damage code test it before
  // using the slot.
  float ActiveSpellBuffRemaining = 0.0f;
  // The full length as cast. It does not count down, so remaining over duration gives the share
  // left.
  float ActiveSpellBuffDuration = 0.0f;
  // Reduces damage of any kind, not only spells, and is capped at 0.95 when used.
  float ActiveSpellDamageReductionFraction = 0.0f;
  // 1 means no change, and it returns to 1 when the effect ends.
  float ActiveSpellMoveSpeedMultiplier = 1.0f;
  std::int32_t SpellBuffCastCount = 0;
  // Counts hits reduced by the buff, not the amount absorbed.
  std::int32_t SpellBuffAbsorbCount = 0;
  float LastSpellBuffDamagePrevented = 0.0f;
  std::string PlayerClassProfileId;
  std::int32_t PlayerClassProfileApplyCount = 0;
  std::string LastPlayerClassProfileSummary;
  std::string StartingLoadoutProfileId;
  std::string StartingWeaponName;
  std::string StartingLoadoutAttackMode;
  std::string StartingLoadoutSpellName;
  std::int32_t StartingLoadoutApplyCount = 0;
  std::string LastStartingLoadoutSummary;
  std::string PlayerResistanceProfileId;
  float PlayerResistanceWillpower = 0.0f;
  float PlayerShockResistanceBonusFraction = 0.0f;
  float LastDerivedEnemySpellResistanceFraction = 0.0f;
  std::string LastResistanceProfileSummary;
  std::int32_t PlayerResistanceProfileApplyCount = 0;
  // The fraction damage is really reduced by. Applying a resistance profile writes the same value
  // here and to `LastDerivedEnemySpellResistanceFraction`.
  float EnemySpellResistanceFraction = 0.0f;
  std::int32_t EnemySpellResistCount = 0;
  float LastEnemySpellIncomingDamage = 0.0f;
  // The share taken off by resistance alone; the buff's share is in
  // `LastSpellBuffDamagePrevented`.
  float LastEnemySpellDamagePrevented = 0.0f;
  // The damage after both reductions. It is not cut to the health that was left, so it can exceed
  // `LastDamageAmount`.
  float LastEnemySpellDamageApplied = 0.0f;
  // Starts equal to the default `MoveSpeed`, as no effect is active yet.
  float LastEffectiveMoveSpeed = 4.5f;
  float LastSpellBuffRemainingBeforeTick = 0.0f;
  float LastSpellBuffRemainingAfterTick = 0.0f;
  std::string LastDamageFeedbackKind;
  float LastDamageAmount = 0.0f;
  float LastHealthBeforeDamage = 0.0f;
  float LastHealthAfterDamage = 0.0f;
  std::string LastRecoveryFeedbackKind;
  // Health really restored by the last respawn or healing spell; pickups do not write it.
  float LastRecoveryAmount = 0.0f;
  float LastHealthBeforeRecovery = 0.0f;
  float LastHealthAfterRecovery = 0.0f;
  bool FirstDungeonObjectiveComplete = false;
  std::string LastFirstDungeonObjectiveStatus;
  std::string LastExitTransitionId;
  bool ManualFlatMovementMode = false;
  float ManualFlatMovementY = 0.0f;
  std::string LastFeedbackKind;
  // The same as the kind when a capture is made without its own text.
  std::string LastFeedbackText;
};
// Lists every member in declaration order, including the nested snapshot; keep it in step with the
// struct when members are added, renamed or removed.
VULDO_FIELDS(VuldoGrayboxPlayerTelemetry, MoveSpeed, MouseSensitivity, Gravity, InteractionRange,
             PlayerAttackDamage, MaxHealth, Health, MaxMana, Mana, CollectedItemCount, LastTransitionId,
             DefeatedEntityCount, LastCombatEntityId, IsPlayerDefeated, PlayerDefeatCount, RespawnCount,
             LastRespawnReason, RespawnPosition, HasRespawnPosition, LastCheckpointId, CheckpointSaveCount,
             CheckpointLoadCount, LastCheckpointReason, LastSavedCheckpointSummary,
             LastLoadedCheckpointSummary, LastCheckpointSnapshot, LastPickupRewardKind,
             LastPickupRewardAmount, CombatHitCount, LastCombatEntityHealth, LastCombatEntityMaxHealth,
             LastCombatEntityHealthFraction, CurrentAttackMode, LastAttackMode, LastAttackDamageApplied,
             LastAttackDamageMultiplier, ManualAttackModeChangeCount, ManualSpellSelectionChangeCount,
             ManualSpellCastAttemptCount, ManualSpellCastSuccessCount, LastManualControlKind,
             SelectedSpellIndex, SelectedSpellName, SpellCastCount, LastSpellName, LastSpellEffectKind,
             LastSpellManaCost, LastSpellDamageApplied, LastSpellHealingApplied, LastSpellMagnitude,
             LastSpellComponentSummary, LastManaBeforeSpell, LastManaAfterSpell, ActiveSpellBuffKind,
             ActiveSpellBuffMagnitude, ActiveSpellBuffRemaining, ActiveSpellBuffDuration,
             ActiveSpellDamageReductionFraction, ActiveSpellMoveSpeedMultiplier, SpellBuffCastCount,
             SpellBuffAbsorbCount, LastSpellBuffDamagePrevented, PlayerClassProfileId,
             PlayerClassProfileApplyCount, LastPlayerClassProfileSummary, StartingLoadoutProfileId,
             StartingWeaponName, StartingLoadoutAttackMode, StartingLoadoutSpellName,
             StartingLoadoutApplyCount, LastStartingLoadoutSummary, PlayerResistanceProfileId,
             PlayerResistanceWillpower, PlayerShockResistanceBonusFraction,
             LastDerivedEnemySpellResistanceFraction, LastResistanceProfileSummary,
             PlayerResistanceProfileApplyCount, EnemySpellResistanceFraction, EnemySpellResistCount,
             LastEnemySpellIncomingDamage, LastEnemySpellDamagePrevented, LastEnemySpellDamageApplied,
             LastEffectiveMoveSpeed, LastSpellBuffRemainingBeforeTick, LastSpellBuffRemainingAfterTick,
             LastDamageFeedbackKind, LastDamageAmount, LastHealthBeforeDamage, LastHealthAfterDamage,
             LastRecoveryFeedbackKind, LastRecoveryAmount, LastHealthBeforeRecovery, LastHealthAfterRecovery,
             FirstDungeonObjectiveComplete, LastFirstDungeonObjectiveStatus, LastExitTransitionId,
             ManualFlatMovementMode, ManualFlatMovementY, LastFeedbackKind, LastFeedbackText)

}  // namespace vuldo
