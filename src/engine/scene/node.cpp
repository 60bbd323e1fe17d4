/*
 * Keeps the scene's tree as linked sibling lists and works out world transforms on demand. Pose
 * setters store local values and call `MarkMoved`, which marks the subtree dirty and queues
 * watched nodes; world reads go through `CleanWorld`, which refreshes the ancestors first. Both
 * rely on one rule: below a dirty node, everything is dirty. Top-level nodes hang from a scene
 * root that `Parent` hides and whose own pose is left out of theirs.
 */
#include "engine/scene/node.h"

#include "base/error.h"
#include "engine/scene/scene.h"

namespace vuldo::engine {

Node::Node(Scene& scene, std::uint64_t serial, std::string name)
    : scene_(&scene), serial_(serial), name_(std::move(name)) {}

Node::~Node() {
  // The anchor is shared and can outlive the node, so its holders learn from this flag that the
  // node is gone.
  if (anchor_) anchor_->Alive = false;
  // Children first, last to first, so that each unlinks cheaply.
  while (last_child_ != nullptr) {
    Node* child = last_child_;
    // Unlinking moves `last_child_` back to the previous sibling, which is what ends the loop; the
    // destructor does not unlink the node itself.
    child->Unlink();
    delete child;
  }
  // Cleared here, while the node's other members still exist for any component destructor that
  // looks at them.
  components_.clear();
}

const std::shared_ptr<detail::LifeAnchor>& Node::Anchor() {
  // Made on first request only. One first requested after the node was destroyed starts out not
  // alive.
  if (!anchor_) anchor_ = std::make_shared<detail::LifeAnchor>(detail::LifeAnchor{!destroyed_, serial_});
  return anchor_;
}

Node* Node::Parent() const { return parent_ != nullptr && !parent_->scene_root_ ? parent_ : nullptr; }

Node* Node::FindChild(std::string_view name) const {
  for (Node* child = first_child_; child != nullptr; child = child->next_sibling_)
    if (child->name_ == name) return child;
  return nullptr;
}

Node* Node::FindDescendant(std::string_view name) const {
  for (Node* child = first_child_; child != nullptr; child = child->next_sibling_) {
    // The child itself is tested before its subtree, and that subtree before the next sibling,
    // which gives hierarchy order.
    if (child->name_ == name) return child;
    if (Node* found = child->FindDescendant(name)) return found;
  }
  return nullptr;
}

bool Node::IsDescendantOf(const Node& ancestor) const {
  // Starts at the node itself, so `SetParent` also refuses to make a node its own parent.
  for (const Node* node = this; node != nullptr; node = node->parent_)
    if (node == &ancestor) return true;
  return false;
}

// Expects a node that is in no list; the links of a former parent or siblings are not repaired
// here. Pose and activity are left to the caller.
void Node::LinkLast(Node& parent) {
  parent_ = &parent;
  previous_sibling_ = parent.last_child_;
  next_sibling_ = nullptr;
  if (parent.last_child_ != nullptr) {
    parent.last_child_->next_sibling_ = this;
  } else {
    parent.first_child_ = this;
  }
  parent.last_child_ = this;
  ++parent.child_count_;
}

void Node::Unlink() {
  if (parent_ == nullptr) return;
  if (previous_sibling_ != nullptr) {
    previous_sibling_->next_sibling_ = next_sibling_;
  } else {
    parent_->first_child_ = next_sibling_;
  }
  if (next_sibling_ != nullptr) {
    next_sibling_->previous_sibling_ = previous_sibling_;
  } else {
    parent_->last_child_ = previous_sibling_;
  }
  --parent_->child_count_;
  // Clearing the links lets `LinkLast` follow and makes a second `Unlink` do nothing. The node's
  // own children stay attached.
  parent_ = nullptr;
  next_sibling_ = nullptr;
  previous_sibling_ = nullptr;
}

void Node::SetParent(Node* parent, KeepPose keep) {
  RequireOperation(!destroyed_, "NODE_DESTROYED:{}", name_);
  Node& target = parent != nullptr ? *parent : *scene_->root_;
  RequireArgument(&target.GetScene() == scene_, "parent", "NODE_PARENT_IN_ANOTHER_SCENE");
  RequireArgument(!target.destroyed_, "parent", "NODE_PARENT_DESTROYED");
  RequireArgument(!target.IsDescendantOf(*this), "parent", "NODE_PARENT_INSIDE_OWN_SUBTREE");

  // The world pose has to be read while the old parent is still linked. Reading it also cleans the
  // node, so the `MarkMoved` below does not return early and the watchers are told.
  const Vec3 position = Position();
  const Quat rotation = Rotation();
  const Vec3 scale = LossyScale();
  Unlink();
  LinkLast(target);
  ++scene_->reparented_;
  if (keep == KeepPose::World) {
    if (target.scene_root_) {
      local_position_ = position;
      local_rotation_ = rotation;
      local_scale_ = scale;
    } else {
      local_position_ = target.InverseTransformPoint(position);
      // `CleanWorld` computes parent times local, so the local rotation is the parent's inverse
      // times the world one.
      local_rotation_ = glm::inverse(target.Rotation()) * rotation;
      const Vec3 parent_scale = target.LossyScale();
      // A world scale of 6 under a parent scale of 2 becomes 3. Under a parent scale of 0 no
      // quotient exists, so the 6 is kept as it is.
      for (int axis = 0; axis < 3; ++axis)
        local_scale_[axis] = parent_scale[axis] != 0.0f ? scale[axis] / parent_scale[axis] : scale[axis];
    }
    euler_known_ = false;
  }
  MarkMoved();
  // Comes last because activity hooks can run inside, and they should find the links and pose
  // already settled.
  const bool active = active_self_ && target.active_in_hierarchy_;
  if (active != active_in_hierarchy_) scene_->ReconcileSubtree(*this);
}

void Node::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  // On a destroyed node only the flag is recorded, and `parent_` is not read.
  if (destroyed_) return;
  const bool in_hierarchy = active && parent_->active_in_hierarchy_;
  // Under an inactive parent the node stays inactive either way, so nothing runs.
  if (in_hierarchy != active_in_hierarchy_) scene_->ReconcileSubtree(*this);
}

