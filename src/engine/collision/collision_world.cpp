/*
 * Keeps the live colliders of one scene in a grid of unit cells over x and z, and answers rays,
 * sweeps and overlaps from it. Add measures a collider into a slot of entries_ and Leave clears
 * that slot's owner, but the cell lists are only brought up to date in batches by TakeArriving and
 * TakeLeaving. Refresh settles both batches and then places again what moved or changed shape, so
 * it has to run before the grid is read. A query gathers candidates by their boxes, tests each one
 * exactly with RayOne, SweepOne or OverlapsOne, and sorts the results so that the order inside the
 * cells does not show.
 */
#include "engine/collision/collision_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/error.h"
#include "engine/collision/body.h"
#include "engine/collision/mesh_shape.h"

namespace vuldo::engine {
namespace {

using geometry::QueryShape;
using geometry::SweepHit;
using geometry::SweepRule;

// A collider over more cells than this is kept in the list of huge ones.
constexpr int kHugeCells = 256;
// An area over more cells than this is searched through every collider instead.
constexpr long kWideArea = 4096;

// Both halves pass through uint32 so that a negative z cannot spread its sign bits over x: cell
// (1, -1) gives 0x00000001FFFFFFFF.
std::uint64_t CellKey(int x, int z) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
}

// Floor, not truncation, so -0.5 lies in cell -1 and not in cell 0 with 0.5. The clamp keeps the
// cast within int, and a range from end to end, 2,000,000,001 cells wide, still fits in one too.
int CellOf(float v) { return static_cast<int>(std::floor(std::clamp(v, -1e9f, 1e9f))); }

// The box around the query at its start and at its end, and so around all between. Radius 0.5 and
// half length 1 moved by (3, 0, 0) from the origin give x from -0.5 to 3.5 and y from -1.5 to 1.5.
Bounds QueryBounds(const QueryShape& query, DVec3 motion) {
  const DVec3 reach{query.Radius, query.HalfLength + query.Radius, query.Radius};
  const DVec3 low = glm::min(query.Center, query.Center + motion) - reach;
  const DVec3 high = glm::max(query.Center, query.Center + motion) + reach;
  return {Vec3(low), Vec3(high)};
}

geometry::Triangle WorldTriangle(const glm::dmat4& to_world, const Vec3* corners) {
  const auto at = [&](Vec3 p) { return DVec3(to_world * glm::dvec4(DVec3(p), 1.0)); };
  return {at(corners[0]), at(corners[1]), at(corners[2])};
}

bool Earlier(const SweepHit& a, const SweepHit& b) { return a.Time < b.Time; }

}  // namespace

CollisionWorld::CollisionWorld(Scene& scene) : scene_(scene), channel_(scene.OpenWatchChannel()) {}

// Colliders may outlive the world; with world_ null their destructors and setters no longer call
// into it.
CollisionWorld::~CollisionWorld() {
  for (Entry& entry : entries_)
    if (entry.Owner != nullptr) entry.Owner->world_ = nullptr;
}

// The cache holds weak pointers, so colliders of one mesh share a form for as long as one of them
// keeps it. An edited mesh has the same address as before, which is why the revision is compared
// too.
std::shared_ptr<const MeshShape> CollisionWorld::ShapeFor(const Mesh& mesh) {
  auto& cached = mesh_shapes_[&mesh];
  if (auto shape = cached.lock(); shape && shape->Revision() == mesh.Revision()) return shape;
  auto shape = std::make_shared<const MeshShape>(mesh);
  cached = shape;
  return shape;
}

