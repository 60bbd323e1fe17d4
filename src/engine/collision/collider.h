// Colliders: the shapes that block bodies, answer queries and raise trigger events.
//
// A collider is a component with a local centre, an enabled flag and a trigger flag. It counts, in every
// query and move, from the very call that makes it live (adding it, enabling it, activating its node) until
// the call that ends that; a tree built under an inactive parent has no collision. Poses are read as they are
// now, so a collider that moved is found where it is.
//
// Shapes follow their node's world pose and use the absolute value of its scale, since sprites are mirrored:
//   BoxCollider      a box of `Size`, turned about y with its node (any other tilt is ignored); thin and even
//                    flat boxes are normal;
//   CapsuleCollider  an upright capsule: radius times the larger of |scale x| and |scale z|, height times
//                    |scale y|; one shorter than its diameter is a sphere;
//   SphereCollider   a sphere, radius times the largest |scale|, for triggers only;
//   MeshCollider     the triangles of a mesh through the node's whole transform; they block and are hit from
//                    both sides. Only rays see an inside: one that starts inside a closed part of the mesh
//                    (collision_world.h) misses the whole collider, as one that starts inside a box does.
// Bodies (body.h) are colliders too: an upright capsule to every query.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/mesh.h"

namespace vuldo::engine {

class CollisionWorld;
class MeshShape;

enum class ColliderKind : std::uint8_t { Box, Capsule, Sphere, Mesh, Body };

struct RayHit {
  class Collider* Collider = nullptr;
  float Distance = 0.0f;
  // The point where the ray, or the swept sphere, meets the collider.
  Vec3 Point{0.0f};
  // From the collider toward the ray's start side.
  Vec3 Normal{0.0f, 1.0f, 0.0f};
};

class Collider : public Component {
 public:
  ~Collider() override;

  ColliderKind Kind() const { return kind_; }
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 center);
  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);

  // The upright box around the collider as it stands now.
  Bounds WorldBounds() const;
  // The point of the world bounds nearest to `point`: `point` itself when it lies inside them.
  Vec3 ClosestPointOnBounds(Vec3 point) const;
  // The ray against this collider alone; a miss when it is not live or holds the ray's start.
  std::optional<RayHit> Raycast(const Ray& ray, float max_distance) const;

 protected:
  explicit Collider(ColliderKind kind);
  Collider(const Collider& other);
  void OnEnabled() override;
  void OnDisabled() override;
  // Tells the collision world that the shape changed.
  void ShapeChanged();
  // The world that holds the collider while it is live, else null.
  CollisionWorld* World() const { return world_; }

 private:
  friend class CollisionWorld;

  ColliderKind kind_;
  Vec3 center_{0.0f};
  bool trigger_ = false;
  CollisionWorld* world_ = nullptr;
  std::uint32_t slot_ = 0;
};

class BoxCollider final : public Collider {
 public:
  BoxCollider();
  // Local, before scale. Any component may be 0.
  Vec3 Size() const { return size_; }
  void SetSize(Vec3 size);
  // Centre and size from a box in the node's space, as for a mesh's bounds.
  void FitTo(const Bounds& local);

 protected:
  std::unique_ptr<Component> Copy() const override { return std::make_unique<BoxCollider>(*this); }

 private:
  Vec3 size_{1.0f};
};

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider();
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  float Height() const { return height_; }
  void SetHeight(float height);

 protected:
  std::unique_ptr<Component> Copy() const override { return std::make_unique<CapsuleCollider>(*this); }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
};

// Always a trigger: setting it solid is an argument error.
class SphereCollider final : public Collider {
 public:
  SphereCollider();
  float Radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  std::unique_ptr<Component> Copy() const override { return std::make_unique<SphereCollider>(*this); }

 private:
  float radius_ = 0.5f;
};

class MeshCollider final : public Collider {
 public:
  MeshCollider();
  const std::shared_ptr<const Mesh>& GetMesh() const { return mesh_; }
  // Setting the mesh again, also the same one after editing it, rebuilds its collision form.
  void SetMesh(std::shared_ptr<const Mesh> mesh);
  // The same, with its collision form made ahead (on a worker, say) from this very mesh; the form is used
  // while its revision is the mesh's, and made again at need otherwise.
  void SetMesh(std::shared_ptr<const Mesh> mesh, std::shared_ptr<const MeshShape> made);

 protected:
  std::unique_ptr<Component> Copy() const override { return std::make_unique<MeshCollider>(*this); }

 private:
  friend class CollisionWorld;
  std::shared_ptr<const Mesh> mesh_;
  std::shared_ptr<const MeshShape> shape_;
};

}  // namespace vuldo::engine
