/*
 * Answers the movement rules by asking the host about the map first and the collision world
 * second, and records each refusal on the owning actor. `Blocks` does the real work: it leaves any
 * door it meets in `last_door_`, and `IsDoor` and `RequestDoorOpen` read that handle instead of
 * their own point. They therefore speak only of the latest `Blocks` call and must follow it
 * directly. `HasLineOfEffect` and `ActorBodyFits` stand apart from this sequence and change no
 * state of the adapter.
 */
#include "scene/actors/actor_collision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/collision/collision_world.h"
#include "scene/actors/actor_host.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/population_collision.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {
namespace {

// Shared by every adapter: queries never overlap, and none allocates.
std::array<engine::Collider*, VuldoPrismActorCollisionAdapter::OverlapCapacity> OverlapBuffer{};

}  // namespace

VuldoPrismActorCollisionAdapter::VuldoPrismActorCollisionAdapter(VuldoPopulationActorRuntime& owner,
                                                                 ActorHost* playable)
    : owner_(owner), playable_(playable) {}

// Parents are reached from the bottom up, so the chain is gathered first and then read backwards:
// a node "Leaf" under "Hall" under "Map" gives "Map/Hall/Leaf".
std::string VuldoPrismActorCollisionAdapter::HierarchyPath(const engine::Node& node) {
  std::vector<const engine::Node*> chain;
  for (const engine::Node* at = &node; at != nullptr; at = at->Parent()) chain.push_back(at);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->Name();
  }
  return path;
}

// Both the step probe and the ray start at or near the actor, so its own colliders must be left
// out or they would count as obstacles.
bool VuldoPrismActorCollisionAdapter::OwnedByOwner(const engine::Collider& collider) const {
  return collider.GetNode().IsDescendantOf(owner_.GetNode());
}

bool VuldoPrismActorCollisionAdapter::Blocks(VuldoPoint2 point) {
  owner_.RecordCollisionQuery();
  // Cleared before the early returns below, so a step refused by liquid or by another actor cannot
  // leave an earlier door for `IsDoor` to report.
  last_door_ = nullptr;
  if (playable_ != nullptr) {
    if (std::optional<std::string> liquid = playable_->IsActorDestinationLiquid(point)) {
      owner_.RecordCollisionRejection("SOURCE_LIQUID_ACTOR_BARRIER", *liquid);
      return true;
    }
    if (std::optional<std::string> actor = playable_->IsActorDestinationOccupied(owner_, point)) {
      owner_.RecordCollisionRejection("ACTOR_OCCUPANCY", *actor);
      return true;
    }
    // Must come before the overlap test, which would otherwise meet colliders at outdated places.
    // Points refused above never get this far.
    playable_->EnsureActorPhysicsTransformsSynchronized();
  }
  // Without a host there is nothing to synchronise: the collision world reads every pose as it is now.
  const engine::Vec3 probe = owner_.VuldoToCollisionWorld(point, owner_.CollisionProbeWorldY());
  engine::CollisionWorld& world = engine::CollisionWorld::Of(owner_.GetScene());
  const std::size_t count = world.OverlapSphere(probe, ProbeRadius, OverlapBuffer, engine::Triggers::Ignore);
  engine::Collider* first = nullptr;
  // An ordinary collider does not end the loop, since a door may come after it. With a wall at
  // index 0 and a door at index 1, the door is recorded; with no door, the first foreign collider
  // is.
  for (std::size_t i = 0; i < count; ++i) {
    engine::Collider* collider = OverlapBuffer[i];
    if (OwnedByOwner(*collider)) continue;
    if (playable_ != nullptr && playable_->IsGeneratedDoorCollider(*collider)) {
      last_door_ = engine::Handle<engine::Collider>(*collider);
      owner_.RecordCollisionRejection("CLOSED_DOOR_COLLIDER", collider->GetNode());
      return true;
    }
    if (first == nullptr) first = collider;
  }
  if (first == nullptr) return false;
  owner_.RecordCollisionRejection("PHYSICS_COLLIDER", first->GetNode());
  return true;
}

bool VuldoPrismActorCollisionAdapter::IsDoor(VuldoPoint2 /*point*/) { return last_door_.Get() != nullptr; }

// Does nothing unless the last `Blocks` call stopped at a door that still resolves. The request
// carries the actor's present position, not the point it tried to reach.
void VuldoPrismActorCollisionAdapter::RequestDoorOpen(VuldoPoint2 /*point*/) {
  engine::Collider* door = last_door_.Get();
  if (door == nullptr || playable_ == nullptr) return;
  playable_->RequestDoorForEnemy(*door, owner_.GetNode().Position());
}

bool VuldoPrismActorCollisionAdapter::HasLineOfEffect(VuldoPoint2 source, VuldoPoint2 target) {
  // Both ends take the actor's own probe height, whatever the height of the target, so the ray
  // runs level in the world.
  const float height = owner_.CollisionProbeWorldY();
  const engine::Vec3 from = owner_.VuldoToCollisionWorld(source, height);
  const engine::Vec3 to = owner_.VuldoToCollisionWorld(target, height);
  const engine::Vec3 delta = to - from;
  const float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
  // Points this close count as reachable, which also keeps the division below away from zero.
  if (distance <= 0.0001f) return true;
  std::vector<engine::RayHit> hits;
  engine::CollisionWorld::Of(owner_.GetScene())
      .RaycastAll(engine::Ray{from, delta / distance}, distance, engine::Triggers::Ignore, hits);
  // The order of the hits does not matter: one collider that is neither the actor's nor the
  // player's is enough to break the line.
  for (const engine::RayHit& hit : hits) {
    if (OwnedByOwner(*hit.Collider)) continue;
    if (playable_ != nullptr && playable_->IsPlayerCollider(*hit.Collider)) continue;
    return false;
  }
  return true;
}

bool ActorBodyFits(const engine::Node& root, std::int32_t x, std::int32_t y, float elevation) {
  const engine::Vec3 centre = VuldoPrismCoordinateBridgeV01::CanonicalCellSubcellToPrismWorld(
      &root, x, y, 0.5, 0.5, elevation + PopulationCollisionCenterY);
  // A local buffer, so this check leaves the adapters' shared one alone.
  std::array<engine::Collider*, 16> found{};
  const std::size_t count = engine::CollisionWorld::Of(root.GetScene())
                                .OverlapSphere(centre, VuldoPrismActorCollisionAdapter::ProbeRadius, found,
                                               engine::Triggers::Ignore);
  // An empty result fits, as does one holding only bodies; a single collider of another kind makes
  // the place unfit.
  return std::all_of(
      found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count),
      [](const engine::Collider* collider) { return collider->Kind() == engine::ColliderKind::Body; });
}

}  // namespace vuldo
