// The scene: a tree of nodes and the frame that runs their components.
//
// A scene is an ordinary object, used on the main thread only; a test may hold several. Its clock, screen
// size and error sink are handed in. Knowing nothing of windows or drawing, it runs the same with no display.
//
// One frame, `RunFrame`, runs these phases in this order:
//
//   AdvanceTime     read the clock once and advance `Time()`;
//   FirstUpdates    OnFirstUpdate of the components that became live before this phase, by serial number;
//   Updates         OnUpdate by band (driver, logic, bodies, effects, rest), by serial number within a band;
//   Routines        resume the routines whose wait is over;
//   TriggerEvents   the collision system sends trigger exits and enters;
//   AfterUpdates    OnAfterUpdate by band (camera, followers, culling), then by serial number;
//   Drawing         the drawing system draws the live cameras;
//   InterfacePass   OnInterfacePass by serial number;
//   Freeing         frees what was destroyed, which until now stayed in memory so that a component may
//                   destroy its own node inside its own hook. Destroyed components go at once; destroyed
//                   nodes go for about 2 ms a frame, and at least an eighth of those still waiting, so that a
//                   whole map that was unloaded is freed over the next frames rather than in the one that
//                   left it. They are freed as they would be in one go: each node's children, last first,
//                   before its own components.
//
// Systems (collision, drawing) attach to the scene through `System<T>()` and are told where each phase begins
// and ends. A component that becomes live during a phase waits for that phase's next turn.
//
// Destroying a node runs, at once, OnDisabled over its live components and then OnDestroyed over those that
// were created, in hierarchy order; it then leaves the tree, so searches miss it and its handles read as
// empty. A node that was never active gets no hook but still releases what it owns when it is freed.
// Destroying the scene itself frees everything without hooks.
//
// An error that escapes any hook or routine is handed to the error sink with its kind and message, and the
// scene goes on with the next component; it never reaches the caller of `SetActive`, `Destroy` or `RunFrame`.
//
// Change channels let a system learn cheaply which nodes moved or changed activity: it opens a channel,
// watches the nodes it cares about, and takes the list of those that changed whenever it wants; a node
// appears once, however often it changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/time/clock.h"
#include "engine/scene/component.h"
#include "engine/scene/frame_time.h"
#include "engine/scene/node.h"

namespace vuldo::engine {

class Camera;

enum class FramePhase : std::uint8_t {
  AdvanceTime,
  FirstUpdates,
  Updates,
  Routines,
  TriggerEvents,
  AfterUpdates,
  Drawing,
  InterfacePass,
  Freeing,
};

// An error that escaped a hook or a routine.
struct HookError {
  ErrorKind Kind = ErrorKind::InvalidOperation;
  std::string Message;
  // The hook and the node it ran on: "OnUpdate on 'Player'".
  std::string Where;
};

using ErrorSink = std::function<void(const HookError&)>;

// The size of the screen in pixels.
struct ScreenSize {
  int Width = 0;
  int Height = 0;

  bool operator==(const ScreenSize&) const = default;
};

struct SceneSetup {
  // Outlives the scene.
  const MonotonicClock* Clock = nullptr;
  ScreenSize Screen;
  ErrorSink Errors;
};

// What a scene holds, for the developer overlays and the benchmarks. Bytes count the objects and their own
// heap blocks, not what the allocator adds.
struct SceneStats {
  std::size_t Nodes = 0;
  std::size_t NodeBytes = 0;
  std::size_t Colliders = 0;
  std::size_t ColliderBytes = 0;
  std::size_t Meshes = 0;
  std::size_t MeshBytes = 0;
};

// A service that lives beside the nodes of one scene: collision, drawing. It is made on first request and
// destroyed after the nodes.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void BeginPhase(FramePhase phase) { (void)phase; }
  virtual void EndPhase(FramePhase phase) { (void)phase; }
  // Adds the system's counts, and its bytes when `with_bytes` is set.
  virtual void AddStats(SceneStats& stats, bool with_bytes) const {
    (void)stats;
    (void)with_bytes;
  }
  // True for the system that runs the interface hooks itself (see `Scene::DueInterfaceHooks`); the scene then
  // leaves them to it.
  virtual bool RunsInterfaceHooks() const { return false; }
};

class Scene {
 public:
  // The clock and the error sink are required.
  explicit Scene(SceneSetup setup);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene's name, which a program gives it to tell its scenes apart; empty until then.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Nodes.

  // A new active node at the end of `parent`'s children (at the top level for null), with no component.
  Node& CreateNode(std::string name, Node* parent = nullptr);
  // Does nothing for a node or component that is already destroyed.
  void Destroy(Node& node);
  void Destroy(Component& component);
  // A copy of `original` with its subtree and its copyable components, at the end of `parent`'s children with
  // `original`'s local pose. Its hooks run once the whole copy is built.
  Node& Copy(const Node& original, Node* parent = nullptr);
  // The top-level nodes, in order of attachment.
  Node* FirstRoot() const;
  std::size_t RootCount() const;

