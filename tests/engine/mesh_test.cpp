// Mesh data and the two built-in shapes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/mesh.h"
#include "support/error_matchers.h"

namespace vuldo::engine {
namespace {

// A triangle that appears clockwise to a viewer has cross(b - a, c - a) pointing at that viewer.
Vec3 FacingOf(const Mesh& mesh, std::size_t triangle) {
  // `triangle` counts triangles of submesh 0, so triangle 2 reads indexes 6, 7 and 8. The result
  // is not normalized: its length is twice the triangle's area, and a triangle without area gives
  // a zero vector, which fails the strict comparisons of the callers.
  const auto& i = mesh.GetSubmesh(0).Indexes;
  const auto& p = mesh.Positions();
  const Vec3 a = p[i[triangle * 3]], b = p[i[triangle * 3 + 1]], c = p[i[triangle * 3 + 2]];
  return glm::cross(b - a, c - a);
}

TEST(Meshes, TheCubeIsWoundOutwardWithTheWholeTextureOnEachFace) {
  const auto cube = Mesh::UnitCube();
  EXPECT_EQ(cube->GetBounds(), (Bounds{Vec3(-0.5f), Vec3(0.5f)}));
  ASSERT_EQ(cube->GetSubmesh(0).Indexes.size(), 36u);
  for (std::size_t t = 0; t < 12; ++t) {
    const auto& i = cube->GetSubmesh(0).Indexes;
    // The cube is centred on the origin, so the centroid of a triangle also points out of the face
    // it lies on. A positive dot product therefore means outward winding.
    const Vec3 centroid =
        (cube->Positions()[i[t * 3]] + cube->Positions()[i[t * 3 + 1]] + cube->Positions()[i[t * 3 + 2]]) /
        3.0f;
    EXPECT_GT(glm::dot(FacingOf(*cube, t), centroid), 0.0f) << t;
  }
  // Each face: its four corners carry the four corners of the texture, (0, 0) at the viewer's lower left.
  for (std::size_t face = 0; face < 6; ++face) {
    // Corners are not shared between faces, as each face needs its own texture coordinates: face 2
    // owns vertices 8 to 11. Corners 0 and 2 are the opposite ends of the diagonal.
    const Vec2* uv = &cube->Uvs()[face * 4];
    EXPECT_EQ(uv[0], Vec2(0, 0));
    EXPECT_EQ(uv[2], Vec2(1, 1));
  }
}

TEST(Meshes, TheQuadFacesMinusZWithURightAndVUp) {
  const auto quad = Mesh::UnitQuad();
  for (std::size_t t = 0; t < 2; ++t) EXPECT_LT(FacingOf(*quad, t).z, 0.0f);
  for (std::size_t v = 0; v < 4; ++v) {
    // Seen from -z, +x is to the right, so u grows with x and v with y.
    const Vec3 p = quad->Positions()[v];
    // The quad spans -0.5 to 0.5, so the corner at x = -0.5 has u = 0 and the one at x = 0.5 has u
    // = 1.
    EXPECT_EQ(quad->Uvs()[v], Vec2(p.x + 0.5f, p.y + 0.5f));
    EXPECT_EQ(p.z, 0.0f);
  }
}

// Every triangle of a closed shape about the origin faces away from the centre and has an area.
void ExpectWoundOutward(const Mesh& mesh) {
  const auto& i = mesh.GetSubmesh(0).Indexes;
  for (std::size_t t = 0; t < i.size() / 3; ++t) {
    const auto& p = mesh.Positions();
    const Vec3 centroid = (p[i[t * 3]] + p[i[t * 3 + 1]] + p[i[t * 3 + 2]]) / 3.0f;
    // A triangle collapsed to a line or point gives exactly 0 here and fails too, so a shape may
    // not carry degenerate triangles.
    EXPECT_GT(glm::dot(FacingOf(mesh, t), centroid), 0.0f) << t;
  }
}

TEST(Meshes, ThePlaneCylinderAndSphereHaveTheirSizesAndFaceOutward) {
  const auto plane = Mesh::Plane(6.0f);
  EXPECT_EQ(plane->GetBounds(), (Bounds{{-3, 0, -3}, {3, 0, 3}}));
  for (std::size_t t = 0; t < 2; ++t) EXPECT_GT(FacingOf(*plane, t).y, 0.0f);
  EXPECT_EQ(plane->Uvs()[2], Vec2(1, 1));
  // Together with the coordinate above, this ties texture corner (1, 1) to the +x, +z corner of
  // the plane.
  EXPECT_EQ(plane->Positions()[2], Vec3(3, 0, 3));

  // Sixteen segments divide evenly by four, so corners can lie on both the x and z axes and the
  // bounds reach the full radius of 0.5.
  const auto cylinder = Mesh::Cylinder(16);
  const Bounds c = cylinder->GetBounds();
  EXPECT_NEAR(c.Min.y, -1.0f, 1e-6f);
  EXPECT_NEAR(c.Max.y, 1.0f, 1e-6f);
  EXPECT_NEAR(c.Max.z, 0.5f, 1e-6f);
  EXPECT_NEAR(c.Min.x, -0.5f, 1e-6f);
  // Twelve indexes a segment are four triangles, 192 indexes in all.
  EXPECT_EQ(cylinder->GetSubmesh(0).Indexes.size(), 16u * 12u);
  ExpectWoundOutward(*cylinder);

  const auto sphere = Mesh::Sphere(8, 12);
  const Bounds b = sphere->GetBounds();
  EXPECT_NEAR(b.Min.y, -0.5f, 1e-6f);
  EXPECT_NEAR(b.Max.y, 0.5f, 1e-6f);
  for (const Vec3& p : sphere->Positions()) EXPECT_NEAR(glm::length(p), 0.5f, 1e-5f);
  // Two fans of one triangle a segment and six bands of two.
  EXPECT_EQ(sphere->GetSubmesh(0).Indexes.size(), (2u * 12u + 6u * 24u) * 3u);
  ExpectWoundOutward(*sphere);

  // Each call passes a value just below what makes a solid shape: no edge length, two segments,
  // one ring.
  EXPECT_VULDO_ERROR(Mesh::Plane(0.0f), ErrorKind::Argument, "MESH_PLANE_EDGE_NOT_POSITIVE");
  EXPECT_VULDO_ERROR(Mesh::Cylinder(2), ErrorKind::Argument, "MESH_SEGMENTS_TOO_FEW");
  EXPECT_VULDO_ERROR(Mesh::Sphere(1, 8), ErrorKind::Argument, "MESH_RINGS_TOO_FEW");
}

TEST(Meshes, EditsAreCheckedAndCountedInTheRevision) {
  Mesh mesh;
  const std::uint64_t first = mesh.Revision();
  mesh.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 2, -1}});
  // Submesh 1 is set before submesh 0, which then exists but is empty; the count is the highest
  // number set plus one.
  mesh.SetSubmesh(1, Topology::Lines, {0, 2});
  EXPECT_EQ(mesh.SubmeshCount(), 2u);
  EXPECT_EQ(mesh.GetBounds(), (Bounds{{0, 0, -1}, {1, 2, 0}}));
  EXPECT_EQ(mesh.Revision(), first + 2);
  // Two indexes do not make a triangle, and in the next call index 3 is one past the three
  // positions.
  EXPECT_VULDO_ERROR(mesh.SetSubmesh(0, Topology::Triangles, {0, 1}), ErrorKind::Argument,
                     "MESH_INDEX_COUNT_NOT_WHOLE_PRIMITIVES");
  EXPECT_VULDO_ERROR(mesh.SetSubmesh(0, Topology::Triangles, {0, 1, 3}), ErrorKind::Argument,
                     "MESH_INDEX_PAST_POSITIONS");
  // The check also runs from the other side: a single position would leave index 2 of submesh 1
  // pointing past the end.
  EXPECT_VULDO_ERROR(mesh.SetPositions({{0, 0, 0}}), ErrorKind::Argument, "MESH_INDEX_PAST_POSITIONS");
  EXPECT_VULDO_ERROR(mesh.SetUvs({{0, 0}}), ErrorKind::Argument, "MESH_UV_COUNT_MISMATCH");
  const Mesh copy = mesh;
  EXPECT_EQ(copy.GetSubmesh(1).Indexes, mesh.GetSubmesh(1).Indexes);
}