// Works out the shape and box from the node's present pose without touching the grid, so it serves
// colliders that are not live as well.
std::pair<CollisionWorld::Placed, Bounds> CollisionWorld::PlaceApart(const Collider& collider) {
  const Node& node = collider.GetNode();
  const Vec3 scale = glm::abs(node.LossyScale());
  // Position and offset apart, in double, so that a body's centre here is the one its moves use.
  const DVec3 center = DVec3(node.Position()) + DVec3(node.TransformVector(collider.Center()));
  Placed placed;
  placed.Kind = collider.Kind();
  Bounds box;
  const auto capsule = [&](double radius, double height) {
    // The half length is that of the straight part alone: height 2 with radius 0.5 gives 0.5, and
    // height 0.6 with the same radius gives 0, a sphere.
    placed.Capsule = {center, std::max(0.0, height * 0.5 - radius), radius};
    const DVec3 reach{radius, placed.Capsule.HalfLength + radius, radius};
    box = {Vec3(center - reach), Vec3(center + reach)};
  };
  switch (collider.Kind()) {
    case ColliderKind::Box: {
      const auto& b = static_cast<const BoxCollider&>(collider);
      const Quat rotation = node.Rotation();
      Vec3 forward = rotation * kForward;
      double sin = forward.x;
      double cos = forward.z;
      double length = std::hypot(sin, cos);
      // A box pitched to face straight up or down has no heading left in its forward axis. Its
      // right axis is then level, and for a turn about y it is (cos, 0, -sin), which yields the
      // same pair.
      if (length < 1e-6) {
        const Vec3 right = rotation * kRight;
        cos = right.x;
        sin = -right.z;
        length = std::hypot(sin, cos);
      }
      placed.Box = {center, DVec3(glm::abs(b.Size() * scale)) * 0.5, cos / length, sin / length};
      const DVec3 h = placed.Box.Half;
      // The upright box around a turned one. With half sizes (2, 1, 0.5), a quarter turn (cos 0,
      // sin 1) gives a reach of (0.5, 1, 2).
      const DVec3 reach{std::abs(placed.Box.Cos) * h.x + std::abs(placed.Box.Sin) * h.z, h.y,
                        std::abs(placed.Box.Sin) * h.x + std::abs(placed.Box.Cos) * h.z};
      box = {Vec3(center - reach), Vec3(center + reach)};
      break;
    }
    case ColliderKind::Capsule: {
      const auto& c = static_cast<const CapsuleCollider&>(collider);
      capsule(c.Radius() * std::max(scale.x, scale.z), c.Height() * scale.y);
      break;
    }
    case ColliderKind::Body: {
      const auto& c = static_cast<const Body&>(collider);
      capsule(c.Radius() * std::max(scale.x, scale.z), c.Height() * scale.y);
      break;
    }
    case ColliderKind::Sphere: {
      const auto& c = static_cast<const SphereCollider&>(collider);
      // Height 0 leaves no straight part, so a sphere goes on as a capsule of half length 0.
      capsule(c.Radius() * std::max({scale.x, scale.y, scale.z}), 0.0);
      break;
    }
    case ColliderKind::Mesh: {
      auto& m = const_cast<MeshCollider&>(static_cast<const MeshCollider&>(collider));
      if (m.mesh_ && (!m.shape_ || m.shape_->Revision() != m.mesh_->Revision()))
        m.shape_ = ShapeFor(*m.mesh_);
      // A bare pointer, kept valid by the collider's shape_. When SetMesh swaps shape_, the slot
      // is queued as changed, and Refresh replaces this pointer before Cast or Overlap reads it.
      placed.Mesh = m.shape_.get();
      const Mat4& to_world = node.LocalToWorld();
      placed.ToWorld = glm::dmat4(to_world);
      placed.ToLocal = glm::inverse(to_world);
      // Without a mesh the box shrinks to the node's position; the collider is filed there but the
      // exact tests find nothing to hit.
      box = placed.Mesh != nullptr ? placed.Mesh->LocalBounds().Transformed(to_world)
                                   : Bounds{node.Position(), node.Position()};
      break;
    }
  }
  return {placed, box};
}

void CollisionWorld::Add(Collider& collider) {
  // A collider already held by a world, this one or another, stays where it is.
  if (collider.world_ != nullptr) return;
  // The slots of those that left are free first, in the order they left.
  TakeLeaving();
  std::uint32_t slot = 0;
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  entries_[slot] = Entry{};
  entries_[slot].Owner = &collider;
  collider.world_ = this;
  collider.slot_ = slot;
  collider.GetNode().Watch(channel_);
  ++live_count_;
  Measure(slot);
  // Only the filing waits; Measure has already stored the box and the cell range that TakeArriving
  // will file it under.
  arriving_.push_back(slot);
  if (collider.Kind() == ColliderKind::Body) RecordOf(static_cast<const Body&>(collider));
}

