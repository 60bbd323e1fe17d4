#include "scene/loader/placement_rules.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "maps/state/terrain_mutations.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

namespace Rules = VuldoPlayerPlacementRulesV01;

constexpr std::string_view MapId = "VULDO-MAP-LOCATION-P00-S32";
constexpr std::string_view Level = "L";

// One row of cells on level "L", each with a "FLOOR" surface and, where named, a classic wall:
//   0 open floor      1 solid, no wall        2 non-colliding source edge     3 non-colliding plain edge
//   4 diagonal        5 colliding edge        6 raised block of offset 0      7 wet chasm
struct Row {
  VuldoNormalizedMapPackage Package;

  Row() {
    Package.Identity.MapId = std::string(MapId);
    for (int x = 0; x < 8; ++x) {
      VuldoNormalizedCell cell;
      cell.CellId = "cell" + std::to_string(x);
      cell.LevelId = std::string(Level);
      cell.X = x;
      cell.Solid = x != 0 && x != 7;
      cell.WalkableWithoutDoors = !cell.Solid;
      cell.MapKind = x == 6 ? "Raised" : "Wall";
      Package.TileGrid.push_back(cell);

      VuldoNormalizedSurfaceDescriptor floor;
      floor.SurfaceId = "floor" + std::to_string(x);
      floor.LevelId = std::string(Level);
      floor.X = x;
      floor.Role = "FLOOR";
      floor.Kind = x == 7 ? "WetChasm" : "Floor";
      floor.Collision = "WALKABLE";
      floor.FloorElevationVuldoUnits = x == 7 ? -25 : 0;
      if (x == 7) floor.LiquidBottomElevationVuldoUnits = -27;
      Package.FloorDescriptors.push_back(floor);
    }
    AddWall(2, "Edge", false, "NONCOLLIDING_SOURCE");
    AddWall(3, "Edge", false, "EDGE");
    AddWall(4, "Diagonal", true, "SOLID");
    AddWall(5, "Edge", true, "SOLID");
    VuldoNormalizedSurfaceDescriptor& raised = AddWall(6, "Raised", true, "SOLID");
    raised.OriginalVerticalOffsetVuldoUnits = 0;
    raised.OriginalVerticalSizeVuldoUnits = 0;
  }

  VuldoNormalizedSurfaceDescriptor& AddWall(int x, std::string kind, bool collider, std::string collision) {
    VuldoNormalizedSurfaceDescriptor wall;
    wall.SurfaceId = "wall" + std::to_string(x);
    wall.LevelId = std::string(Level);
    wall.X = x;
    wall.Role = "WALL";
    wall.SourceLayer = "MAP1";
    wall.Kind = std::move(kind);
    wall.ColliderEnabled = collider;
    wall.Collision = std::move(collision);
    return Package.WallDescriptors.emplace_back(std::move(wall));
  }
};

VuldoMapPositionV01 CentreOf(int x) { return {x * 128 + 64, 64}; }

VuldoPersistentMapStateV01 SavedAt(VuldoMapPositionV01 point) {
  VuldoPersistentMapStateV01 saved;
  saved.MapId = std::string(MapId);
  saved.LastLevelId = std::string(Level);
  saved.PlayerPosition = point;
  return saved;
}

TEST(PlayerPlacementRules, DecidesWhichCellsMayBeStoodOn) {
  const struct {
    int X;
    bool AllowPartialEdge;
    bool Saved;
    bool Walkable;
    bool ThroughWall;
  } cases[] = {
      {0, false, false, true, false},
      {1, true, true, false, false},
      // A source edge without collision over a walkable floor.
      {2, false, false, true, true},
      // A plain edge without collision, only where a building's partial edge is allowed.
      {3, false, false, false, false},
      {3, true, false, true, true},
      // A diagonal and a colliding edge leave part of the cell open: only a saved position stands there.
      {4, true, false, false, false},
      {4, false, true, true, false},
      {5, false, true, true, false},
      // A raised block of height 0 carries a saved position.
      {6, false, false, false, false},
      {6, false, true, true, false},
      {7, false, true, true, false},
  };
  const Row row;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.X);
    SCOPED_TRACE(c.Saved);
    const VuldoPersistentMapStateV01 saved = SavedAt(CentreOf(c.X));
    const auto resolve = [&] {
      return Rules::ResolveArrivalCell(row.Package, Level, CentreOf(c.X), c.AllowPartialEdge,
                                       c.Saved ? &saved : nullptr);
    };
    if (!c.Walkable) {
      EXPECT_VULDO_ERROR(resolve(), ErrorKind::InvalidOperation,
                         "PLAYER_ARRIVAL_CELL_NOT_SOURCE_WALKABLE:cell" + std::to_string(c.X));
      continue;
    }
    const VuldoArrivalCellSupportV01 support = resolve();
    EXPECT_EQ(support.Cell->CellId, "cell" + std::to_string(c.X));
    EXPECT_EQ(support.ThroughWall, c.ThroughWall);
    EXPECT_EQ(support.SourceFloor->SurfaceId, "floor" + std::to_string(c.X));
    EXPECT_EQ(support.RaisedSupport != nullptr, c.X == 6);
  }
}

