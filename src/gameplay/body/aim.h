// What the player aims at: interaction and inspection within reach of the eye.
//
// Aim is a ray from the camera through the screen centre, or through a pointer position inside the camera's
// pixel rectangle. `TryInteract` looks, in a fixed priority, for a palace entrance around the eye, a building
// entrance on the ray, a boat, transitions and wilderness gates, universal routes, population objects,
// creatures and corpses, and doors, with a forgiving search for small objects near the ray as the last
// resort, from the body's eye and then from the view's own point behind it, then what lies at the feet. A
// living creature that the press could only refuse, and remains that hold nothing, give way to anything
// beyond, beside or under the feet, and take the press only when nothing else does. What touches the eye
// beside the ray, as a keeper at the player's shoulder, takes it only when nothing that the ray meets does: E
// acts on what the crosshair points at. What stands as high as the eye beside the ray is taken only with its
// middle in the view, never as a sliver at the view's edge. The effect of each target belongs to the
// controller or to the target's own component. `TryInspect` composes the classic sentence for the first thing
// on the ray ("You see a Chest...").
//
// Reach 1.75 scene units, sweep radius 0.18, lateral tolerance of the search 0.65. Every query includes
// triggers unless stated, and the rig's own colliders are always skipped: the eye is inside the body. A
// refusal (paralysed, swimming and not yet climbed out onto the edge, on a boat for interaction, no camera,
// a pointer outside the view) answers false without beginning a target; a found target whose handling fails
// answers false but counts as begun, which the shell reads as a target in reach. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/collision/collider.h"
#include "engine/scene/math.h"
#include "gameplay/body/interaction_host.h"
#include "gameplay/body/movement_adapter.h"

namespace vuldo {

struct VuldoGlobalRpgRegistryV01;
class VuldoPopulationActorRuntime;
class VuldoPopulationInteractionRuntime;

// A population object near the aim ray, as the forgiving search measures it.
struct InteractionSurfaceCandidate {
  VuldoPopulationInteractionRuntime* Value = nullptr;
  // From the ray's origin to the candidate's closest point.
  engine::Vec3 Delta{0.0f};
  // From that point to the ray.
  float LateralDistance = 0.0f;
  // The candidate centre's distance along the ray, unclamped.
  float ForwardDistance = 0.0f;
};

class VuldoPlayerAimV01 {
 public:
  static constexpr float InteractionRange = 1.75f;
  static constexpr float InteractionRadius = 0.18f;
  static constexpr float InteractionSurfaceAssistRadius = 0.65f;
  // How far from the feet, across the floor, a pile or an item lying underfoot is still taken: three
  // quarters of a cell; a pile that the view still draws at its foot, walked on past, is taken farther.
  // Only what the body's eye sees is taken, so that nothing beyond a wall is reached.
  static constexpr float UnderfootReach = 0.75f;
  // How far above or below the feet such a thing may lie: not on a ledge overhead nor on a floor below.
  static constexpr float UnderfootRise = 0.5f;

  // Both outlive the aim.
  VuldoPlayerAimV01(VuldoGameStartGameplayAdapterV06& adapter, IVuldoInteractionHostV01& host);

  bool TryInteract(bool steal_mode, std::optional<engine::Vec2> screen_position = std::nullopt);
  bool TryInspect(std::optional<engine::Vec2> screen_position = std::nullopt);
  // The name the shell gives an attacker in its messages, not title-cased: `ActorName` of the inspection
  // names.
  std::string ActorDisplayName(std::string_view actor_template_id, std::int32_t class_id,
                               std::string_view stable_id) const;
  void BindInspectionRegistry(const VuldoGlobalRpgRegistryV01* registry);

  std::int64_t InteractionTransactionCount() const { return interaction_transaction_; }
  const std::string& LastInteractionTargetKind() const { return last_kind_; }
  const std::string& LastInteractionTargetId() const { return last_id_; }
  const std::string& LastInspectionMessage() const { return last_inspection_; }

  std::optional<VuldoPopulationInteractionRuntime*> FindInteractionSurface(engine::Vec3 origin,
                                                                           engine::Vec3 direction);
  // The pile or item lying nearest the feet within `UnderfootReach`, or farther while the view draws it at
  // its foot, in clear sight of `eye`, which no ray from the eye meets while the player stands on it.
  std::optional<VuldoPopulationInteractionRuntime*> FindUnderfoot(engine::Vec3 feet, engine::Vec3 eye);
  // The unsearched remains of a creature lying nearer the feet than `reach` across the floor, in clear sight
  // of `eye`; null for none.
  VuldoPopulationActorRuntime* FindRemainsUnderfoot(engine::Vec3 feet, engine::Vec3 eye, float reach);

 private:
  struct Aim {
    engine::Vec3 Origin;
    engine::Vec3 Direction;
  };

