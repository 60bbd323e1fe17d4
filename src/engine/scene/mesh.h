// Meshes: plain geometry, shared by pointer between the nodes that draw it and the colliders that block with
// it.
//
// A mesh has positions, optional texture coordinates ((0, 0) at the lower left of the texture), and submeshes
// of triangles or lines with 32-bit indexes. No shader needs normals, so none are stored. A triangle that
// appears clockwise faces the viewer. Every change adds one to the revision, so that renderers and colliders
// know to upload or rebuild; set the positions before indexes that refer to them.
//
// Live meshes are counted process-wide with their bytes (`LiveMeshes`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/scene/math.h"

namespace vuldo::engine {

enum class Topology : std::uint8_t { Triangles, Lines };

struct Submesh {
  Topology Kind = Topology::Triangles;
  std::vector<std::uint32_t> Indexes;
  // Where the submesh is drawn in parts, each culled on its own: the first index of each part after the
  // first, ascending. Empty for a submesh drawn whole.
  std::vector<std::uint32_t> Parts;
  // Around the vertices of each part, one more than `Parts`; empty with it.
  std::vector<Bounds> PartBounds;
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  ~Mesh();

  const std::vector<Vec3>& Positions() const { return positions_; }
  // Also recomputes the bounds. Fewer positions than an index needs is an argument error.
  void SetPositions(std::vector<Vec3> positions);
  // Empty, or one for each position.
  const std::vector<Vec2>& Uvs() const { return uvs_; }
  void SetUvs(std::vector<Vec2> uvs);

  std::size_t SubmeshCount() const { return submeshes_.size(); }
  const Submesh& GetSubmesh(std::size_t index) const;
  // Replaces the index list of submesh `index`, adding empty submeshes up to it. Triangles take indexes in
  // threes and lines in twos, each below the number of positions.
  void SetSubmesh(std::size_t index, Topology kind, std::vector<std::uint32_t> indexes);
  // As above, drawn in parts that begin at `parts` (see `Submesh::Parts`): each a whole number of
  // primitives, ascending, past 0 and before the end.
  void SetSubmesh(std::size_t index, Topology kind, std::vector<std::uint32_t> indexes,
                  std::vector<std::uint32_t> parts);
  void SetSubmeshCount(std::size_t count);

  // The box around the positions; zero for a mesh without any.
  const Bounds& GetBounds() const { return bounds_; }
  std::uint64_t Revision() const { return revision_; }
  // Goes up with every change of any mesh of the process, so that a user of many meshes can tell at once
  // that none of them changed since it last looked.
  static std::uint64_t Edits();
  // The heap bytes of the positions, coordinates and indexes, and the mesh itself.
  std::size_t Bytes() const;

  // A unit cube about the origin, wound outward, with the whole texture on each face.
  static std::shared_ptr<Mesh> UnitCube();
  // A unit quad about the origin in the XY plane, facing -z, with u to the right when seen from -z.
  static std::shared_ptr<Mesh> UnitQuad();
  // A square of side `edge` about the origin in the XZ plane, facing +y, with u along +x and v along +z.
  static std::shared_ptr<Mesh> Plane(float edge);
  // A closed cylinder about the y axis, of diameter 1 and height 2 about the origin, wound outward, its side
  // in `segments` faces (at least 3).
  static std::shared_ptr<Mesh> Cylinder(int segments = 24);
  // A sphere of diameter 1 about the origin, wound outward, in `rings` bands of latitude (at least 2) and
  // `segments` of longitude (at least 3).
  static std::shared_ptr<Mesh> Sphere(int rings = 12, int segments = 24);

 private:
  void Changed();

  std::vector<Vec3> positions_;
  std::vector<Vec2> uvs_;
  std::vector<Submesh> submeshes_;
  Bounds bounds_;
  std::uint64_t revision_ = 1;
  std::size_t counted_bytes_ = 0;
};

struct MeshCount {
  std::size_t Meshes = 0;
  std::size_t Bytes = 0;
};

// The meshes alive in this process and their bytes.
MeshCount LiveMeshes();

}  // namespace vuldo::engine
