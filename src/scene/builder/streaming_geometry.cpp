/*
 * Turns each streamed template's three planes of cell words into a visual mesh split by material
 * and a collision mesh. Compile settles one ceiling height and passes the templates, sorted by id,
 * to CompileTemplate. That resolves the words to references, then appends floors, skirts, boxes,
 * flats and upper storeys to the two builders in one TemplateBuild. Floors must come first,
 * because the counts taken right after them mark the ground's share. Whole-cell opaque boxes are
 * drawn last, as merged faces, since these need the corners collected while the cells are walked.
 * Grids are row-major, and a cell's y becomes z in space.
 */
#include "scene/builder/streaming_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>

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

// RequirePlanes holds each plane to this many words, so y * TemplateCells + x with both
// coordinates in range is a valid index into the words, floors, boxes and hidden masks alike.
constexpr std::int32_t kCellCount = TemplateCells * TemplateCells;

using References = std::map<std::int32_t, LayerReferenceMetadata>;

// The state that the Add functions below append to while one template compiles. Snapshot is a
// reference, so the caller's snapshot must outlive the build.
struct TemplateBuild {
  VisualGeometryBuilder Visual;
  CollisionGeometryBuilder Collision;
  const PresentationSnapshot& Snapshot;
  float CeilingHeight = 0.0f;
  // The corners of the boxes drawn face by face, which the merged faces beside them keep as vertices.
  std::vector<PlanPoint> Corners;
};

// Records the eight corners even when some of the box's faces are hidden. It must run before
// AddMergedFaces, which reads the list once; a corner added later would not become a vertex of the
// merged faces beside it.
void AddCorners(TemplateBuild& build, const PlanBox& box) {
  for (const float x : {box.X - box.Width / 2, box.X + box.Width / 2})
    for (const float y : {box.Bottom, box.Bottom + box.Height})
      for (const float z : {box.Z - box.Depth / 2, box.Z + box.Depth / 2}) build.Corners.push_back({x, y, z});
}

// The first match wins when several textures share a role. The pointer leads into the reference's
// own list, so it is good only while the reference stays alive and its textures unchanged.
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
  // Templates repeat the same few words over many cells, so the map saves resolving them again.
  // Each word of the plane gets an entry, which is why the later lookups with at() on the same
  // plane cannot miss.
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
    // The height depends on the reference's kind alone, so two cells of one kind get exactly the
    // same top. The cells are pushed in the order of the words, which keeps the row-major index
    // valid for them.
    const float top = vertical_unit * static_cast<float>(Importer::ResolveChasmElevationVuldoUnits(
                                          WildernessMapFamily, reference.Kind));
    cells.push_back({GeometryCompiler::ResolveFloorMaterial(reference), top, reference.Kind});
  }
  return cells;
}

