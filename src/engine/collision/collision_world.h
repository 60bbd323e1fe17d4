// The collision world of a scene: every live collider, the queries over them, and trigger events.
//
//   CollisionWorld& world = CollisionWorld::Of(scene);
//   if (auto hit = world.Raycast(eye_ray, 5.5f, Triggers::Include)) ...
//
// Colliders are kept in a uniform grid of one cell per unit across x and z, with a list for the huge ones (a
// ceiling, the perimeter barriers); moving and turning colliders are re-filed on the next query. There are no
// layers. Every query says whether triggers count; a live body is an upright capsule to all of them.
//
// A collider that holds the start of a query, which for a mesh collider means a start inside one of its
// closed parts (mesh_shape.h: a box of twelve triangles over eight vertices is one, touching faces are not):
//   Raycast, RaycastAll, Collider::Raycast   not reported;
//   SphereCast                               not reported, so a bash does not hit the basher's own body;
//   SphereCastAll                            reported at distance 0, at the start;
//   OverlapSphere, OverlapCapsule            reported;
//   Collider::ClosestPointOnBounds           the point itself.
// Hits come sorted by distance, then by serial number, one for each collider. Overlaps fill the caller's
// buffer in order of serial number and return how many they wrote, without allocating. Touching, up to a
// depth of 0.0001, is no overlap.
//
// Triggers: once a frame, in the trigger phase and never inside a move, the triggers that each live body
// overlaps, together with those that its moves swept through since the last phase, are compared with those of
// the frame before. Exits go out first, then enters, each by serial number, to the live components of the
// trigger's node and of the body's node; a trigger that was only crossed gives an enter and then an exit.
// Placing a body (setting its position other than by `Body::Move`) sweeps nothing and forgets the path so
// far, so a body placed into a trigger gets an enter, one placed out of it an exit, and one moved within it
// nothing. A trigger that stops being live leaves the overlaps silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/collision/collider.h"
#include "engine/collision/geometry.h"
#include "engine/scene/scene.h"

namespace vuldo::engine {

class Body;

enum class Triggers : std::uint8_t { Ignore, Include };

class CollisionWorld final : public SceneSystem {
 public:
  explicit CollisionWorld(Scene& scene);
  ~CollisionWorld() override;

  static CollisionWorld& Of(Scene& scene) { return scene.System<CollisionWorld>(); }

  // The nearest hit within `max_distance` along `ray`, whose direction need not be of length 1.
  std::optional<RayHit> Raycast(const Ray& ray, float max_distance, Triggers triggers);
  // Every collider the ray hits, once each at its nearest point, appended to `out` by distance.
  void RaycastAll(const Ray& ray, float max_distance, Triggers triggers, std::vector<RayHit>& out);
  // A sphere of `radius` swept from the ray's origin. A collider for which `skip` answers true is passed
  // over, so that what lies behind it can be the nearest hit.
  std::optional<RayHit> SphereCast(const Ray& ray, float radius, float max_distance, Triggers triggers,
                                   const std::function<bool(const Collider&)>& skip = {});
  void SphereCastAll(const Ray& ray, float radius, float max_distance, Triggers triggers,
                     std::vector<RayHit>& out);
  std::size_t OverlapSphere(Vec3 center, float radius, std::span<Collider*> out, Triggers triggers);
  // An upright capsule between the centres of its end spheres; `bottom` and `top` must share x and z.
  std::size_t OverlapCapsule(Vec3 bottom, Vec3 top, float radius, std::span<Collider*> out,
                             Triggers triggers);

  std::size_t ColliderCount() const { return live_count_; }

  void BeginPhase(FramePhase phase) override;
  void AddStats(SceneStats& stats, bool with_bytes) const override;

 private:
  friend class Collider;
  friend class MeshCollider;
  friend class Body;
  friend class BodyMover;

  struct Placed {
    ColliderKind Kind = ColliderKind::Box;
    geometry::BoxShape Box;
    geometry::CapsuleShape Capsule;
    const MeshShape* Mesh = nullptr;
    glm::dmat4 ToWorld{1.0};
    Mat4 ToLocal{1.0f};
  };
  struct Entry {
    Collider* Owner = nullptr;
    Placed Shape;
    Bounds Box;
    int X0 = 0, Z0 = 0, X1 = -1, Z1 = -1;
    bool Huge = false;
    std::uint32_t Mark = 0;
  };
  struct BodyTriggers {
    Handle<Body> Owner;
    // Serial numbers of the triggers overlapped at the last trigger phase, ascending, and those swept since.
    std::vector<std::pair<std::uint64_t, Handle<Collider>>> Current;
    std::vector<std::pair<std::uint64_t, Handle<Collider>>> Path;
    Vec3 Position{0.0f};
    bool Known = false;
  };
  // What a query takes from an obstacle: the sweep's hit, with the triangle's contact for meshes.
  struct Found {
    std::uint32_t Slot = 0;
    geometry::SweepHit Hit;
  };
  // Where a ray crosses a closed part of a mesh, and whether it leaves the part there.
  struct RayCrossing {
    std::uint32_t Part = 0;
    double Distance = 0.0;
    bool Leaving = false;
  };