// Turns the whole batch into pairs of cell and slot, sorts them by cell, and appends each run to
// its list with one lookup per cell. Owner is not read: a slot that has left in the meantime is
// still filed, and TakeLeaving takes it out afterwards.
void CollisionWorld::TakeArriving() {
  if (arriving_.empty()) return;
  // Each cell's list takes its newcomers in the order they came, as filing them one at a time would.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> filings;
  std::size_t count = 0;
  for (const std::uint32_t slot : arriving_) {
    const Entry& entry = entries_[slot];
    // One pair per covered cell: x from 0 to 2 and z from 5 to 6 make 3 * 2 = 6.
    if (!entry.Huge) count += static_cast<std::size_t>(entry.X1 - entry.X0 + 1) * (entry.Z1 - entry.Z0 + 1);
  }
  filings.reserve(count);
  for (const std::uint32_t slot : arriving_) {
    Entry& entry = entries_[slot];
    if (entry.Huge) {
      huge_.push_back(slot);
      continue;
    }
    for (int x = entry.X0; x <= entry.X1; ++x)
      for (int z = entry.Z0; z <= entry.Z1; ++z) filings.emplace_back(CellKey(x, z), slot);
  }
  arriving_.clear();
  // Only the keys are compared, so that the stable sort can keep the order of arrival: slot 3 that
  // came before slot 1 stays before it in a cell they share.
  std::stable_sort(filings.begin(), filings.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t keys = 0;
  // Counts the distinct keys, which lie side by side after the sort: 5, 5, 8 counts 2. Some may be
  // in the map already, so the reserve is an upper bound.
  for (std::size_t i = 0; i < filings.size(); ++i) keys += i == 0 || filings[i].first != filings[i - 1].first;
  cells_.reserve(cells_.size() + keys);
  for (auto run = filings.begin(); run != filings.end();) {
    const auto end = std::find_if(run, filings.end(), [&](const auto& f) { return f.first != run->first; });
    auto& list = cells_[run->first];
    list.reserve(list.size() + static_cast<std::size_t>(end - run));
    for (auto it = run; it != end; ++it) list.push_back(it->second);
    run = end;
  }
}

// Leaves and settles the grid at once, so that the slot is free again on return.
void CollisionWorld::Remove(Collider& collider) {
  if (collider.world_ != this) return;
  Leave(collider);
  TakeLeaving();
}

// Takes the collider out of every visit at once by clearing Owner, while its slot number stays in
// the cell lists. The slot is not handed out again until TakeLeaving has cleared those lists.
void CollisionWorld::Leave(Collider& collider) {
  if (collider.world_ != this) return;
  const std::uint32_t slot = collider.slot_;
  entries_[slot].Owner = nullptr;
  leaving_.push_back(slot);
  // Refresh places every slot in this list through its Owner, which is null from here on.
  std::erase(changed_, slot);
  collider.world_ = nullptr;
  --live_count_;
  // Body records name triggers by serial, so this one is struck from all of them; a solid collider
  // needs no such pass.
  if (collider.IsTrigger()) {
    const std::uint64_t serial = collider.Serial();
    for (auto& [body, record] : bodies_) {
      std::erase_if(record.Current, [serial](const auto& entry) { return entry.first == serial; });
      std::erase_if(record.Path, [serial](const auto& entry) { return entry.first == serial; });
    }
  }
}

void CollisionWorld::TakeLeaving() {
  if (leaving_.empty()) return;
  // Those that came before them are filed first, as they were when they came.
  TakeArriving();
  const std::size_t filed = entries_.size() - free_slots_.size();
  // Few leavers are unfiled one by one, many in a single sweep over all cells. With 100 slots in
  // use, 12 leavers (96 < 100) go singly and 13 (104) bring the sweep.
  if (leaving_.size() * 8 < filed) {
    for (const std::uint32_t slot : leaving_) Unfile(slot);
  } else {
    std::vector<bool> gone(entries_.size(), false);
    for (const std::uint32_t slot : leaving_) gone[slot] = true;
    const auto left = [&gone](std::uint32_t slot) { return gone[slot]; };
    for (auto cell = cells_.begin(); cell != cells_.end();) {
      std::erase_if(cell->second, left);
      // Empty cells are dropped here as in Unfile, so the map holds only cells in use.
      cell = cell->second.empty() ? cells_.erase(cell) : std::next(cell);
    }
    std::erase_if(huge_, left);
  }
  // Slots are freed only now that no list names them; a new holder would otherwise be found
  // through the old one's cells.
  for (const std::uint32_t slot : leaving_) {
    entries_[slot] = Entry{};
    free_slots_.push_back(slot);
  }
  leaving_.clear();
}

// A slot may be queued several times between two refreshes; placing it again only repeats the
// measuring.
void CollisionWorld::MarkChanged(Collider& collider) {
  if (collider.world_ == this) changed_.push_back(collider.slot_);
}

// Measures a live slot again and refiles it only if its range of cells changed: a box from 0.2 to
// 0.8 that shifts to 0.3 to 0.9 stays in cell 0. The slot must not be waiting in arriving_, since
// it would then be filed twice.
void CollisionWorld::Place(std::uint32_t slot) {
  Entry& entry = entries_[slot];
  auto [placed, box] = PlaceApart(*entry.Owner);
  entry.Shape = placed;
  const bool was_filed = entry.X1 >= entry.X0;
  const int x0 = CellOf(box.Min.x), z0 = CellOf(box.Min.z), x1 = CellOf(box.Max.x), z1 = CellOf(box.Max.z);
  // Stored before the early return, because VisitArea tests this box even when the cells stay the
  // same.
  entry.Box = box;
  if (was_filed && x0 == entry.X0 && z0 == entry.Z0 && x1 == entry.X1 && z1 == entry.Z1) return;
  // Unfile walks the old range, so this has to come before the new one is written.
  if (was_filed) Unfile(slot);
  entry.X0 = x0;
  entry.Z0 = z0;
  entry.X1 = x1;
  entry.Z1 = z1;
  File(slot);
}

// Like Place, but leaves the lists alone. It must set the range and Huge itself, since
// TakeArriving reads both.
void CollisionWorld::Measure(std::uint32_t slot) {
  Entry& entry = entries_[slot];
  auto [placed, box] = PlaceApart(*entry.Owner);
  entry.Shape = placed;
  entry.Box = box;
  entry.X0 = CellOf(box.Min.x);
  entry.Z0 = CellOf(box.Min.z);
  entry.X1 = CellOf(box.Max.x);
  entry.Z1 = CellOf(box.Max.z);
  entry.Huge = static_cast<long>(entry.X1 - entry.X0 + 1) * (entry.Z1 - entry.Z0 + 1) > kHugeCells;
}

void CollisionWorld::File(std::uint32_t slot) {
  Entry& entry = entries_[slot];
  const long cells = static_cast<long>(entry.X1 - entry.X0 + 1) * (entry.Z1 - entry.Z0 + 1);
  // The limit itself still goes in the grid: 16 by 16 cells is 256 and is filed by cell, 16 by 17
  // is 272 and goes to huge_.
  entry.Huge = cells > kHugeCells;
  if (entry.Huge) {
    huge_.push_back(slot);
    return;
  }
  for (int x = entry.X0; x <= entry.X1; ++x)
    for (int z = entry.Z0; z <= entry.Z1; ++z) cells_[CellKey(x, z)].push_back(slot);
}

void CollisionWorld::Unfile(std::uint32_t slot) {
  Entry& entry = entries_[slot];
  if (entry.X1 < entry.X0) return;
  if (entry.Huge) {
    std::erase(huge_, slot);
  } else {
    for (int x = entry.X0; x <= entry.X1; ++x) {
      for (int z = entry.Z0; z <= entry.Z1; ++z) {
        const auto found = cells_.find(CellKey(x, z));
        if (found == cells_.end()) continue;
        auto& list = found->second;
        const auto it = std::find(list.begin(), list.end(), slot);
        // The last slot fills the gap, which spares shifting the list but changes its order. Cast
        // and Overlap sort their results, so they do not depend on it.
        if (it != list.end()) {
          *it = list.back();
          list.pop_back();
        }
        if (list.empty()) cells_.erase(found);
      }
    }
  }
  // An empty range marks the entry as unfiled, which Place and a second Unfile test for.
  entry.X0 = 0;
  entry.X1 = -1;
}

void CollisionWorld::Refresh() {
  // Arrivals and departures come first: Place needs each slot to be filed under its stored range,
  // or to be marked as unfiled.
  TakeLeaving();
  TakeArriving();
  moved_.clear();
  scene_.TakeChanged(channel_, moved_);
  for (Node* node : moved_) {
    // A node that is not active has no collider here (they left when it stopped being active), and a
    // hidden map lists every one of its nodes.
    if (!node->ActiveInHierarchy()) continue;
    for (const auto& component : node->Components()) {
      auto* collider = dynamic_cast<Collider*>(component.get());
      // A node may carry several colliders, and a disabled one among them has no world and is
      // passed over.
      if (collider != nullptr && collider->world_ == this) Place(collider->slot_);
    }
  }
  // Indexes, since placing a mesh collider may build its shape but never changes this list.
  for (std::size_t i = 0; i < changed_.size(); ++i) Place(changed_[i]);
  changed_.clear();
}

// Starts a visit with a new number, so that old marks need no clearing. When the counter wraps to
// 0, marks from long ago could match again, so all are reset and counting restarts at 1. A visit
// must not start another from its callback: the number would change and the outer one could report
// a collider twice.
void CollisionWorld::BeginVisit() {
  if (++mark_ == 0) {
    for (Entry& entry : entries_) entry.Mark = 0;
    mark_ = 1;
  }
}

// Calls visit for the live colliders whose box meets the area, each once per mark, however many
// cells it covers. The callback must not file or unfile anything, as the loops run over the lists
// themselves.
template <typename F>
void CollisionWorld::VisitArea(const Bounds& area, F&& visit) {
  const auto take = [&](std::uint32_t slot) {
    Entry& entry = entries_[slot];
    // An entry whose box misses the area is left unmarked, so that a later piece of the same
    // VisitAlong can still take it.
    if (entry.Owner == nullptr || entry.Mark == mark_ || !entry.Box.Intersects(area)) return;
    entry.Mark = mark_;
    visit(slot);
  };
  const int x0 = CellOf(area.Min.x), z0 = CellOf(area.Min.z), x1 = CellOf(area.Max.x),
            z1 = CellOf(area.Max.z);
  // 64 by 64 cells is 4096 and is still looked up cell by cell; anything wider scans all entries.
  // That scan includes the huge ones, hence the return before their loop.
  if (static_cast<long>(x1 - x0 + 1) * (z1 - z0 + 1) > kWideArea) {
    for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) take(slot);
    return;
  }
  for (int x = x0; x <= x1; ++x) {
    for (int z = z0; z <= z1; ++z) {
      const auto found = cells_.find(CellKey(x, z));
      if (found == cells_.end()) continue;
      for (const std::uint32_t slot : found->second) take(slot);
    }
  }
  for (const std::uint32_t slot : huge_) take(slot);
}