  std::optional<Aim> ResolveAim(std::optional<engine::Vec2> screen_position) const;
  // One of the sphere's hits.
  struct SweptHit {
    engine::RayHit Hit;
    // For a collider that holds the sphere's start, where the ray enters it.
    float Entry = 0.0f;
    // It holds the sphere's start, in view, and stands as high as the eye, but the ray does not meet it: it
    // stands beside what the crosshair points at, and takes the press only when nothing on the ray does.
    bool Beside = false;
  };
  using SweptHits = std::vector<SweptHit>;

  // The steps of `TryInteract`, in its order; each gives nothing when nothing on its way took the press.
  std::optional<bool> TryBuildingEntranceOnRay(const engine::Ray& ray, bool steal_mode);
  bool TryBoardBoat(const engine::Ray& ray);
  // Nearest first; a collider that holds the sphere's start sorts by where the ray enters it.
  SweptHits SweepNearestFirst(const engine::Ray& ray) const;
  std::optional<bool> TryTransitionOrGate(const SweptHits& swept, bool steal_mode);
  // A transition or a wilderness gate on the collider.
  std::optional<bool> TryPassage(const engine::Collider& collider, bool steal_mode);
  // A creature that gives way (a living one that only refuses the press, or remains that hold nothing) is
  // passed and kept in `foe`, the nearest first; what lies beside the ray is tried once nothing on it took
  // the press.
  std::optional<bool> TryTargets(const SweptHits& swept, const engine::Ray& ray, bool steal_mode,
                                 VuldoPopulationActorRuntime*& foe);
  // A population object, a transition or a door on the collider.
  std::optional<bool> TryTarget(const engine::Collider& collider, const engine::Ray& ray, bool steal_mode);
  // A product route, an available interaction, or a creature or its corpse.
  std::optional<bool> TryPopulationTarget(const engine::Collider& collider, bool steal_mode);
  // The creature on the collider, when nothing else there takes the press and the creature gives way.
  VuldoPopulationActorRuntime* GivingWay(const engine::Collider& collider, bool steal_mode) const;
  // Remains searched already, or whose search would find nothing.
  bool HoldsNothing(const VuldoPopulationActorRuntime& actor) const;
  // "ACTOR" or "CORPSE": a capture or rescue, else a search of the remains.
  bool AddressActor(VuldoPopulationActorRuntime& actor, bool steal_mode);
  bool OpenDoor(std::int32_t door, engine::Vec3 origin, bool steal_mode);
  // The forgiving search for small objects near the ray, from its origin and then from the view's own point,
  // which may stand behind it; then what lies at the player's feet. Nothing when none finds a thing.
  std::optional<bool> TryNearbyOrUnderfoot(const engine::Ray& ray, bool steal_mode);
  // The distance across the floor from the feet to the collider's centre; none when it lies overhead or on
  // a floor below.
  static std::optional<float> UnderfootDistance(const engine::Collider& collider, engine::Vec3 feet);
  // That distance for a pile, `UnderfootReach` when it has none.
  static float UnderfootDistance(const VuldoPopulationInteractionRuntime& pile, engine::Vec3 feet);
  bool InSightUnderfoot(const engine::Collider& collider, const engine::Node& target, engine::Vec3 eye);
  bool PlayerCanAct() const;
  bool BelongsToOperator(const engine::Collider& collider) const;
  void BeginInteraction(std::string kind, std::string_view id);
  bool HandleInteraction(VuldoPopulationInteractionRuntime& interaction, bool steal_mode);
  bool HandleTransition(VuldoMapTransitionRuntimeV01& transition, const engine::Collider& hit,
                        bool steal_mode);
  bool TryHandleContainingPalaceEntrance(engine::Vec3 origin, engine::Vec3 direction, bool steal_mode);
  std::optional<InteractionSurfaceCandidate> SurfaceCandidate(VuldoPopulationInteractionRuntime& interaction,
                                                              engine::Vec3 origin,
                                                              engine::Vec3 direction) const;
  // Nothing but living bodies, remains that hold nothing and triggers stands between `origin` and `target`.
  bool HasClearLineOfSight(engine::Vec3 origin, const engine::Node& target, engine::Vec3 delta);
  // The index of the builder's door whose collider is `collider` or holds it, else -1.
  std::int32_t DoorIndexOf(const engine::Collider& collider) const;
  // "key" for a door key, else the catalog's name of the item, else `fallback`.
  std::string ItemInspectionSemantic(const VuldoPopulationInteractionRuntime& interaction,
                                     std::string fallback) const;
  std::string InspectionName(const engine::Collider& collider, bool& framed, bool& applies);

  VuldoGameStartGameplayAdapterV06& adapter_;
  IVuldoInteractionHostV01& host_;
  const VuldoGlobalRpgRegistryV01* registry_ = nullptr;
  std::int64_t interaction_transaction_ = 0;
  std::string last_kind_ = "NONE";
  std::string last_id_;
  std::string last_inspection_;
  std::vector<engine::RayHit> hits_;
};

// Whether the node or a parent carries a population object: an interaction, an actor or a street citizen.
bool IsPopulationObject(const engine::Node& node);

}  // namespace vuldo