  // Files an enabled collider in the grid with the others that came since the last query, before the next
  // query or the next that leaves: all at once, which a map that is shown makes cheaper than one at a time.
  // Its shape and bounds are taken as it stands when it comes, so that the grid is as if filed at once.
  void Add(Collider& collider);
  void TakeArriving();
  void Remove(Collider& collider);
  // Removes a disabled collider at once from the queries, and from the grid with the others that left before
  // the next collider comes or the next query: all at once when they are many (a map that is hidden), which
  // is cheaper than one at a time.
  void Leave(Collider& collider);
  void TakeLeaving();
  void MarkChanged(Collider& collider);
  void Refresh();
  void Place(std::uint32_t slot);
  // Takes the shape, bounds and cells of the collider in `slot` as it stands, filed nowhere yet.
  void Measure(std::uint32_t slot);
  // The shape and bounds of a collider as it stands, whether or not it is filed here.
  std::pair<Placed, Bounds> PlaceApart(const Collider& collider);
  void BeginVisit();
  template <typename F>
  void VisitArea(const Bounds& area, F&& visit);
  void File(std::uint32_t slot);
  void Unfile(std::uint32_t slot);
  std::shared_ptr<const MeshShape> ShapeFor(const Mesh& mesh);

  template <typename F>
  void VisitCandidates(const Bounds& area, F&& visit);
  // The colliders whose bounds meet `area`, in a list that the next call reuses.
  const std::vector<std::uint32_t>& Gather(const Bounds& area);
  template <typename F>
  void VisitAlong(DVec3 origin, DVec3 motion, double radius, F&& visit);
  bool Counts(const Entry& entry, Triggers triggers) const;
  // The first contact of `query` moving by `motion` with the collider in `slot`, under `rule`.
  std::optional<geometry::SweepHit> SweepOne(std::uint32_t slot, const geometry::QueryShape& query,
                                             DVec3 motion, geometry::SweepRule rule);
  std::optional<RayHit> RayOne(std::uint32_t slot, DVec3 origin, DVec3 direction, double max_distance);
  bool OverlapsOne(std::uint32_t slot, const geometry::QueryShape& query);
  void Cast(const Ray& ray, float radius, float max_distance, Triggers triggers, bool all, bool report_inside,
            std::vector<RayHit>& out, const std::function<bool(const Collider&)>& skip = {});
  std::size_t Overlap(const geometry::QueryShape& query, std::span<Collider*> out, Triggers triggers);

  // For bodies.
  geometry::QueryShape BodyShape(const Body& body, DVec3 feet) const;
  // The first contact of the body's shape `query` moving by `motion`; `met`, when given, names whom it met.
  std::optional<geometry::SweepHit> SweepBody(const Body& body, const geometry::QueryShape& query,
                                              DVec3 motion, const Collider** met = nullptr);
  void NoteSweptTriggers(const Body& body, const geometry::QueryShape& query, DVec3 motion);
  void NotePlaced(const Body& body, Vec3 position);
  BodyTriggers& RecordOf(const Body& body);
  void ForgetBody(const Body& body);
  void ListTriggers(const Body& body, std::vector<Collider*>& out) const;
  void RunTriggerEvents();
  void SendTriggerEvent(const Handle<Collider>& trigger, const Handle<Body>& body, bool enter);

  Scene& scene_;
  WatchChannel channel_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> free_slots_;
  // The grid's cells and their lists come from a pool of their own: a map that is hidden empties thousands
  // of them at once, which the heap would take apart and merge again.
  std::pmr::unsynchronized_pool_resource cell_records_;
  std::pmr::unordered_map<std::uint64_t, std::pmr::vector<std::uint32_t>> cells_{&cell_records_};
  std::vector<std::uint32_t> huge_;
  std::vector<std::uint32_t> changed_;
  // Slots of colliders that left and are still filed in the grid; they have no owner.
  std::vector<std::uint32_t> leaving_;
  // Slots of colliders that came, measured and not yet filed in the grid, in the order they came.
  std::vector<std::uint32_t> arriving_;
  std::vector<Node*> moved_;
  std::vector<std::uint32_t> candidates_;
  std::vector<Collider*> overlap_scratch_;
  std::vector<RayCrossing> ray_crossings_;
  std::uint32_t mark_ = 0;
  std::size_t live_count_ = 0;
  std::map<std::uint64_t, BodyTriggers> bodies_;
  std::unordered_map<const Mesh*, std::weak_ptr<const MeshShape>> mesh_shapes_;
};

}  // namespace vuldo::engine
