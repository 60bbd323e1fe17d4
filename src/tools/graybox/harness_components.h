// The play harness of the graybox scene in the engine: the test player, the enemies' combat entities and
// behaviour, the HUD feedback state and the HUD overlay. The rules live in the engine-free player core and
// encounter loop; these components give them a body, rays, input and cues.
//
// The player runs its frame step each frame and its trigger "stay" step on a fixed physics step of 0.02 s,
// for every trigger the engine lists for the pawn's body. The aim ray and the enemies' line of sight include
// triggers, since dungeon enemies and open doors have nothing else; the enemies' wall ray leaves out triggers
// and the player's body.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/collision/body.h"
#include "engine/input/input_state.h"
#include "engine/scene/camera.h"
#include "tools/graybox/encounter_behavior.h"
#include "tools/graybox/graybox_components.h"
#include "tools/graybox/player_core.h"

namespace vuldo {

class VuldoGrayboxPlayerController;

class VuldoGrayboxCombatEntity final : public VuldoGrayboxRecordComponent<VuldoGrayboxCombatEntityData>,
                                       private VuldoGrayboxEncounterWorld {
 public:
  explicit VuldoGrayboxCombatEntity(VuldoGrayboxCombatEntityData data)
      : VuldoGrayboxRecordComponent("VuldoGrayboxCombatEntity", std::move(data)) {}
  // The loop of the enemy behaviour on the same object, or, without one, an entity that only takes hits.
  VuldoGrayboxEncounter Encounter();
  // Through the behaviour when there is one (a caster's ward may reduce it).
  void TakeDamage(float damage) { Encounter().TakeDamage(damage); }

 private:
  VuldoGrayboxPoint Position() const override;
  void SetPosition(VuldoGrayboxPoint) override {}
  bool SightBlocked(VuldoGrayboxPoint, float, float, float) override { return false; }
  bool MoveBlocked(VuldoGrayboxPoint, float, float, float) override { return true; }
  void Cue(std::string_view kind) override;
  void DisableColliders() override;

  VuldoGrayboxEnemyBehaviorData no_behavior_;
};

class VuldoGrayboxEnemyBehavior final : public VuldoGrayboxRecordComponent<VuldoGrayboxEnemyBehaviorData>,
                                        public VuldoGrayboxEncounterWorld {
 public:
  VuldoGrayboxEnemyBehavior();

  // The loop over this object's combat entity.
  VuldoGrayboxEncounter Encounter();
  void CaptureSpawn();
  void ApplyBehaviorArchetype(std::string_view archetype);
  bool TickManualEncounter(VuldoGrayboxPlayerController& player, float dt);

  VuldoGrayboxPoint Position() const override;
  void SetPosition(VuldoGrayboxPoint position) override;
  bool SightBlocked(VuldoGrayboxPoint origin, float dx, float dz, float length) override;
  bool MoveBlocked(VuldoGrayboxPoint origin, float dx, float dz, float length) override;
  void Cue(std::string_view kind) override;
  void DisableColliders() override;

 protected:
  void OnUpdate() override;
};

using VuldoGrayboxHudFeedbackState = VuldoGrayboxRecordComponent<VuldoGrayboxPlayerTelemetry>;

class VuldoGrayboxPlayerController final : public engine::Component,
                                           public VuldoGrayboxInspectable,
                                           public VuldoGrayboxPlayerBody {
 public:
  VuldoGrayboxPlayerController();

  VuldoGrayboxPlayerCore Core{*this};
  engine::Camera* ViewCamera = nullptr;
  VuldoGrayboxHudFeedbackState* HudFeedback = nullptr;
  VuldoGrayboxFirstDungeonObjectiveState* ObjectiveState = nullptr;
  VuldoGrayboxItemSpawn* ManualFallbackItemTarget = nullptr;
  VuldoGrayboxCombatEntity* ManualFallbackCombatTarget = nullptr;
  // The keys that the player presses; the HUD prints the input layer's names of them.
  engine::KeyCode InteractionKey;
  engine::KeyCode AttackModeCycleKey;
  engine::KeyCode SpellCastKey;
  engine::KeyCode SpellCycleKey;

  // The key handlers; a script presses the keys, so scripted runs need no entry points of their own.
  bool TryInteract();
  bool TryManualFallbackInteraction();
  bool TryCollectItem(VuldoGrayboxItemSpawn& item);
  bool TryHitCombatEntity(VuldoGrayboxCombatEntity& entity);
  bool MarkFirstDungeonExitForRuntimeSmoke(const VuldoGrayboxLevelTransitionData& transition);
  bool TryCastProofSpellFromAim();
  bool TryCastProofSpellAtManualFallbackTarget(const VuldoGrayboxSpellEffectDefinition& spell);
  bool CastProofSpellAtCombatEntity(VuldoGrayboxCombatEntity& entity);
  // One frame step and the physics steps it covers, with the frame time given.
  void Step(float dt);
  // The camera's pitch in degrees, down positive, within 80 either way.
  void SetPitch(float degrees);

  VuldoGrayboxPoint Position() const override;
  void Place(VuldoGrayboxPoint position) override;
  VuldoGrayboxPoint Forward() const override;

  std::string_view InspectName() const override { return "VuldoGrayboxPlayerController"; }
  void WriteState(json::Writer& writer) const override;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // The collider hit by the ray from the camera within the interaction range, triggers included.
  engine::Collider* Aim() const;
  void TriggerStay(engine::Collider& other, float dt);
  void FrameStep(float dt);

  engine::Body* body_ = nullptr;
  float pitch_ = 0.0f;
  float vertical_velocity_ = 0.0f;
  float physics_time_ = 0.0f;
};

struct VuldoGrayboxPlayableHudOverlayData {
  std::int32_t DoorInteractionCount = 0;
  std::int32_t ItemSpawnCount = 0;
  std::int32_t CombatEntityCount = 0;
  std::int32_t HazardCount = 0;
  std::int32_t CheckpointCount = 0;
  std::string EncounterHint;
  bool ShowsActionReadout = false, ShowsCheckpointCounters = false, ShowsReticle = false,
       ShowsAttackPrompt = false, ShowsSelectedCombatReadout = false, ShowsCasterSpellReadout = false,
       ShowsSpellbookReadout = false, ShowsProfileLoadoutReadout = false,
       ShowsFirstDungeonObjectiveReadout = false;
  std::string SelectedAttackModeLabel, SelectedSpellLabel, CasterSpellLabel, ProfileLoadoutLabel,
      FirstDungeonObjectiveLabel, AttackPrompt, ReticleHint;
  bool ShowOverlay = true;
};
VULDO_FIELDS(VuldoGrayboxPlayableHudOverlayData, DoorInteractionCount, ItemSpawnCount, CombatEntityCount,
             HazardCount, CheckpointCount, EncounterHint, ShowsActionReadout, ShowsCheckpointCounters,
             ShowsReticle, ShowsAttackPrompt, ShowsSelectedCombatReadout, ShowsCasterSpellReadout,
             ShowsSpellbookReadout, ShowsProfileLoadoutReadout, ShowsFirstDungeonObjectiveReadout,
             SelectedAttackModeLabel, SelectedSpellLabel, CasterSpellLabel, ProfileLoadoutLabel,
             FirstDungeonObjectiveLabel, AttackPrompt, ReticleHint, ShowOverlay)

class VuldoGrayboxPlayableHudOverlay final
    : public VuldoGrayboxRecordComponent<VuldoGrayboxPlayableHudOverlayData> {
 public:
  explicit VuldoGrayboxPlayableHudOverlay(VuldoGrayboxPlayableHudOverlayData data);
  // The texts of the panel's rows, one a row slot from the title down; a row that is switched off is empty.
  std::vector<std::string> Rows() const;
  // "Loadout: profile | weapon | attack mode | spell", each blank value replaced by its stand-in.
  std::string BuildProfileLoadoutReadout(VuldoGrayboxPlayerCore& player) const;
  // The enemy that the player is fighting: the one last struck while it still sees the player, else the
  // nearest that sees the player and stands, else the one last struck, else the scene's first; null with
  // none. The scene's first enemy alone is seldom the one in the fight once the dungeon's enemies wake.
  static const VuldoGrayboxEnemyBehavior* ResolveEngagedEnemy(const engine::Scene& scene,
                                                              const VuldoGrayboxPlayerCore& player);
  // The state of the engaged enemy, "none" without one.
  static std::string ResolveEnemyStateReadout(const engine::Scene& scene,
                                              const VuldoGrayboxPlayerCore& player);

 protected:
  void OnInterfacePass() override;
};

}  // namespace vuldo
