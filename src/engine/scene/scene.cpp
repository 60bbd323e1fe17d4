#include "engine/scene/scene.h"

#include <algorithm>
#include <chrono>
#include <set>

#include <fmt/format.h>

#include "base/memory/fetch_ahead.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh.h"

namespace vuldo::engine {
namespace {

// What a frame spends freeing destroyed nodes, beyond an eighth of those waiting.
constexpr std::chrono::microseconds FreeingBudget{2000};

struct BySerial {
  bool operator()(const Component* a, const Component* b) const { return a->Serial() < b->Serial(); }
};

struct ByUpdateBand {
  bool operator()(const Component* a, const Component* b) const {
    const auto band_a = *a->Schedule().Update;
    const auto band_b = *b->Schedule().Update;
    return band_a != band_b ? band_a < band_b : a->Serial() < b->Serial();
  }
};

struct ByAfterUpdateBand {
  bool operator()(const Component* a, const Component* b) const {
    const auto band_a = *a->Schedule().AfterUpdate;
    const auto band_b = *b->Schedule().AfterUpdate;
    return band_a != band_b ? band_a < band_b : a->Serial() < b->Serial();
  }
};

std::string_view PhaseHookName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Updates:
      return "OnUpdate";
    case FramePhase::AfterUpdates:
      return "OnAfterUpdate";
    default:
      return "OnInterfacePass";
  }
}

// How far ahead of its hooks a subtree's component is fetched into the caches, and its node half as far; and
// how much of each: the component's own state and a renderer's or collider's after it, and the whole node.
constexpr std::size_t kFetchAhead = 16;
constexpr std::size_t kComponentFetch = 192;
constexpr std::size_t kNodeFetch = 320;

// Every node of the subtree in hierarchy order.
void CollectSubtree(Node& node, std::vector<Node*>& out) {
  out.push_back(&node);
  for (Node* child = node.FirstChild(); child != nullptr; child = child->NextSibling())
    CollectSubtree(*child, out);
}

}  // namespace

struct Scene::Schedules {
  std::set<Component*, BySerial> first_updates;
  std::set<Component*, ByUpdateBand> updates;
  std::set<Component*, ByAfterUpdateBand> after_updates;
  std::set<Component*, BySerial> interface_pass;
  std::set<Component*, BySerial> application;
  std::set<Component*, BySerial> routines;
  std::vector<Component*> snapshot;
};

Scene::Scene(SceneSetup setup)
    : clock_(setup.Clock), screen_(setup.Screen), errors_(std::move(setup.Errors)) {
  RequireArgument(clock_ != nullptr, "Clock");
  RequireArgument(static_cast<bool>(errors_), "Errors");
  start_reading_ = Seconds();
  last_reading_ = start_reading_;
  root_.reset(new Node(*this, 0, std::string()));
  root_->scene_root_ = true;
  root_->world_dirty_ = false;
  schedules_ = std::make_unique<Schedules>();
}

Scene::~Scene() {
  // Without hooks: components release what they own in their destructors. Systems go last, since the
  // destructors of colliders and renderers leave them.
  doomed_components_.clear();
  doomed_nodes_.clear();
  for (Node* node : freeing_) {
    node->Unlink();
    delete node;
  }
  freeing_.clear();
  root_.reset();
  systems_.clear();
}

Node& Scene::CreateNode(std::string name, Node* parent) {
  Node& target = parent != nullptr ? *parent : *root_;
  RequireArgument(target.scene_ == this, "parent", "NODE_PARENT_IN_ANOTHER_SCENE");
  RequireArgument(!target.destroyed_, "parent", "NODE_PARENT_DESTROYED");
  auto* node = new Node(*this, NextSerial(), std::move(name));
  node->LinkLast(target);
  node->active_in_hierarchy_ = target.active_in_hierarchy_;
  ++node_count_;
  return *node;
}

Node* Scene::FirstRoot() const { return root_->FirstChild(); }

std::size_t Scene::RootCount() const { return root_->ChildCount(); }

template <typename F>
void Scene::Guard(Component& component, std::string_view hook, F&& call) {
  ++hook_depth_;
  try {
    call();
  } catch (...) {
    ReportError(std::current_exception(), fmt::format("{} on '{}'", hook, component.GetNode().Name()));
  }
  --hook_depth_;
}

void Scene::CallHook(Component& component, void (Component::*hook)(), std::string_view name) {
  Guard(component, name, [&] { (component.*hook)(); });
}