TEST(PlayerPlacementRules, RefusesAMissingCellAStateOfAnotherMapAndADestroyedFloor) {
  const Row row;
  EXPECT_VULDO_ERROR(Rules::ResolveArrivalCell(row.Package, Level, {9 * 128, 0}, false, nullptr),
                     ErrorKind::InvalidOperation, "PLAYER_ARRIVAL_CELL_MISSING:L:9:0");

  VuldoPersistentMapStateV01 other = SavedAt(CentreOf(0));
  other.LastLevelId = "L2";
  EXPECT_VULDO_ERROR(Rules::ResolveArrivalCell(row.Package, Level, CentreOf(0), false, &other),
                     ErrorKind::InvalidOperation, "PLAYER_ARRIVAL_TERRAIN_STATE_IDENTITY_MISMATCH");

  // Magic took the floor away: the cell may no longer be stood on.
  VuldoPersistentMapStateV01 destroyed = SavedAt(CentreOf(0));
  destroyed.TerrainMutationByKey[VuldoTerrainMagicRuntimeV01::MutationKey(
      Level, 0, 0, VuldoTerrainMagicRuntimeV01::FloorLayer)] =
      std::string(VuldoTerrainMagicRuntimeV01::Absent);
  EXPECT_VULDO_ERROR(Rules::ResolveArrivalCell(row.Package, Level, CentreOf(0), false, &destroyed),
                     ErrorKind::InvalidOperation, "PLAYER_ARRIVAL_CELL_NOT_SOURCE_WALKABLE:cell0");

  Row no_floor;
  no_floor.Package.FloorDescriptors[0].Role = "CEILING";
  EXPECT_VULDO_ERROR(Rules::ResolveArrivalCell(no_floor.Package, Level, CentreOf(0), false, nullptr),
                     ErrorKind::InvalidOperation, "PLAYER_ARRIVAL_SOURCE_FLOOR_MISSING:cell0");
}

TEST(PlayerPlacementRules, AFloorEnteredThroughAWallMustBeWalkable) {
  VuldoNormalizedSurfaceDescriptor floor;
  floor.SurfaceId = "f";
  floor.Collision = "SOLID";
  EXPECT_NO_THROW(Rules::RequireUsableFloor(floor, false));
  EXPECT_VULDO_ERROR(Rules::RequireUsableFloor(floor, true), ErrorKind::InvalidOperation,
                     "PLAYER_ARRIVAL_PARTIAL_EDGE_FLOOR_NOT_WALKABLE:f");
  floor.ColliderEnabled = false;
  EXPECT_VULDO_ERROR(Rules::RequireUsableFloor(floor, false), ErrorKind::InvalidOperation,
                     "PLAYER_ARRIVAL_SOURCE_FLOOR_NONCOLLIDING:f");
}

TEST(PlayerPlacementRules, StandsTheFeetOnTheFloorOrOnTopOfARaisedBlock) {
  constexpr float u = 1.0f / 128.0f;
  VuldoNormalizedSurfaceDescriptor floor;
  floor.FloorElevationVuldoUnits = 64;
  VuldoNormalizedSurfaceDescriptor wet = floor;
  wet.Kind = "WetChasm";
  wet.FloorElevationVuldoUnits = -25;
  wet.LiquidBottomElevationVuldoUnits = -27;
  VuldoNormalizedSurfaceDescriptor block;
  block.OriginalVerticalOffsetVuldoUnits = 32;
  block.OriginalVerticalSizeVuldoUnits = 64;
  VuldoNormalizedSurfaceDescriptor flat = block;
  flat.OriginalVerticalOffsetVuldoUnits = 0;
  flat.OriginalVerticalSizeVuldoUnits = 0;

  EXPECT_FLOAT_EQ(Rules::SupportHeight(u, 0.1f, floor, nullptr, false), 0.5f);
  // 32/128 + max(0.1, 64/128).
  EXPECT_FLOAT_EQ(Rules::SupportHeight(u, 0.1f, floor, &block, false), 0.75f);
  // A block of height 0 still has the floor's thickness.
  EXPECT_FLOAT_EQ(Rules::SupportHeight(u, 0.1f, floor, &flat, false), 0.1f);
  EXPECT_FLOAT_EQ(Rules::SupportHeight(u, 0.1f, wet, nullptr, false), -25.0f / 128.0f);
  EXPECT_FLOAT_EQ(Rules::SupportHeight(u, 0.1f, wet, nullptr, true), -27.0f / 128.0f);
}