template <typename F>
void CollisionWorld::VisitCandidates(const Bounds& area, F&& visit) {
  BeginVisit();
  VisitArea(area, visit);
}

// Does not refresh, so the caller must have done so. The result is a shared buffer that the next
// Gather overwrites.
const std::vector<std::uint32_t>& CollisionWorld::Gather(const Bounds& area) {
  candidates_.clear();
  VisitCandidates(area, [this](std::uint32_t slot) { candidates_.push_back(slot); });
  return candidates_;
}

template <typename F>
void CollisionWorld::VisitAlong(DVec3 origin, DVec3 motion, double radius, F&& visit) {
  // Piece by piece, so that a long ray looks only at the cells along it.
  BeginVisit();
  // Pieces are at most one unit long below the cap: a motion of 7.2 makes 8 pieces of 0.9. The
  // lower limit of 1 lets a motion of no length still look around its start. All pieces share one
  // mark, so a collider that spans several is visited once.
  const int pieces = std::clamp(static_cast<int>(std::ceil(glm::length(motion))), 1, 100000);
  const QueryShape point{origin, 0.0, radius};
  for (int i = 0; i < pieces; ++i) {
    QueryShape from = point;
    from.Center = origin + motion * (static_cast<double>(i) / pieces);
    VisitArea(QueryBounds(from, motion / static_cast<double>(pieces)), visit);
  }
}

