// The player's side of a fight: drawing and sheathing the weapon, starting a swing of one of the six attack
// families with a weapon, a bow or bare hands, and finding who a swing reaches: the creatures and street
// citizens in front of the eye, within reach and on a clear line, nearest first. A bow's arrow flies through
// the spell effects and strikes with the attack as it was when loosed, once, and only while the record it
// left from is still the game's and the player lives.
//
// An attack costs fatigue by the load the player carries, in whole weight units against the character's
// capacity. The attack rules themselves (timing, hit rolls, damage) are the attack runtime's.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/handle.h"
#include "gameplay/combat/defeats.h"
#include "gameplay/combat/weapon_wear.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/controller/session.h"
#include "rules/combat/attack_families.h"
#include "rules/combat/player_attack.h"

namespace vuldo {

class VuldoFirstPersonViewmodelRuntime;
class VuldoCitizenRuntimeV01;
class VuldoSpellVfxRuntime;
struct VuldoSpellVfxImpactV01;

class PlayerCombat {
 public:
  // Reach of a melee swing and of a bow, in source units.
  static constexpr std::int32_t MeleeRangeStored = 170;
  static constexpr std::int32_t BowRangeStored = 1536;

  struct Hooks {
    // Rebuilds the roster of creatures, when it is empty or holds one that has gone.
    std::function<void()> RefreshActors;
    // The strike's consequences that belong to the map's doors, chests, street and quests; an empty one does
    // nothing. A swing that reached no one tries a locked door, then (when no door was struck) a closed
    // chest.
    std::function<bool()> BashSourceLockedDoorAtImpact;
    std::function<bool()> BashClosedSourceChestAtImpact;
    // Kills the living citizens a swing reached.
    std::function<void(const std::vector<VuldoCitizenRuntimeV01*>&)> ApplyLethalCitizenHits;
    // The hammer's secondary effect on the creatures it hit.
    std::function<void(const std::vector<VuldoPlayerAttackImpactV01>&)> ApplyThrumvaldSecondaryConsequences;
    // Whether a damaged quest target was captured.
    std::function<bool(VuldoActorRuntimeStateV01&)> TryCaptureQuestActorAfterDamage;
    // The node of the player's body, which arrows pass through; null without one.
    std::function<engine::Node*()> PlayerCollisionRoot;
  };

  // The weapon view and spell effects handles are the controller's, read at each call.
  PlayerCombat(Session& session, BoundMap& map, const PlayerView& view, VuldoPlayerAttackRuntimeV01& attack,
               WeaponWear& wear, Defeats& defeats,
               const engine::Handle<VuldoFirstPersonViewmodelRuntime>& viewmodel,
               const engine::Handle<VuldoSpellVfxRuntime>& vfx, Hooks hooks);

  // The family of the last accepted attack.
  VuldoAttackFamilyV02 SelectedAttackFamily = VuldoAttackFamilyV02::ForwardThrust;

  // Ready to sheathed and back, through the weapon view's animation when there is one.
  void ToggleReady();
  bool BeginAttack() { return BeginAttack(SelectedAttackFamily); }
  // Refusals: "YOU ARE PARALYZED", in water (no status), "TOO EXHAUSTED TO ATTACK", a bow that cannot loose
  // (no camera, no spell effects or 12 effects flying; no status), and the attack rules' own (not ready, an
  // attack running, dead).
  bool BeginAttack(VuldoAttackFamilyV02 family);
  // An arrow landed: a living creature struck resolves against the attack as it was loosed (`shot`); a
  // citizen dies as from a melee hit.
  void ResolvePlayerArrowImpact(VuldoPlayerAttackRuntimeV01& shot, std::string_view weapon_instance_id,
                                const VuldoSpellVfxImpactV01& impact);

  // The step of a frame while a swing runs (also while frozen): who it reaches, its impact through the
  // attack rules, and what the impact did, once a swing: wear, sound, status, health, quest and experience.
  void AdvanceAttack(double delta_seconds);
  // Blood at every creature that an impact with damage struck; none while frozen or without spell effects.
  void PresentCombatBlood(const std::vector<VuldoPlayerAttackImpactV01>& impacts) const;