TEST(PlayerPlacementRules, ABoxCarriesATargetOnItsTopWithinTheTolerance) {
  const engine::Vec3 centre{2.0f, -0.05f, 3.0f};
  const engine::Vec3 half{0.5f, 0.05f, 0.5f};
  const struct {
    engine::Vec3 Target;
    bool Carried;
  } cases[] = {
      {{2.0f, 0.0f, 3.0f}, true},       {{2.0f, 0.0009f, 3.0f}, true}, {{2.0f, 0.002f, 3.0f}, false},
      {{2.5009f, 0.0f, 3.0f}, true},    {{2.502f, 0.0f, 3.0f}, false}, {{2.0f, 0.0f, 2.498f}, false},
      {{1.4995f, 0.0f, 3.4995f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target.x + c.Target.y + c.Target.z);
    EXPECT_EQ(Rules::BoxCarries(centre, half, c.Target), c.Carried);
  }
}

TEST(PlayerPlacementRules, EveryHeadingReadsBackFromItsYaw) {
  EXPECT_FLOAT_EQ(Rules::HeadingYawDegrees(511), 359.296875f);
  for (std::int32_t heading = 0; heading < 512; ++heading)
    EXPECT_EQ(Rules::HeadingOfYaw(Rules::HeadingYawDegrees(heading)), heading);
  EXPECT_EQ(Rules::HeadingOfYaw(-0.703125f), 511);
  EXPECT_EQ(Rules::HeadingOfYaw(360.0f), 0);
  EXPECT_EQ(Rules::HeadingOfYaw(720.703125f), 1);
}

// A traveller who came in by the western gate of a town 98 cells by 106 (the sample's Tovbran, where the
// road left the player facing the gate at heading 439) faces into the town; so do those by the other gates.
TEST(PlayerPlacementRules, ATravellerArrivingInATownFacesIntoIt) {
  const struct {
    std::string_view Family;
    std::string_view Anchor;
    bool Placed;
    bool Faces;
  } rules[] = {
      {"SETTLEMENT_VILLAGE", "VULDO-MAP-LOCATION-P00-S23:arrival:WORLD_TRAVEL", true, true},
      {"SETTLEMENT_CITY", "VULDO-MAP-LOCATION-P03-S00:arrival:WORLD_TRAVEL", true, true},
      {"SETTLEMENT_TOWN", "VULDO-MAP-LOCATION-P00-S14:arrival:WORLD_TRAVEL", false, false},
      {"SETTLEMENT_TOWN", "VULDO-MAP-LOCATION-P00-S14:arrival:WILDERNESS_WINDOW", true, false},
      {"RANDOM_DUNGEON_INSTANCE", "VULDO-MAP-LOCATION-P06-S40:arrival:WORLD_TRAVEL", true, false},
      {"LOCATION_OWNED_SERVICE_INTERIOR", "VULDO-MAP-INTERIOR-P00-S14:arrival:WORLD_TRAVEL", true, false},
  };
  for (const auto& rule : rules) {
    SCOPED_TRACE(std::string(rule.Family) + " " + std::string(rule.Anchor));
    EXPECT_EQ(Rules::FacesIntoSettlement(rule.Family, rule.Anchor, rule.Placed), rule.Faces);
  }
  // By the gates of the west, east, north and south, and at the very middle, where the heading stays.
  const struct {
    VuldoMapPositionV01 Arrival;
    std::int32_t Heading;
  } arrivals[] = {
      {{192, 6720}, 128}, {{12352, 6720}, 384}, {{6336, 192}, 0}, {{6336, 13376}, 256}, {{6272, 6784}, 439}};
  for (const auto& arrival : arrivals) {
    SCOPED_TRACE(arrival.Arrival.X * 100000 + arrival.Arrival.Y);
    EXPECT_EQ(Rules::IntoSettlementHeading(arrival.Arrival, 98, 106, 439), arrival.Heading);
  }
}

// An open square of 24 cells with the arrival at the middle of its +X edge: the middle lies toward -X
// (heading 384). A house across that way turns the traveller to look past it, down the diagonal that sees
// farther; a wall across all three ways leaves the heading toward the middle.
TEST(PlayerPlacementRules, ATravellerArrivingBesideAHouseLooksPastIt) {
  const auto heading_with = [](std::vector<std::pair<int, int>> solid) {
    VuldoNormalizedMapPackage package;
    package.Identity.MapId = std::string(MapId);
    VuldoNormalizedLevel level;
    level.LevelId = std::string(Level);
    level.Width = 24;
    level.Height = 24;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        VuldoNormalizedCell cell;
        cell.CellId = fmt::format("cell{}_{}", x, y);
        cell.LevelId = std::string(Level);
        cell.X = x;
        cell.Y = y;
        cell.Solid = std::ranges::find(solid, std::pair{x, y}) != solid.end();
        cell.WalkableWithoutDoors = !cell.Solid;
        package.TileGrid.push_back(cell);
      }
    }
    return Rules::IntoSettlementHeading(package, level, {23 * 128 + 64, 12 * 128 + 64}, 128);
  };
  EXPECT_EQ(heading_with({}), 384);
  // A house four cells off, and one that also blocks the diagonal toward -Y.
  EXPECT_EQ(heading_with({{19, 11}, {19, 12}, {19, 13}}), 320);
  EXPECT_EQ(heading_with({{19, 10}, {19, 11}, {19, 12}, {20, 9}}), 448);
  // A long wall in front: nothing sees farther, so the middle's way stays.
  std::vector<std::pair<int, int>> wall;
  for (int y = 0; y < 24; ++y) wall.emplace_back(22, y);
  EXPECT_EQ(heading_with(wall), 384);
}

}  // namespace
}  // namespace vuldo::testing
