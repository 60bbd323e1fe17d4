/*
 * Turns trigger contacts, interactions and forward movement into requests to start a map
 * transition. The activation paths work out the entrant's cell in the map frame and hand it to
 * `trigger_` with two callbacks: one asks the sink whether the entrant is the player, the other
 * asks the sink to start the transition. Contacts, exits, arrivals and rearming all go through
 * that one trigger object, so they act on shared state. A sink must be bound before an entrant can
 * count as the player. The interaction proxy only carries copied data, which
 * `SelectInteractionApproach` passes on to the trigger.
 */
#include "scene/builder/transition_runtime.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/error.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {
namespace {

namespace Vocabulary = VuldoMapTransitionVocabularyV01;

// Overlap up to this depth is touching, as it is to the collision world's trigger events.
constexpr float TouchDepth = 0.0001f;

}  // namespace

void VuldoBuildingEntranceInteractionProxyV01::Bind(const VuldoNormalizedTransition& transition,
                                                    const VuldoBuildingEntranceApproachV01& approach) {
  // The two absolute deltas must add up to one, which leaves just the four cardinal steps: (0, -1)
  // gives 1 and passes, while (1, 1) gives 2 and (0, 0) gives 0, so both are refused.
  const bool valid =
      approach.TransitionId == transition.TransitionId && approach.LevelId == transition.LevelId &&
      (transition.Kind == Vocabulary::InteriorEnter || transition.Kind == Vocabulary::InteriorExit) &&
      transition.ActivationPolicy == Vocabulary::ContactInteract &&
      Vocabulary::FindDirection(approach.Direction) != nullptr &&
      std::abs(approach.DeltaX) + std::abs(approach.DeltaY) == 1;
  RequireOperation(valid, "BUILDING_ENTRANCE_INTERACTION_PROXY_BINDING_INVALID");
  TransitionId = transition.TransitionId;
  TransitionKind = transition.Kind;
  LevelId = transition.LevelId;
  Direction = approach.Direction;
  SourceX = approach.SourceX;
  SourceY = approach.SourceY;
  FacadeX = approach.FacadeX;
  FacadeY = approach.FacadeY;
  ApproachX = approach.ApproachX;
  ApproachY = approach.ApproachY;
  SourceToApproachDistance = approach.SourceToApproachDistance;
  FacadeCellId = approach.FacadeCellId;
  ApproachCellId = approach.ApproachCellId;
  Authority = approach.Authority;
}

engine::Node* VuldoMapTransitionRuntimeV01::MapFrame() const {
  if (engine::Node* root = CoordinateMapRoot.Get()) return root;
  engine::Node* parent = GetNode().Parent();
  return parent != nullptr ? parent->Parent() : nullptr;
}

std::optional<VuldoCoordinateBridgeCellV01> VuldoMapTransitionRuntimeV01::EntrantCell(
    const engine::Collider* entrant) const {
  const engine::Node* frame = MapFrame();
  if (frame == nullptr || entrant == nullptr) return std::nullopt;
  return VuldoPrismCoordinateBridgeV01::PrismWorldToCell(frame, entrant->GetNode().Position());
}

// Answers false without a sink or an entrant. The activation callbacks below dereference `sink_`
// and the entrant unchecked, so they may run only after this has returned true.
bool VuldoMapTransitionRuntimeV01::IsPlayer(const engine::Collider* entrant) const {
  return sink_ != nullptr && entrant != nullptr && sink_->IsMapTransitionEntrant(*entrant);
}

bool VuldoMapTransitionRuntimeV01::IsInSourceApproachCell(const engine::Collider* entrant) const {
  return trigger_.IsSourceApproachCell(EntrantCell(entrant));
}

