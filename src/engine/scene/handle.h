// Handles: references to nodes and components that read as empty from the moment the object is destroyed.
//
// Hold a handle, not a pointer, across anything that may destroy the object: a frame, a hook, a map change.
// A handle is two words and a shared count; the object pays for its anchor only once a handle to it exists.
// "The same object" is the serial number, which is never reused within a scene, never the address.
//
//   Handle<Node> door(door_node);
//   ...
//   if (Node* node = door.Get()) node->SetActive(false);
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace vuldo::engine {

namespace detail {
// Shared between an object and its handles; the object clears Alive when it is destroyed.
struct LifeAnchor {
  bool Alive = true;
  std::uint64_t Serial = 0;
};
}  // namespace detail

template <typename T>
class Handle {
 public:
  Handle() = default;
  // A handle to `object`, which must be a node or a component that has not been destroyed.
  explicit Handle(T& object) : anchor_(object.Anchor()), object_(&object) {}
  Handle(std::nullptr_t) {}
  // A handle to a derived type converts to one to its base.
  template <typename U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
      : anchor_(other.anchor_), object_(other.object_) {}

  // The object, or null once it is destroyed (or for an empty handle).
  T* Get() const { return anchor_ && anchor_->Alive ? object_ : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // Asks the processor for the anchor and the object's first bytes, without waiting for either.
  void FetchAhead() const {
    __builtin_prefetch(anchor_.get());
    __builtin_prefetch(object_);
  }
  // The serial number of the object it was made for, 0 for an empty handle; kept after destruction.
  std::uint64_t Serial() const { return anchor_ ? anchor_->Serial : 0; }

  // Two handles are equal when they were made for the same object.
  bool operator==(const Handle& other) const { return Serial() == other.Serial(); }

 private:
  template <typename U>
  friend class Handle;

  std::shared_ptr<detail::LifeAnchor> anchor_;
  T* object_ = nullptr;
};

}  // namespace vuldo::engine
