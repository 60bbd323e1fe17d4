/*
 * Builds a one-level map package in memory and edits it cell by cell. FlatPackage writes a cell
 * record and a floor descriptor for each position, and the editing functions find their target by
 * scanning for X and Y without looking at the level, so they suit packages with a single level.
 * The references that SetFloor and AddAnchor return point into the package's own vectors and last
 * only until that vector reallocates.
 */
#include "support/maps/flat_package.h"

#include <fmt/core.h>

#include <stdexcept>

namespace vuldo::testing {

VuldoNormalizedMapPackage FlatPackage(std::int32_t width, std::int32_t height, std::string_view family) {
  VuldoNormalizedMapPackage package;
  package.Identity.MapId = "TEST-MAP";
  package.Identity.SchemaId = std::string(kNormalizedMapPackageSchemaId);
  package.Identity.MapFamily = std::string(family);
  package.Levels.push_back({});
  package.Levels[0].LevelId = "L1";
  package.Levels[0].Width = width;
  package.Levels[0].Height = height;
  package.Levels[0].IsStartingLevel = true;
  package.SurfaceBindings.push_back({});
  package.SurfaceBindings[0].SurfaceBindingId = "floor:L1";
  package.SurfaceBindings[0].LevelId = "L1";
  package.SurfaceBindings[0].TextureIdentity = "";
  // Both lists are filled row by row, so (x, y) lands at index y * width + x in each: at width 4,
  // cell (1, 2) is entry 9. A width or height of zero leaves both lists empty, but the level, its
  // binding and its ceiling are still there.
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      VuldoNormalizedCell cell;
      cell.CellId = fmt::format("L1:{}:{}", x, y);
      cell.LevelId = "L1";
      cell.X = x;
      cell.Y = y;
      cell.WalkableWhenDoorOpen = true;
      cell.FloorWord = "0x0000";
      package.TileGrid.push_back(cell);
      VuldoNormalizedSurfaceDescriptor floor;
      floor.SurfaceId = fmt::format("floor:L1:{}:{}", x, y);
      floor.LevelId = "L1";
      floor.X = x;
      floor.Y = y;
      floor.Role = "FLOOR";
      floor.Kind = "Floor";
      floor.SurfaceBindingId = "floor:L1";
      package.FloorDescriptors.push_back(floor);
    }
  VuldoNormalizedCeilingDescriptor ceiling;
  ceiling.SurfaceId = "ceiling:L1";
  ceiling.LevelId = "L1";
  ceiling.HeightVuldoUnits = 100;
  ceiling.BindingState = "UNRESOLVED_OR_DEFAULT";
  package.CeilingDescriptors.push_back(ceiling);
  return package;
}

void AddWall(VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y, std::string kind) {
  VuldoNormalizedSurfaceDescriptor wall;
  wall.SurfaceId = fmt::format("wall:L1:{}:{}", x, y);
  wall.LevelId = "L1";
  wall.X = x;
  wall.Y = y;
  wall.Role = "WALL";
  wall.Kind = std::move(kind);
  wall.SurfaceBindingId = "wall-side:L1";
  package.WallDescriptors.push_back(wall);
  // The descriptor is already added at this point, so coordinates outside the map change no cell
  // but still leave a wall in the list.
  for (VuldoNormalizedCell& cell : package.TileGrid)
    if (cell.X == x && cell.Y == y) {
      cell.Solid = true;
      cell.WalkableWhenDoorOpen = false;
    }
}

VuldoNormalizedSurfaceDescriptor& SetFloor(VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y,
                                           std::string kind, std::int32_t elevation,
                                           std::optional<std::string> liquid) {
  for (VuldoNormalizedSurfaceDescriptor& floor : package.FloorDescriptors)
    if (floor.X == x && floor.Y == y) {
      floor.Kind = std::move(kind);
      floor.FloorElevationVuldoUnits = elevation;
      // Leaving the argument out assigns nullopt, which clears a liquid set by an earlier call.
      floor.LiquidFamilyId = std::move(liquid);
      return floor;
    }
  throw std::logic_error("no floor there");
}

VuldoNormalizedAnchor& AddAnchor(VuldoNormalizedMapPackage& package, std::string id, std::string role,
                                 std::int32_t x, std::int32_t y) {
  VuldoNormalizedAnchor anchor;
  anchor.AnchorId = std::move(id);
  anchor.LevelId = "L1";
  anchor.X = x;
  anchor.Y = y;
  anchor.SubcellX = 0.5;
  anchor.SubcellY = 0.5;
  // The list is chosen before `role` is moved from on the next line; after that its text can't be
  // relied on. Any role but PLAYER_START goes to the item anchors.
  auto& list = role == "PLAYER_START" ? package.PlayerStartAnchors : package.ItemAnchors;
  anchor.Role = std::move(role);
  list.push_back(anchor);
  return list.back();
}

}  // namespace vuldo::testing