// Visual and collision rectangles are grown separately, each with its own visited grid. Colliders
// ignore the material, so two level cells of different textures make two visual quads but can
// share one collision quad. Scanning by rows means that the first unvisited cell is the low corner
// of its rectangle.
void AddGreedyFloors(TemplateBuild& build, std::span<const FloorCell> cells) {
  std::vector<bool> visual_visited(kCellCount, false);
  std::vector<bool> collision_visited(kCellCount, false);
  for (std::int32_t y = 0; y < TemplateCells; ++y) {
    for (std::int32_t x = 0; x < TemplateCells; ++x) {
      const FloorCell& cell = cells[static_cast<std::size_t>(y * TemplateCells + x)];
      // Cells are centred on whole coordinates and reach half a unit each way. A rectangle that
      // starts at x = 2 and is 3 cells wide runs from 1.5 to 2 + 3 - 0.5 = 4.5.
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
        // Inside the template the side reaches down to the neighbour's floor; at the edge there is
        // no neighbour, so it hangs by the floor's thickness.
        const float bottom = inside ? cells[static_cast<std::size_t>(ny * TemplateCells + nx)].Top
                                    : cell.Top - floor_thickness;
        // Of two neighbours only the higher one passes this test, so the side between them is
        // built once. The margin keeps a rounding difference between level floors from making a
        // sliver.
        if (!(cell.Top - 0.000001f > bottom)) continue;
        const auto fx = static_cast<float>(x), fz = static_cast<float>(y);
        // Edge sides get their collider here, cell by cell, but no visual quad: the runs below
        // draw them, and drawing them here too would lay two surfaces in one plane.
        if (inside) build.Visual.AddCardinalQuad(cell.Material, fx, fz, bottom, cell.Top, side.Facing);
        build.Collision.AddCardinalQuad(fx, fz, bottom, cell.Top, side.Facing);
      }
    }
  }
  // Without a thickness the skirts would have no height. The loop above skips edge cells by the
  // same margin, so visual and collision skirts vanish together.
  if (!(floor_thickness > 0.000001f)) return;
  for (const CardinalSide& side : CardinalSides) {
    const bool along_x = side.Dz != 0;
    // The edge's first cell, and the step from one of its cells to the next.
    const std::int32_t x0 = side.Dx > 0 ? TemplateCells - 1 : 0, y0 = side.Dz > 0 ? TemplateCells - 1 : 0;
    // Maps a position along the edge to its cell: for a z side the column varies and the row stays
    // at y0, for an x side the reverse.
    const auto at = [&](std::int32_t i) -> const FloorCell& {
      const std::int32_t x = along_x ? i : x0, y = along_x ? y0 : i;
      return cells[static_cast<std::size_t>(y * TemplateCells + x)];
    };
    // Each pass consumes a whole run. If cells 0 to 2 match and cell 3 differs, the first quad
    // covers three cells and the next run starts at 3. Heights are compared exactly here, unlike
    // in GrowRectangle.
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
  // Side serves all four vertical faces. The keys are held by value, and MergedFace points at
  // them.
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

// Gives no box for a cell that is empty, holds a flat, or is drawn as a single upright quad;
// AddMap1Geometry deals with those kinds itself. Any other kind that is not Raised becomes a block
// from height 0 to the ceiling.
std::optional<Map1Box> BoxOf(const TemplateBuild& build, const LayerReferenceMetadata& reference,
                             std::int32_t x, std::int32_t y) {
  if (reference.Kind == "Empty" || reference.Kind == "EntityOrFlat" || reference.Kind == "Edge" ||
      reference.Kind == "Diagonal")
    return std::nullopt;
  const PresentationSnapshot& snapshot = build.Snapshot;
  const auto fx = static_cast<float>(x), fz = static_cast<float>(y);
  SurfaceMaterialKey side = GeometryCompiler::ResolveWallMaterial(reference);
  if (reference.Kind == "Raised") {
    // Elevation and thickness are packed in the word as two indexes, bits 8 to 10 and bits 11 to
    // 14. For the word 0x1A05, shifting by 8 gives 26, and 26 & 7 is 2; shifting by 11 gives 3,
    // and 3 & 15 is 3.
    const auto [elevation, thickness] = Importer::ResolveRaisedPlatformMetricsVuldoUnits(
        WildernessMapFamily, (reference.Value >> 8) & 7, (reference.Value >> 11) & 15);
    // The height is never less than the floor's thickness, so a platform whose own thickness
    // resolves to zero still has that much body.
    const PlanBox box{
        fx,
        snapshot.VerticalUnit * static_cast<float>(elevation),
        fz,
        snapshot.WallThickness,
        std::max(snapshot.VerticalUnit * static_cast<float>(thickness), snapshot.FloorThickness),
        snapshot.WallThickness};
    // The top face uses the texture of role "Ceiling" and the bottom face that of role "Floor". A
    // platform that lacks either is refused in ResolveTextureMaterial, which fails the whole
    // template.
    SurfaceMaterialKey top = GeometryCompiler::ResolveTextureMaterial(FirstTexture(reference, "Ceiling"),
                                                                      SurfaceMaterialKey::OpaqueMode);
    SurfaceMaterialKey bottom = GeometryCompiler::ResolveTextureMaterial(FirstTexture(reference, "Floor"),
                                                                         SurfaceMaterialKey::OpaqueMode);
    return Closed({box, std::move(side), std::move(top), std::move(bottom)});
  }
  // Doors of streamed blocks are closed, static boxes.
  const PlanBox box{fx, 0.0f, fz, snapshot.WallThickness, build.CeilingHeight, snapshot.WallThickness};
  // The copies must be made before side is moved from in the next statement.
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
  // A box narrower than its cell leaves a gap through which its sides can be seen, so it keeps
  // every face. The same width test is applied to the neighbour below.
  if (!own || !Opaque(*own) || own->Box.Width < 1.0f || own->Box.Depth < 1.0f) return 0;
  static constexpr struct {
    std::int32_t Dx, Dy;
    BoxFace Face;
  } kSides[] = {{0, 1, PositiveZFace}, {0, -1, NegativeZFace}, {-1, 0, NegativeXFace}, {1, 0, PositiveXFace}};
  const float bottom = own->Box.Bottom, top = own->Box.Bottom + own->Box.Height;
  std::uint8_t hidden = 0;
  // The test runs from each box's own point of view. Of a box from 0 to 2 beside one from 0 to 3,
  // the lower loses the shared side and the taller keeps it; two of equal height both lose it.
  for (const auto& side : kSides) {
    const std::int32_t nx = x + side.Dx, ny = y + side.Dy;
    // What stands beyond the template's edge is not known here, so sides on the edge stay drawn.
    if (nx < 0 || nx >= TemplateCells || ny < 0 || ny >= TemplateCells) continue;
    const std::optional<Map1Box>& next = boxes[static_cast<std::size_t>(ny * TemplateCells + nx)];
    if (next && Opaque(*next) && next->Box.Width >= 1.0f && next->Box.Depth >= 1.0f &&
        next->Box.Bottom <= bottom && next->Box.Bottom + next->Box.Height >= top)
      hidden |= side.Face;
  }
  // A wall standing at 0 on a floor at 0 loses its bottom, while over a lower floor, or for a
  // platform raised above its floor, the bottom stays.
  if (floors[static_cast<std::size_t>(y * TemplateCells + x)].Top >= bottom) hidden |= BottomFace;
  return hidden;
}

// A closed, opaque box of one whole cell: its faces merge with those of its neighbours in the same plane.
bool Merges(const std::optional<Map1Box>& box) {
  // Decides which of two paths draws a box, and both must agree on it: MergeBoxFaces takes those
  // that pass, and AddMap1Geometry draws the rest. The widths must equal 1 exactly, since merged
  // spans are counted in whole cells.
  return box && Opaque(*box) && box->Box.Width == 1.0f && box->Box.Depth == 1.0f;
}

// Faces of closed boxes merged in one plane: a run of sides along a row or a column, or a rectangle of tops
// or of bottoms, each of one material and of boxes of one bottom and height.
struct MergedFace {
  // Points into the list of boxes given to MergeBoxFaces, so that list must not be changed or
  // destroyed before the faces are drawn.
  const SurfaceMaterialKey* Key = nullptr;
  BoxFaceCorners Face;
  bool Cap = false;
};

// The merged faces of every box that `Merges`, less the faces in `hidden`.
std::vector<MergedFace> MergeBoxFaces(std::span<const std::optional<Map1Box>> boxes,
                                      std::span<const std::uint8_t> hidden) {
  const auto at = [&](std::int32_t x, std::int32_t y) -> const std::optional<Map1Box>& {
    return boxes[static_cast<std::size_t>(y * TemplateCells + x)];
  };
  // Also guards the dereferences below: a cell that shows a face is known to hold a box, so it
  // must be tested before the cell's box is read.
  const auto shows = [&](std::int32_t x, std::int32_t y, BoxFace face) {
    return Merges(at(x, y)) && (hidden[static_cast<std::size_t>(y * TemplateCells + x)] & face) == 0;
  };
  const auto key_of = [](const Map1Box& box, BoxFace face) -> const SurfaceMaterialKey& {
    return face == TopFace ? box.Top : face == BottomFace ? box.Bottom : box.Side;
  };
  // Each candidate is compared with the first box of its run or rectangle. Bottom and height are
  // compared exactly, because a merged face has a single height and the smallest difference would
  // move part of it.
  const auto same = [&](const Map1Box& a, const Map1Box& b, BoxFace face) {
    return a.Box.Bottom == b.Box.Bottom && a.Box.Height == b.Box.Height && key_of(a, face) == key_of(b, face);
  };
  // The box of cells x0..x1, y0..y1, standing where the first of them stands.
  const auto spanning = [](const Map1Box& first, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                           std::int32_t y1) {
    // Cells 2 to 4 of row 5 give a box centred at x = 3, z = 5, with width 3 and depth 1, which
    // spans x from 1.5 to 4.5. Halves of whole numbers this small are exact in a float, so its
    // corners match those of single cells.
    return PlanBox{static_cast<float>(x0 + x1) / 2.0f, first.Box.Bottom, static_cast<float>(y0 + y1) / 2.0f,
                   static_cast<float>(x1 - x0 + 1),    first.Box.Height, static_cast<float>(y1 - y0 + 1)};
  };
  std::vector<MergedFace> merged;
  // Sides: the z sides in runs along x, the x sides in runs along z.
  for (const BoxFace face : {PositiveZFace, NegativeZFace, NegativeXFace, PositiveXFace}) {
    const bool along_x = face == PositiveZFace || face == NegativeZFace;
    for (std::int32_t line = 0; line < TemplateCells; ++line) {
      const auto cell = [&](std::int32_t i) { return along_x ? std::pair{i, line} : std::pair{line, i}; };
      for (std::int32_t i = 0; i < TemplateCells;) {
        const auto [x0, y0] = cell(i);
        if (!shows(x0, y0, face)) {
          ++i;
          continue;
        }
        const Map1Box& first = *at(x0, y0);
        // A hidden face ends a run just as a different material does, so a run never covers a side
        // that HiddenFaces removed. On leaving the loop, end is one past the last cell taken.
        std::int32_t end = i + 1;
        for (; end < TemplateCells; ++end) {
          const auto [x, y] = cell(end);
          if (!shows(x, y, face) || !same(first, *at(x, y), face)) break;
        }
        const auto [x1, y1] = cell(end - 1);
        merged.push_back({&first.Side, FaceOfBox(spanning(first, x0, y0, x1, y1), face), false});
        i = end;
      }
    }
  }
  // Tops and bottoms: rectangles grown along x, then row by row while a whole row matches.
  for (const BoxFace face : {TopFace, BottomFace}) {
    // Starts afresh for tops and for bottoms, since one box can have both.
    std::vector<bool> visited(static_cast<std::size_t>(TemplateCells * TemplateCells), false);
    for (std::int32_t y0 = 0; y0 < TemplateCells; ++y0)
      for (std::int32_t x0 = 0; x0 < TemplateCells; ++x0) {
        if (visited[static_cast<std::size_t>(y0 * TemplateCells + x0)] || !shows(x0, y0, face)) continue;
        const Map1Box& first = *at(x0, y0);
        const auto fits = [&](std::int32_t x, std::int32_t y) {
          return !visited[static_cast<std::size_t>(y * TemplateCells + x)] && shows(x, y, face) &&
                 same(first, *at(x, y), face);
        };
        // The first row fixes the width, and a further row joins only if all its cells from x0 to
        // x1 fit. An L-shaped roof therefore splits into two or more rectangles, and the visited
        // marks keep them from overlapping.
        std::int32_t x1 = x0, y1 = y0;
        while (x1 + 1 < TemplateCells && fits(x1 + 1, y0)) ++x1;
        while (y1 + 1 < TemplateCells) {
          bool row = true;
          for (std::int32_t x = x0; x <= x1 && row; ++x) row = fits(x, y1 + 1);
          if (!row) break;
          ++y1;
        }
        for (std::int32_t y = y0; y <= y1; ++y)
          for (std::int32_t x = x0; x <= x1; ++x)
            visited[static_cast<std::size_t>(y * TemplateCells + x)] = true;
        merged.push_back({&key_of(first, face), FaceOfBox(spanning(first, x0, y0, x1, y1), face), true});
      }
  }
  return merged;
}

// Draws the merged faces. Where a corner of another face lies on a merged face's side, the merged face
// takes it as a vertex too, so that the two meet there and no gap opens between them. The picture runs on
// across a merged face, once a cell as on a cell's own face.
void AddMergedFaces(TemplateBuild& build, std::span<const MergedFace> merged) {
  // The corners on each line along an axis, by the axis and the other two coordinates.
  std::map<std::tuple<int, float, float>, std::vector<float>> lines;
  // A corner lies on three lines, one along each axis. The corner (1.5, 0, 2.5) stores 1.5 under
  // {0, 0, 2.5}, 0 under {1, 1.5, 2.5} and 2.5 under {2, 1.5, 0}.
  const auto add = [&](const PlanPoint& p) {
    lines[{0, p[1], p[2]}].push_back(p[0]);
    lines[{1, p[0], p[2]}].push_back(p[1]);
    lines[{2, p[0], p[1]}].push_back(p[2]);
  };
  for (const MergedFace& face : merged)
    for (const PlanPoint& corner : face.Face.Corners) add(corner);
  for (const PlanPoint& corner : build.Corners) add(corner);
  // The binary searches below need sorted values. Duplicates are common, as neighbouring faces
  // share corners, and would put the same vertex on a side twice.
  for (auto& [line, values] : lines) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
  }
  std::vector<PlanPoint> points;
  std::vector<PlanUv> uvs;
  std::vector<std::uint8_t> on_side;
  for (const MergedFace& face : merged) {
    const std::array<PlanPoint, 4>& c = face.Face.Corners;
    const auto axis_of = [](const PlanPoint& p, const PlanPoint& q) {
      return p[0] != q[0] ? 0 : p[1] != q[1] ? 1 : 2;
    };
    // Neighbouring corners of a box face differ along one axis only. The picture runs across from
    // corner 0 to corner 1 and along the height from corner 0 to corner 3.
    const int u_axis = axis_of(c[0], c[1]), v_axis = axis_of(c[0], c[3]);
    // A cap's picture repeats once a cell both ways; a side's spans its height once.
    const float v_span = face.Cap ? 1.0f : std::fabs(c[3][v_axis] - c[0][v_axis]);
    // Coordinates are measured from corner 0. The opposite corner of a side 3 cells long and 2
    // units high gets (3, 1), and that of a cap of 3 by 2 cells gets (3, 2). An added vertex goes
    // through the same formula, so it does not bend the picture.
    const auto uv = [&](const PlanPoint& p) {
      return PlanUv{std::fabs(p[u_axis] - c[0][u_axis]), std::fabs(p[v_axis] - c[0][v_axis]) / v_span};
    };
    points.clear();
    uvs.clear();
    on_side.clear();
    for (std::size_t k = 0; k < 4; ++k) {
      const PlanPoint& from = c[k];
      const PlanPoint& to = c[(k + 1) % 4];
      points.push_back(from);
      uvs.push_back(uv(from));
      on_side.push_back(0);
      const int axis = axis_of(from, to);
      // The other two axes in ascending order, as the keys were built above: 1 and 2 for axis 0, 0
      // and 2 for axis 1, 0 and 1 for axis 2. The lookup compares floats exactly.
      const int a = axis == 0 ? 1 : 0, b = axis == 2 ? 1 : 2;
      const auto found = lines.find({axis, from[a], from[b]});
      if (found == lines.end()) continue;
      const std::vector<float>& values = found->second;
      const float low = std::min(from[axis], to[axis]), high = std::max(from[axis], to[axis]);
      // Both ends are left out, because the corners themselves are pushed by the outer loop. On a
      // side from 1.5 to 4.5 with stored values 1.5, 2.5, 3.5 and 4.5, the vertices 2.5 and 3.5
      // are added.
      auto begin = std::upper_bound(values.begin(), values.end(), low);
      auto end = std::lower_bound(begin, values.end(), high);
      const std::size_t before = points.size();
      for (auto it = begin; it != end; ++it) {
        PlanPoint p = from;
        p[axis] = *it;
        points.push_back(p);
        uvs.push_back(uv(p));
        on_side.push_back(1);
      }
      // The stored values ascend, but half of the sides may run the other way. From 4.5 to 1.5 the
      // added vertices must come as 3.5, then 2.5, or the outline would double back on itself and
      // AddPolygon would not get its points in order.
      if (from[axis] > to[axis]) {
        std::reverse(points.begin() + static_cast<std::ptrdiff_t>(before), points.end());
        std::reverse(uvs.begin() + static_cast<std::ptrdiff_t>(before), uvs.end());
        std::reverse(on_side.begin() + static_cast<std::ptrdiff_t>(before), on_side.end());
      }
    }
    build.Visual.AddPolygon(*face.Key, points, uvs, on_side, face.Face.Normal);
  }
}