// Reads Owner, so the entry must be live.
bool CollisionWorld::Counts(const Entry& entry, Triggers triggers) const {
  return !entry.Owner->IsTrigger() || triggers == Triggers::Include;
}

// Finds the first contact of a moving upright capsule with one collider. For a mesh, the swept box
// is taken into local space to pick triangles, but the contact is worked out in world space, since
// an uneven scale would distort the round query. Capsules, spheres and bodies share the last case.
std::optional<SweepHit> CollisionWorld::SweepOne(std::uint32_t slot, const QueryShape& query, DVec3 motion,
                                                 SweepRule rule) {
  const Placed& shape = entries_[slot].Shape;
  switch (shape.Kind) {
    case ColliderKind::Box:
      return geometry::Sweep(query, motion, rule,
                             [&](const QueryShape& q) { return BoxContact(shape.Box, q); });
    case ColliderKind::Mesh: {
      if (shape.Mesh == nullptr) return std::nullopt;
      std::optional<SweepHit> best;
      const Bounds local = QueryBounds(query, motion).Transformed(shape.ToLocal);
      shape.Mesh->VisitTriangles(local, [&](std::size_t index) {
        const geometry::Triangle triangle = WorldTriangle(shape.ToWorld, shape.Mesh->Corners(index));
        const auto hit = geometry::Sweep(query, motion, rule,
                                         [&](const QueryShape& q) { return TriangleContact(triangle, q); });
        if (hit && (!best || Earlier(*hit, *best))) best = hit;
      });
      return best;
    }
    default:
      return geometry::Sweep(query, motion, rule,
                             [&](const QueryShape& q) { return CapsuleContact(shape.Capsule, q); });
  }
}

