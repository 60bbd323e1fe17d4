// Nodes: the objects of a scene, each with a pose, children and components.
//
// A node has a name, a parent (null for a top-level node), children in order of attachment, a local position,
// rotation and scale, its own active flag and the one it inherits: a node is active in the hierarchy when it
// and all its ancestors are active. Scale may be non-uniform or negative and is inherited axis by axis; the
// world rotation is the product of the rotations up the tree.
//
// Nodes are cheap: a world transform is computed when first read after a change and then cached, a move marks
// only the part of the subtree that is not already marked, and detaching is constant time.
//
// Points and directions cross between world and local space through one routine each way. With no rotation
// and unit scale above the node, a conversion is exactly a plain addition or subtraction of the position.
//
// Searches run in hierarchy order: depth first, children in order of attachment, components in order of
// addition. `Inactive::Skip` leaves out nodes that are not active in the hierarchy (with their subtrees);
// whether a component is enabled does not matter to a search. Component searches match a type or any
// interface that the component derives from.
//
// Nodes are made, copied and destroyed through their `Scene`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"

namespace vuldo::engine {

// Whether a search includes nodes that are not active in the hierarchy.
enum class Inactive : std::uint8_t { Skip, Include };

// What a reparented node keeps: its world pose, or its local pose (and so moves with its new parent).
enum class KeepPose : std::uint8_t { World, Local };

// One of the scene's change channels (see `Scene::OpenWatchChannel`).
using WatchChannel = std::uint8_t;

class Node {
 public:
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Scene& GetScene() const { return *scene_; }
  // Unique within the scene and never reused.
  std::uint64_t Serial() const { return serial_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  bool IsDestroyed() const { return destroyed_; }

  // Hierarchy.

  Node* Parent() const;
  Node* FirstChild() const { return first_child_; }
  Node* NextSibling() const { return next_sibling_; }
  std::size_t ChildCount() const { return child_count_; }
  // The first direct child named `name`, or null.
  Node* FindChild(std::string_view name) const;
  // The first node named `name` below this one, in hierarchy order, or null.
  Node* FindDescendant(std::string_view name) const;
  // True when this node is `ancestor` or lies below it.
  bool IsDescendantOf(const Node& ancestor) const;
  // Moves the node, with its subtree, to the end of `parent`'s children (to the top level for null). A parent
  // inside the node's own subtree is an argument error. Activity hooks run at once when the move changes it.
  void SetParent(Node* parent, KeepPose keep = KeepPose::World);

  // Activity.

  bool ActiveSelf() const { return active_self_; }
  bool ActiveInHierarchy() const { return active_in_hierarchy_; }
  // Runs OnCreated, OnEnabled or OnDisabled over the subtree at once when this changes its activity.
  void SetActive(bool active);

  // Local pose, relative to the parent.

  Vec3 LocalPosition() const { return local_position_; }
  void SetLocalPosition(Vec3 position);
  Quat LocalRotation() const { return local_rotation_; }
  void SetLocalRotation(Quat rotation);
  // Each angle in [0, 360); exactly the wrapped angles last set, when they were set as angles.
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(Vec3 degrees);
  Vec3 LocalScale() const { return local_scale_; }
  void SetLocalScale(Vec3 scale);
  void SetLocalPose(Vec3 position, Quat rotation);

  // World pose.

  Vec3 Position() const;
  void SetPosition(Vec3 position);
  Quat Rotation() const;
  void SetRotation(Quat rotation);
  // Under ancestors without rotation these are the local angles, so a yaw set as angles reads back exactly.
  Vec3 EulerAngles() const;
  void SetEulerAngles(Vec3 degrees);
  void SetPose(Vec3 position, Quat rotation);
  // The scale of the node and its ancestors, multiplied axis by axis.
  Vec3 LossyScale() const;
  Vec3 Forward() const;
  Vec3 Right() const;
  Vec3 Up() const;
  // Turns the node about the world's vertical axis.
  void Yaw(float degrees);

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const;
  // A local point to world space and back, through the whole transform.
  Vec3 TransformPoint(Vec3 point) const;
  Vec3 InverseTransformPoint(Vec3 point) const;
  // A local direction to world space and back, through the rotation alone: the length is kept.
  Vec3 TransformDirection(Vec3 direction) const;
  Vec3 InverseTransformDirection(Vec3 direction) const;
  // A local vector to world space and back, rotated and scaled but not translated.
  Vec3 TransformVector(Vec3 v) const;
  Vec3 InverseTransformVector(Vec3 v) const;

  // Components.

  // Adds a component; hooks run at once when the node is active in the hierarchy.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    return static_cast<T&>(Add(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component& Add(std::unique_ptr<Component> component);
  // In order of addition; destroyed components are gone from it at once.
  std::span<const std::unique_ptr<Component>> Components() const { return components_; }

  // `c` as a `T`, or null. A final component class is told by its exact type, which costs far less than a
  // cast that fails: a map's load asks each of its many thousand components for a few kinds.
  template <typename T>
  static T* As(Component& c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
      return typeid(c) == typeid(T) ? static_cast<T*>(&c) : nullptr;
    else
      return dynamic_cast<T*>(&c);
  }

  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = As<T>(*c)) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = As<T>(*c)) out.push_back(t);
  }
  // On this node, then on each ancestor.
  template <typename T>
  T* GetComponentInParent(Inactive inactive = Inactive::Skip) const {
    for (const Node* node = this; node != nullptr; node = node->Parent()) {
      if (inactive == Inactive::Skip && !node->active_in_hierarchy_) continue;
      if (T* found = node->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  // On this node, then below it in hierarchy order.
  template <typename T>
  T* GetComponentInChildren(Inactive inactive = Inactive::Skip) const {
    T* found = nullptr;
    VisitDownward(inactive, [&found](Component& c) {
      found = As<T>(c);
      return found == nullptr;
    });
    return found;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, Inactive inactive = Inactive::Skip) const {
    VisitDownward(inactive, [&out](Component& c) {
      if (auto* t = As<T>(c)) out.push_back(t);
      return true;
    });
  }

  // Lets the consumer of `channel` learn when this node moves or changes its activity (see `Scene`).
  void Watch(WatchChannel channel);

 private:
  friend class Scene;
  template <typename T>
  friend class Handle;

  // The callable returns whether the visit goes on.
  template <typename F>
  void VisitDownward(Inactive inactive, F&& visit) const {
    VisitComponents(
        inactive, [](void* f, Component& c) { return (*static_cast<F*>(f))(c); }, &visit);
  }
  bool VisitComponents(Inactive inactive, bool (*visit)(void*, Component&), void* context) const;

  Node(Scene& scene, std::uint64_t serial, std::string name);
  const std::shared_ptr<detail::LifeAnchor>& Anchor();
  void LinkLast(Node& parent);
  void Unlink();
  void MarkMoved();
  void Notify();
  void CleanWorld() const;
  bool UnturnedAbove() const;

  Scene* scene_;
  std::uint64_t serial_;
  std::string name_;
  Node* parent_ = nullptr;
  Node* first_child_ = nullptr;
  Node* last_child_ = nullptr;
  Node* next_sibling_ = nullptr;
  Node* previous_sibling_ = nullptr;
  std::size_t child_count_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<detail::LifeAnchor> anchor_;

  Vec3 local_position_{0.0f};
  Quat local_rotation_{kNoRotation};
  Vec3 local_scale_{1.0f};
  Vec3 local_euler_{0.0f};

  mutable Mat4 world_{1.0f};
  mutable Quat world_rotation_{kNoRotation};
  mutable Vec3 world_scale_{1.0f};

  mutable bool world_dirty_ = true;
  bool euler_known_ = true;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroyed_ = false;
  bool scene_root_ = false;
  std::uint8_t watch_mask_ = 0;
  std::uint8_t pending_mask_ = 0;
};

}  // namespace vuldo::engine
