/*
 * Holds the state that the collider kinds share and keeps the collision world told about it.
 * OnEnabled adds a collider to its scene's world, which sets world_ and slot_; OnDisabled and the
 * destructor take it out again, and world_ is null in between. Setters store the new value and
 * call ShapeChanged, which only queues the slot, so the shape is measured anew at the world's next
 * Refresh.
 */
#include "engine/collision/collider.h"

#include <algorithm>

#include "base/error.h"
#include "engine/collision/collision_world.h"
#include "engine/collision/mesh_shape.h"
#include "engine/scene/node.h"

namespace vuldo::engine {

Collider::Collider(ColliderKind kind) : kind_(kind) {}

// world_ and slot_ keep their defaults, so a copy of a live collider is in no world until it is
// enabled itself.
Collider::Collider(const Collider& other)
    : Component(other), kind_(other.kind_), center_(other.center_), trigger_(other.trigger_) {}

Collider::~Collider() {
  if (world_ != nullptr) world_->Remove(*this);
}

void Collider::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
  RequireArgument(trigger || kind_ != ColliderKind::Sphere, "trigger", "SPHERE_COLLIDER_IS_TRIGGER_ONLY");
  RequireArgument(!trigger || kind_ != ColliderKind::Body, "trigger", "BODY_CANNOT_BE_TRIGGER");
  if (trigger_ == trigger) return;
  // Bodies keep their overlaps by serial number, so a collider leaves and re-enters as the other sort.
  CollisionWorld* world = world_;
  // Remove clears world_, hence the local pointer. It must run while trigger_ still has its old
  // value, since Leave reads the flag to decide whether body records have to forget this collider.
  if (world != nullptr) world->Remove(*this);
  trigger_ = trigger;
  if (world != nullptr) world->Add(*this);
}

void Collider::ShapeChanged() {
  if (world_ != nullptr) world_->MarkChanged(*this);
}

void Collider::OnEnabled() { CollisionWorld::Of(GetScene()).Add(*this); }

void Collider::OnDisabled() {
  if (world_ != nullptr) world_->Leave(*this);
}

Bounds Collider::WorldBounds() const {
  CollisionWorld& world = CollisionWorld::Of(GetScene());
  world.Refresh();
  // Only a live collider has an entry; for another the box is worked out on the spot and not
  // stored.
  if (world_ != nullptr) return world.entries_[slot_].Box;
  return world.PlaceApart(*this).second;
}

Vec3 Collider::ClosestPointOnBounds(Vec3 point) const { return WorldBounds().ClosestPoint(point); }

std::optional<RayHit> Collider::Raycast(const Ray& ray, float max_distance) const {
  if (world_ == nullptr) return std::nullopt;
  world_->Refresh();
  const DVec3 direction = Normalized(DVec3(ray.Direction));
  // The negated test makes a NaN distance a miss, as well as a negative one.
  if (direction == DVec3(0.0) || !(max_distance >= 0.0f)) return std::nullopt;
  return world_->RayOne(slot_, DVec3(ray.Origin), direction, max_distance);
}

BoxCollider::BoxCollider() : Collider(ColliderKind::Box) {}

void BoxCollider::SetSize(Vec3 size) {
  size_ = size;
  ShapeChanged();
}

void BoxCollider::FitTo(const Bounds& local) {
  size_ = local.Size();
  SetCenter(local.Center());
}

CapsuleCollider::CapsuleCollider() : Collider(ColliderKind::Capsule) {}

void CapsuleCollider::SetRadius(float radius) {
  RequireInRange(radius >= 0.0f, "radius");
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  RequireInRange(height >= 0.0f, "height");
  height_ = height;
  ShapeChanged();
}

SphereCollider::SphereCollider() : Collider(ColliderKind::Sphere) { SetTrigger(true); }

void SphereCollider::SetRadius(float radius) {
  RequireInRange(radius >= 0.0f, "radius");
  radius_ = radius;
  ShapeChanged();
}

MeshCollider::MeshCollider() : Collider(ColliderKind::Mesh) {}

void MeshCollider::SetMesh(std::shared_ptr<const Mesh> mesh) { SetMesh(std::move(mesh), nullptr); }

void MeshCollider::SetMesh(std::shared_ptr<const Mesh> mesh, std::shared_ptr<const MeshShape> made) {
  mesh_ = std::move(mesh);
  // A form of another revision is dropped; PlaceApart then gets one from ShapeFor when the
  // collider is next placed.
  shape_ = mesh_ && made && made->Revision() == mesh_->Revision() ? std::move(made) : nullptr;
  ShapeChanged();
}

}  // namespace vuldo::engine
