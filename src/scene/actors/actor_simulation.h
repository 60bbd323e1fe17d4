// The rules half of a population actor: its source profile, its own generator, its rules state and the fixed
// 1/14 s step that runs the enemy rules over it, with spawn, reset, restore and the dungeon's creature slots.
//
// Engine-free: where the actor stands in the scene, how its body moves and what the game answers are handed
// in by the actor runtime. The rules state is held by shared pointer, so the game can keep reading the
// record it saves while the actor runs. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry/point2.h"
#include "rules/combat/actor_state.h"
#include "rules/combat/ai_geometry.h"
#include "rules/combat/humanoid_generation.h"
#include "rules/combat/physical_hit.h"

namespace vuldo {

// What the game says of the player and the actor before a step.
struct VuldoActorTickInputsV01 {
  VuldoPoint2 PlayerPoint;
  std::optional<VuldoEnemyAttackDefenseV01> PlayerDefense;
  bool PlayerTargetSuppressed = false;
  bool ActorSpellSuppressed = false;
};

class VuldoActorSimulationV01 {
 public:
  static constexpr std::string_view CollisionRejectedDisplacement = "PRISM_COLLISION_REJECTED_DISPLACEMENT";
  static constexpr std::string_view AwaitingDungeonCreatureSlot = "AWAITING_DUNGEON_CREATURE_SLOT";

  // The placement, filled by the population before the actor starts.
  std::string StableInstanceId;
  std::string ActorTemplateId;
  std::string SourceRecordId;
  std::string ActivationState;
  std::string HostilityFaction;
  // The source fields below were compiled and are authoritative.
  bool SourceProfileBound = false;
  std::uint8_t SourceSpeedRaw = 76;
  std::int32_t SourceMinimumHealth = 0;
  std::int32_t SourceMaximumHealth = 6;
  std::int32_t SourceDamageMinimumInclusive = 1;
  std::int32_t SourceDamageMaximumExclusive = 4;
  // Creature classes are 0..23.
  std::uint8_t SourceOriginalDynamicActorType = 0;
  std::uint32_t SourceExperienceReward = 65;
  std::uint8_t SourceLevelRaw = 0;
  std::uint8_t SourceAgilityRaw = 128;
  std::optional<std::uint8_t> SourceWillpowerRaw;
  std::int32_t SourceRaceId = -1;
  std::int32_t SourceOriginalClassId = -1;
  std::optional<VuldoHumanoidGenerationInputsV01> SourceHumanoidGenerationInputs;
  std::vector<VuldoGeneratedHumanoidItemV01> SourceGeneratedEquipment;
  std::int32_t SourceGeneratedGoldAmount = 0;

  // From the source fields when bound, else from the creature tables for goblins and rats; any other unbound
  // template fails with "Actor source profile was not compiled: " + id.
  VuldoActorProfileV01 CreateProfile(std::string_view animation_registry_id) const;

  // A fresh rules state at `spawn`, with health and experience rolled from the stable seed.
  void Initialize(std::string_view animation_registry_id, VuldoPoint2 spawn, std::int32_t heading,
                  bool frozen);
  bool Initialized() const { return state_ != nullptr; }

  const std::shared_ptr<VuldoActorRuntimeStateV01>& State() const { return state_; }
  const VuldoActorProfileV01& BaseProfile() const { return profile_; }
  // The base profile, or a copy kept for the actor with the two attributes as effects leave them.
  const VuldoActorProfileV01& EffectiveProfile(std::int32_t speed_raw, std::int32_t agility_raw);
  VuldoRuntimeRng& Rng() { return rng_; }

  void SetFrozen(bool frozen);
  bool Frozen() const { return frozen_; }
  // Runs whole steps while not frozen and alive (or regenerating); gives how many the frame holds.
  std::int32_t TakeTicks(float frame_seconds);
  float Accumulator() const { return accumulator_; }
  // One regeneration step; true when the creature stood up again.
  bool AdvanceRegeneration();
  // One enemy rules step; the generator is copied into the state afterwards.
  VuldoAiTickResult RunRules(const VuldoActorProfileV01& profile, const VuldoActorTickInputsV01& inputs,
                             IVuldoRuntimeCollision& collision);
  // Stores where the body actually got to. When the rules moved but the body did not, their bookkeeping is
  // put right. Gives whether the move was committed.
  bool CommitMovement(bool rules_moved, VuldoPoint2 previous, VuldoPoint2 reached);
  std::uint64_t UpdateSequence() const { return update_sequence_; }

  // Back to the spawn point with fresh vitals; the attack frame and the looted flag stay.
  void Reset(VuldoPoint2 spawn, std::int32_t heading, bool frozen);
  // Adopts a saved state. "restored" argument error for none; another humanoid's inputs fail with
  // "RESTORED_HUMANOID_GENERATION_INPUTS_MISMATCH:" + id.
  void Restore(const VuldoActorRuntimeStateV01& restored);
  // Waiting for a creature slot drops the target and attack; gives whether waiting changed.
  bool SetDungeonCreatureSlot(bool admitted);
  bool WaitingForDungeonCreatureSlot() const { return waiting_; }
  void AdoptMagicRng(std::uint32_t state, std::uint64_t draw_count);

  // Hostile by faction, or by a creature template when the faction is blank.
  bool Hostile() const;
  // Hostile and activated as hunting the player.
  bool StartsWithTargetAcquired() const;
  // The classic heading 0..511 of a yaw in degrees; 0 for an infinite one.
  static std::int32_t HeadingFromYawDegrees(float yaw_degrees);

 private:
  void RollNewSpawnVitals(std::int32_t& health, std::uint32_t& experience);
  void RebuildSourceFixedContents();
  void CopyRng();

  std::shared_ptr<VuldoActorRuntimeStateV01> state_;
  VuldoActorProfileV01 profile_;
  std::optional<VuldoActorProfileV01> effective_;
  VuldoRuntimeRng rng_;
  float accumulator_ = 0;
  bool frozen_ = true;
  bool waiting_ = false;
  std::uint64_t update_sequence_ = 0;
};

}  // namespace vuldo