// Draws and collides the MAP1 word of one cell. Flats are left to AddFixtureGeometry, which
// CompileTemplate calls for the same reference.
void AddMap1Geometry(TemplateBuild& build, const LayerReferenceMetadata& reference,
                     const std::optional<Map1Box>& box, std::uint8_t hidden, std::int32_t x, std::int32_t y) {
  if (reference.Kind == "Empty" || reference.Kind == "EntityOrFlat") return;
  const PresentationSnapshot& snapshot = build.Snapshot;
  const float vertical_unit = snapshot.VerticalUnit;
  const float ceiling = build.CeilingHeight;
  const auto fx = static_cast<float>(x), fz = static_cast<float>(y);
  const bool collides = Importer::ResolveMap1ColliderEnabled(reference.Kind, reference.Value);

  if (box) {
    // A box that merges gets nothing drawn here, as AddMergedFaces draws it later; its corners
    // come from the merged faces instead. Its collider is still added below, one box a cell.
    if (!Merges(box)) {
      build.Visual.AddBoxFaces(box->Side, box->Top, box->Bottom, box->Box, true, hidden);
      AddCorners(build, box->Box);
    }
    // Raised platforms and doors always block.
    if (reference.Kind == "Raised" || reference.Kind == "Door" || collides) build.Collision.AddBox(box->Box);
    return;
  }
  const SurfaceMaterialKey side = GeometryCompiler::ResolveWallMaterial(reference);
  if (reference.Kind == "Edge") {
    const float source_bottom =
        vertical_unit * static_cast<float>(Importer::ResolveEdgeVerticalOffsetVuldoUnits(WildernessMapFamily,
                                                                                         reference.Value));
    // A reference without a facing yields a view that names no side, which AddCardinalQuad rejects
    // as an invalid operation.
    const std::string_view facing =
        reference.Facing ? std::string_view(*reference.Facing) : std::string_view();
    // A sign that does not block is moved into the cell and widened past both ends, so that it
    // does not share a plane with the wall behind it. Its bottom is also adjusted, while its
    // height stays that of the ceiling.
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
    // A diagonal with any other facing, or with none, counts as left-handed.
    const bool right_handed = reference.Facing == "RightDiagonal";
    build.Visual.AddDiagonalQuad(side, fx, fz, 0.0f, ceiling, right_handed);
    if (collides) build.Collision.AddDiagonalQuad(fx, fz, 0.0f, ceiling, right_handed);
  }
}