// Tests one collider against a ray whose direction must have length 1, so that the ray parameter
// is the distance. Boxes use slabs, meshes their triangles, and the rest a sweep of a point.
std::optional<RayHit> CollisionWorld::RayOne(std::uint32_t slot, DVec3 origin, DVec3 direction,
                                             double max_distance) {
  const Entry& entry = entries_[slot];
  const Placed& shape = entry.Shape;
  RayHit result;
  result.Collider = entry.Owner;
  double distance = 0.0;
  DVec3 normal{0.0, 1.0, 0.0};
  if (shape.Kind == ColliderKind::Box) {
    // Slabs in the box's frame, which also serve a box of no thickness.
    const geometry::BoxShape& box = shape.Box;
    const DVec3 d = origin - box.Center;
    const DVec3 o{box.Cos * d.x - box.Sin * d.z, d.y, box.Sin * d.x + box.Cos * d.z};
    const DVec3 v{box.Cos * direction.x - box.Sin * direction.z, direction.y,
                  box.Sin * direction.x + box.Cos * direction.z};
    // Strictly inside on all three axes is a miss. A start on a face is not inside, and a flat
    // box, with a half size of 0, can hold no start.
    if (std::abs(o.x) < box.Half.x && std::abs(o.y) < box.Half.y && std::abs(o.z) < box.Half.z)
      return std::nullopt;
    double enter = -std::numeric_limits<double>::infinity();
    double leave = std::numeric_limits<double>::infinity();
    int axis_in = -1;
    for (int axis = 0; axis < 3; ++axis) {
      // A ray parallel to the slab either runs outside it and misses or is not limited by it;
      // skipping the axis also avoids dividing by zero.
      if (v[axis] == 0.0) {
        if (std::abs(o[axis]) > box.Half[axis]) return std::nullopt;
        continue;
      }
      double t0 = (-box.Half[axis] - o[axis]) / v[axis];
      double t1 = (box.Half[axis] - o[axis]) / v[axis];
      if (t0 > t1) std::swap(t0, t1);
      // The ray is in the box from its last entry to its first exit. With half size 1, start -5
      // and speed 1 on an axis, it enters at 4 and leaves at 6. The axis of the last entry is the
      // face that is hit.
      if (t0 > enter) {
        enter = t0;
        axis_in = axis;
      }
      leave = std::min(leave, t1);
    }
    // Enter may equal leave, as it does for a flat box hit face on. A negative enter means that
    // the box was entered behind the start.
    if (axis_in < 0 || enter > leave || enter < 0.0 || enter > max_distance) return std::nullopt;
    distance = enter;
    DVec3 n_local(0.0);
    n_local[axis_in] = v[axis_in] > 0.0 ? -1.0 : 1.0;
    // Turns the normal back into world space, the reverse of the rotation used for o and v.
    normal = {box.Cos * n_local.x + box.Sin * n_local.z, n_local.y,
              -box.Sin * n_local.x + box.Cos * n_local.z};
  } else if (shape.Kind == ColliderKind::Mesh) {
    if (shape.Mesh == nullptr) return std::nullopt;
    const MeshShape& mesh = *shape.Mesh;
    // A start inside the mesh's bounds may lie in a closed part: then the ray runs on to the far side of
    // the bounds, and a part whose nearest crossing leaves it holds the start.
    double reach = max_distance;
    const bool may_hold = mesh.HasClosedParts() && entry.Box.Contains(Vec3(origin));
    // The diagonal is at least as long as the way from any inner point to the edge of the box: a
    // size of (3, 4, 12) gives 13, even if max_distance is 2.
    if (may_hold) reach = std::max(reach, static_cast<double>(glm::length(entry.Box.Size())));
    // A mirrored transform reverses the order of the corners and so the side the cross product
    // points to; this sign undoes that.
    const double winding = glm::determinant(glm::dmat3(shape.ToWorld)) < 0.0 ? -1.0 : 1.0;
    ray_crossings_.clear();
    std::optional<double> best;
    const QueryShape point{origin, 0.0, 0.0};
    const Bounds local = QueryBounds(point, direction * reach).Transformed(shape.ToLocal);
    mesh.VisitTriangles(local, [&](std::size_t index) {
      const geometry::Triangle triangle = WorldTriangle(shape.ToWorld, mesh.Corners(index));
      const auto t = geometry::RayTriangle(triangle, origin, direction, reach);
      if (!t) return;
      const DVec3 face = Normalized(glm::cross(triangle.B - triangle.A, triangle.C - triangle.A));
      if (may_hold) {
        const std::uint32_t part = mesh.PartOf(index);
        if (const int facing = mesh.PartFacing(part); facing != 0)
          ray_crossings_.push_back({part, *t, glm::dot(face, direction) * facing * winding > 0.0});
      }
      // Crossings beyond max_distance were gathered only to find out whether a part holds the
      // start, and are no hits.
      if (*t <= max_distance && (!best || *t < *best)) {
        best = t;
        normal = glm::dot(face, direction) > 0.0 ? -face : face;
      }
    });
    // With nothing in range the ray misses whether or not a part holds the start, so the crossings
    // need no look.
    if (!best) return std::nullopt;
    std::sort(ray_crossings_.begin(), ray_crossings_.end(), [](const RayCrossing& a, const RayCrossing& b) {
      return a.Part != b.Part ? a.Part < b.Part : a.Distance < b.Distance;
    });
    // After the sort the first of each run is that part's nearest crossing. Part 0 entered at 2
    // and left at 5 does not hold the start; part 1 left at 1 does, and the whole collider is
    // missed.
    for (std::size_t i = 0; i < ray_crossings_.size(); ++i)
      if ((i == 0 || ray_crossings_[i - 1].Part != ray_crossings_[i].Part) && ray_crossings_[i].Leaving)
        return std::nullopt;
    distance = *best;
  } else {
    const auto hit = SweepOne(slot, QueryShape{origin, 0.0, 0.0}, direction * max_distance, SweepRule::Query);
    if (!hit || hit->Inside) return std::nullopt;
    // Time is the fraction of the motion covered, not a length.
    distance = hit->Time * max_distance;
    normal = hit->At.Normal;
  }
  result.Distance = static_cast<float>(distance);
  result.Point = Vec3(origin + direction * distance);
  result.Normal = Vec3(normal);
  return result;
}

