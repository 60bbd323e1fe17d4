// Components: the behaviour attached to a node, and the hooks through which the scene calls it.
//
// A component is *live* while it is enabled, not destroyed, and its node is active in the hierarchy. The
// scene calls its hooks as follows; every hook runs on the main thread, and an error that escapes one goes to
// the scene's error sink and never reaches the caller, so the scene goes on with the next component.
//
//   OnCreated       once, when its node is first active in the hierarchy (enabled or not);
//   OnEnabled       each time it becomes live;
//   OnFirstUpdate   once, in the first frame's first-update phase after it became live;
//   OnUpdate        each frame while live, in its update band;
//   OnAfterUpdate   each frame while live, in its after-update band, after routines and trigger events;
//   OnInterfacePass each frame while live, after drawing: once, or, where the interface pass runs the hooks
//                   (engine/interface/interface_pass.h), once for each input event and once to repaint;
//   OnDisabled      each time it stops being live, also when it is destroyed;
//   OnDestroyed     once, when it or its node is destroyed, if it ever got OnCreated;
//   OnTriggerEnter and OnTriggerExit, when a body and a trigger begin or end to overlap;
//   OnFocusChanged and OnPauseChanged, when the application gains or loses focus or is paused.
//
// OnCreated, OnEnabled and OnDisabled run AT ONCE, inside the call that adds the component, activates or
// deactivates its node or enables it, over the whole subtree in hierarchy order. So a tree built under an
// inactive parent is silent until that parent is activated.
//
// A component owns its routines: starting one runs its first step at once, and the scene then resumes it in
// the routines phase of each frame while the component is live (a routine of a component that is not live
// waits). Destroying the component stops them all. A routine that stops itself, or is stopped while it runs,
// stops at its next wait.
//
// The per-frame hooks cost nothing unless the component asks for them in its `ComponentSchedule`; within a
// band components run by serial number. A component that becomes live during a phase waits for that phase's
// next turn.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/routine.h"

namespace vuldo::engine {

class Node;
class Scene;
class Collider;

// Names a routine of a component; unique within the scene.
using RoutineId = std::uint64_t;

// The update bands, in the order in which they run.
enum class UpdateBand : std::uint8_t {
  Driver,   // the game shell
  Logic,    // the in-world controller
  Bodies,   // actors and citizens
  Effects,  // spells and the weapon view
  Rest,
};

// The after-update bands, in the order in which they run.
enum class AfterUpdateBand : std::uint8_t {
  Camera,
  Followers,  // sky, distant land, billboards, lights, voices
  Culling,    // streamed blocks
};

// The hooks that a component wants besides those that every component gets.
struct ComponentSchedule {
  bool FirstUpdate = false;
  std::optional<UpdateBand> Update;
  std::optional<AfterUpdateBand> AfterUpdate;
  bool InterfacePass = false;
  // OnFocusChanged and OnPauseChanged.
  bool Application = false;
};

class Component {
 public:
  virtual ~Component();
  Component& operator=(const Component&) = delete;

  Node& GetNode() const { return *node_; }
  Scene& GetScene() const;
  // Unique within the scene and never reused; set when the component is added to a node.
  std::uint64_t Serial() const { return serial_; }
  const ComponentSchedule& Schedule() const { return schedule_; }

  bool Enabled() const { return enabled_; }
  // Runs OnEnabled or OnDisabled at once when this changes whether the component is live.
  void SetEnabled(bool enabled);
  bool IsLive() const { return live_; }
  bool IsDestroyed() const { return destroyed_; }

  // Routines. Starting one on a component that is destroyed or not on a node is an invalid-operation error;
  // an error that escapes the routine goes to the scene's error sink.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineId id) const;

 protected:
  explicit Component(ComponentSchedule schedule = {});
  // For `Copy`: takes the schedule and the enabled flag, not the identity.
  Component(const Component& other);

  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnFirstUpdate() {}
  virtual void OnUpdate() {}
  virtual void OnAfterUpdate() {}
  virtual void OnInterfacePass() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  // `other` is the trigger when this component's node holds the body, and the body's collider when it holds
  // the trigger. A trigger on the body's own node sends both.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnFocusChanged(bool focused) { (void)focused; }
  virtual void OnPauseChanged(bool paused) { (void)paused; }

  // The copy that `Scene::Copy` puts on the copied node, or null to leave this component out of copies.
  virtual std::unique_ptr<Component> Copy() const { return nullptr; }

 private:
  friend class Node;
  friend class Scene;
  template <typename T>
  friend class Handle;

  struct RoutineSlot {
    RoutineId Id = 0;
    Routine Body;
    // The frame in which it last waited; it resumes in a later one.
    std::uint64_t WaitedInFrame = 0;
    bool Running = false;
    bool StopRequested = false;
    bool Dead = false;
  };

  const std::shared_ptr<detail::LifeAnchor>& Anchor();
  void StopSlot(RoutineSlot& slot);

  Node* node_ = nullptr;
  std::uint64_t serial_ = 0;
  ComponentSchedule schedule_;
  std::shared_ptr<detail::LifeAnchor> anchor_;
  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  // The scene's phase count when the component last became live: it waits for the next phase.
  std::uint64_t live_since_ = 0;
  bool enabled_ = true;
  bool live_ = false;
  bool created_ = false;
  bool first_update_done_ = false;
  bool destroyed_ = false;
};

}  // namespace vuldo::engine
