// One creature or armed humanoid placed in a map. Each frame it piles up the frame time and runs the enemy
// rules in fixed 1/14 s steps, moves its body through its capsule, reports blows and spells to the game, and
// shows the frame that its state, its facing and the camera's place call for.
//
// The population fills its configuration (the simulation's source fields and the presentation below),
// calls `InitializeRuntimeProjection` while the object is still inactive, then activates it. It starts
// frozen; the game unfreezes it. A waiting actor (the dungeon's creature slots) is inactive and gets no
// update at all. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry/point2.h"
#include "engine/collision/body.h"
#include "engine/collision/collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "scene/actors/actor_collision.h"
#include "scene/actors/actor_simulation.h"
#include "scene/actors/actor_sprite.h"
#include "scene/actors/population_visuals.h"

namespace vuldo {

class ActorHost;

class VuldoPopulationActorRuntime : public engine::Component {
 public:
  static constexpr std::string_view CorpseColliderDuplicate = "ACTOR_CORPSE_INTERACTION_COLLIDER_DUPLICATE";
  static constexpr float CorpseTriggerRadius = 0.25f;
  static constexpr float CorpseTriggerHeight = 0.2f;

  VuldoPopulationActorRuntime();

  // Identity, source profile and rules state.
  VuldoActorSimulationV01 Simulation;

  // Presentation.
  VuldoPopulationVisual Visual;
  engine::Handle<engine::Node> PrimaryPresentationObject;
  std::optional<VuldoHumanoidPresentationRuntimeBindingV01> HumanoidPresentation;
  engine::Handle<engine::Node> HumanoidWeaponOverlayObject;
  engine::Handle<engine::Node> HumanoidShieldOverlayObject;
  // Every conversion between classic units and the scene goes through it.
  engine::Handle<engine::Node> CoordinateMapRoot;
  bool SimulationFrozen = true;

  // What the inspection views show.
  std::string CurrentState = "FROZEN";
  std::int32_t CurrentFrame = 0;
  std::int32_t CurrentFileDirection = 1;
  bool CurrentMirrored = false;
  std::string LastCollisionReason = "NOT_QUERIED";
  std::int32_t CollisionQueries = 0;
  std::int32_t CollisionRejections = 0;
  std::int32_t ActorOccupancyRejections = 0;
  std::string CurrentHumanoidPresentationState = "NOT_BOUND";

  // Once. The map root is `CoordinateMapRoot`, else the generated root of the nearest map builder above;
  // "ACTOR_COORDINATE_MAP_ROOT_REQUIRED" without either.
  void InitializeRuntimeProjection();
  bool Initialized() const { return initialized_; }

  // Null unbinds; a change drops the collision adapter.
  void BindPlayableController(ActorHost* owner);
  bool HasPlayableControllerBinding() const { return host_ != nullptr; }
  ActorHost* PlayableController() const { return host_; }

  void SetFrozen(bool frozen);
  void ResetActor(bool frozen);
  void RestoreFoundationState(const VuldoActorRuntimeStateV01* restored);
  void AdoptMagicRng(std::uint32_t state, std::uint64_t draw_count);
  void SetDungeonCreatureSlot(bool admitted);
  void ApplyPain(std::int32_t damage);
  void ApplyMagicalPain(std::int32_t damage);
  void ApplyDeath();

  // Advances the actor by a frame time; the scene calls it each frame.
  void Step(float frame_seconds);

  const std::shared_ptr<VuldoActorRuntimeStateV01>& FoundationState() const { return Simulation.State(); }
  const std::string& StableInstanceId() const { return Simulation.StableInstanceId; }
  std::int32_t ResolvedSpeedRaw() const { return Simulation.BaseProfile().SpeedRaw; }
  std::int32_t ResolvedMaximumHealth() const { return Simulation.BaseProfile().MaximumHealth; }
  std::int32_t ResolvedDamageMinimumInclusive() const {
    return Simulation.BaseProfile().DamageMinimumInclusive;
  }
  std::int32_t ResolvedDamageMaximumExclusive() const {
    return Simulation.BaseProfile().DamageMaximumExclusive;
  }
  std::int32_t ResolvedOriginalDynamicActorType() const {
    return Simulation.BaseProfile().OriginalDynamicActorType;
  }
  std::uint64_t SourceSimulationUpdateSequence() const { return Simulation.UpdateSequence(); }
  bool MovementCommittedOnLastSimulationTick() const { return moved_; }
  bool HumanoidPresentationStateBound() const { return sprite_.HumanoidBound(); }
  const std::string& CurrentPresentationSourceAssetId() const {
    return sprite_.CurrentPresentationSourceAssetId();
  }
  const VuldoActorSpriteV01& Sprite() const { return sprite_; }
  engine::Body* CharacterController() const { return body_.Get(); }
  engine::SphereCollider* CorpseTrigger() const { return corpse_trigger_.Get(); }
  // The billboard's node, else the actor's.
  engine::Node& PresentationTransform() const;
  // The vertical centre of the body, else the actor's height + 0.2.
  float CollisionProbeWorldY() const;
  float CollisionRadiusWorld() const;

  // The collision trace the adapter writes.
  void BeginCollisionTrace();
  void RecordCollisionQuery();
  void RecordCollisionRejection(std::string_view reason, std::string_view object);
  // The object is named by its hierarchy path, made only when read.
  void RecordCollisionRejection(std::string_view reason, const engine::Node& object);
  // The id or hierarchy path of what last stopped the actor; empty when nothing has.
  std::string LastCollisionObject() const;

  VuldoPoint2 WorldToVuldo(engine::Vec3 world) const;
  // At the map-local height of `height_source`.
  engine::Vec3 VuldoToWorld(VuldoPoint2 point, engine::Vec3 height_source) const;
  // At the given world height.
  engine::Vec3 VuldoToCollisionWorld(VuldoPoint2 point, float world_height) const;

 protected:
  void OnCreated() override;
  void OnUpdate() override;

 private:
  void TickFoundation();
  void MoveBodyTo(engine::Vec3 target);
  void PlaceWithBodyDisabled(engine::Vec3 world);
  void UpdateViewDirection();
  void Animate(float frame_seconds);
  void ShowFrame(std::int32_t file_direction, std::int32_t frame, bool mirrored);
  // Puts a creature's picture `share` of its leap towards the eye, held off the eye and grown by as much
  // while it lives (see `CreaturePictureDistance` and `CreaturePictureGrowth`), at its feet otherwise.
  void PlaceCreaturePicture(float share);
  void CompleteDeathAnimation();
  void RestoreRevivedPresentation();
  void RefreshState();
  std::optional<engine::Vec3> CameraRight() const;

  VuldoActorSpriteV01 sprite_;
  ActorHost* host_ = nullptr;
  std::unique_ptr<VuldoPrismActorCollisionAdapter> adapter_;
  engine::Handle<engine::Body> body_;
  engine::Handle<engine::SphereCollider> corpse_trigger_;
  engine::Handle<engine::Camera> active_camera_;
  std::string last_collision_object_;
  engine::Handle<engine::Node> last_collision_node_;
  engine::Vec3 initial_position_{0.0f};
  engine::Quat initial_rotation_{engine::kNoRotation};
  float animation_time_ = 0;
  VuldoAiState previous_state_ = VuldoAiState::DormantOrIdle;
  std::int32_t last_death_frame_ = 0;
  std::int32_t view_direction_ = 1;
  bool view_mirrored_ = false;
  bool moved_ = false;
  bool initialized_ = false;
};

}  // namespace vuldo
