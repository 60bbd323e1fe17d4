// The compile of a settlement's wilderness into one geometry plan a template, for streamed, static,
// instanced blocks seen from afar.
//
// Each template is 64 x 64 cells of three planes: FLOR (floors and their flats), MAP1 (walls, raised
// platforms, edges, diagonals, doors and flats) and MAP2 (upper wall blocks). Floors merge into greedy
// rectangles (collision floors over equal heights whatever their material), walls and doors are closed boxes,
// flats are crossed billboards, and nothing animates. A box draws no face that touching opaque boxes or its
// floor hide; its collider keeps all six. The closed boxes' faces in one plane merge, of one material and
// one bottom and height: sides into runs along a row or a column, tops and bottoms into rectangles. The
// classic height and collider rules are the importer's, in the wilderness family. Pure: the same source and
// snapshot give the same plans, vertex for vertex; safe on any thread. Every error ends the whole compile.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "maps/wilderness/streaming_source.h"
#include "scene/builder/streaming_plans.h"
#include "source/maps/layer_reference.h"

namespace vuldo::VuldoWildernessStreamingGeometryV02 {

inline constexpr std::string_view WildernessMapFamily = "WILDERNESS_COMPOSITION_BASE";
inline constexpr std::int32_t TemplateCells = 64;

// One cell's floor as the greedy merge sees it.
struct FloorCell {
  SurfaceMaterialKey Material;
  // The height of the floor surface.
  float Top = 0.0f;
  // "Floor", "WetChasm", "DryChasm" or "LavaChasm".
  std::string Kind;
};

namespace GeometryCompiler {

// The templates in ascending id. The ceiling height is the climate INF's times the vertical unit, or the
// snapshot's `FloorToCeilingHeight` when that is not above 0.
GeometryCatalogPlan Compile(std::int64_t generation, const VuldoWildernessStreamingSourceV02& source,
                            const PresentationSnapshot& snapshot);
// Invalid operation "WILDERNESS_STREAMING_TEMPLATE_PLANE_COUNT_INVALID" unless it has 3 planes, and
// "WILDERNESS_STREAMING_TEMPLATE_PLANE_INDEX_INVALID:<template>" unless they are planes 0, 1 and 2;
// invalid data "WILDERNESS_STREAMING_TEMPLATE_PLANE_WORD_COUNT_INVALID:<template>" for a plane that is not
// 4,096 words.
TemplateGeometryPlan CompileTemplate(const VuldoWildernessStreamingTemplateSourceV02& source,
                                     const InfMetadata& climate_info, const PresentationSnapshot& snapshot,
                                     float ceiling_height);

// Invalid operation "WILDERNESS_STREAMING_TEXTURE_REFERENCE_UNRESOLVED" without a texture or its INF entry.
SurfaceMaterialKey ResolveTextureMaterial(const TextureReferenceMetadata* texture,
                                          std::string_view transparency_mode);
// Water and dry chasms take the catalog's own materials; every other floor its first texture, opaque.
SurfaceMaterialKey ResolveFloorMaterial(const LayerReferenceMetadata& reference);
// The first "Side" texture, else the first; cut out for edges, transparent walls, laundry and tables.
SurfaceMaterialKey ResolveWallMaterial(const LayerReferenceMetadata& reference);

// Equal tops within a millionth of the larger, or within 8 smallest floats near 0.
bool TopsEqual(float a, float b);
// Grows a rectangle from the unvisited start cell: first along x, then row by row while a whole row
// matches, and marks its cells visited. (width, height).
enum class FloorMatch { Visual, Collision };
std::pair<std::int32_t, std::int32_t> GrowRectangle(std::span<const FloorCell> cells,
                                                    std::vector<bool>& visited, std::int32_t start_x,
                                                    std::int32_t start_y, FloorMatch match);

}  // namespace GeometryCompiler
}  // namespace vuldo::VuldoWildernessStreamingGeometryV02