void Node::SetLocalPosition(Vec3 position) {
  local_position_ = position;
  MarkMoved();
}

void Node::SetLocalRotation(Quat rotation) {
  local_rotation_ = rotation;
  euler_known_ = false;
  MarkMoved();
}

Vec3 Node::LocalEulerAngles() const {
  // Angles worked out from a quaternion can differ from the ones that were set, so the stored ones
  // are preferred while they still describe the rotation.
  return euler_known_ ? local_euler_ : engine::EulerAngles(local_rotation_);
}

void Node::SetLocalEulerAngles(Vec3 degrees) {
  local_euler_ = {WrapDegrees(degrees.x), WrapDegrees(degrees.y), WrapDegrees(degrees.z)};
  local_rotation_ = EulerRotation(local_euler_);
  euler_known_ = true;
  MarkMoved();
}

void Node::SetLocalScale(Vec3 scale) {
  local_scale_ = scale;
  MarkMoved();
}

void Node::SetLocalPose(Vec3 position, Quat rotation) {
  local_position_ = position;
  local_rotation_ = rotation;
  euler_known_ = false;
  MarkMoved();
}

// Recurses up to the first clean ancestor, then multiplies downward. The caches are mutable, so a
// const read can write to this node and its ancestors.
void Node::CleanWorld() const {
  if (!world_dirty_) return;
  if (parent_ == nullptr || parent_->scene_root_) {
    world_ = TranslationRotationScale(local_position_, local_rotation_, local_scale_);
    world_rotation_ = local_rotation_;
    world_scale_ = local_scale_;
  } else {
    parent_->CleanWorld();
    world_ = parent_->world_ * TranslationRotationScale(local_position_, local_rotation_, local_scale_);
    // Rotation and scale are carried beside the matrix because a turned, non-uniformly scaled
    // chain gives a matrix from which they can't be read back.
    world_rotation_ = parent_->world_rotation_ * local_rotation_;
    world_scale_ = parent_->world_scale_ * local_scale_;
  }
  world_dirty_ = false;
}

const Mat4& Node::LocalToWorld() const {
  CleanWorld();
  return world_;
}

Mat4 Node::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

// The fourth column of the matrix is its translation.
Vec3 Node::Position() const { return Vec3(LocalToWorld()[3]); }

void Node::SetPosition(Vec3 position) {
  Node* parent = Parent();
  SetLocalPosition(parent != nullptr ? parent->InverseTransformPoint(position) : position);
}

Quat Node::Rotation() const {
  CleanWorld();
  return world_rotation_;
}