void AddFixtureGeometry(TemplateBuild& build, const LayerReferenceMetadata& reference, std::int32_t x,
                        std::int32_t y) {
  // Most cells leave here: a word without a flat, or whose flat has no entry, adds neither picture
  // nor collider.
  if (!reference.Flat || !reference.Flat->Entry) return;
  const FlatEntryMetadata& entry = *reference.Flat->Entry;
  const std::string record_id = ToUpper(entry.Filename) + "#flat:" + std::to_string(entry.Index);
  const PresentationSnapshot& snapshot = build.Snapshot;
  const auto fixture =
      std::find_if(snapshot.Fixtures.begin(), snapshot.Fixtures.end(), [&](const FixtureSnapshot& candidate) {
        // The first fixture whose prefix matches is taken, so the order of Snapshot.Fixtures
        // decides between prefixes that both fit.
        return StartsWithIgnoreCase(record_id, candidate.SourceRecordPrefix);
      });
  if (fixture == snapshot.Fixtures.end()) return;

  // The entry's own offset overrides the fixture's. A positive offset lowers the flat: with a
  // vertical unit of 0.02 and an offset of 5, the bottom lies at -0.1. The offset is not scaled,
  // unlike the width and height.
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

  // Bit 0 of the source properties decides when they are present, even against the fixture:
  // properties with that bit clear mean no collider, whatever SourceCollider says.
  const bool collides =
      entry.SourceFlatProperties ? (*entry.SourceFlatProperties & 0x01) != 0 : fixture->SourceCollider;
  if (!collides) return;
  // The collider is a square post of a quarter of the picture's width, so one can walk past the
  // edges of a wide picture. A width of 0.8 gives 0.2; a width of 0.3 would give 0.075 and is
  // raised to 0.1.
  const float footprint = std::max(0.1f, width * 0.25f);
  build.Collision.AddBox({fx, bottom, fz, footprint, height, footprint});
}