void Scene::ReportError(std::exception_ptr error, std::string_view where) {
  HookError report;
  report.Where = std::string(where);
  try {
    std::rethrow_exception(error);
  } catch (const Error& e) {
    report.Kind = e.Kind();
    report.Message = e.Message();
  } catch (const std::exception& e) {
    report.Message = e.what();
  } catch (...) {
    report.Message = "UNKNOWN_ERROR";
  }
  try {
    errors_(report);
  } catch (...) {
    // The sink is the last resort; an error inside it has nowhere further to go.
  }
}

void Scene::Reconcile(Component& c) {
  Node& node = *c.node_;
  const auto active = [&] { return !c.destroyed_ && !node.destroyed_ && node.active_in_hierarchy_; };
  if (active() && !c.created_) {
    c.created_ = true;
    CallHook(c, &Component::OnCreated, "OnCreated");
  }
  // The hook may have changed everything, so look again.
  const bool live = c.enabled_ && active();
  if (live && !c.live_) {
    c.live_ = true;
    c.live_since_ = phase_count_;
    Schedule(c);
    CallHook(c, &Component::OnEnabled, "OnEnabled");
  } else if (!live && c.live_) {
    c.live_ = false;
    Unschedule(c);
    CallHook(c, &Component::OnDisabled, "OnDisabled");
  }
}

void Scene::ReconcileSubtree(Node& top) {
  // First settle the activity of every node, then run the hooks, so that each hook sees the final tree.
  std::vector<Component*> affected;
  const auto settle = [&](auto& self, Node& node, bool parent_active) -> void {
    const bool active = node.active_self_ && parent_active && !node.destroyed_;
    if (active == node.active_in_hierarchy_) return;
    node.active_in_hierarchy_ = active;
    node.Notify();
    for (const auto& c : node.components_) affected.push_back(c.get());
    for (Node* child = node.first_child_; child != nullptr; child = child->next_sibling_)
      self(self, *child, active);
  };
  settle(settle, top, top.parent_ != nullptr && top.parent_->active_in_hierarchy_);
  // A map shown at once has tens of thousands of components, built long before and out of the processor's
  // caches; each hook waits for its component and its node. So the components some way ahead, and then
  // their nodes, are fetched while the hooks before them run.
  const std::size_t count = affected.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kFetchAhead < count) FetchAhead(affected[i + kFetchAhead], kComponentFetch);
    if (i + kFetchAhead / 2 < count) FetchAhead(affected[i + kFetchAhead / 2]->node_, kNodeFetch);
    Reconcile(*affected[i]);
  }
}

void Scene::Schedule(Component& c) {
  const ComponentSchedule& s = c.schedule_;
  if (s.FirstUpdate && !c.first_update_done_) schedules_->first_updates.insert(&c);
  if (s.Update) schedules_->updates.insert(&c);
  if (s.AfterUpdate) schedules_->after_updates.insert(&c);
  if (s.InterfacePass) schedules_->interface_pass.insert(&c);
  if (s.Application) schedules_->application.insert(&c);
}

void Scene::Unschedule(Component& c) {
  const ComponentSchedule& s = c.schedule_;
  if (s.FirstUpdate) schedules_->first_updates.erase(&c);
  if (s.Update) schedules_->updates.erase(&c);
  if (s.AfterUpdate) schedules_->after_updates.erase(&c);
  if (s.InterfacePass) schedules_->interface_pass.erase(&c);
  if (s.Application) schedules_->application.erase(&c);
}

void Scene::Destroy(Node& top) {
  if (top.destroyed_ || top.scene_root_) return;
  RequireArgument(top.scene_ == this, "node", "NODE_IN_ANOTHER_SCENE");
  // Subtrees already on their way out belong to the call that destroys them. A map has tens of thousands of
  // objects, so each is visited as few times as it can be: the handles that die are noted on the way and
  // cleared after every hook has run.
  std::size_t node_total = 0;
  std::vector<Component*> components;
  std::vector<detail::LifeAnchor*> anchors;
  // Below a node that is not active no component is live, and none can be created once it is destroyed: a
  // hidden map needs no pass that would tell its components that they stopped being live.
  const bool was_active = top.active_in_hierarchy_;
  const auto mark = [&](auto& self, Node& node) -> void {
    if (node.destroyed_) return;
    ++node_total;
    node.destroyed_ = true;
    node.active_in_hierarchy_ = false;
    if (node.anchor_) anchors.push_back(node.anchor_.get());
    for (const auto& c : node.components_) components.push_back(c.get());
    for (Node* child = node.first_child_; child != nullptr; child = child->next_sibling_) self(self, *child);
  };
  mark(mark, top);
  node_count_ -= node_total;
  if (was_active)
    for (Component* c : components) Reconcile(*c);
  for (Component* c : components) {
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    if (c->created_) CallHook(*c, &Component::OnDestroyed, "OnDestroyed");
    EndRoutines(*c);
    // A handle made by a hook before this one is listed here; one made after it is born dead.
    if (c->anchor_) anchors.push_back(c->anchor_.get());
  }
  for (detail::LifeAnchor* anchor : anchors) anchor->Alive = false;
  top.Unlink();
  doomed_nodes_.emplace_back(&top);
  freeing_count_ += node_total;
}