  // Whole weight units carried.
  std::int32_t CurrentEncumbrance() const { return session_.CurrentCarriedWeightSourceUnits(); }

  // The creatures a swing of `maximum_range_stored` reaches: alive, active, in the classic distance, in view
  // and on a clear line; by distance, then stable id (ordinal).
  std::vector<VuldoActorRuntimeStatePtr> AcquireMeleeStrikeRecipients(std::int32_t maximum_range_stored);
  // The same for living street citizens, by distance, then citizen id.
  std::vector<VuldoCitizenRuntimeV01*> AcquireMeleeCitizenRecipients(std::int32_t maximum_range_stored) const;

  // The one creature, or living citizen, that a small sphere from the eye meets first within `range`.
  VuldoActorRuntimeStateV01* AcquireTarget(float range) const;
  VuldoCitizenRuntimeV01* AcquireCitizenTarget(float range) const;

  // Some item that the creature was generated with is a weapon, armour or shield.
  static bool ActorHasWeaponOrArmor(const VuldoPopulationActorRuntime& actor);
  bool ActorHasWeaponOrArmor(std::string_view stable_instance_id) const;

  // Telemetry of the last strike.
  std::vector<std::string> LastPlayerStrikeRecipientIds;
  std::int32_t LastPlayerStrikeRecipientCount = 0;
  std::int32_t LastPlayerStrikeHitCount = 0;
  std::int32_t LastPlayerCriticalStrikeCount = 0;
  bool LastPlayerImpactWasRanged = false;
  bool LastPlayerImpactUsesWeaponOrArmorSound = false;
  bool ActiveAttackIsRanged = false;
  void ResetPlayerStrikeTelemetry();

  // The blows that reached a creature so far, and the status the last of them set: a hit, a critical
  // strike, a miss or a harmless blow. A felling blow's status gives way to the experience's in the same
  // tick, and a creature's blow may replace it in the same frame, so the player's messages watch the count.
  std::int64_t BlowCount = 0;
  std::string LastBlowStatus;

 private:
  void PlayCombatSound(std::string_view event) const;
  // Sets the status of a blow that reached a creature and counts the blow.
  void ReportBlow(std::string status);
  // What an attack is made with: the equipped weapon's definition (none bare-handed), whether it is a bow,
  // and the item held in the weapon hand.
  struct AttackWeapon {
    const VuldoItemDefinitionV01* definition = nullptr;
    bool bow = false;
    std::string hand_instance;
    // The held item when it is the equipped definition, equipped and not broken.
    const VuldoRpgItemStateV01* held = nullptr;
  };

  bool CanBeginAttack();
  AttackWeapon ResolveAttackWeapon(const VuldoStartingDungeonStateV01& state) const;
  bool BowCanLoose(const std::optional<engine::Ray>& eye) const;
  VuldoPlayerAttackRequestV01 ComposeAttackRequest(VuldoAttackFamilyV02 family, const AttackWeapon& weapon);
  void ArmFromHeldWeapon(VuldoPlayerAttackRequestV01& request, const AttackWeapon& weapon);
  // The accepted attack's fatigue, status and sound.
  void SpendAttackStart(VuldoAttackFamilyV02 family, bool bow);
  void LooseArrow(const engine::Ray& eye, double recovery, const std::string& hand_instance);
  void SwingWeapon(VuldoAttackFamilyV02 family);

  Session& session_;
  BoundMap& map_;
  const PlayerView& view_;
  VuldoPlayerAttackRuntimeV01& attack_;
  WeaponWear& wear_;
  Defeats& defeats_;
  const engine::Handle<VuldoFirstPersonViewmodelRuntime>& viewmodel_;
  const engine::Handle<VuldoSpellVfxRuntime>& vfx_;
  Hooks hooks_;
  // Arrows in flight hold it weakly: one that lands after this object is gone does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vuldo
