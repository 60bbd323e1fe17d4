// The transition component on every transition object of a built map, its sink in the game shell, and the
// interaction proxy that stands before a building entrance's facade.
//
// The component is a thin engine face of `VuldoMapTransitionTriggerV01` (transition_trigger.h): it finds the
// entrant's cell through the map frame (the `CoordinateMapRoot` the builder sets, else the grandparent of its
// node), asks the sink whether the entrant is the player and whether the shell takes the transition, and
// hears the trigger volumes' enter and exit. The proxy carries the transition and the facade face it stands
// before; the gameplay controller finds it on the ray's hit, tells the component which face was used and
// asks it to activate. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/collision/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "maps/model/entrance_approach.h"
#include "scene/builder/transition_trigger.h"

namespace vuldo {

class VuldoMapTransitionRuntimeV01;

// Implemented by the game shell; the map loader binds it into every transition component it prepares.
class IVuldoMapTransitionActivationSinkV01 {
 public:
  virtual ~IVuldoMapTransitionActivationSinkV01() = default;
  // Whether the collider belongs to the player's rig.
  virtual bool IsMapTransitionEntrant(const engine::Collider& collider) = 0;
  // True only when the shell has started the transition; false when it refused and left nothing to undo.
  virtual bool TryActivateMapTransition(VuldoMapTransitionRuntimeV01& transition,
                                        const engine::Collider& collider) = 0;
};

class VuldoBuildingEntranceInteractionProxyV01 final : public engine::Component {
 public:
  static constexpr std::string_view RuntimeId = "VULDO_BUILDING_ENTRANCE_INTERACTION_PROXY_V01";

  std::string TransitionId;
  std::string TransitionKind;
  std::string LevelId;
  std::string Direction;
  std::int32_t SourceX = 0;
  std::int32_t SourceY = 0;
  std::int32_t FacadeX = 0;
  std::int32_t FacadeY = 0;
  std::int32_t ApproachX = 0;
  std::int32_t ApproachY = 0;
  std::int32_t SourceToApproachDistance = 0;
  std::string FacadeCellId;
  std::string ApproachCellId;
  std::string Authority;

  // An entrance or exit reached by interaction, and an approach of that transition one cardinal step from
  // its facade; else "BUILDING_ENTRANCE_INTERACTION_PROXY_BINDING_INVALID" and nothing is copied.
  void Bind(const VuldoNormalizedTransition& transition, const VuldoBuildingEntranceApproachV01& approach);
};

class VuldoMapTransitionRuntimeV01 final : public engine::Component {
 public:
  // The map's coordinate frame, set by the scene builder.
  engine::Handle<engine::Node> CoordinateMapRoot;

  const VuldoMapTransitionTriggerV01& Trigger() const { return trigger_; }
  const VuldoMapTransitionTriggerBindingV01& Binding() const { return trigger_.Binding(); }

  void Bind(const VuldoNormalizedTransition& transition) { trigger_.Bind(transition); }
  // Null unbinds. The sink must outlive the binding, or be unbound first.
  void BindActivationSink(IVuldoMapTransitionActivationSinkV01* sink) { sink_ = sink; }
  IVuldoMapTransitionActivationSinkV01* ActivationSink() const { return sink_; }

  // Interaction and forward movement, from the gameplay controller; false rather than an error for a missing
  // sink, entrant, frame or approach cell.
  bool TryActivateFromInteraction(const engine::Collider* entrant);
  void RefreshForwardCollisionRearm(const engine::Collider* entrant);
  bool IsInSourceApproachCell(const engine::Collider* entrant) const;
  bool TryActivateFromForwardCollision(const engine::Collider* entrant, engine::Vec3 world_forward,
                                       float forward_intent);

  void SelectInteractionApproach(const VuldoBuildingEntranceInteractionProxyV01* proxy);
  std::optional<VuldoBuildingReturnPlacementV01> TryResolveSelectedReciprocalReturn() const {
    return trigger_.TryResolveSelectedReciprocalReturn();
  }
  VuldoBuildingAccessDecisionV01 EvaluateBuildingAccess(std::int64_t world_minutes) const {
    return trigger_.EvaluateBuildingAccess(world_minutes);
  }
  void ArmOneShotBuildingLockpickAuthorization(std::optional<std::int64_t> world_minutes) {
    trigger_.ArmOneShotBuildingLockpickAuthorization(world_minutes);
  }
  bool ConsumeOneShotBuildingLockpickAuthorization() {
    return trigger_.ConsumeOneShotBuildingLockpickAuthorization();
  }
  void ClearOneShotBuildingLockpickAuthorization() { trigger_.ClearOneShotBuildingLockpickAuthorization(); }
  void SuppressUntilPlayerExit() { trigger_.SuppressUntilPlayerExit(); }
  // Holds the transition back for a player who arrives on it. A special wall waits until the player has left
  // its approach cells; any other transition only while `player` stands inside one of its triggers, since a
  // player placed beside it never leaves it and would find the first walk in refused. Without a player
  // collider the transition is held back.
  void SuppressOnArrival(const engine::Collider* player);
  void RearmAfterFailedActivation() { trigger_.RearmAfterFailedActivation(); }

  // The map frame: `CoordinateMapRoot`, else the grandparent of this node, else none.
  engine::Node* MapFrame() const;

  // Whether `collider` is `player_root` or lies below it; false when either is missing.
  static bool IsOwnedByCanonicalPlayerHierarchy(const engine::Node* player_root,
                                                const engine::Collider* collider);

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  std::optional<VuldoCoordinateBridgeCellV01> EntrantCell(const engine::Collider* entrant) const;
  bool IsPlayer(const engine::Collider* entrant) const;

  VuldoMapTransitionTriggerV01 trigger_;
  IVuldoMapTransitionActivationSinkV01* sink_ = nullptr;
};

}  // namespace vuldo
