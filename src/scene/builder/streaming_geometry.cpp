#include "scene/builder/streaming_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/text/case.h"
#include "maps/import/surface_rules.h"
#include "scene/builder/level_rules.h"
#include "scene/builder/streaming_builders.h"
#include "source/maps/layer_reference_resolver.h"
#include "source/maps/mif_parser.h"

namespace vuldo::VuldoWildernessStreamingGeometryV02 {
namespace {

namespace Importer = VuldoNormalizedMapImporterV02;

constexpr std::int32_t kCellCount = TemplateCells * TemplateCells;

using References = std::map<std::int32_t, LayerReferenceMetadata>;

struct TemplateBuild {
  VisualGeometryBuilder Visual;
  CollisionGeometryBuilder Collision;
  const PresentationSnapshot& Snapshot;
  float CeilingHeight = 0.0f;
};

const TextureReferenceMetadata* FirstTexture(const LayerReferenceMetadata& reference, std::string_view role) {
  for (const TextureReferenceMetadata& texture : reference.Textures)
    if (texture.Role == role) return &texture;
  return nullptr;
}

const TextureReferenceMetadata* FirstTexture(const LayerReferenceMetadata& reference) {
  return reference.Textures.empty() ? nullptr : &reference.Textures.front();
}

// Every distinct word of the plane resolved once.
References ResolvePlane(const VuldoWildernessRmdPlaneV01& plane, std::string_view tag,
                        const InfMetadata& info) {
  References references;
  for (const std::int32_t word : plane.Words)
    if (!references.contains(word))
      references.emplace(word, LayerReferenceResolver::ResolveValue(0, tag, word, 1, &info));
  return references;
}

std::vector<FloorCell> FloorCells(const VuldoWildernessRmdPlaneV01& flor, const References& references,
                                  float vertical_unit) {
  std::vector<FloorCell> cells;
  cells.reserve(kCellCount);
  for (const std::int32_t word : flor.Words) {
    const LayerReferenceMetadata& reference = references.at(word);
    const float top = vertical_unit * static_cast<float>(Importer::ResolveChasmElevationVuldoUnits(
                                          WildernessMapFamily, reference.Kind));
    cells.push_back({GeometryCompiler::ResolveFloorMaterial(reference), top, reference.Kind});
  }
  return cells;
}

void AddGreedyFloors(TemplateBuild& build, std::span<const FloorCell> cells) {
  std::vector<bool> visual_visited(kCellCount, false);
  std::vector<bool> collision_visited(kCellCount, false);
  for (std::int32_t y = 0; y < TemplateCells; ++y) {
    for (std::int32_t x = 0; x < TemplateCells; ++x) {
      const FloorCell& cell = cells[static_cast<std::size_t>(y * TemplateCells + x)];
      const float min_x = static_cast<float>(x) - 0.5f, min_z = static_cast<float>(y) - 0.5f;
      if (!visual_visited[static_cast<std::size_t>(y * TemplateCells + x)]) {
        const auto [w, h] = GeometryCompiler::GrowRectangle(cells, visual_visited, x, y,
                                                            GeometryCompiler::FloorMatch::Visual);
        build.Visual.AddHorizontalQuad(cell.Material, min_x, static_cast<float>(x + w) - 0.5f, min_z,
                                       static_cast<float>(y + h) - 0.5f, cell.Top, static_cast<float>(w),
                                       static_cast<float>(h));
      }
      if (!collision_visited[static_cast<std::size_t>(y * TemplateCells + x)]) {
        const auto [w, h] = GeometryCompiler::GrowRectangle(cells, collision_visited, x, y,
                                                            GeometryCompiler::FloorMatch::Collision);
        build.Collision.AddHorizontalQuad(min_x, static_cast<float>(x + w) - 0.5f, min_z,
                                          static_cast<float>(y + h) - 0.5f, cell.Top);
      }
    }
  }
}

void AddSkirtsAndSteps(TemplateBuild& build, std::span<const FloorCell> cells, float floor_thickness) {
  // Skirts below the template's edges and steps down to lower neighbours. A visual skirt is one quad along
  // each run of edge cells of one material and height; a step is one a cell side.
  for (std::int32_t y = 0; y < TemplateCells; ++y) {
    for (std::int32_t x = 0; x < TemplateCells; ++x) {
      const FloorCell& cell = cells[static_cast<std::size_t>(y * TemplateCells + x)];
      for (const CardinalSide& side : CardinalSides) {
        const std::int32_t nx = x + side.Dx, ny = y + side.Dz;
        const bool inside = nx >= 0 && nx < TemplateCells && ny >= 0 && ny < TemplateCells;
        const float bottom = inside ? cells[static_cast<std::size_t>(ny * TemplateCells + nx)].Top
                                    : cell.Top - floor_thickness;
        if (!(cell.Top - 0.000001f > bottom)) continue;
        const auto fx = static_cast<float>(x), fz = static_cast<float>(y);
        if (inside) build.Visual.AddCardinalQuad(cell.Material, fx, fz, bottom, cell.Top, side.Facing);
        build.Collision.AddCardinalQuad(fx, fz, bottom, cell.Top, side.Facing);
      }
    }
  }
  if (!(floor_thickness > 0.000001f)) return;
  for (const CardinalSide& side : CardinalSides) {
    const bool along_x = side.Dz != 0;
    // The edge's first cell, and the step from one of its cells to the next.
    const std::int32_t x0 = side.Dx > 0 ? TemplateCells - 1 : 0, y0 = side.Dz > 0 ? TemplateCells - 1 : 0;
    const auto at = [&](std::int32_t i) -> const FloorCell& {
      const std::int32_t x = along_x ? i : x0, y = along_x ? y0 : i;
      return cells[static_cast<std::size_t>(y * TemplateCells + x)];
    };
    for (std::int32_t i = 0; i < TemplateCells;) {
      const FloorCell& cell = at(i);
      std::int32_t run = 1;
      while (i + run < TemplateCells && at(i + run).Top == cell.Top && at(i + run).Material == cell.Material)
        ++run;
      build.Visual.AddCardinalRun(cell.Material, static_cast<float>(along_x ? i : x0),
                                  static_cast<float>(along_x ? y0 : i), run, cell.Top - floor_thickness,
                                  cell.Top, side.Facing);
      i += run;
    }
  }
}

// A MAP1 word drawn as a closed box: a wall, a door or a raised platform.
struct Map1Box {
  PlanBox Box;
  SurfaceMaterialKey Side, Top, Bottom;
};

bool Opaque(const Map1Box& box) {
  return box.Side.TransparencyMode == SurfaceMaterialKey::OpaqueMode &&
         box.Top.TransparencyMode == SurfaceMaterialKey::OpaqueMode &&
         box.Bottom.TransparencyMode == SurfaceMaterialKey::OpaqueMode;
}

// An opaque box is closed, and it blocks, so no eye sees its faces from inside: they cull their back faces.
// A box that shows through its holes draws both faces of each.
Map1Box Closed(Map1Box box) {
  if (Opaque(box)) box.Side.CullBack = box.Top.CullBack = box.Bottom.CullBack = true;
  return box;
}

std::optional<Map1Box> BoxOf(const TemplateBuild& build, const LayerReferenceMetadata& reference,
                             std::int32_t x, std::int32_t y) {
  if (reference.Kind == "Empty" || reference.Kind == "EntityOrFlat" || reference.Kind == "Edge" ||
      reference.Kind == "Diagonal")
    return std::nullopt;
  const PresentationSnapshot& snapshot = build.Snapshot;
  const auto fx = static_cast<float>(x), fz = static_cast<float>(y);
  SurfaceMaterialKey side = GeometryCompiler::ResolveWallMaterial(reference);
  if (reference.Kind == "Raised") {
    const auto [elevation, thickness] = Importer::ResolveRaisedPlatformMetricsVuldoUnits(
        WildernessMapFamily, (reference.Value >> 8) & 7, (reference.Value >> 11) & 15);
    const PlanBox box{
        fx,
        snapshot.VerticalUnit * static_cast<float>(elevation),
        fz,
        snapshot.WallThickness,
        std::max(snapshot.VerticalUnit * static_cast<float>(thickness), snapshot.FloorThickness),
        snapshot.WallThickness};
    SurfaceMaterialKey top = GeometryCompiler::ResolveTextureMaterial(FirstTexture(reference, "Ceiling"),
                                                                      SurfaceMaterialKey::OpaqueMode);
    SurfaceMaterialKey bottom = GeometryCompiler::ResolveTextureMaterial(FirstTexture(reference, "Floor"),
                                                                         SurfaceMaterialKey::OpaqueMode);
    return Closed({box, std::move(side), std::move(top), std::move(bottom)});
  }
  // Doors of streamed blocks are closed, static boxes.
  const PlanBox box{fx, 0.0f, fz, snapshot.WallThickness, build.CeilingHeight, snapshot.WallThickness};
  SurfaceMaterialKey top = side, bottom = side;
  return Closed({box, std::move(side), std::move(top), std::move(bottom)});
}

// The faces of cell (x, y)'s box that no eye outside the boxes can see: a side against a neighbouring box
// that spans at least its height, and a bottom on or below the cell's floor. Only opaque boxes that touch
// their neighbours hide faces or lose them; one that shows through its holes keeps every face, and so do
// its neighbours' faces against it.
std::uint8_t HiddenFaces(std::span<const std::optional<Map1Box>> boxes, std::span<const FloorCell> floors,
                         std::int32_t x, std::int32_t y) {
  const std::optional<Map1Box>& own = boxes[static_cast<std::size_t>(y * TemplateCells + x)];
  if (!own || !Opaque(*own) || own->Box.Width < 1.0f || own->Box.Depth < 1.0f) return 0;
  static constexpr struct {
    std::int32_t Dx, Dy;
    BoxFace Face;
  } kSides[] = {{0, 1, PositiveZFace}, {0, -1, NegativeZFace}, {-1, 0, NegativeXFace}, {1, 0, PositiveXFace}};
  const float bottom = own->Box.Bottom, top = own->Box.Bottom + own->Box.Height;
  std::uint8_t hidden = 0;
  for (const auto& side : kSides) {
    const std::int32_t nx = x + side.Dx, ny = y + side.Dy;
    if (nx < 0 || nx >= TemplateCells || ny < 0 || ny >= TemplateCells) continue;
    const std::optional<Map1Box>& next = boxes[static_cast<std::size_t>(ny * TemplateCells + nx)];
    if (next && Opaque(*next) && next->Box.Width >= 1.0f && next->Box.Depth >= 1.0f &&
        next->Box.Bottom <= bottom && next->Box.Bottom + next->Box.Height >= top)
      hidden |= side.Face;
  }
  if (floors[static_cast<std::size_t>(y * TemplateCells + x)].Top >= bottom) hidden |= BottomFace;
  return hidden;
}

void AddMap1Geometry(TemplateBuild& build, const LayerReferenceMetadata& reference,
                     const std::optional<Map1Box>& box, std::uint8_t hidden, std::int32_t x, std::int32_t y) {
  if (reference.Kind == "Empty" || reference.Kind == "EntityOrFlat") return;
  const PresentationSnapshot& snapshot = build.Snapshot;
  const float vertical_unit = snapshot.VerticalUnit;
  const float ceiling = build.CeilingHeight;
  const auto fx = static_cast<float>(x), fz = static_cast<float>(y);
  const bool collides = Importer::ResolveMap1ColliderEnabled(reference.Kind, reference.Value);

  if (box) {
    build.Visual.AddBoxFaces(box->Side, box->Top, box->Bottom, box->Box, true, hidden);
    // Raised platforms and doors always block.
    if (reference.Kind == "Raised" || reference.Kind == "Door" || collides) build.Collision.AddBox(box->Box);
    return;
  }
  const SurfaceMaterialKey side = GeometryCompiler::ResolveWallMaterial(reference);
  if (reference.Kind == "Edge") {
    const float source_bottom =
        vertical_unit * static_cast<float>(Importer::ResolveEdgeVerticalOffsetVuldoUnits(WildernessMapFamily,
                                                                                         reference.Value));
    const std::string_view facing =
        reference.Facing ? std::string_view(*reference.Facing) : std::string_view();
    if (!collides && MapLevelRules::IsMountedShopSignAsset(side.TextureIdentity)) {
      const float bottom = MapLevelRules::MountShopSignBottom(source_bottom, vertical_unit);
      build.Visual.AddCardinalQuad(side, fx, fz, bottom, bottom + ceiling, facing,
                                   MapLevelRules::SourceForegroundDepthBias,
                                   MapLevelRules::ShopSignWallOverlap);
    } else {
      build.Visual.AddCardinalQuad(side, fx, fz, source_bottom, source_bottom + ceiling, facing);
    }
    if (collides)
      build.Collision.AddCardinalQuad(fx, fz, std::min(0.0f, source_bottom), source_bottom + ceiling, facing);
    return;
  }
  if (reference.Kind == "Diagonal") {
    const bool right_handed = reference.Facing == "RightDiagonal";
    build.Visual.AddDiagonalQuad(side, fx, fz, 0.0f, ceiling, right_handed);
    if (collides) build.Collision.AddDiagonalQuad(fx, fz, 0.0f, ceiling, right_handed);
  }
}

void AddFixtureGeometry(TemplateBuild& build, const LayerReferenceMetadata& reference, std::int32_t x,
                        std::int32_t y) {
  if (!reference.Flat || !reference.Flat->Entry) return;
  const FlatEntryMetadata& entry = *reference.Flat->Entry;
  const std::string record_id = ToUpper(entry.Filename) + "#flat:" + std::to_string(entry.Index);
  const PresentationSnapshot& snapshot = build.Snapshot;
  const auto fixture =
      std::find_if(snapshot.Fixtures.begin(), snapshot.Fixtures.end(), [&](const FixtureSnapshot& candidate) {
        return StartsWithIgnoreCase(record_id, candidate.SourceRecordPrefix);
      });
  if (fixture == snapshot.Fixtures.end()) return;

  const std::int32_t y_offset = entry.SourceYOffsetVuldoUnits.value_or(fixture->YOffsetVuldoUnits);
  const float scale = MapLevelRules::ResolveSourceFlatDimensionModifier(entry.SourceFlatProperties);
  const float vertical_unit = snapshot.VerticalUnit;
  const float width = vertical_unit * static_cast<float>(fixture->WidthPixels) * scale;
  const float height = vertical_unit * static_cast<float>(fixture->HeightPixels) * scale;
  const float bottom = -vertical_unit * static_cast<float>(y_offset);
  const auto fx = static_cast<float>(x), fz = static_cast<float>(y);
  build.Visual.AddCrossedBillboard({std::string(SurfaceMaterialKey::CatalogKind), fixture->TextureIdentity,
                                    std::string(SurfaceMaterialKey::CutoutMode)},
                                   fx, bottom, fz, width, height);

  const bool collides =
      entry.SourceFlatProperties ? (*entry.SourceFlatProperties & 0x01) != 0 : fixture->SourceCollider;
  if (!collides) return;
  const float footprint = std::max(0.1f, width * 0.25f);
  build.Collision.AddBox({fx, bottom, fz, footprint, height, footprint});
}

void AddMap2Geometry(TemplateBuild& build, const LayerReferenceMetadata& reference, std::int32_t x,
                     std::int32_t y) {
  if (reference.Kind == "Empty") return;
  const SurfaceMaterialKey key = GeometryCompiler::ResolveWallMaterial(reference);
  const std::int32_t blocks = Importer::ResolveMap2UpperBlockCount(reference.Value);
  const float thickness = build.Snapshot.WallThickness;
  for (std::int32_t i = 1; i <= blocks; ++i) {
    const PlanBox box{static_cast<float>(x), static_cast<float>(i) * build.CeilingHeight,
                      static_cast<float>(y), thickness,
                      build.CeilingHeight,   thickness};
    build.Visual.AddBoxFaces(key, key, key, box, false);
  }
}

// The planes in the order of the map layers: FLOR, MAP1, MAP2.
using OrderedPlanes = std::array<const VuldoWildernessRmdPlaneV01*, MifParser::LayerTags.size()>;

OrderedPlanes RequirePlanes(const VuldoWildernessStreamingTemplateSourceV02& source) {
  OrderedPlanes planes{};
  RequireOperation(source.Planes.size() == planes.size(),
                   "WILDERNESS_STREAMING_TEMPLATE_PLANE_COUNT_INVALID");
  for (const VuldoWildernessRmdPlaneV01& plane : source.Planes) {
    const bool known = plane.PlaneIndex >= 0 && static_cast<std::size_t>(plane.PlaneIndex) < planes.size();
    RequireOperation(known && planes[static_cast<std::size_t>(plane.PlaneIndex)] == nullptr,
                     "WILDERNESS_STREAMING_TEMPLATE_PLANE_INDEX_INVALID:{}", source.TemplateId);
    RequireData(plane.Words.size() == static_cast<std::size_t>(kCellCount),
                "WILDERNESS_STREAMING_TEMPLATE_PLANE_WORD_COUNT_INVALID:{}", source.TemplateId);
    planes[static_cast<std::size_t>(plane.PlaneIndex)] = &plane;
  }
  return planes;
}

}  // namespace

namespace GeometryCompiler {

SurfaceMaterialKey ResolveTextureMaterial(const TextureReferenceMetadata* texture,
                                          std::string_view transparency_mode) {
  RequireOperation(texture != nullptr && texture->Entry.has_value(),
                   "WILDERNESS_STREAMING_TEXTURE_REFERENCE_UNRESOLVED");
  return {
      std::string(SurfaceMaterialKey::CatalogKind),
      ToUpper(texture->Entry->Filename) + "#frame:" + std::to_string(texture->Entry->SetIndex.value_or(0)),
      std::string(transparency_mode)};
}

SurfaceMaterialKey ResolveFloorMaterial(const LayerReferenceMetadata& reference) {
  if (reference.Kind == "WetChasm")
    return {std::string(SurfaceMaterialKey::WaterKind), "", std::string(SurfaceMaterialKey::OpaqueMode)};
  if (reference.Kind == "DryChasm")
    return {std::string(SurfaceMaterialKey::DryChasmKind), "", std::string(SurfaceMaterialKey::OpaqueMode)};
  return ResolveTextureMaterial(FirstTexture(reference), SurfaceMaterialKey::OpaqueMode);
}

SurfaceMaterialKey ResolveWallMaterial(const LayerReferenceMetadata& reference) {
  const TextureReferenceMetadata* texture = FirstTexture(reference, "Side");
  if (texture == nullptr) texture = FirstTexture(reference);
  const std::string file_name = texture && texture->Entry ? texture->Entry->Filename : std::string();
  return ResolveTextureMaterial(texture,
                                Importer::ResolveSourceVoxelTransparencyMode(reference.Kind, file_name));
}

bool TopsEqual(float a, float b) {
  const float difference = std::fabs(a - b);
  const float larger = std::max(std::fabs(a), std::fabs(b));
  return difference < 0.000001f * larger || difference < 8.0f * std::numeric_limits<float>::denorm_min();
}

std::pair<std::int32_t, std::int32_t> GrowRectangle(std::span<const FloorCell> cells,
                                                    std::vector<bool>& visited, std::int32_t start_x,
                                                    std::int32_t start_y, FloorMatch match) {
  const FloorCell& start = cells[static_cast<std::size_t>(start_y * TemplateCells + start_x)];
  const auto fits = [&](std::int32_t x, std::int32_t y) {
    const auto index = static_cast<std::size_t>(y * TemplateCells + x);
    const FloorCell& cell = cells[index];
    return !visited[index] && TopsEqual(cell.Top, start.Top) &&
           (match == FloorMatch::Collision || cell.Material == start.Material);
  };
  std::int32_t width = 1;
  while (start_x + width <= TemplateCells - 1 && fits(start_x + width, start_y)) ++width;
  std::int32_t height = 1;
  while (start_y + height <= TemplateCells - 1) {
    bool row = true;
    for (std::int32_t x = start_x; x < start_x + width && row; ++x) row = fits(x, start_y + height);
    if (!row) break;
    ++height;
  }
  for (std::int32_t y = start_y; y < start_y + height; ++y)
    for (std::int32_t x = start_x; x < start_x + width; ++x)
      visited[static_cast<std::size_t>(y * TemplateCells + x)] = true;
  return {width, height};
}

TemplateGeometryPlan CompileTemplate(const VuldoWildernessStreamingTemplateSourceV02& source,
                                     const InfMetadata& climate_info, const PresentationSnapshot& snapshot,
                                     float ceiling_height) {
  const OrderedPlanes planes = RequirePlanes(source);
  std::array<References, 3> references;
  for (std::size_t i = 0; i < planes.size(); ++i)
    references[i] = ResolvePlane(*planes[i], MifParser::LayerTags[i], climate_info);

  TemplateBuild build{{}, {}, snapshot, ceiling_height};
  const std::vector<FloorCell> floors = FloorCells(*planes[0], references[0], snapshot.VerticalUnit);
  AddGreedyFloors(build, floors);
  const std::size_t ground_vertices = build.Visual.Vertices.size();
  std::map<SurfaceMaterialKey, std::size_t> ground_indexes;
  for (const auto& [key, triangles] : build.Visual.TrianglesByMaterial)
    ground_indexes[key] = triangles.size();
  AddSkirtsAndSteps(build, floors, snapshot.FloorThickness);
  std::vector<std::optional<Map1Box>> boxes(kCellCount);
  for (std::int32_t y = 0; y < TemplateCells; ++y)
    for (std::int32_t x = 0; x < TemplateCells; ++x) {
      const auto cell = static_cast<std::size_t>(y * TemplateCells + x);
      boxes[cell] = BoxOf(build, references[1].at(planes[1]->Words[cell]), x, y);
    }
  for (std::int32_t y = 0; y < TemplateCells; ++y) {
    for (std::int32_t x = 0; x < TemplateCells; ++x) {
      const auto cell = static_cast<std::size_t>(y * TemplateCells + x);
      const LayerReferenceMetadata& flor = references[0].at(planes[0]->Words[cell]);
      const LayerReferenceMetadata& map1 = references[1].at(planes[1]->Words[cell]);
      const LayerReferenceMetadata& map2 = references[2].at(planes[2]->Words[cell]);
      AddMap1Geometry(build, map1, boxes[cell], HiddenFaces(boxes, floors, x, y), x, y);
      AddFixtureGeometry(build, map1, x, y);
      AddFixtureGeometry(build, flor, x, y);
      AddMap2Geometry(build, map2, x, y);
    }
  }

  TemplateGeometryPlan plan{.TemplateId = source.TemplateId,
                            .Vertices = std::move(build.Visual.Vertices),
                            .Normals = std::move(build.Visual.Normals),
                            .Uvs = std::move(build.Visual.Uvs),
                            .GroundVertexCount = ground_vertices,
                            .CollisionVertices = std::move(build.Collision.Vertices),
                            .CollisionTriangles = std::move(build.Collision.Triangles)};
  for (auto& [key, triangles] : build.Visual.TrianglesByMaterial) {
    const auto ground = ground_indexes.find(key);
    plan.Parts.push_back({key, std::move(triangles), ground == ground_indexes.end() ? 0 : ground->second,
                          std::move(build.Visual.CrossedBillboardsByMaterial[key])});
  }
  return plan;
}

GeometryCatalogPlan Compile(std::int64_t generation, const VuldoWildernessStreamingSourceV02& source,
                            const PresentationSnapshot& snapshot) {
  float ceiling_height = snapshot.VerticalUnit * static_cast<float>(source.ClimateInfo.Ceiling.Height);
  if (!std::isfinite(ceiling_height) || ceiling_height <= 0.0f)
    ceiling_height = snapshot.FloorToCeilingHeight;

  std::vector<const VuldoWildernessStreamingTemplateSourceV02*> templates;
  for (const VuldoWildernessStreamingTemplateSourceV02& entry : source.Composition.Templates)
    templates.push_back(&entry);
  std::stable_sort(templates.begin(), templates.end(),
                   [](const auto* a, const auto* b) { return a->TemplateId < b->TemplateId; });

  GeometryCatalogPlan plan{.Generation = generation};
  plan.Templates.reserve(templates.size());
  for (const VuldoWildernessStreamingTemplateSourceV02* entry : templates)
    plan.Templates.push_back(CompileTemplate(*entry, source.ClimateInfo, snapshot, ceiling_height));
  return plan;
}

}  // namespace GeometryCompiler
}  // namespace vuldo::VuldoWildernessStreamingGeometryV02