TEST(Meshes, ASubmeshInPartsKnowsEachPartsBoundsAndRefusesPartsOutOfOrder) {
  Mesh mesh;
  mesh.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {5, 0, 5}, {6, 0, 5}, {5, 1, 6}});
  // The last argument holds the cuts between parts, as offsets into the indexes: {3, 6} splits
  // nine indexes into [0, 3), [3, 6) and [6, 9). The third part is the first triangle wound the
  // other way, so their bounds are equal.
  mesh.SetSubmesh(0, Topology::Triangles, {0, 1, 2, 3, 4, 5, 0, 2, 1}, {3, 6});
  EXPECT_THAT(mesh.GetSubmesh(0).PartBounds,
              ::testing::ElementsAre(Bounds{{0, 0, 0}, {1, 0, 1}}, Bounds{{5, 0, 5}, {6, 1, 6}},
                                     Bounds{{0, 0, 0}, {1, 0, 1}}));
  // Moved positions move the parts' bounds.
  mesh.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {5, 0, 5}, {6, 0, 5}, {5, 3, 6}});
  EXPECT_EQ(mesh.GetSubmesh(0).PartBounds[1], (Bounds{{5, 0, 5}, {6, 3, 6}}));
  // A submesh set again without parts is drawn whole.
  mesh.SetSubmesh(0, Topology::Triangles, {0, 1, 2});
  EXPECT_TRUE(mesh.GetSubmesh(0).PartBounds.empty());
  // In order: an empty first part, an empty middle part, cuts that descend, an empty last part
  // since 9 is the index count, and a cut through the middle of a triangle.
  const std::vector<std::uint32_t> wrong[] = {{0}, {3, 3}, {6, 3}, {9}, {4}};
  for (const std::vector<std::uint32_t>& parts : wrong) {
    SCOPED_TRACE(parts.front());
    EXPECT_VULDO_ERROR(mesh.SetSubmesh(0, Topology::Triangles, {0, 1, 2, 3, 4, 5, 0, 2, 1}, parts),
                       ErrorKind::Argument, "MESH_PART_NOT_WITHIN_SUBMESH");
  }
}

TEST(Meshes, LiveMeshesAreCountedWithTheirBytes) {
  // Other meshes may be alive in the same process, so the counts are compared with this baseline
  // and not with zero.
  const MeshCount before = LiveMeshes();
  {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetPositions(std::vector<Vec3>(1000));
    const MeshCount during = LiveMeshes();
    EXPECT_EQ(during.Meshes, before.Meshes + 1);
    EXPECT_EQ(during.Bytes, before.Bytes + mesh->Bytes());
    EXPECT_GE(mesh->Bytes(), 1000 * sizeof(Vec3));
  }
  EXPECT_EQ(LiveMeshes().Meshes, before.Meshes);
  EXPECT_EQ(LiveMeshes().Bytes, before.Bytes);
}

}  // namespace
}  // namespace vuldo::engine
