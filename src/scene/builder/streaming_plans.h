// The plain records of the streamed wilderness: what the geometry compile is given (the presentation figures
// and fixture sprites it needs, copied off the catalog and profile) and what it returns (one geometry plan a
// template: a visual vertex stream with one triangle list a material, and a collision mesh).
//
// They hold numbers, texts and arrays and no engine object, so that the compile runs on a worker. Block space
// is one unit a cell: cell (x, y) of a template is centred at (x, 0, y).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo::VuldoWildernessStreamingGeometryV02 {

using PlanPoint = std::array<float, 3>;
using PlanUv = std::array<float, 2>;

// What a streamed surface is drawn with.
struct SurfaceMaterialKey {
  static constexpr std::string_view CatalogKind = "CATALOG";
  static constexpr std::string_view WaterKind = "WATER";
  static constexpr std::string_view DryChasmKind = "DRY_CHASM";
  static constexpr std::string_view OpaqueMode = "OPAQUE";
  static constexpr std::string_view CutoutMode = "INDEX_0_BINARY_CUTOUT";

  // "CATALOG": a texture of the presentation catalog; "WATER" and "DRY_CHASM": the catalog's own materials.
  std::string Kind;
  // For "CATALOG" the upper-case file name, "#frame:" and the set index ("WALLD.SET#frame:3"); else empty.
  std::string TextureIdentity;
  // "OPAQUE" or "INDEX_0_BINARY_CUTOUT".
  std::string TransparencyMode;
  // Whether the surface's back faces are culled: the faces of a closed box, which no eye sees from inside.
  // Every other streamed surface draws both faces.
  bool CullBack = false;

  auto operator<=>(const SurfaceMaterialKey&) const = default;
};

struct FixtureSnapshot {
  // Prefix, ignoring case, of the flat record ids ("TREE1.IMG#flat:4") it applies to.
  std::string SourceRecordPrefix;
  std::string TextureIdentity;
  std::int32_t WidthPixels = 0;
  std::int32_t HeightPixels = 0;
  // Classic units, positive downward.
  std::int32_t YOffsetVuldoUnits = 0;
  // Whether the flat blocks movement when its own entry does not say.
  bool SourceCollider = false;

  bool operator==(const FixtureSnapshot&) const = default;
};

struct PresentationSnapshot {
  // Engine units per classic vertical unit.
  float VerticalUnit = 0.0f;
  // The depth of the skirt below a template's edges, and the least height of a raised platform.
  float FloorThickness = 0.0f;
  // The ceiling height when the climate's own is none.
  float FloorToCeilingHeight = 0.0f;
  // The width and depth of wall, door and platform boxes.
  float WallThickness = 0.0f;
  // In catalog order: the first that fits a flat draws it.
  std::vector<FixtureSnapshot> Fixtures;

  bool operator==(const PresentationSnapshot&) const = default;
};

struct VisualPartPlan {
  SurfaceMaterialKey MaterialKey;
  // Into the template's `Vertices`, three a triangle.
  std::vector<std::int32_t> Triangles;
  // How many of `Triangles`, from the first, are the ground: its floors, without their skirts and steps.
  std::size_t GroundIndexCount = 0;
  // Where each crossed billboard's 12 indexes begin in `Triangles`: its quad along x, then its quad along z.
  std::vector<std::int32_t> CrossedBillboards;

  bool operator==(const VisualPartPlan&) const = default;
};

struct TemplateGeometryPlan {
  std::int32_t TemplateId = 0;
  std::vector<PlanPoint> Vertices;
  // One a vertex.
  std::vector<PlanPoint> Normals;
  std::vector<PlanUv> Uvs;
  // The ground's vertices are the first of `Vertices`, before every skirt, step, wall, box and fixture.
  std::size_t GroundVertexCount = 0;
  // One a material, ordered by kind, texture identity and transparency.
  std::vector<VisualPartPlan> Parts;
  std::vector<PlanPoint> CollisionVertices;
  // Into `CollisionVertices`, three a triangle.
  std::vector<std::int32_t> CollisionTriangles;

  bool operator==(const TemplateGeometryPlan&) const = default;
};

struct GeometryCatalogPlan {
  // The generation of the compile that made it: a plan of an earlier one is dropped.
  std::int64_t Generation = 0;
  // Ascending template id.
  std::vector<TemplateGeometryPlan> Templates;

  bool operator==(const GeometryCatalogPlan&) const = default;
};

}  // namespace vuldo::VuldoWildernessStreamingGeometryV02