void Scene::Destroy(Component& c) {
  if (c.destroyed_ || c.node_ == nullptr) return;
  RequireArgument(c.node_->scene_ == this, "component", "COMPONENT_IN_ANOTHER_SCENE");
  c.destroyed_ = true;
  Reconcile(c);
  if (c.created_) CallHook(c, &Component::OnDestroyed, "OnDestroyed");
  EndRoutines(c);
  if (c.anchor_) c.anchor_->Alive = false;
  auto& owned = c.node_->components_;
  const auto it = std::find_if(owned.begin(), owned.end(), [&c](const auto& p) { return p.get() == &c; });
  // A component of a node that is being destroyed is freed with its node.
  if (it != owned.end() && !c.node_->destroyed_) {
    doomed_components_.push_back(std::move(*it));
    owned.erase(it);
  }
}

Node& Scene::Copy(const Node& original, Node* parent) {
  RequireArgument(original.scene_ == this, "original", "NODE_IN_ANOTHER_SCENE");
  RequireArgument(!original.destroyed_, "original", "NODE_DESTROYED");
  Node& copy = CopyTree(original, parent, true);
  copy.SetActive(original.active_self_);
  return copy;
}

Node& Scene::CopyTree(const Node& original, Node* parent, bool top) {
  // The children are listed first, since the copy may be going below the original itself.
  std::vector<const Node*> children;
  for (const Node* child = original.first_child_; child != nullptr; child = child->next_sibling_)
    if (!child->destroyed_) children.push_back(child);

  Node& copy = CreateNode(original.name_, parent);
  // The top stays inactive until the whole copy is built, so that no hook sees half of it.
  copy.active_self_ = top ? false : original.active_self_;
  copy.active_in_hierarchy_ = false;
  copy.local_position_ = original.local_position_;
  copy.local_rotation_ = original.local_rotation_;
  copy.local_scale_ = original.local_scale_;
  copy.local_euler_ = original.local_euler_;
  copy.euler_known_ = original.euler_known_;
  for (const auto& c : original.components_) {
    if (c->destroyed_) continue;
    if (auto duplicate = c->Copy()) copy.Add(std::move(duplicate));
  }
  for (const Node* child : children) CopyTree(*child, &copy, false);
  return copy;
}

double Scene::Seconds() const { return std::chrono::duration<double>(clock_->Now()).count(); }

double Scene::RealTime() const { return Seconds() - start_reading_; }

void Scene::SetScreenSize(ScreenSize screen) {
  RequireArgument(screen.Width >= 0 && screen.Height >= 0, "screen");
  screen_ = screen;
}

bool Scene::Eligible(const Component& c) const {
  // Waiting for the first update keeps a component out of the other per-frame hooks.
  return c.live_ && c.live_since_ < phase_count_ && (!c.schedule_.FirstUpdate || c.first_update_done_);
}

void Scene::RunComponents(FramePhase phase, void (Component::*hook)(), std::string_view name) {
  auto& snapshot = schedules_->snapshot;
  snapshot.clear();
  switch (phase) {
    case FramePhase::FirstUpdates:
      snapshot.assign(schedules_->first_updates.begin(), schedules_->first_updates.end());
      break;
    case FramePhase::Updates:
      snapshot.assign(schedules_->updates.begin(), schedules_->updates.end());
      break;
    case FramePhase::AfterUpdates:
      snapshot.assign(schedules_->after_updates.begin(), schedules_->after_updates.end());
      break;
    default:
      snapshot.assign(schedules_->interface_pass.begin(), schedules_->interface_pass.end());
      break;
  }
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    Component& c = *snapshot[i];
    if (phase == FramePhase::FirstUpdates) {
      if (!c.live_ || c.live_since_ >= phase_count_ || c.first_update_done_) continue;
      c.first_update_done_ = true;
      schedules_->first_updates.erase(&c);
    } else if (!Eligible(c)) {
      continue;
    }
    CallHook(c, hook, name);
  }
  snapshot.clear();
}