void Node::SetRotation(Quat rotation) {
  Node* parent = Parent();
  SetLocalRotation(parent != nullptr ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

// Under no rotation the world angles are the local ones, which keep exactly what was set.
bool Node::UnturnedAbove() const {
  const Node* parent = Parent();
  // An exact comparison: the slightest turn above sends the callers through quaternions.
  return parent == nullptr || parent->Rotation() == kNoRotation;
}

Vec3 Node::EulerAngles() const {
  return UnturnedAbove() ? LocalEulerAngles() : engine::EulerAngles(Rotation());
}

void Node::SetEulerAngles(Vec3 degrees) {
  if (UnturnedAbove()) {
    SetLocalEulerAngles(degrees);
  } else {
    SetRotation(EulerRotation(degrees));
  }
}

void Node::SetPose(Vec3 position, Quat rotation) {
  Node* parent = Parent();
  if (parent == nullptr) {
    SetLocalPose(position, rotation);
  } else {
    SetLocalPose(parent->InverseTransformPoint(position), glm::inverse(parent->Rotation()) * rotation);
  }
}

Vec3 Node::LossyScale() const {
  CleanWorld();
  return world_scale_;
}

Vec3 Node::Forward() const { return Rotation() * kForward; }
Vec3 Node::Right() const { return Rotation() * kRight; }
Vec3 Node::Up() const { return Rotation() * kUp; }

void Node::Yaw(float degrees) {
  // A node turned by yaw alone keeps its angles, so that turning reads back as plain sums of degrees.
  if (UnturnedAbove() && euler_known_ && local_euler_.x == 0.0f && local_euler_.z == 0.0f) {
    SetLocalEulerAngles({0.0f, local_euler_.y + degrees, 0.0f});
    return;
  }
  // Multiplying on the left turns about the world's axis; on the right it would turn about the
  // node's own.
  SetRotation(AxisRotation(degrees, kUp) * Rotation());
}

Vec3 Node::TransformPoint(Vec3 point) const { return engine::TransformPoint(LocalToWorld(), point); }

Vec3 Node::InverseTransformPoint(Vec3 point) const {
  const Mat4& m = LocalToWorld();
  // With no rotation and unit scale the inverse is a plain subtraction, which undoes TransformPoint exactly
  // wherever the addition was exact.
  if (world_rotation_ == kNoRotation && world_scale_ == Vec3(1.0f)) return point - Vec3(m[3]);
  return engine::TransformPoint(glm::inverse(m), point);
}

Vec3 Node::TransformDirection(Vec3 direction) const { return Rotation() * direction; }

Vec3 Node::InverseTransformDirection(Vec3 direction) const { return glm::inverse(Rotation()) * direction; }

Vec3 Node::TransformVector(Vec3 v) const { return engine::TransformVector(LocalToWorld(), v); }

Vec3 Node::InverseTransformVector(Vec3 v) const {
  const Mat4& m = LocalToWorld();
  // The position plays no part in a vector, so without turn or scale it comes back unchanged.
  if (world_rotation_ == kNoRotation && world_scale_ == Vec3(1.0f)) return v;
  return engine::TransformVector(glm::inverse(m), v);
}

void Node::MarkMoved() {
  // Everything below is dirty already, so the walk can stop. Ten moves without a read in between
  // therefore notify once.
  if (world_dirty_) return;
  world_dirty_ = true;
  Notify();
  for (Node* child = first_child_; child != nullptr; child = child->next_sibling_) child->MarkMoved();
}

void Node::Notify() {
  // Queues the node only if some watching channel is not yet pending: watch bits 101 with pending
  // bits 001 leave 100.
  if ((watch_mask_ & ~pending_mask_) != 0) scene_->Enqueue(*this);
}

void Node::Watch(WatchChannel channel) {
  // The mask has eight bits, one for each channel; channel 3 sets the value 8.
  RequireArgument(channel < 8, "channel");
  // A watched node that is dirty is always queued; clean it so that the next change queues it.
  CleanWorld();
  watch_mask_ |= static_cast<std::uint8_t>(1u << channel);
}

Component& Node::Add(std::unique_ptr<Component> component) {
  RequireArgument(component != nullptr, "component");
  RequireOperation(!destroyed_, "NODE_DESTROYED:{}", name_);
  RequireArgument(component->node_ == nullptr, "component", "COMPONENT_ALREADY_ADDED");
  // Taken before the move, which leaves `component` null. The owner, the serial and the list entry
  // are all in place before `Reconcile`, since hooks can run there and look for them.
  Component& added = *component;
  added.node_ = this;
  added.serial_ = scene_->NextSerial();
  components_.push_back(std::move(component));
  scene_->Reconcile(added);
  return added;
}

// False means that the visitor asked to stop, and it ends the walk at every level; a skipped
// subtree returns true so that its siblings are still visited. The visitor must not add or remove
// components on the node being visited, as that would invalidate the loop.
bool Node::VisitComponents(Inactive inactive, bool (*visit)(void*, Component&), void* context) const {
  if (inactive == Inactive::Skip && !active_in_hierarchy_) return true;
  for (const auto& c : components_)
    if (!visit(context, *c)) return false;
  for (Node* child = first_child_; child != nullptr; child = child->next_sibling_)
    if (!child->VisitComponents(inactive, visit, context)) return false;
  return true;
}

}  // namespace vuldo::engine
