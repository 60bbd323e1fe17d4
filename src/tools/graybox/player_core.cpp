/*
 * Applies the player's rules by changing one shared record, `T`. Operations that can refuse test
 * their conditions first, so a refused call leaves the vitals and counters as they were. Attacks
 * and spells hand their damage to the encounter, then read the outcome back from the entity's own
 * data. Self-cast and hostile effects share a single timed slot, which the damage and move speed
 * code reads and `TickSpellEffects` drains. Most operations end in `Capture`, which must come
 * after the writes it is meant to publish. Applying a class profile runs the resistance and
 * loadout steps too, so it captures three times.
 */
#include "tools/graybox/player_core.h"

#include <algorithm>
#include <cmath>

#include "base/text/case.h"
#include "base/text/strings.h"
#include "tools/graybox/harness_constants.h"

namespace vuldo {
namespace {

namespace k = VuldoGrayboxHarnessConstants;
using Spell = VuldoGrayboxSpellEffectDefinition;

std::string Number(float value) { return FormatGrayboxNumber(value, 3); }

// Returns an owned string, so the result does not depend on how long either view stays valid.
std::string OrDefault(std::string_view value, std::string_view fallback) {
  return std::string(IsBlank(value) ? fallback : value);
}

}  // namespace

// Matches without regard to case, so "CHOP" gives "Chop"; any unknown or blank text becomes
// "Slash". The rest of the code compares against these exact spellings.
std::string VuldoGrayboxPlayerCore::NormalizeAttackMode(std::string_view mode) {
  const std::string lower = ToLower(mode);
  if (lower == "thrust") return "Thrust";
  if (lower == "chop") return "Chop";
  return "Slash";
}

float VuldoGrayboxPlayerCore::GetAttackModeDamageMultiplier(std::string_view mode) {
  const std::string normal = NormalizeAttackMode(mode);
  if (normal == "Thrust") return k::ThrustAttackDamageMultiplier;
  if (normal == "Chop") return k::ChopAttackDamageMultiplier;
  return k::SlashAttackDamageMultiplier;
}

// Reads only the snapshot, not `T`, so a load reports what was stored and not what the player had
// a moment earlier.
std::string VuldoGrayboxPlayerCore::BuildCheckpointSummary(const VuldoGrayboxCheckpointSnapshot& s) {
  return s.CheckpointId + "|health=" + Number(s.Health) + "|items=" + std::to_string(s.CollectedItemCount) +
         "|defeated=" + std::to_string(s.DefeatedEntityCount) +
         "|playerDefeated=" + (s.IsPlayerDefeated ? "True" : "False");
}

void VuldoGrayboxPlayerCore::Capture(std::string_view kind, std::string_view text) {
  // Read before `SelectedSpell()` clamps it: with six spells and a stored index of 9, the callback
  // receives 9 while `T` already holds 5.
  const std::int32_t index = T.SelectedSpellIndex;
  SelectedSpell();
  T.LastFeedbackKind = std::string(kind);
  T.LastFeedbackText = std::string(text);
  // The callback is optional; calling an empty `std::function` would throw.
  if (OnCapture) OnCapture(T, index);
}

// The flag is needed because the origin is a valid respawn point and also the default position.
void VuldoGrayboxPlayerCore::SetRespawnPoint(VuldoGrayboxPoint p) {
  T.RespawnPosition = {p.X, p.Y, p.Z};
  T.HasRespawnPosition = true;
}

// An exact, case-sensitive match. Damage of any other kind skips the resistance but can still be
// reduced by an active buff.
bool VuldoGrayboxPlayerCore::IsEnemySpellDamageFeedback(std::string_view feedback_kind) {
  return feedback_kind == "EnemySpellCast";
}

// Takes resistance off first and the buff's share off what remains, so the two multiply and do not
// add. An enemy spell of 20 against resistance 0.25 and a buff of 0.5 loses 5, then 7.5 of the
// remaining 15, and 7.5 is applied. True means the hit was processed.
bool VuldoGrayboxPlayerCore::ApplyDamage(float damage, std::string_view kind) {
  // Ignoring hits on a defeated player keeps `PlayerDefeatCount` at one per defeat.
  if (damage <= 0 || T.IsPlayerDefeated) return false;
  const bool enemy_spell = IsEnemySpellDamageFeedback(kind);
  // Cleared for every accepted hit, so a plain hit does not show the figures of an earlier spell.
  T.LastEnemySpellDamageApplied = T.LastSpellBuffDamagePrevented = T.LastEnemySpellIncomingDamage =
      T.LastEnemySpellDamagePrevented = 0;
  if (enemy_spell) {
    // The cap lets at least a twentieth of the damage through. With both reductions at 0.95, 100
    // damage becomes 5 and then 0.25.
    const float f = std::clamp(T.EnemySpellResistanceFraction, 0.0f, 0.95f);
    T.LastEnemySpellIncomingDamage = damage;
    const float prevented = std::max(0.0f, f * damage);
    T.LastEnemySpellDamagePrevented = prevented;
    damage = std::max(0.0f, damage - prevented);
    if (prevented > 0) ++T.EnemySpellResistCount;
  }
  if (T.ActiveSpellBuffRemaining > 0 && T.ActiveSpellDamageReductionFraction > 0) {
    T.LastSpellBuffDamagePrevented =
        std::max(0.0f, damage * std::clamp(T.ActiveSpellDamageReductionFraction, 0.0f, 0.95f));
    ++T.SpellBuffAbsorbCount;
  }
  const float applied = std::max(0.0f, damage - T.LastSpellBuffDamagePrevented);
  if (enemy_spell) T.LastEnemySpellDamageApplied = applied;
  T.LastDamageFeedbackKind = std::string(kind);
  // Records the health really lost, so it must run before `Health` is lowered: with 4 health left,
  // a hit of 7.5 is stored as 4.
  T.LastDamageAmount = std::min(T.Health, applied);
  T.LastHealthBeforeDamage = T.Health;
  T.Health = std::max(0.0f, T.Health - applied);
  T.LastHealthAfterDamage = T.Health;
  // Defeat replaces the caller's kind in the capture; the cause stays readable in
  // `LastDamageFeedbackKind`.
  if (T.Health <= 0) {
    T.IsPlayerDefeated = true;
    ++T.PlayerDefeatCount;
    Capture("PlayerDefeated");
  } else {
    Capture(kind);
  }
  return true;
}

void VuldoGrayboxPlayerCore::SaveCheckpoint(std::string_view checkpoint_id, std::string_view reason) {
  // Comes first because the snapshot below copies the respawn point out of `T`.
  SetRespawnPoint(body_.Position());
  const std::string id = OrDefault(checkpoint_id, k::DefaultCheckpointId);
  const std::string r = OrDefault(reason, k::DefaultCheckpointReason);
  T.LastCheckpointId = id;
  T.LastCheckpointReason = r;
  // Filled by position, so the order must follow the struct. Swapping the two neighbouring counts
  // would still compile.
  T.LastCheckpointSnapshot = VuldoGrayboxCheckpointSnapshot{id,
                                                            r,
                                                            T.Health,
                                                            T.IsPlayerDefeated,
                                                            T.CollectedItemCount,
                                                            T.DefeatedEntityCount,
                                                            T.LastTransitionId,
                                                            T.LastCombatEntityId,
                                                            T.RespawnPosition,
                                                            T.HasRespawnPosition};
  ++T.CheckpointSaveCount;
  T.LastSavedCheckpointSummary = BuildCheckpointSummary(*T.LastCheckpointSnapshot);
  Capture("CheckpointSaved");
}

// Puts back what the snapshot holds, including a defeated state. Mana, the active buff, the attack
// mode and the spell selection keep their current values. The snapshot stays in place, so it can
// be loaded again.
bool VuldoGrayboxPlayerCore::LoadLastCheckpoint(std::string_view reason) {
  if (!T.LastCheckpointSnapshot) return false;
  const VuldoGrayboxCheckpointSnapshot s = *T.LastCheckpointSnapshot;
  T.LastCheckpointId = s.CheckpointId;
  // A blank reason falls back to the one given when the checkpoint was saved.
  T.LastCheckpointReason = OrDefault(reason, s.Reason);
  T.Health = s.Health;
  T.IsPlayerDefeated = s.IsPlayerDefeated;
  T.CollectedItemCount = s.CollectedItemCount;
  T.DefeatedEntityCount = s.DefeatedEntityCount;
  T.LastTransitionId = s.LastTransitionId;
  T.LastCombatEntityId = s.LastCombatEntityId;
  T.RespawnPosition = s.RespawnPosition;
  T.HasRespawnPosition = s.HasRespawnPosition;
  if (s.HasRespawnPosition) body_.Place({s.RespawnPosition[0], s.RespawnPosition[1], s.RespawnPosition[2]});
  ++T.CheckpointLoadCount;
  T.LastLoadedCheckpointSummary = BuildCheckpointSummary(s);
  Capture("CheckpointLoaded");
  return true;
}

// Restores full health at the current respawn point without reading the snapshot, so item and
// defeat counts are kept.
void VuldoGrayboxPlayerCore::RespawnAtCheckpoint(std::string_view reason) {
  // The old health is read before it is overwritten: 30 of 100 gives before 30, recovered 70,
  // after 100.
  T.LastHealthBeforeRecovery = T.Health;
  T.LastRecoveryAmount = std::max(0.0f, T.MaxHealth - T.Health);
  T.Health = T.MaxHealth;
  T.LastHealthAfterRecovery = T.MaxHealth;
  T.LastRecoveryFeedbackKind = "Respawn";
  T.IsPlayerDefeated = false;
  ++T.RespawnCount;
  T.LastRespawnReason = OrDefault(reason, k::DefaultRespawnReason);
  if (T.HasRespawnPosition) body_.Place({T.RespawnPosition[0], T.RespawnPosition[1], T.RespawnPosition[2]});
  Capture("Respawn");
}

// Counts the item even when it heals nothing, and stores the health gained, not the reward
// offered. At 95 of 100 a reward of 10 records 5 and returns true; at 100 it records 0 and returns
// false. It makes no capture itself.
bool VuldoGrayboxPlayerCore::CollectReward(float reward) {
  const float before = T.Health;
  if (reward > 0) T.Health = std::min(T.MaxHealth, T.Health + reward);
  ++T.CollectedItemCount;
  T.LastPickupRewardAmount = T.Health - before;
  return reward > 0 && T.Health > before;
}

void VuldoGrayboxPlayerCore::SetAttackMode(std::string_view mode) {
  T.CurrentAttackMode = NormalizeAttackMode(mode);
}

// Goes Slash, Thrust, Chop and back to Slash. Normalizing first means an unknown stored mode
// counts as Slash and moves on to Thrust.
void VuldoGrayboxPlayerCore::CycleAttackMode() {
  const std::string mode = NormalizeAttackMode(T.CurrentAttackMode);
  T.CurrentAttackMode = mode == "Slash" ? "Thrust" : mode == "Thrust" ? "Chop" : "Slash";
}

// Uses the same product as `TryHitCombatEntity` but records nothing.
float VuldoGrayboxPlayerCore::PreviewAttackDamage(std::string_view mode) const {
  return std::max(0.0f, T.PlayerAttackDamage * GetAttackModeDamageMultiplier(mode));
}

bool VuldoGrayboxPlayerCore::CycleAttackModeForManualInput() {
  CycleAttackMode();
  T.LastManualControlKind = "AttackMode";
  ++T.ManualAttackModeChangeCount;
  Capture("AttackModeSelected");
  return true;
}

// Strikes with the current attack mode. The results are read from `entity`, so `encounter` has to
// be the one that acts on that same record.
bool VuldoGrayboxPlayerCore::TryHitCombatEntity(VuldoGrayboxCombatEntityData& entity,
                                                VuldoGrayboxEncounter* encounter) {
  if (entity.IsDefeated) return false;
  T.LastCombatEntityId = entity.Id;
  T.LastAttackMode = NormalizeAttackMode(T.CurrentAttackMode);
  T.LastAttackDamageMultiplier = GetAttackModeDamageMultiplier(T.LastAttackMode);
  const float damage = std::max(0.0f, T.LastAttackDamageMultiplier * T.PlayerAttackDamage);
  T.LastAttackDamageApplied = damage;
  if (encounter != nullptr) encounter->TakeDamage(damage);
  // Replaces the damage asked for with the damage the entity reports.
  T.LastAttackDamageApplied = entity.LastDamageTaken;
  T.LastCombatEntityHealth = entity.Health;
  T.LastCombatEntityMaxHealth = entity.MaxHealth;
  T.LastCombatEntityHealthFraction = entity.LastHealthFraction;
  ++T.CombatHitCount;
  // Runs after the hit is recorded but before the defeat count rises, so a count read during this
  // call does not yet include this entity.
  if (encounter != nullptr) encounter->RegisterRaycastHit(*this);
  // The entity was not defeated on entry, so this hit finished it and it is counted once.
  if (entity.IsDefeated) {
    ++T.DefeatedEntityCount;
    Capture("CombatDefeated");
  } else {
    Capture("CombatHit");
  }
  return true;
}

// Repairs the stored index as well as returning the spell: with six spells, -1 becomes 0 and 9
// becomes 5. The book must not be empty, since `std::clamp` requires the lower bound not to exceed
// the upper.
const Spell& VuldoGrayboxPlayerCore::SelectedSpell() {
  const auto& book = VuldoGrayboxProofSpells::DefaultSpellbook();
  T.SelectedSpellIndex = std::clamp(T.SelectedSpellIndex, 0, static_cast<int>(book.size()) - 1);
  T.SelectedSpellName = book[static_cast<std::size_t>(T.SelectedSpellIndex)].Name;
  return book[static_cast<std::size_t>(T.SelectedSpellIndex)];
}

void VuldoGrayboxPlayerCore::SetSelectedSpellIndex(int index) {
  T.SelectedSpellIndex = index;
  SelectedSpell();
}

void VuldoGrayboxPlayerCore::CycleSelectedSpell() {
  const int n = static_cast<int>(VuldoGrayboxProofSpells::DefaultSpellbook().size());
  // Clamping first makes the step start from a valid index; the modulo then wraps 5 to 0 in a book
  // of six.
  SelectedSpell();
  T.SelectedSpellIndex = (T.SelectedSpellIndex + 1) % n;
  // Called again so that `SelectedSpellName` follows the new index.
  SelectedSpell();
}

bool VuldoGrayboxPlayerCore::CycleSelectedSpellForManualInput() {
  CycleSelectedSpell();
  T.LastManualControlKind = "SpellSelect";
  ++T.ManualSpellSelectionChangeCount;
  Capture("SpellSelected");
  return true;
}

// Copies only the spell's fixed figures; damage, healing and mana differ by kind of cast and are
// left to the callers.
void VuldoGrayboxPlayerCore::RecordSpell(const Spell& spell) {
  T.LastSpellName = spell.Name;
  T.LastSpellEffectKind = spell.EffectKind;
  T.LastSpellManaCost = spell.ManaCost;
  T.LastSpellMagnitude = spell.Magnitude;
  T.LastSpellComponentSummary = spell.ComponentSummary;
}

bool VuldoGrayboxPlayerCore::CastSpellEffectAtCombatEntity(const Spell& spell,
                                                           VuldoGrayboxCombatEntityData& entity,
                                                           VuldoGrayboxEncounter* encounter) {
  // Mana equal to the cost is enough. A refused cast spends nothing and is not counted.
  if (entity.IsDefeated || T.Mana < spell.ManaCost) return false;
  T.LastCombatEntityId = entity.Id;
  RecordSpell(spell);
  T.LastSpellHealingApplied = 0;
  T.LastSpellDamageApplied = spell.InstantDamage;
  T.LastManaBeforeSpell = T.Mana;
  T.Mana = std::max(0.0f, T.Mana - spell.ManaCost);
  T.LastManaAfterSpell = T.Mana;
  ++T.SpellCastCount;
  if (encounter != nullptr) encounter->TakeDamage(spell.InstantDamage);
  T.LastSpellDamageApplied = entity.LastDamageTaken;
  T.LastCombatEntityHealth = entity.Health;
  T.LastCombatEntityMaxHealth = entity.MaxHealth;
  T.LastCombatEntityHealthFraction = entity.LastHealthFraction;
  if (encounter != nullptr) encounter->RegisterRaycastHit(*this);
  if (entity.IsDefeated) {
    ++T.DefeatedEntityCount;
    Capture("SpellDefeated");
  } else {
    Capture("SpellHit");
  }
  return true;
}

bool VuldoGrayboxPlayerCore::CastAtEntityFromInput(const Spell& spell, VuldoGrayboxCombatEntityData& entity,
                                                   VuldoGrayboxEncounter* encounter) {
  if (!CastSpellEffectAtCombatEntity(spell, entity, encounter)) {
    Capture("SpellFailed");
    return false;
  }
  ++T.ManualSpellCastSuccessCount;
  T.LastManualControlKind = "SpellCast";
  // The cast has already captured, but before the success count and control kind were updated;
  // this capture publishes them.
  Capture(entity.IsDefeated ? "SpellDefeated" : "SpellHit");
  return true;
}

// There is one slot, so a new effect replaces the old one whatever time it had left, and durations
// do not add up.
void VuldoGrayboxPlayerCore::FillBuffSlot(const Spell& spell, std::string kind) {
  T.ActiveSpellBuffKind = std::move(kind);
  T.LastSpellBuffDamagePrevented = 0;
  T.ActiveSpellBuffMagnitude = spell.Magnitude;
  T.ActiveSpellBuffRemaining = T.ActiveSpellBuffDuration = spell.DurationSeconds;
  T.ActiveSpellDamageReductionFraction = spell.BuffDamageReductionFraction;
  // A multiplier of zero or less is taken as no speed change; 1 is the neutral value.
  T.ActiveSpellMoveSpeedMultiplier =
      spell.BuffMoveSpeedMultiplier <= 0 ? 1.0f : spell.BuffMoveSpeedMultiplier;
  // Must follow the kind, time and multiplier above, which this call reads.
  T.LastEffectiveMoveSpeed = GetEffectiveMoveSpeed();
  T.LastSpellBuffRemainingBeforeTick = T.LastSpellBuffRemainingAfterTick = T.ActiveSpellBuffRemaining;
}

// A spell needs either healing or a duration. One with both only heals, because the healing branch
// returns before the buff slot is filled.
bool VuldoGrayboxPlayerCore::CastSpellEffectAtSelf(const Spell& spell) {
  if (T.Mana < spell.ManaCost || (spell.InstantHealing <= 0 && spell.DurationSeconds <= 0)) return false;
  T.LastCombatEntityId.clear();
  RecordSpell(spell);
  T.LastSpellDamageApplied = 0;
  T.LastSpellHealingApplied = spell.InstantHealing;
  T.LastManaBeforeSpell = T.Mana;
  T.Mana = std::max(0.0f, T.Mana - spell.ManaCost);
  T.LastManaAfterSpell = T.Mana;
  ++T.SpellCastCount;
  if (spell.InstantHealing > 0) {
    T.LastRecoveryFeedbackKind = spell.EffectKind;
    const float healed = std::min(T.MaxHealth, T.Health + spell.InstantHealing);
    // Worked out before `Health` changes: 90 of 100 with a heal of 25 recovers 10.
    T.LastRecoveryAmount = std::max(0.0f, healed - T.Health);
    T.LastHealthBeforeRecovery = T.Health;
    T.Health = healed;
    T.LastHealthAfterRecovery = T.Health;
    Capture("SpellHeal");
    // False at full health, although the mana is spent and the cast counted by then.
    return T.LastRecoveryAmount > 0;
  }
  FillBuffSlot(spell, IsBlank(spell.BuffKind) ? spell.EffectKind : spell.BuffKind);
  ++T.SpellBuffCastCount;
  Capture("SpellBuff");
  return T.ActiveSpellBuffRemaining > 0;
}

// An enemy's effect goes into the same slot as the player's own buff and displaces it. It costs
// the player no mana and is not counted as a cast. Unlike a self-cast, it is refused when the
// spell names no buff kind.
bool VuldoGrayboxPlayerCore::ApplyHostileSpellEffect(const Spell& spell, std::string_view kind) {
  if (T.IsPlayerDefeated || spell.DurationSeconds <= 0 || IsBlank(spell.BuffKind)) return false;
  T.LastCombatEntityId.clear();
  RecordSpell(spell);
  T.LastSpellDamageApplied = T.LastSpellHealingApplied = 0;
  T.LastManaBeforeSpell = T.LastManaAfterSpell = T.Mana;
  FillBuffSlot(spell, spell.BuffKind);
  Capture(kind);
  return T.ActiveSpellBuffRemaining > 0;
}

// True for slowing and hastening alike. The tolerance treats a multiplier such as 1.0005 as no
// change.
bool VuldoGrayboxPlayerCore::HasActiveMoveSpeedModifier() const {
  return T.ActiveSpellBuffRemaining > 0 && T.ActiveSpellBuffKind == "MoveSpeed" &&
         std::fabs(T.ActiveSpellMoveSpeedMultiplier - 1.0f) > 0.001f;
}

// Also records the result, so it is not const. A base speed of 4.5 with a multiplier of 0.5 gives
// 2.25.
float VuldoGrayboxPlayerCore::GetEffectiveMoveSpeed() {
  float speed = T.MoveSpeed;
  if (T.ActiveSpellBuffRemaining > 0 && T.ActiveSpellBuffKind == "MoveSpeed" &&
      T.ActiveSpellMoveSpeedMultiplier > 0)
    speed = std::max(0.0f, T.ActiveSpellMoveSpeedMultiplier * T.MoveSpeed);
  T.LastEffectiveMoveSpeed = speed;
  return speed;
}

// Counts the slot down and stops at zero: 0.3 seconds left with a step of 0.5 gives 0 and clears
// the effect. The tick that ends the effect still returns true.
bool VuldoGrayboxPlayerCore::TickSpellEffects(float dt) {
  if (dt <= 0 || T.ActiveSpellBuffRemaining <= 0) return false;
  T.LastSpellBuffRemainingBeforeTick = T.ActiveSpellBuffRemaining;
  T.ActiveSpellBuffRemaining = std::max(0.0f, T.ActiveSpellBuffRemaining - dt);
  T.LastSpellBuffRemainingAfterTick = T.ActiveSpellBuffRemaining;
  if (T.ActiveSpellBuffRemaining <= 0) {
    T.ActiveSpellBuffKind.clear();
    T.ActiveSpellBuffMagnitude = T.ActiveSpellDamageReductionFraction = 0;
    T.ActiveSpellMoveSpeedMultiplier = 1;
  }
  // Runs after the reset, so the recorded speed returns to the base in the same tick that ends the
  // effect.
  GetEffectiveMoveSpeed();
  Capture("SpellBuffTick");
  return true;
}

float VuldoGrayboxPlayerCore::ApplyPlayerClassProfile(std::string_view profile_id) {
  // Any id other than the warrior's selects the second profile, so an unknown or empty id still
  // gives a complete setup.
  const bool warrior = profile_id == k::WarriorPlayerClassProfileId;
  const std::string id(warrior ? k::WarriorPlayerClassProfileId : k::VudovevuriPlayerClassProfileId);
  T.PlayerClassProfileId = id;
  ++T.PlayerClassProfileApplyCount;
  T.PlayerAttackDamage = warrior ? 16.0f : 12.0f;
  // Mana is refilled to the new maximum; health is left alone.
  T.MaxMana = T.Mana = warrior ? 20.0f : 45.0f;
  // Must precede the summary, which prints the derived resistance: 0.02 + 30 * 0.003 = 0.11 for
  // the warrior, 0.1 + 50 * 0.003 = 0.25 for the other.
  ApplyResistanceProfile(id, warrior ? 30.0f : 50.0f, warrior ? 0.02f : 0.1f);
  ApplyStartingLoadoutForProfile(id);
  T.LastPlayerClassProfileSummary = id + "|attack=" + Number(T.PlayerAttackDamage) +
                                    "|maxMana=" + Number(T.MaxMana) +
                                    "|resistance=" + Number(T.EnemySpellResistanceFraction);
  Capture("PlayerClassProfile");
  return T.EnemySpellResistanceFraction;
}

float VuldoGrayboxPlayerCore::ApplyResistanceProfile(std::string_view profile_id, float willpower,
                                                     float shock_bonus) {
  const std::string id = OrDefault(Trim(profile_id), "Unprofiled");
  T.PlayerResistanceProfileId = id;
  T.PlayerResistanceWillpower = std::max(0.0f, willpower);
  T.PlayerShockResistanceBonusFraction = std::clamp(shock_bonus, 0.0f, 0.95f);
  const float derived = std::clamp(T.PlayerShockResistanceBonusFraction + willpower * 0.003f, 0.0f, 0.95f);
  // Replaces the earlier resistance and does not add to it, so applying a profile twice gives the
  // same fraction. `ApplyDamage` reads this value.
  T.LastDerivedEnemySpellResistanceFraction = T.EnemySpellResistanceFraction = derived;
  ++T.PlayerResistanceProfileApplyCount;
  T.LastResistanceProfileSummary = id + "|willpower=" + Number(willpower) +
                                   "|shockBonus=" + Number(T.PlayerShockResistanceBonusFraction) +
                                   "|derived=" + Number(derived);
  Capture("ResistanceProfile");
  return derived;
}

// Can be called without the class profile, so it resolves the id by the same rule. It always
// returns true.
bool VuldoGrayboxPlayerCore::ApplyStartingLoadoutForProfile(std::string_view profile_id) {
  const bool warrior = profile_id == k::WarriorPlayerClassProfileId;
  const std::string id(warrior ? k::WarriorPlayerClassProfileId : k::VudovevuriPlayerClassProfileId);
  T.StartingLoadoutProfileId = id;
  ++T.StartingLoadoutApplyCount;
  T.StartingWeaponName = warrior ? k::WarriorStartingWeaponName : k::VudovevuriStartingWeaponName;
  SetAttackMode(warrior ? "Slash" : "Thrust");
  SetSelectedSpellIndex(warrior ? k::WarriorStartingSpellIndex : k::VudovevuriStartingSpellIndex);
  // Read back after the setters, so the summary shows the normalized mode and the spell the
  // clamped index really selects.
  T.StartingLoadoutAttackMode = T.CurrentAttackMode;
  T.StartingLoadoutSpellName = SelectedSpell().Name;
  T.LastStartingLoadoutSummary = id + "|weapon=" + T.StartingWeaponName +
                                 "|attackMode=" + T.StartingLoadoutAttackMode +
                                 "|spell=" + T.StartingLoadoutSpellName;
  Capture("StartingLoadout");
  return true;
}

}  // namespace vuldo