void Scene::RunPhase(FramePhase phase) {
  phase_ = phase;
  ++phase_count_;
  for (const auto& entry : systems_) entry.second->BeginPhase(phase);
  switch (phase) {
    case FramePhase::AdvanceTime: {
      const double now = Seconds();
      AdvanceFrameTime(time_, last_reading_, now);
      last_reading_ = now;
      break;
    }
    case FramePhase::FirstUpdates:
      RunComponents(phase, &Component::OnFirstUpdate, "OnFirstUpdate");
      break;
    case FramePhase::Updates:
      RunComponents(phase, &Component::OnUpdate, PhaseHookName(phase));
      break;
    case FramePhase::AfterUpdates:
      RunComponents(phase, &Component::OnAfterUpdate, PhaseHookName(phase));
      break;
    case FramePhase::InterfacePass: {
      const bool taken = std::any_of(systems_.begin(), systems_.end(),
                                     [](const auto& entry) { return entry.second->RunsInterfaceHooks(); });
      if (!taken) RunComponents(phase, &Component::OnInterfacePass, PhaseHookName(phase));
      break;
    }
    case FramePhase::Freeing:
      FreeDestroyed();
      break;
    case FramePhase::Routines:
      RunRoutines();
      break;
    case FramePhase::TriggerEvents:
    case FramePhase::Drawing:
      break;
  }
  for (const auto& entry : systems_) entry.second->EndPhase(phase);
}

void Scene::DueInterfaceHooks(std::vector<Component*>& out) const {
  for (Component* c : schedules_->interface_pass)
    if (Eligible(*c)) out.push_back(c);
}

void Scene::CallInterfaceHook(Component& component) {
  if (!Eligible(component)) return;
  CallHook(component, &Component::OnInterfacePass, PhaseHookName(FramePhase::InterfacePass));
}

void Scene::RunFrame() {
  RequireOperation(!phase_.has_value(), "SCENE_FRAME_ALREADY_RUNNING");
  // A frame frees what was destroyed, which the hook or routine that runs may still hold.
  RequireOperation(hook_depth_ == 0, "SCENE_FRAME_INSIDE_HOOK");
  for (const FramePhase phase : {FramePhase::AdvanceTime, FramePhase::FirstUpdates, FramePhase::Updates,
                                 FramePhase::Routines, FramePhase::TriggerEvents, FramePhase::AfterUpdates,
                                 FramePhase::Drawing, FramePhase::InterfacePass, FramePhase::Freeing}) {
    RunPhase(phase);
  }
  phase_.reset();
}

void Scene::SendTriggerEvent(Component& c, Collider& other, bool enter) {
  if (enter) {
    Guard(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); });
  } else {
    Guard(c, "OnTriggerExit", [&] { c.OnTriggerExit(other); });
  }
}

void Scene::AdoptRoutines(Component& c) { schedules_->routines.insert(&c); }

void Scene::EndRoutines(Component& c) {
  // Only a component that holds routines is listed.
  if (c.routines_.empty()) return;
  c.StopAllRoutines();
  schedules_->routines.erase(&c);
}

void Scene::StepRoutine(Component& c, Component::RoutineSlot& slot) {
  slot.Running = true;
  ++hook_depth_;
  try {
    slot.Body.Step();
  } catch (...) {
    ReportError(std::current_exception(), fmt::format("a routine on '{}'", c.GetNode().Name()));
  }
  --hook_depth_;
  slot.Running = false;
  if (slot.Body.Done() || slot.StopRequested) {
    c.StopSlot(slot);
  } else {
    slot.WaitedInFrame = time_.Frame;
  }
}

void Scene::RunRoutines() {
  const std::vector<Component*> owners(schedules_->routines.begin(), schedules_->routines.end());
  for (Component* c : owners) {
    if (c->destroyed_) continue;
    // Indexes, not iterators: a routine may start another on the same component.
    for (std::size_t i = 0; c->live_ && i < c->routines_.size(); ++i) {
      Component::RoutineSlot& slot = *c->routines_[i];
      if (!slot.Dead && !slot.Running && slot.WaitedInFrame < time_.Frame) StepRoutine(*c, slot);
    }
    std::erase_if(c->routines_, [](const auto& slot) { return slot->Dead; });
    if (c->routines_.empty()) schedules_->routines.erase(c);
  }
}