  // Components anywhere in the scene, in hierarchy order.
  template <typename T>
  T* FindComponent(Inactive inactive = Inactive::Skip) const {
    for (Node* root = FirstRoot(); root != nullptr; root = root->NextSibling())
      if (T* found = root->GetComponentInChildren<T>(inactive)) return found;
    return nullptr;
  }
  template <typename T>
  void FindComponents(std::vector<T*>& out, Inactive inactive = Inactive::Skip) const {
    for (Node* root = FirstRoot(); root != nullptr; root = root->NextSibling())
      root->GetComponentsInChildren<T>(out, inactive);
  }

  // The frame.

  // Running a frame from inside a hook or a routine is an invalid-operation error.
  void RunFrame();
  const FrameTime& Time() const { return time_; }
  // Seconds since the scene began, read from the clock now.
  double RealTime() const;
  // The phase that runs, while a frame runs.
  std::optional<FramePhase> Phase() const { return phase_; }

  ScreenSize Screen() const { return screen_; }
  void SetScreenSize(ScreenSize screen);

  // Tells the live components that asked for it.
  void SetFocus(bool focused);
  void SetPaused(bool paused);

  // Cameras: the live ones by depth, then serial number, and the main camera, which is the first live camera
  // marked as main, or null.
  std::span<Camera* const> Cameras() const { return cameras_; }
  Camera* MainCamera() const;

  // Systems.

  template <typename T>
  T& System() {
    for (const auto& [type, system] : systems_)
      if (type == typeid(T)) return static_cast<T&>(*system);
    auto system = std::make_unique<T>(*this);
    T& result = *system;
    systems_.emplace_back(typeid(T), std::move(system));
    return result;
  }
  template <typename T>
  T* FindSystem() const {
    for (const auto& [type, system] : systems_)
      if (type == typeid(T)) return static_cast<T*>(system.get());
    return nullptr;
  }

  // Change channels; a scene has eight.
  WatchChannel OpenWatchChannel();
  // Appends the watched nodes that moved or changed activity since the last call, each once, leaving out
  // destroyed ones, and forgets them.
  void TakeChanged(WatchChannel channel, std::vector<Node*>& out);

  SceneStats Stats() const;
  // The counts of `Stats` without the bytes, which walk every node and collision cell: cheap enough for the
  // counters of every frame.
  SceneStats Counts() const;
  // How many times a node has gone to another parent so far.
  std::uint64_t ReparentedSoFar() const { return reparented_; }
  // Destroyed nodes not yet freed: a map unloaded in an earlier frame that the freeing phases are still
  // taking apart.
  bool FreeingPending() const { return !freeing_.empty() || !doomed_nodes_.empty(); }

  // For the system that runs the interface pass, which calls these hooks several times a frame in its own
  // order: the components whose interface hook is due, by serial number, and one guarded call of it, which
  // does nothing for a component that stopped being live meanwhile.
  void DueInterfaceHooks(std::vector<Component*>& out) const;
  void CallInterfaceHook(Component& component);

  // Hands an error that escaped game code to the error sink. `where` names the hook or routine.
  void ReportError(std::exception_ptr error, std::string_view where);

 private:
  friend class Node;
  friend class Component;
  friend class Camera;
  friend class CollisionWorld;

  struct Schedules;

  std::uint64_t NextSerial() { return ++last_serial_; }
  void Reconcile(Component& component);
  void ReconcileSubtree(Node& node);
  void Schedule(Component& component);
  void Unschedule(Component& component);
  template <typename F>
  void Guard(Component& component, std::string_view hook, F&& call);
  void CallHook(Component& component, void (Component::*hook)(), std::string_view name);
  bool Eligible(const Component& component) const;
  void RunComponents(FramePhase phase, void (Component::*hook)(), std::string_view name);
  void Broadcast(const std::function<void(Component&)>& call, std::string_view name);
  Node& CopyTree(const Node& original, Node* parent, bool top);
  void Enqueue(Node& node);
  void FreeDestroyed();
  void RegisterCamera(Camera& camera);
  void UnregisterCamera(Camera& camera);
  void SortCameras();
  void RunPhase(FramePhase phase);
  void SendTriggerEvent(Component& component, Collider& other, bool enter);
  void AdoptRoutines(Component& component);
  void StepRoutine(Component& component, Component::RoutineSlot& slot);
  void RunRoutines();
  void EndRoutines(Component& component);

  const MonotonicClock* clock_;
  std::string name_;
  double Seconds() const;
  ScreenSize screen_;
  ErrorSink errors_;
  double start_reading_ = 0.0;
  double last_reading_ = 0.0;
  FrameTime time_;
  std::optional<FramePhase> phase_;
  std::uint64_t phase_count_ = 0;
  int hook_depth_ = 0;
  std::uint64_t last_serial_ = 0;

  std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
  std::unique_ptr<Node> root_;
  std::unique_ptr<Schedules> schedules_;
  std::vector<std::unique_ptr<Node>> doomed_nodes_;
  // The destroyed nodes being freed, owned: a node lies above its children still to be freed.
  std::vector<Node*> freeing_;
  std::size_t freeing_count_ = 0;
  std::vector<std::unique_ptr<Component>> doomed_components_;
  std::vector<Camera*> cameras_;
  std::uint8_t open_channels_ = 0;
  std::vector<Node*> changed_[8];
  std::size_t node_count_ = 0;
  std::uint64_t reparented_ = 0;
};

}  // namespace vuldo::engine
