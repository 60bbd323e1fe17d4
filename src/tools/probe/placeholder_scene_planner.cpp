/*
 * Turns a level's three cell layers into a flat list of boxes, and that list into counts per kind.
 * Build walks the floor, wall and ceiling cells in turn and appends through Primitive, so the list
 * follows the layer order. Cells without a reference are skipped in each layer, but the layers
 * differ on kinds they do not name: floor and ceiling cells still get a box, wall-layer cells get
 * none.
 */
#include "tools/probe/placeholder_scene_planner.h"

#include <optional>

namespace vuldo {
namespace {

// Kind views string literals here, so it stays valid when the shape is copied or returned; a view
// of a temporary string would dangle.
struct Shape {
  std::string_view Kind;
  double Height;
};

// The cell's row becomes Z because Y holds the layer: a wall cell at column 5, row 9 gives X 5, Y
// 1, Z 9. cell.Reference must not be null; Build tests that before each call.
PlaceholderPrimitiveMetadata Primitive(const LayerCellReferenceMetadata& cell, std::string_view kind,
                                       std::int32_t layer, double height, std::string role) {
  const LayerReferenceMetadata& reference = *cell.Reference;
  return {.Kind = std::string(kind),
          .X = cell.X,
          .Y = layer,
          .Z = cell.Y,
          .Width = 1,
          .Height = height,
          .Depth = 1,
          .SourceLayer = cell.LayerTag,
          .SourceKind = reference.Kind,
          .SourceValueHex = reference.HexValue,
          .MaterialRole = std::move(role)};
}

std::optional<Shape> Map1Shape(std::string_view kind) {
  if (kind == "Raised") return Shape{"RaisedBlock", 1};
  if (kind == "Wall") return Shape{"WallBlock", 1};
  if (kind == "Door") return Shape{"DoorBlock", 1};
  if (kind == "Diagonal") return Shape{"DiagonalWallBlock", 1};
  if (kind == "TransparentWall") return Shape{"TransparentWallBlock", 1};
  if (kind == "Edge") return Shape{"EdgeBlock", 1};
  if (kind == "EntityOrFlat") return Shape{"EntityMarker", 0.25};
  return std::nullopt;
}

}  // namespace

namespace VuldoPlaceholderScenePlanner {

// Expects the box kind from Map1Shape, not the layer value's kind: "DoorBlock" gives "Door", but
// "Door" itself would give "Side".
std::string ResolveMap1MaterialRole(std::string_view primitive_kind) {
  if (primitive_kind == "DoorBlock") return "Door";
  if (primitive_kind == "EntityMarker") return "Flat";
  return "Side";
}

std::vector<VuldoPlaceholderScenePlanMetadata> Build(
    const std::vector<VuldoLevelStructureMetadata>& structures) {
  std::vector<VuldoPlaceholderScenePlanMetadata> plans;
  plans.reserve(structures.size());
  for (const VuldoLevelStructureMetadata& structure : structures) {
    VuldoPlaceholderScenePlanMetadata plan{structure.LevelIndex, {}};
    for (const LayerCellReferenceMetadata& cell : structure.FlorCells) {
      if (cell.Reference == nullptr) continue;
      const std::string& kind = cell.Reference->Kind;
      if (kind == "DryChasm" || kind == "WetChasm" || kind == "LavaChasm")
        plan.Primitives.push_back(Primitive(cell, "ChasmTile", 0, 0.05, "Chasm"));
      else
        plan.Primitives.push_back(Primitive(cell, "FloorTile", 0, 0.1, "Floor"));
    }
    for (const LayerCellReferenceMetadata& cell : structure.Map1Cells) {
      if (cell.Reference == nullptr) continue;
      const std::optional<Shape> shape = Map1Shape(cell.Reference->Kind);
      if (!shape) continue;
      plan.Primitives.push_back(
          Primitive(cell, shape->Kind, 1, shape->Height, ResolveMap1MaterialRole(shape->Kind)));
    }
    for (const LayerCellReferenceMetadata& cell : structure.Map2Cells) {
      if (cell.Reference == nullptr || cell.Reference->Kind == "Empty") continue;
      plan.Primitives.push_back(Primitive(cell, "CeilingBlock", 2, 1, "Ceiling"));
    }
    plans.push_back(std::move(plan));
  }
  return plans;
}

}  // namespace VuldoPlaceholderScenePlanner

VuldoPlaceholderSceneSummaryMetadata VuldoPlaceholderScenePlanMetadata::ToSummary() const {
  VuldoPlaceholderSceneSummaryMetadata summary{LevelIndex, static_cast<std::int32_t>(Primitives.size()), {}};
  // A kind's count starts at zero on first use, so only kinds that occur are listed, and the
  // counts add up to PrimitiveCount.
  for (const PlaceholderPrimitiveMetadata& primitive : Primitives)
    ++summary.PrimitiveKindCounts[primitive.Kind];
  return summary;
}

}  // namespace vuldo
