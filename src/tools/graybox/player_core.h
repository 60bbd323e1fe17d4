// The rules of the graybox test player, free of the engine: vitals and damage, checkpoints and respawn,
// melee in three attack modes, the six-spell proof spellbook, the one timed buff slot, and the proof class
// profiles. Every operation writes its results into the telemetry and then captures it, with a feedback kind,
// for the HUD. The pawn's place comes through `VuldoGrayboxPlayerBody`.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tools/graybox/encounter_behavior.h"
#include "tools/graybox/player_telemetry.h"
#include "tools/graybox/spell_effects.h"

namespace vuldo {

class VuldoGrayboxPlayerBody {
 public:
  virtual ~VuldoGrayboxPlayerBody() = default;
  virtual VuldoGrayboxPoint Position() const = 0;
  // Places the pawn (a teleport, not a walk).
  virtual void Place(VuldoGrayboxPoint position) = 0;
  virtual VuldoGrayboxPoint Forward() const = 0;
};

class VuldoGrayboxPlayerCore : public VuldoGrayboxEncounterTarget {
 public:
  explicit VuldoGrayboxPlayerCore(VuldoGrayboxPlayerBody& body) : body_(body) {}

  VuldoGrayboxPlayerTelemetry T;
  // Runs after every capture, with the telemetry as it stands and the spell index as it stood before the
  // capture repaired it: the HUD copy and the objective fields.
  std::function<void(VuldoGrayboxPlayerTelemetry&, std::int32_t selected_spell_index)> OnCapture;

  static std::string NormalizeAttackMode(std::string_view mode);
  static float GetAttackModeDamageMultiplier(std::string_view mode);
  static std::string BuildCheckpointSummary(const VuldoGrayboxCheckpointSnapshot& snapshot);
  // Whether damage of this kind is an enemy's spell, which the spell resistance reduces.
  static bool IsEnemySpellDamageFeedback(std::string_view feedback_kind);

  // The one refresh of the HUD feedback state: copies the player into it through `OnCapture`, with the
  // feedback's kind and text.
  void Capture(std::string_view kind, std::string_view text);
  void Capture(std::string_view kind) { Capture(kind, kind); }
  void SetRespawnPoint(VuldoGrayboxPoint point);

  // Vitals and checkpoints.
  bool ApplyDamage(float damage, std::string_view feedback_kind) override;
  void SaveCheckpoint(std::string_view checkpoint_id, std::string_view reason);
  bool LoadLastCheckpoint(std::string_view reason);
  void RespawnAtCheckpoint(std::string_view reason);
  // The health reward of a pickup: whether health rose, and the count.
  bool CollectReward(float health_reward);

  // Melee.
  void SetAttackMode(std::string_view mode);
  void CycleAttackMode();
  float PreviewAttackDamage(std::string_view mode) const;
  bool CycleAttackModeForManualInput();
  bool TryHitCombatEntity(VuldoGrayboxCombatEntityData& entity, VuldoGrayboxEncounter* encounter);

  // Spells.
  const VuldoGrayboxSpellEffectDefinition& SelectedSpell();
  void SetSelectedSpellIndex(int index);
  void CycleSelectedSpell();
  bool CycleSelectedSpellForManualInput();
  bool CastSpellEffectAtCombatEntity(const VuldoGrayboxSpellEffectDefinition& spell,
                                     VuldoGrayboxCombatEntityData& entity, VuldoGrayboxEncounter* encounter);
  bool CastSpellEffectAtSelf(const VuldoGrayboxSpellEffectDefinition& spell);
  bool ApplyHostileSpellEffect(const VuldoGrayboxSpellEffectDefinition& spell,
                               std::string_view feedback_kind) override;
  bool HasActiveMoveSpeedModifier() const override;
  float GetEffectiveMoveSpeed();
  bool TickSpellEffects(float dt);
  // Casts at a combat entity as the cast key does: counts the attempt and the success, captures the outcome.
  bool CastAtEntityFromInput(const VuldoGrayboxSpellEffectDefinition& spell,
                             VuldoGrayboxCombatEntityData& entity, VuldoGrayboxEncounter* encounter);

  // Profiles.
  float ApplyPlayerClassProfile(std::string_view profile_id);
  float ApplyResistanceProfile(std::string_view profile_id, float willpower, float shock_bonus);
  bool ApplyStartingLoadoutForProfile(std::string_view profile_id);

  // As an enemy sees the player.
  VuldoGrayboxPoint Position() const override { return body_.Position(); }
  VuldoGrayboxPoint Forward() const override { return body_.Forward(); }
  float Health() const override { return T.Health; }
  float MaxHealth() const override { return T.MaxHealth; }
  bool IsPlayerDefeated() const override { return T.IsPlayerDefeated; }
  std::int32_t DefeatedEntityCount() const override { return T.DefeatedEntityCount; }
  std::string LastCombatEntityId() const override { return T.LastCombatEntityId; }

 private:
  void FillBuffSlot(const VuldoGrayboxSpellEffectDefinition& spell, std::string kind);
  void RecordSpell(const VuldoGrayboxSpellEffectDefinition& spell);

  VuldoGrayboxPlayerBody& body_;
};

}  // namespace vuldo
