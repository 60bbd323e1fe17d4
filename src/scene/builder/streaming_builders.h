// The two vertex builders of a streamed template: the visual one, which shares one vertex stream among
// triangle lists by material, and the collision one. Free of the engine.
//
// A triangle whose corners appear clockwise to the viewer faces the viewer. A quad's corners a, b, c, d make
// the triangles (a, c, b) and (a, d, c). Most streamed surfaces draw both faces of a triangle, so a visual
// quad is written once and seen from either side; a two-sided collision quad adds the reversed triangles on
// the same vertices. The sides of a box are listed as seen from inside it; its top and bottom face outward.
// A visual box turns its sides' triangles to face outward too, so that a closed box can cull its back faces.
// A collider keeps the listed order, its sides facing inward: mesh colliders block from both sides, which is
// why a body is still stopped by a streamed building from outside.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "scene/builder/streaming_plans.h"

namespace vuldo::VuldoWildernessStreamingGeometryV02 {

// The vertical sides of a cell ("NegativeX", "PositiveX", "NegativeZ", "PositiveZ") and where its
// neighbour lies.
struct CardinalSide {
  std::string_view Facing;
  std::int32_t Dx = 0;
  std::int32_t Dz = 0;
};
inline constexpr CardinalSide CardinalSides[] = {
    {"NegativeX", -1, 0}, {"PositiveX", 1, 0}, {"NegativeZ", 0, -1}, {"PositiveZ", 0, 1}};

// A box's faces as bits of a mask, in the order that a box lists them.
enum BoxFace : std::uint8_t {
  PositiveZFace = 1,
  NegativeZFace = 2,
  NegativeXFace = 4,
  PositiveXFace = 8,
  TopFace = 16,
  BottomFace = 32,
};

// A box centred on (x, z) standing on `bottom`.
struct PlanBox {
  float X = 0.0f;
  float Bottom = 0.0f;
  float Z = 0.0f;
  float Width = 0.0f;
  float Height = 0.0f;
  float Depth = 0.0f;
};

// One face of a box: its corners as `AddBoxFaces` lists them, round the face, and its outward normal.
struct BoxFaceCorners {
  std::array<PlanPoint, 4> Corners;
  PlanPoint Normal;
};
// Invalid operation "WILDERNESS_STREAMING_BOX_FACE_INVALID" for a mask that is not one face.
BoxFaceCorners FaceOfBox(const PlanBox& box, BoxFace face);

class VisualGeometryBuilder {
 public:
  std::vector<PlanPoint> Vertices;
  std::vector<PlanPoint> Normals;
  std::vector<PlanUv> Uvs;
  // In key order: kind, texture identity, transparency.
  std::map<SurfaceMaterialKey, std::vector<std::int32_t>> TrianglesByMaterial;
  // Where each crossed billboard's 12 indexes begin in its material's triangles.
  std::map<SurfaceMaterialKey, std::vector<std::int32_t>> CrossedBillboardsByMaterial;

  void AddQuad(const SurfaceMaterialKey& key, PlanPoint a, PlanPoint b, PlanPoint c, PlanPoint d,
               PlanPoint normal, PlanUv ua = {0, 0}, PlanUv ub = {1, 0}, PlanUv uc = {1, 1},
               PlanUv ud = {0, 1});
  // Facing up, the texture repeated once a cell over `width_cells` x `height_cells`.
  void AddHorizontalQuad(const SurfaceMaterialKey& key, float min_x, float max_x, float min_z, float max_z,
                         float y, float width_cells, float height_cells);
  // On the `facing` side of cell (x, z). With an end overlap above 0 the quad moves
  // `inward_depth` into the cell and reaches `end_overlap` past both ends. Invalid operation
  // "WILDERNESS_STREAMING_CARDINAL_FACING_INVALID:<facing>" for any other side.
  void AddCardinalQuad(const SurfaceMaterialKey& key, float x, float z, float bottom, float top,
                       std::string_view facing, float inward_depth = 0.0f, float end_overlap = 0.0f);
  // On the `facing` side of `cells` cells in a row from cell (x, z), along x for the z sides and
  // along z for the x sides: one quad where `cells` cardinal quads would stand, the texture repeated once a
  // cell as on theirs.
  void AddCardinalRun(const SurfaceMaterialKey& key, float x, float z, std::int32_t cells, float bottom,
                      float top, std::string_view facing);
  // Across cell (x, z): right-handed from its (-x, -z) corner to its (+x, +z) corner.
  void AddDiagonalQuad(const SurfaceMaterialKey& key, float x, float z, float bottom, float top,
                       bool right_handed);
  // The four sides, then with `caps` the top and the bottom, less the faces in `left_out`; every face
  // facing outward.
  void AddBoxFaces(const SurfaceMaterialKey& side, const SurfaceMaterialKey& top,
                   const SurfaceMaterialKey& bottom, const PlanBox& box, bool caps,
                   std::uint8_t left_out = 0);
  // A convex polygon whose front faces along `normal`: its vertices in order round it, each with its picture
  // coordinate, and whether it lies on a straight side between two others. Its triangles fan out from a
  // corner with no such vertex on either of its sides, else from its centre, so that each vertex on a side
  // stays a vertex of the mesh and the face beside it meets it there.
  void AddPolygon(const SurfaceMaterialKey& key, std::span<const PlanPoint> points,
                  std::span<const PlanUv> uvs, std::span<const std::uint8_t> on_side, PlanPoint normal);
  // Two quads crossing at (x, z): one along x, then one along z.
  void AddCrossedBillboard(const SurfaceMaterialKey& key, float x, float bottom, float z, float width,
                           float height);
};

class CollisionGeometryBuilder {
 public:
  std::vector<PlanPoint> Vertices;
  std::vector<std::int32_t> Triangles;

  void AddQuad(bool two_sided, PlanPoint a, PlanPoint b, PlanPoint c, PlanPoint d);
  // Two-sided.
  void AddHorizontalQuad(float min_x, float max_x, float min_z, float max_z, float y);
  // Two-sided. Invalid operation "WILDERNESS_STREAMING_COLLIDER_FACING_INVALID:<facing>" for an unknown side.
  void AddCardinalQuad(float x, float z, float bottom, float top, std::string_view facing);
  void AddDiagonalQuad(float x, float z, float bottom, float top, bool right_handed);
  // The six faces of the visual box, one-sided, always with top and bottom.
  void AddBox(const PlanBox& box);
};

}  // namespace vuldo::VuldoWildernessStreamingGeometryV02