bool CollisionWorld::OverlapsOne(std::uint32_t slot, const QueryShape& query) {
  const Placed& shape = entries_[slot].Shape;
  // The contact distance is negative where shapes overlap, so a pair must be deeper than
  // kTouchDepth to count; shapes that merely touch do not.
  const double deeper = -geometry::kTouchDepth;
  switch (shape.Kind) {
    case ColliderKind::Box:
      return BoxContact(shape.Box, query).Distance < deeper;
    case ColliderKind::Mesh: {
      if (shape.Mesh == nullptr) return false;
      bool overlaps = false;
      const Bounds local = QueryBounds(query, DVec3(0.0)).Transformed(shape.ToLocal);
      shape.Mesh->VisitTriangles(local, [&](std::size_t index) {
        // The visitor has no way to stop, so the triangles after the first overlap are passed over
        // cheaply. Only surfaces are tested: a query inside a mesh that reaches no triangle does
        // not overlap it.
        if (overlaps) return;
        const geometry::Triangle triangle = WorldTriangle(shape.ToWorld, shape.Mesh->Corners(index));
        overlaps = TriangleContact(triangle, query).Distance < deeper;
      });
      return overlaps;
    }
    default:
      return CapsuleContact(shape.Capsule, query).Distance < deeper;
  }
}

// Serves all four public casts. Hits are appended to out, and only the part added here is sorted
// and cut, so earlier content stays.
void CollisionWorld::Cast(const Ray& ray, float radius, float max_distance, Triggers triggers, bool all,
                          bool report_inside, std::vector<RayHit>& out,
                          const std::function<bool(const Collider&)>& skip) {
  RequireInRange(radius >= 0.0f, "radius");
  Refresh();
  const DVec3 origin(ray.Origin);
  const DVec3 direction = Normalized(DVec3(ray.Direction));
  if (direction == DVec3(0.0) || !(max_distance >= 0.0f)) return;
  const std::size_t first = out.size();
  VisitAlong(origin, direction * static_cast<double>(max_distance), radius, [&](std::uint32_t slot) {
    if (!Counts(entries_[slot], triggers) || (skip && skip(*entries_[slot].Owner))) return;
    if (radius == 0.0f) {
      if (auto hit = RayOne(slot, origin, direction, max_distance)) out.push_back(*hit);
      return;
    }
    const QueryShape sphere{origin, 0.0, radius};
    const auto hit = SweepOne(slot, sphere, direction * static_cast<double>(max_distance), SweepRule::Query);
    // Inside means that the sphere already overlaps at its start; such a collider is dropped or,
    // if asked for, reported at distance 0.
    if (!hit || (hit->Inside && !report_inside)) return;
    const double distance = hit->Inside ? 0.0 : hit->Time * max_distance;
    out.push_back(RayHit{entries_[slot].Owner, static_cast<float>(distance), Vec3(hit->At.Point),
                         Vec3(hit->At.Normal)});
  });
  // Equal distances are ordered by serial, so the answer does not hinge on slots or cells. The cut
  // to one hit has to follow the sort, as candidates come in grid order.
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [](const RayHit& a, const RayHit& b) {
              return a.Distance != b.Distance ? a.Distance < b.Distance
                                              : a.Collider->Serial() < b.Collider->Serial();
            });
  if (!all && out.size() > first + 1) out.resize(first + 1);
}