void AddMap2Geometry(TemplateBuild& build, const LayerReferenceMetadata& reference, std::int32_t x,
                     std::int32_t y) {
  if (reference.Kind == "Empty") return;
  const SurfaceMaterialKey key = GeometryCompiler::ResolveWallMaterial(reference);
  const std::int32_t blocks = Importer::ResolveMap2UpperBlockCount(reference.Value);
  const float thickness = build.Snapshot.WallThickness;
  // Counting starts at 1 because the first storey belongs to MAP1. With 2 blocks and a ceiling of
  // 1.5, the boxes span 1.5 to 3 and 3 to 4.5. They are drawn without top or bottom and add no
  // collider.
  for (std::int32_t i = 1; i <= blocks; ++i) {
    const PlanBox box{static_cast<float>(x), static_cast<float>(i) * build.CeilingHeight,
                      static_cast<float>(y), thickness,
                      build.CeilingHeight,   thickness};
    build.Visual.AddBoxFaces(key, key, key, box, false);
    AddCorners(build, box);
  }
}

// The planes in the order of the map layers: FLOR, MAP1, MAP2.
using OrderedPlanes = std::array<const VuldoWildernessRmdPlaneV01*, MifParser::LayerTags.size()>;

// The count, the range and the ban on repeats together prove that each slot is filled, so callers
// need no null checks. Indexes 0, 1, 1 pass the count but fail at the third plane. The pointers
// lead into source, which must outlive them.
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
  // Upper case makes differently spelled names of one file share a key, and thus one triangle
  // list. A texture without a set index gets the same key as frame 0.
  return {
      std::string(SurfaceMaterialKey::CatalogKind),
      ToUpper(texture->Entry->Filename) + "#frame:" + std::to_string(texture->Entry->SetIndex.value_or(0)),
      std::string(transparency_mode)};
}