void VuldoMapTransitionRuntimeV01::SuppressOnArrival(const engine::Collider* player) {
  if (player != nullptr && Binding().ActivationPolicy != Vocabulary::ForwardCollisionSpecialWall) {
    std::vector<engine::Collider*> colliders;
    GetNode().GetComponentsInChildren(colliders);
    const engine::Bounds body = player->WorldBounds();
    // Boxes that only touch, as a player in the next cell touches a full-cell trigger, do not overlap.
    const auto overlaps = [&](const engine::Bounds& box) {
      // One separated axis is enough to rule out an overlap. With a trigger ending at x = 1, a
      // body starting at 1.0 is apart, since 1.0001 >= 1; a body starting at 0.999 is not, since
      // 0.9991 < 1, and the other axes then decide.
      for (int axis = 0; axis < 3; ++axis)
        if (box.Min[axis] + TouchDepth >= body.Max[axis] || body.Min[axis] + TouchDepth >= box.Max[axis])
          return false;
      return true;
    };
    // Solid or disabled colliders do not count. If no enabled trigger is found, `inside` is false
    // and the transition is not held back.
    const bool inside = std::any_of(colliders.begin(), colliders.end(), [&](const engine::Collider* c) {
      return c->IsTrigger() && c->Enabled() && overlaps(c->WorldBounds());
    });
    if (!inside) return;
  }
  trigger_.SuppressUntilPlayerExit();
}

bool VuldoMapTransitionRuntimeV01::TryActivateFromInteraction(const engine::Collider* entrant) {
  // The lambdas capture the parameter by reference, so they must run before this method returns.
  return trigger_.OnInteraction(
      EntrantCell(entrant), [&] { return IsPlayer(entrant); },
      [&] { return sink_->TryActivateMapTransition(*this, *entrant); });
}

void VuldoMapTransitionRuntimeV01::RefreshForwardCollisionRearm(const engine::Collider* entrant) {
  // Only a trigger that waits for the player to leave asks where the entrant stands: the mover asks each of
  // the map's transitions every frame.
  if (!trigger_.RequiresPlayerExitBeforeRearm()) return;
  trigger_.RefreshSpecialWallRearm(EntrantCell(entrant), [&] { return IsPlayer(entrant); });
}

bool VuldoMapTransitionRuntimeV01::TryActivateFromForwardCollision(const engine::Collider* entrant,
                                                                   engine::Vec3 world_forward,
                                                                   float forward_intent) {
  std::optional<VuldoMapGroundDirectionV01> forward;
  if (const engine::Node* frame = MapFrame()) {
    // The direction is taken into the map's own frame so that a rotated map root still compares
    // correctly with grid directions. Height is dropped, and local z becomes the second ground
    // component. Without a frame `forward` stays empty, which is distinct from a zero direction.
    const engine::Vec3 local =
        VuldoPrismCoordinateBridgeV01::PrismWorldDirectionToMapLocal(frame, world_forward);
    forward = VuldoMapGroundDirectionV01{local.x, local.z};
  }
  return trigger_.OnForwardCollision(
      EntrantCell(entrant), forward, forward_intent, entrant != nullptr, [&] { return IsPlayer(entrant); },
      [&] { return sink_->TryActivateMapTransition(*this, *entrant); });
}

void VuldoMapTransitionRuntimeV01::SelectInteractionApproach(
    const VuldoBuildingEntranceInteractionProxyV01* proxy) {
  // Must come before the next call, which reads through `proxy`. Unlike the activation calls, a
  // missing argument is an error here.
  RequireOperation(proxy != nullptr, "BUILDING_INTERACTION_APPROACH_IDENTITY_INVALID:{}",
                   Binding().TransitionId);
  trigger_.SelectInteractionApproach(proxy->TransitionId, proxy->LevelId, proxy->Direction, proxy->ApproachX,
                                     proxy->ApproachY, proxy->ApproachCellId);
}

bool VuldoMapTransitionRuntimeV01::IsOwnedByCanonicalPlayerHierarchy(const engine::Node* player_root,
                                                                     const engine::Collider* collider) {
  return player_root != nullptr && collider != nullptr && collider->GetNode().IsDescendantOf(*player_root);
}

void VuldoMapTransitionRuntimeV01::OnTriggerEnter(engine::Collider& other) {
  trigger_.OnContact(
      EntrantCell(&other), [&] { return IsPlayer(&other); },
      [&] { return sink_->TryActivateMapTransition(*this, other); });
}

void VuldoMapTransitionRuntimeV01::OnTriggerExit(engine::Collider& other) {
  // Leaving needs no cell: the trigger is told only how to find out whether the one who left is
  // the player.
  trigger_.OnExit([&] { return IsPlayer(&other); });
}

}  // namespace vuldo