std::optional<RayHit> CollisionWorld::Raycast(const Ray& ray, float max_distance, Triggers triggers) {
  std::vector<RayHit> hits;
  Cast(ray, 0.0f, max_distance, triggers, false, false, hits);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

void CollisionWorld::RaycastAll(const Ray& ray, float max_distance, Triggers triggers,
                                std::vector<RayHit>& out) {
  Cast(ray, 0.0f, max_distance, triggers, true, false, out);
}

std::optional<RayHit> CollisionWorld::SphereCast(const Ray& ray, float radius, float max_distance,
                                                 Triggers triggers,
                                                 const std::function<bool(const Collider&)>& skip) {
  std::vector<RayHit> hits;
  Cast(ray, radius, max_distance, triggers, false, false, hits, skip);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

void CollisionWorld::SphereCastAll(const Ray& ray, float radius, float max_distance, Triggers triggers,
                                   std::vector<RayHit>& out) {
  // Unlike SphereCast, this also reports colliders that the sphere overlaps at its start.
  Cast(ray, radius, max_distance, triggers, true, true, out);
}

std::size_t CollisionWorld::Overlap(const QueryShape& query, std::span<Collider*> out, Triggers triggers) {
  Refresh();
  overlap_scratch_.clear();
  VisitCandidates(QueryBounds(query, DVec3(0.0)), [&](std::uint32_t slot) {
    if (Counts(entries_[slot], triggers) && OverlapsOne(slot, query))
      overlap_scratch_.push_back(entries_[slot].Owner);
  });
  std::sort(overlap_scratch_.begin(), overlap_scratch_.end(),
            [](const Collider* a, const Collider* b) { return a->Serial() < b->Serial(); });
  // Sorted before it is cut, so a short span receives the lowest serials. A count equal to its
  // size may mean that more overlapped.
  const std::size_t count = std::min(out.size(), overlap_scratch_.size());
  std::copy_n(overlap_scratch_.begin(), count, out.begin());
  return count;
}

std::size_t CollisionWorld::OverlapSphere(Vec3 center, float radius, std::span<Collider*> out,
                                          Triggers triggers) {
  RequireInRange(radius >= 0.0f, "radius");
  return Overlap(QueryShape{DVec3(center), 0.0, radius}, out, triggers);
}

std::size_t CollisionWorld::OverlapCapsule(Vec3 bottom, Vec3 top, float radius, std::span<Collider*> out,
                                           Triggers triggers) {
  RequireInRange(radius >= 0.0f, "radius");
  RequireArgument(std::abs(bottom.x - top.x) <= 1e-6f && std::abs(bottom.z - top.z) <= 1e-6f, "top",
                  "CAPSULE_NOT_UPRIGHT");
  const DVec3 low(bottom), high(top);
  // The two points are the centres of the end spheres: y 0.5 and 1.5 with radius 0.5 give centre 1
  // and half length 0.5, reaching from 0 to 2. They may come in either order.
  return Overlap(QueryShape{(low + high) * 0.5, std::abs(high.y - low.y) * 0.5, radius}, out, triggers);
}

void CollisionWorld::BeginPhase(FramePhase phase) {
  if (phase == FramePhase::TriggerEvents) RunTriggerEvents();
}

// Adds to what stats already holds. The bytes are counted only on request, as that walks every
// cell; mesh forms that have expired are left out.
void CollisionWorld::AddStats(SceneStats& stats, bool with_bytes) const {
  stats.Colliders += live_count_;
  if (!with_bytes) return;
  std::size_t bytes = entries_.capacity() * sizeof(Entry) + huge_.capacity() * sizeof(std::uint32_t);
  for (const auto& [key, list] : cells_)
    bytes += sizeof(key) + sizeof(list) + list.capacity() * sizeof(std::uint32_t);
  for (const auto& [mesh, shape] : mesh_shapes_)
    if (auto live = shape.lock()) bytes += live->Bytes();
  stats.ColliderBytes += bytes;
}

}  // namespace vuldo::engine