// Chasms take no texture from the reference, so one without textures is still accepted, and cells
// of one chasm kind can merge into large quads. A textured floor needs a first texture with an
// entry.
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
  // The name must be read with care here, since it is evaluated before ResolveTextureMaterial gets
  // to refuse a missing texture or entry.
  const std::string file_name = texture && texture->Entry ? texture->Entry->Filename : std::string();
  return ResolveTextureMaterial(texture,
                                Importer::ResolveSourceVoxelTransparencyMode(reference.Kind, file_name));
}

bool TopsEqual(float a, float b) {
  // The tolerance grows with the values: 100 and 100.00005 are equal, as 0.00005 is below 0.0001.
  // For two zeros the first test reads 0 < 0 and fails, so the second, with its tiny absolute
  // bound, is what makes them equal.
  const float difference = std::fabs(a - b);
  const float larger = std::max(std::fabs(a), std::fabs(b));
  return difference < 0.000001f * larger || difference < 8.0f * std::numeric_limits<float>::denorm_min();
}

// Expects an unvisited start cell; returns the width and height in cells and marks the whole
// rectangle as visited, so the caller must emit it.
std::pair<std::int32_t, std::int32_t> GrowRectangle(std::span<const FloorCell> cells,
                                                    std::vector<bool>& visited, std::int32_t start_x,
                                                    std::int32_t start_y, FloorMatch match) {
  const FloorCell& start = cells[static_cast<std::size_t>(start_y * TemplateCells + start_x)];
  // Heights are compared with the start cell, not with the previous one. Near-equality does not
  // carry over from pair to pair, so a chain of small steps could otherwise drift away from the
  // height at which the quad is drawn.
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
    // One cell that does not fit rejects the whole row, and nothing is marked until growth ends,
    // so the rejected row stays free for later rectangles.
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
  // Taken before anything else is appended: the ground is the first part of the vertex stream and
  // of each material's triangles. Drawing something ahead of the floors would count it as ground.
  const std::size_t ground_vertices = build.Visual.Vertices.size();
  std::map<SurfaceMaterialKey, std::size_t> ground_indexes;
  for (const auto& [key, triangles] : build.Visual.TrianglesByMaterial)
    ground_indexes[key] = triangles.size();
  AddSkirtsAndSteps(build, floors, snapshot.FloorThickness);
  // The boxes are all made before any face is judged, because HiddenFaces looks at neighbours on
  // four sides, two of which come later in the scan.
  std::vector<std::optional<Map1Box>> boxes(kCellCount);
  for (std::int32_t y = 0; y < TemplateCells; ++y)
    for (std::int32_t x = 0; x < TemplateCells; ++x) {
      const auto cell = static_cast<std::size_t>(y * TemplateCells + x);
      boxes[cell] = BoxOf(build, references[1].at(planes[1]->Words[cell]), x, y);
    }
  std::vector<std::uint8_t> hidden(kCellCount);
  for (std::int32_t y = 0; y < TemplateCells; ++y)
    for (std::int32_t x = 0; x < TemplateCells; ++x)
      hidden[static_cast<std::size_t>(y * TemplateCells + x)] = HiddenFaces(boxes, floors, x, y);
  // Keeps pointers into boxes, which stays untouched until AddMergedFaces has run.
  const std::vector<MergedFace> merged = MergeBoxFaces(boxes, hidden);
  for (std::int32_t y = 0; y < TemplateCells; ++y) {
    for (std::int32_t x = 0; x < TemplateCells; ++x) {
      const auto cell = static_cast<std::size_t>(y * TemplateCells + x);
      const LayerReferenceMetadata& flor = references[0].at(planes[0]->Words[cell]);
      const LayerReferenceMetadata& map1 = references[1].at(planes[1]->Words[cell]);
      const LayerReferenceMetadata& map2 = references[2].at(planes[2]->Words[cell]);
      AddMap1Geometry(build, map1, boxes[cell], hidden[cell], x, y);
      AddFixtureGeometry(build, map1, x, y);
      AddFixtureGeometry(build, flor, x, y);
      AddMap2Geometry(build, map2, x, y);
    }
  }
  // Must follow the cell loop, which fills build.Corners with the corners of the boxes drawn face
  // by face and of the upper storeys.
  AddMergedFaces(build, merged);

  TemplateGeometryPlan plan{.TemplateId = source.TemplateId,
                            .Vertices = std::move(build.Visual.Vertices),
                            .Normals = std::move(build.Visual.Normals),
                            .Uvs = std::move(build.Visual.Uvs),
                            .GroundVertexCount = ground_vertices,
                            .CollisionVertices = std::move(build.Collision.Vertices),
                            .CollisionTriangles = std::move(build.Collision.Triangles)};
  // The parts come out in the map's key order, so equal input gives equal part order. A material
  // that no floor uses gets a ground count of 0, and one without billboards gets an empty list,
  // which operator[] creates.
  for (auto& [key, triangles] : build.Visual.TrianglesByMaterial) {
    const auto ground = ground_indexes.find(key);
    plan.Parts.push_back({key, std::move(triangles), ground == ground_indexes.end() ? 0 : ground->second,
                          std::move(build.Visual.CrossedBillboardsByMaterial[key])});
  }
  return plan;
}

GeometryCatalogPlan Compile(std::int64_t generation, const VuldoWildernessStreamingSourceV02& source,
                            const PresentationSnapshot& snapshot) {
  // One height serves all templates, as the walls' height and the spacing of upper storeys. A
  // result that is zero, negative or not finite would collapse or spoil the walls, so the
  // snapshot's own height replaces it.
  float ceiling_height = snapshot.VerticalUnit * static_cast<float>(source.ClimateInfo.Ceiling.Height);
  if (!std::isfinite(ceiling_height) || ceiling_height <= 0.0f)
    ceiling_height = snapshot.FloorToCeilingHeight;

  // Pointers are sorted, since the source is const and its templates need not be copied. The
  // stable sort keeps templates of equal id in source order.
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
