// The collision world's side of bodies: their sweeps, and the trigger events of each frame.
#include <algorithm>

#include "engine/collision/body.h"
#include "engine/collision/collision_world.h"

namespace vuldo::engine {
namespace {

using geometry::QueryShape;
using geometry::SweepHit;
using geometry::SweepRule;

// Boxes the shape at both ends of the motion. With radius 0.5, half length 0.5, a centre at the
// origin and a motion of (2, 0, 0), it spans (-0.5, -1, -0.5) to (2.5, 1, 0.5) before the margin.
// A zero motion gives the box of the shape at rest.
Bounds SweptBounds(const QueryShape& query, DVec3 motion) {
  const DVec3 reach{query.Radius, query.HalfLength + query.Radius, query.Radius};
  const DVec3 low = glm::min(query.Center, query.Center + motion) - reach;
  const DVec3 high = glm::max(query.Center, query.Center + motion) + reach;
  // A little wider than the shape, so that what it touches at the very end is a candidate too.
  return {Vec3(low) - Vec3(0.001f), Vec3(high) + Vec3(0.001f)};
}

using TriggerList = std::vector<std::pair<std::uint64_t, Handle<Collider>>>;

// Matches by serial and not by handle, so an entry can still be found after its collider is gone.
bool Holds(const TriggerList& list, std::uint64_t serial) {
  return std::any_of(list.begin(), list.end(), [serial](const auto& entry) { return entry.first == serial; });
}

}  // namespace

QueryShape CollisionWorld::BodyShape(const Body& body, DVec3 feet) const {
  const Node& node = body.GetNode();
  const Vec3 scale = glm::abs(node.LossyScale());
  // The wider of the two horizontal scales counts, and `scale` is absolute, so a mirrored node
  // gives no negative size.
  const double radius = body.Radius() * std::max(scale.x, scale.z);
  const double height = body.Height() * scale.y;
  // The linear part alone, so that a plain centre stays exact.
  const DVec3 offset(node.TransformVector(body.Center()));
  // The half length is that of the straight middle part. Radius 0.5 and height 2 give 0.5; a
  // height below twice the radius gives 0, which leaves a sphere that is taller than the height
  // asked for.
  return {feet + offset, std::max(0.0, height * 0.5 - radius), radius};
}

// Finds the earliest hit among the solid colliders near the path. `met` is written only on a hit,
// so the caller's value stays when nothing is in the way.
std::optional<SweepHit> CollisionWorld::SweepBody(const Body& body, const QueryShape& query, DVec3 motion,
                                                  const Collider** met) {
  std::optional<SweepHit> best;
  const Node& own = body.GetNode();
  for (const std::uint32_t slot : Gather(SweptBounds(query, motion))) {
    const Collider& other = *entries_[slot].Owner;
    if (other.IsTrigger() || &other == &body || body.IsIgnored(other) || other.GetNode().IsDescendantOf(own))
      continue;
    const auto hit = SweepOne(slot, query, motion, SweepRule::Move);
    // On equal times the collider gathered first is kept.
    if (hit && (!best || hit->Time < best->Time)) {
      best = hit;
      if (met != nullptr) *met = &other;
    }
  }
  return best;
}

// Adds the triggers that this motion touches to the body's path. The path grows over several
// moves, each trigger once, until RunTriggerEvents or NotePlaced clears it.
void CollisionWorld::NoteSweptTriggers(const Body& body, const QueryShape& query, DVec3 motion) {
  BodyTriggers& record = RecordOf(body);
  for (const std::uint32_t slot : Gather(SweptBounds(query, motion))) {
    Collider& other = *entries_[slot].Owner;
    if (!other.IsTrigger() || Holds(record.Path, other.Serial())) continue;
    if (SweepOne(slot, query, motion, SweepRule::Trigger))
      record.Path.emplace_back(other.Serial(), Handle<Collider>(other));
  }
}

CollisionWorld::BodyTriggers& CollisionWorld::RecordOf(const Body& body) {
  auto [it, added] = bodies_.try_emplace(body.Serial());
  if (added) it->second.Owner = Handle<Body>(const_cast<Body&>(body));
  return it->second;
}

void CollisionWorld::NotePlaced(const Body& body, Vec3 position) {
  // The comparison is exact, so the slightest difference in position drops the path. A new record
  // is not yet `Known` and drops it as well.
  BodyTriggers& record = RecordOf(body);
  // Set other than by a move: what it swept before is no path of its own.
  if (!record.Known || record.Position != position) record.Path.clear();
  record.Position = position;
  record.Known = true;
}

// The triggers the body was in go with the record, so no exit is sent for them later. This may run
// from a trigger handler, since RunTriggerEvents looks each record up again.
void CollisionWorld::ForgetBody(const Body& body) { bodies_.erase(body.Serial()); }

// Reports the overlaps settled by the last RunTriggerEvents, not those at the body's present
// position. It appends to `out` without clearing it and leaves out colliders that are gone.
void CollisionWorld::ListTriggers(const Body& body, std::vector<Collider*>& out) const {
  const auto found = bodies_.find(body.Serial());
  if (found == bodies_.end()) return;
  for (const auto& [serial, handle] : found->second.Current)
    if (Collider* trigger = handle.Get()) out.push_back(trigger);
}

void CollisionWorld::RunTriggerEvents() {
  Refresh();
  // Handlers can add or erase records, which could break an iteration over `bodies_` itself, so
  // the loop runs over a copy of the serials. A body added meanwhile waits for the next run.
  std::vector<std::uint64_t> serials;
  for (const auto& [serial, record] : bodies_) serials.push_back(serial);
  for (const std::uint64_t serial : serials) {
    const auto found = bodies_.find(serial);
    if (found == bodies_.end()) continue;
    BodyTriggers& record = found->second;
    Body* body = record.Owner.Get();
    if (body == nullptr || !body->IsLive()) continue;
    const Vec3 position = body->GetNode().Position();
    // Must come before the path is read below: a body that was put elsewhere loses its old path
    // here.
    NotePlaced(*body, position);

    TriggerList now;
    const QueryShape shape = BodyShape(*body, DVec3(position));
    for (const std::uint32_t slot : Gather(SweptBounds(shape, DVec3(0.0)))) {
      Collider& other = *entries_[slot].Owner;
      if (other.IsTrigger() && OverlapsOne(slot, shape))
        now.emplace_back(other.Serial(), Handle<Collider>(other));
    }
    // Events then go out in serial order, whatever order the gathering gave. `Current` is a sorted
    // list from an earlier run, so the exits follow the same order.
    std::sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // With 1 and 2 in `Current`, 2 and 3 in `now` and 3 and 4 in `Path`, trigger 1 gets an exit, 3
    // an enter, 4 both, and 2 nothing.
    TriggerList exits, enters, crossed;
    for (const auto& entry : record.Current)
      if (!Holds(now, entry.first)) exits.push_back(entry);
    for (const auto& entry : now)
      if (!Holds(record.Current, entry.first)) enters.push_back(entry);
    for (const auto& entry : record.Path)
      if (!Holds(now, entry.first) && !Holds(record.Current, entry.first)) crossed.push_back(entry);
    std::sort(crossed.begin(), crossed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The record is settled before any handler runs, since handlers move and destroy things.
    record.Current = now;
    record.Path.clear();
    // A copy, because a handler may forget the body and so destroy `record`. Nothing below reads
    // the record again.
    const Handle<Body> owner = record.Owner;
    for (const auto& [id, trigger] : exits) SendTriggerEvent(trigger, owner, false);
    for (const auto& [id, trigger] : enters) SendTriggerEvent(trigger, owner, true);
    for (const auto& [id, trigger] : crossed) {
      SendTriggerEvent(trigger, owner, true);
      SendTriggerEvent(trigger, owner, false);
    }
  }
}

void CollisionWorld::SendTriggerEvent(const Handle<Collider>& trigger, const Handle<Body>& body, bool enter) {
  if (!trigger || !body) return;
  // Handles to the components of both nodes are collected before the first event, since a handler
  // may add or remove components.
  std::vector<Handle<Component>> receivers;
  for (const auto& c : trigger->GetNode().Components()) receivers.emplace_back(*c);
  const std::size_t on_trigger = receivers.size();
  for (const auto& c : body->GetNode().Components()) receivers.emplace_back(*c);
  for (std::size_t i = 0; i < receivers.size(); ++i) {
    // Looked up anew for each receiver: once a handler has destroyed the trigger or the body, the
    // remaining receivers are not told. A receiver that is itself gone is merely skipped.
    Collider* t = trigger.Get();
    Body* b = body.Get();
    Component* receiver = receivers[i].Get();
    if (t == nullptr || b == nullptr) return;
    if (receiver == nullptr || !receiver->IsLive()) continue;
    // Receivers on the trigger's node are told of the body, those on the body's node of the
    // trigger.
    scene_.SendTriggerEvent(*receiver, i < on_trigger ? static_cast<Collider&>(*b) : *t, enter);
  }
}

}  // namespace vuldo::engine