void Scene::Broadcast(const std::function<void(Component&)>& call, std::string_view name) {
  const std::vector<Component*> snapshot(schedules_->application.begin(), schedules_->application.end());
  for (Component* c : snapshot) {
    if (c->live_) Guard(*c, name, [&] { call(*c); });
  }
}

void Scene::SetFocus(bool focused) {
  Broadcast([focused](Component& c) { c.OnFocusChanged(focused); }, "OnFocusChanged");
}

void Scene::SetPaused(bool paused) {
  Broadcast([paused](Component& c) { c.OnPauseChanged(paused); }, "OnPauseChanged");
}

void Scene::FreeDestroyed() {
  for (auto& queue : changed_) {
    std::erase_if(queue, [](Node* node) { return node->destroyed_; });
  }
  // Moved out first: a destructor must not see a list that is being cleared.
  auto components = std::move(doomed_components_);
  components.clear();
  for (auto& node : doomed_nodes_) freeing_.push_back(node.release());
  doomed_nodes_.clear();
  // Children first, last to first, then the node with its components, as a node's destructor frees them.
  // The clock is read every 64 nodes, so that a small destruction is always freed whole.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const std::size_t least = freeing_count_ / 8;
  std::size_t freed = 0;
  while (!freeing_.empty()) {
    Node* node = freeing_.back();
    if (Node* child = node->last_child_) {
      child->Unlink();
      freeing_.push_back(child);
      continue;
    }
    freeing_.pop_back();
    delete node;
    --freeing_count_;
    if (++freed % 64 == 0 && freed >= least && Clock::now() - start > FreeingBudget) break;
  }
}

WatchChannel Scene::OpenWatchChannel() {
  RequireOperation(open_channels_ < 8, "SCENE_WATCH_CHANNELS_EXHAUSTED");
  return open_channels_++;
}

void Scene::Enqueue(Node& node) {
  const std::uint8_t wanted = node.watch_mask_ & ~node.pending_mask_;
  for (WatchChannel channel = 0; channel < 8; ++channel)
    if ((wanted >> channel) & 1u) changed_[channel].push_back(&node);
  node.pending_mask_ |= wanted;
}

void Scene::TakeChanged(WatchChannel channel, std::vector<Node*>& out) {
  RequireArgument(channel < open_channels_, "channel");
  auto& queue = changed_[channel];
  const auto bit = static_cast<std::uint8_t>(1u << channel);
  for (Node* node : queue) {
    node->pending_mask_ &= static_cast<std::uint8_t>(~bit);
    if (node->destroyed_) continue;
    // Cleaned, so that its next move queues it again.
    node->CleanWorld();
    out.push_back(node);
  }
  queue.clear();
}

void Scene::RegisterCamera(Camera& camera) {
  cameras_.push_back(&camera);
  SortCameras();
}

void Scene::UnregisterCamera(Camera& camera) { std::erase(cameras_, &camera); }

void Scene::SortCameras() {
  std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) {
    return a->Depth() != b->Depth() ? a->Depth() < b->Depth() : a->Serial() < b->Serial();
  });
}

Camera* Scene::MainCamera() const {
  for (Camera* camera : cameras_)
    if (camera->IsMain()) return camera;
  return nullptr;
}

SceneStats Scene::Counts() const {
  SceneStats stats;
  stats.Nodes = node_count_;
  stats.Meshes = LiveMeshes().Meshes;
  for (const auto& entry : systems_) entry.second->AddStats(stats, false);
  return stats;
}

SceneStats Scene::Stats() const {
  SceneStats stats;
  stats.Nodes = node_count_;
  std::vector<Node*> nodes;
  for (Node* root = FirstRoot(); root != nullptr; root = root->NextSibling()) CollectSubtree(*root, nodes);
  for (const Node* node : nodes) {
    stats.NodeBytes += sizeof(Node) + node->components_.capacity() * sizeof(std::unique_ptr<Component>);
    if (node->name_.capacity() > std::string().capacity()) stats.NodeBytes += node->name_.capacity() + 1;
  }
  const MeshCount meshes = LiveMeshes();
  stats.Meshes = meshes.Meshes;
  stats.MeshBytes = meshes.Bytes;
  for (const auto& entry : systems_) entry.second->AddStats(stats, true);
  return stats;
}

}  // namespace vuldo::engine
