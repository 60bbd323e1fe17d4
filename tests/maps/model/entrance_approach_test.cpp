/*
 * Checks how a building entrance in a wall finds the open cell in front of it, and where the door
 * proxy and the returning player are then placed. Towns are drawn as text, and Town turns the
 * drawing into cells, walls and entrances that the resolver scans in four directions. Tests then
 * alter the package in place and resolve again, which works because ResolveAll computes its answer
 * anew from the package it is given. Entrances compete for wall faces, so a result can depend on
 * the other entrances of the same town.
 */
#include "maps/model/entrance_approach.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/model/building_access.h"
#include "maps/model/ids.h"
#include "maps/model/package_index.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Ids = VuldoNormalizedMapImporterV02;
namespace Resolver = VuldoBuildingEntranceApproachResolverV01;
using ::testing::EndsWith;

// Names level 0 of map M. The surface ids below are made from M and 0 directly, so all three must
// stay in step.
constexpr std::string_view kLevel = "M:L000";

// A level drawn in text: '.' open street, '#' solid wall, a letter a solid wall holding an entrance (the
// letters in alphabetical order are the entrances in id order), and the edge walls '<' '>' '^' 'v' facing
// "NegativeX", "PositiveX", "NegativeZ" and "PositiveZ", which are neither open nor solid.
struct Town {
  VuldoNormalizedMapPackage Package;

  // The row index is y and the column is x, both from 0, so the line below is south and the
  // character to the right is east. The default family is a settlement, because entrances are not
  // resolved in every family.
  Town(std::vector<std::string_view> rows, std::string family = "SETTLEMENT_TOWN") {
    Package.Identity.MapId = "M";
    Package.Identity.MapFamily = std::move(family);
    for (std::int32_t y = 0; y < static_cast<std::int32_t>(rows.size()); ++y) {
      for (std::int32_t x = 0; x < static_cast<std::int32_t>(rows[y].size()); ++x) Add(rows[y][x], x, y);
    }
  }

  void Add(char c, std::int32_t x, std::int32_t y) {
    VuldoNormalizedCell cell;
    cell.CellId = Ids::CellIdInLevel(kLevel, x, y);
    cell.LevelId = std::string(kLevel);
    cell.X = x;
    cell.Y = y;
    const bool open = c == '.';
    // The lower-case v is an edge wall and not an entrance, since entrances are capital letters
    // only.
    const bool edge = c == '<' || c == '>' || c == '^' || c == 'v';
    cell.WalkableWhenDoorOpen = open;
    cell.WalkableWithoutDoors = open;
    cell.Solid = !open && !edge;
    Package.TileGrid.push_back(cell);
    // Street cells get no wall. An entrance needs one on its own cell, or the resolver answers
    // BUILDING_ENTRANCE_SOURCE_WALL_INVALID.
    if (open) return;
    VuldoNormalizedSurfaceDescriptor wall;
    wall.SurfaceId = Ids::SurfaceId("M", 0, "wall", x, y);
    wall.LevelId = cell.LevelId;
    wall.X = x;
    wall.Y = y;
    wall.Role = "WALL";
    wall.Kind = edge ? "Edge" : "Wall";
    if (c == '<') wall.SourceFacing = "NegativeX";
    if (c == '>') wall.SourceFacing = "PositiveX";
    if (c == '^') wall.SourceFacing = "NegativeZ";
    if (c == 'v') wall.SourceFacing = "PositiveZ";
    Package.WallDescriptors.push_back(wall);
    if (c >= 'A' && c <= 'Z') Entrance(x, y);
  }

  // The reference points into the vector and can dangle once another entrance is added.
  VuldoNormalizedTransition& Entrance(std::int32_t x, std::int32_t y) {
    VuldoNormalizedTransition transition;
    transition.TransitionId = Ids::TransitionId(kLevel, "INTERIOR_ENTER", x, y);
    transition.LevelId = std::string(kLevel);
    transition.X = x;
    transition.Y = y;
    transition.Kind = "INTERIOR_ENTER";
    transition.ActivationPolicy = "CONTACT_INTERACT";
    return Package.EntrancesAndExits.emplace_back(std::move(transition));
  }

  // Turns the wall at (x, y) into an edge facing `facing`, with its collider as given.
  void EdgeAt(std::int32_t x, std::int32_t y, std::string facing, bool collider = true) {
    // Add makes at most one wall for a cell, so the facing is moved from at most once. The cell
    // keeps the Solid flag from the drawing; just the wall changes.
    for (auto& wall : Package.WallDescriptors) {
      if (wall.X != x || wall.Y != y) continue;
      wall.Kind = "Edge";
      wall.SourceFacing = std::move(facing);
      wall.ColliderEnabled = collider;
    }
  }

  // Gives the entrance inside the package, so a test can edit it and resolve again. A wrong
  // coordinate throws, as there is nothing to refer to.
  VuldoNormalizedTransition& TransitionAt(std::int32_t x, std::int32_t y) {
    for (auto& transition : Package.EntrancesAndExits) {
      if (transition.X == x && transition.Y == y) return transition;
    }
    throw std::logic_error("no transition there");
  }

  // A copy: the next resolution replaces the whole set, so a reference into it would not outlive the call.
  VuldoBuildingEntranceApproachV01 Selected(std::int32_t x, std::int32_t y) const {
    // The id is worked out from the coordinates, so the entrance must still have the id it was
    // drawn with. Both at() calls throw when there is no answer.
    return Resolver::ResolveAll(Package)
        .at(Ids::TransitionId(kLevel, "INTERIOR_ENTER", x, y))
        .SelectedApproaches.at(0);
  }
};

TEST(EntranceApproach, ScansOverSolidCellsToTheStreet) {
  Town town({
      "#####",
      "##A##",
      "#####",
      ".....",
  });
  // Binding the returned copy to a const reference keeps it alive to the end of the test. From
  // (2,1) the scan south passes the wall at (2,2) and meets the street at (2,3), a distance of 2.
  // The solid run is also 2 because it counts the entrance cell, and the facade is the last solid
  // cell.
  const auto& approach = town.Selected(2, 1);
  EXPECT_EQ(approach.Direction, "S");
  EXPECT_EQ(approach.SourceToApproachDistance, 2);
  EXPECT_EQ(approach.SolidRunLength, 2);
  EXPECT_EQ(std::make_pair(approach.FacadeX, approach.FacadeY), std::make_pair(2, 2));
  EXPECT_EQ(approach.ApproachCellId, "M:L000:cell:02:03");
  EXPECT_EQ(approach.FacadeCellId, "M:L000:cell:02:02");
  EXPECT_EQ(approach.Authority, Resolver::CandidateAuthority);
}

TEST(EntranceApproach, OrdersCandidatesByDistanceThenDirectionAndTakesTheFirstFreeOne) {
  Town town({
      "#....",
      "#A...",
      "#####",
  });
  const auto all = Resolver::ResolveAll(town.Package);
  const auto& resolution = all.begin()->second;
  // Stops the test before the indexing below. North (1,0) and east (2,1) both lie at distance 1,
  // so the order of directions settles the tie, with N before E.
  ASSERT_EQ(resolution.Approaches.size(), 2u);
  EXPECT_EQ(resolution.Approaches[0].Direction, "N");
  EXPECT_EQ(resolution.Approaches[1].Direction, "E");
  EXPECT_EQ(resolution.CandidateDirectionCount, 2);
  EXPECT_EQ(resolution.MinimumApproachDistance, 1);
  EXPECT_EQ(resolution.SelectedApproaches.at(0).Direction, "N");
  EXPECT_EQ(resolution.Disposition, Resolver::DerivedDisposition);
  EXPECT_EQ(resolution.MapFamilyId, "SETTLEMENT_TOWN");
}

TEST(EntranceApproach, GivesTwoEntrancesSideBySideAFaceEachAndAReturnFacingAway) {
  Town town({
      "#AB#",
      "....",
  });
  const auto& a = town.Selected(1, 0);
  EXPECT_EQ(a.ApproachCellId, "M:L000:cell:01:01");
  const auto& b = town.Selected(2, 0);
  EXPECT_EQ(b.ApproachCellId, "M:L000:cell:02:01");
  for (const auto* approach : {&a, &b}) {
    const auto back = Resolver::ResolveReciprocalReturnPlacement(*approach);
    EXPECT_EQ(back.FacingHeading512, 0);
    // Cell 1 starts at unit 128, and half a cell more gives its centre at 192.
    EXPECT_EQ(back.VuldoY, 1 * 128 + 64);
    EXPECT_EQ(back.ApproachCellId, approach->ApproachCellId);
  }
}

TEST(EntranceApproach, MovesAnEarlierEntranceToItsNextFaceWhenALaterOneNeedsIt) {
  Town town({
      "#####",
      ".#A##",
      "##B##",
      ".....",
  });
  // Both entrances could use the south face of (2,2): A reaches it over B at distance 2, B
  // directly at distance 1. B has no other way out, so A moves to the street at (0,1), also at
  // distance 2.
  EXPECT_EQ(town.Selected(2, 1).Direction, "W");
  EXPECT_EQ(town.Selected(2, 2).Direction, "S");

  // The west side is closed here, which leaves one face for two entrances. The error names the
  // later one, B.
  Town stuck({
      "#####",
      "##A##",
      "##B##",
      ".....",
  });
  EXPECT_VULDO_ERROR(
      Resolver::ResolveAll(stuck.Package), ErrorKind::InvalidOperation,
      "BUILDING_ENTRANCE_UNIQUE_EXTERIOR_FACE_UNRESOLVED:M:L000:transition:interior-enter:02:02");
}

TEST(EntranceApproach, TakesADeclaredApproachOnlyWhereItLiesStraightOut) {
  Town town({
      "#A#.",
      "####",
  });
  auto& door = town.TransitionAt(1, 0);
  // The declared cell lies two steps east, beyond the wall at (2,0). A declaration needs both
  // coordinates and a direction that agrees with them.
  door.SourceApproachX = 3;
  door.SourceApproachY = 0;
  door.SourceApproachDirection = "E";
  const auto& approach = town.Selected(1, 0);
  EXPECT_EQ(approach.SourceToApproachDistance, 2);
  EXPECT_EQ(approach.Authority, Resolver::DeclaredDisposition);

  // North contradicts an offset of two cells east, so the direction is refused before the cell
  // matters.
  door.SourceApproachDirection = "N";
  EXPECT_VULDO_ERROR(
      Resolver::ResolveAll(town.Package), ErrorKind::InvalidOperation,
      "BUILDING_ENTRANCE_DECLARED_APPROACH_DIRECTION_INVALID:M:L000:transition:interior-enter:01:00");
  // The direction is put right first, so that the cell is the one thing wrong: (2,0) is a wall and
  // not street.
  door.SourceApproachDirection = "E";
  door.SourceApproachX = 2;
  EXPECT_VULDO_ERROR(
      Resolver::ResolveAll(town.Package), ErrorKind::InvalidOperation,
      "BUILDING_ENTRANCE_DECLARED_APPROACH_TOPOLOGY_INVALID:M:L000:transition:interior-enter:01:00");
  door.SourceApproachY.reset();
  EXPECT_VULDO_ERROR(Resolver::ResolveAll(town.Package), ErrorKind::InvalidOperation,
                     "BUILDING_ENTRANCE_DECLARED_APPROACH_INCOMPLETE:M:L000:transition:interior-enter:01:00");
}

TEST(EntranceApproach, RefusesTwoDeclaredEntrancesOnOneFace) {
  Town town({
      "#A#",
      "#B#",
      "...",
  });
  // Either declaration would do alone, since (1,2) lies straight south of both doors. Together
  // they claim the south face of (1,1), and the error gives the later entrance first, then the one
  // already holding the face.
  for (std::int32_t y : {0, 1}) {
    auto& door = town.TransitionAt(1, y);
    door.SourceApproachX = 1;
    door.SourceApproachY = 2;
    door.SourceApproachDirection = "S";
  }
  EXPECT_VULDO_ERROR(
      Resolver::ResolveAll(town.Package), ErrorKind::InvalidOperation,
      "BUILDING_ENTRANCE_DECLARED_APPROACH_FACE_CONFLICT:M:L000:transition:interior-enter:01:01:"
      "M:L000:transition:interior-enter:01:00");
}

TEST(EntranceApproach, ReachesAFacadeThroughAPartialEdgeCellLyingAlongTheScan) {
  Town town({
      "A^",
      "##",
  });
  // The edge at (1,0) faces along z while the scan runs along x, so it does not bar the way and
  // its cell serves as the approach. The authority text records this special case.
  const auto& approach = town.Selected(0, 0);
  EXPECT_EQ(approach.Direction, "E");
  EXPECT_EQ(approach.ApproachCellId, "M:L000:cell:01:00");
  EXPECT_THAT(approach.Authority, EndsWith(";MAP1_TYPE_A_PARTIAL_EDGE_CELL_APPROACH_V01;" +
                                           std::string(Resolver::OriginalContactDistanceAuthority)));
}

TEST(EntranceApproach, PutsAnEdgeDoorOnItsOwnFaceOrElseTheOppositeOne) {
  Town town({
      "#.#",
      "#A#",
      "#.#",
  });
  // PositiveZ is south, the way y grows. North is just as open, so the result shows that the
  // door's own face is preferred, and the facade is the door's own cell.
  town.EdgeAt(1, 1, "PositiveZ");
  const auto& south = town.Selected(1, 1);
  EXPECT_EQ(south.Direction, "S");
  EXPECT_EQ(south.FacadeCellId, "M:L000:cell:01:01");
  EXPECT_EQ(south.Authority,
            "MAP1_TYPE_A_DECODED_SOURCE_FACE_PHYSICAL_PROXY_V01;SOURCE_FACE_TRAVERSABLE_PREFERRED_V01");

  // The cell south of the door is now a wall, so the door falls back to the opposite face.
  Town fallback({
      "#.#",
      "#A#",
      "###",
  });
  fallback.EdgeAt(1, 1, "PositiveZ");
  EXPECT_EQ(fallback.Selected(1, 1).Direction, "N");
  auto& declared = fallback.TransitionAt(1, 1);
  // With no coordinates set, the direction alone is already compared with the face in use, here
  // north, and the mismatch is reported.
  declared.SourceApproachDirection = "S";
  EXPECT_VULDO_ERROR(
      Resolver::ResolveAll(fallback.Package), ErrorKind::InvalidOperation,
      "BUILDING_ENTRANCE_DECLARED_DIRECTIONAL_EDGE_MISMATCH:M:L000:transition:interior-enter:01:01");
  // A full declaration that agrees with the fallback face is accepted, and the authority text
  // lists both the declaration and the fallback.
  declared.SourceApproachDirection = "N";
  declared.SourceApproachX = 1;
  declared.SourceApproachY = 0;
  const auto all = Resolver::ResolveAll(fallback.Package);
  EXPECT_EQ(all.begin()->second.Disposition, Resolver::DeclaredDisposition);
  EXPECT_EQ(all.begin()->second.SelectedApproaches.at(0).Authority,
            "SOURCE_DECLARED_EXTERIOR_APPROACH_V01;MAP1_TYPE_A_DECODED_SOURCE_FACE_PHYSICAL_PROXY_V01;"
            "OPPOSITE_FACE_TRAVERSABLE_FALLBACK_V01");

  // Only the collider changes, and a declaration accepted a moment ago no longer helps: an edge
  // door has to collide.
  fallback.EdgeAt(1, 1, "PositiveZ", false);
  EXPECT_VULDO_ERROR(
      Resolver::ResolveAll(fallback.Package), ErrorKind::InvalidOperation,
      "BUILDING_ENTRANCE_DIRECTIONAL_EDGE_NOT_COLLIDING:M:L000:transition:interior-enter:01:01");
}

TEST(EntranceApproach, TakesAPalaceInwardFromItsPerimeter) {
  Town town({
      "#.#",
      ".A.",
      "#.#",
  });
  // The gate's edge faces south while its declaration says east, which an ordinary edge door would
  // be refused for. The PALACE binding and the marker in Authority make it a palace approach,
  // where the declaration wins.
  town.EdgeAt(1, 1, "PositiveZ");
  auto& gate = town.TransitionAt(1, 1);
  gate.BuildingAccess =
      VuldoBuildingAccessPolicyRuntimeV01::CreateExteriorEntryBinding("P", "PALACE", 0, "x");
  gate.Authority = "palace gate; PALACE_APPROACH=NEAREST_PERIMETER_INWARD_V01";
  gate.SourceApproachX = 2;
  gate.SourceApproachY = 1;
  gate.SourceApproachDirection = "E";
  const auto all = Resolver::ResolveAll(town.Package);
  const auto& resolution = all.begin()->second;
  EXPECT_EQ(resolution.Disposition, Resolver::DeclaredDisposition);
  EXPECT_EQ(resolution.SelectedApproaches.at(0).Direction, "E");
  EXPECT_THAT(resolution.SelectedApproaches.at(0).Authority,
              EndsWith(";PALACE_PERIMETER_INWARD_DECLARED_V01"));

  // The declared cell becomes (2,0), a wall that is not straight east. For the palace this is no
  // error: the declaration is dropped and the edge's own south face is used.
  gate.SourceApproachY = 0;
  const auto fallen = Resolver::ResolveAll(town.Package);
  EXPECT_EQ(fallen.begin()->second.Disposition, Resolver::DirectionalEdgeDisposition);
  EXPECT_EQ(fallen.begin()->second.SelectedApproaches.at(0).Direction, "S");
}

TEST(EntranceApproach, ResolvesExitsOfInteriorsAndNothingInDungeons) {
  Town interior({"#A#", "#.#"}, "LOCATION_OWNED_SERVICE_INTERIOR");
  EXPECT_TRUE(Resolver::ResolveAll(interior.Package).empty());
  // An interior is resolved through its exits, so the kind is changed, and the id with it, as the
  // id contains the kind.
  auto& exit = interior.TransitionAt(1, 0);
  exit.Kind = "INTERIOR_EXIT";
  exit.TransitionId = Ids::TransitionId(kLevel, "INTERIOR_EXIT", 1, 0);
  EXPECT_EQ(Resolver::Resolve(interior.Package, exit).SelectedApproaches.at(0).Direction, "S");

  Town dungeon({"#A#", "#.#"}, "FIXED_STORY_DUNGEON");
  EXPECT_TRUE(Resolver::ResolveAll(dungeon.Package).empty());
  // For a map out of scope, ResolveAll returns an empty set, but asking for one entrance is an
  // error.
  EXPECT_VULDO_ERROR(Resolver::Resolve(dungeon.Package, dungeon.Package.EntrancesAndExits[0]),
                     ErrorKind::InvalidOperation,
                     "BUILDING_ENTRANCE_APPROACH_SCOPE_INVALID:M:L000:transition:interior-enter:01:00");
}

TEST(EntranceApproach, RefusesEntrancesOfAnotherMapOrOutsideAWall) {
  Town town({"#A#", "..."});
  // The first part of the id must be the package's own map id, which is M here.
  town.TransitionAt(1, 0).TransitionId = "N:L000:transition:interior-enter:01:00";
  EXPECT_VULDO_ERROR(Resolver::ResolveAll(town.Package), ErrorKind::InvalidOperation,
                     "BUILDING_ENTRANCE_MAP_OWNER_MISMATCH:N:L000:transition:interior-enter:01:00");
  Town street({"#A#", "..."});
  // Moves the record to the street but leaves its id alone, so the message still names 01:00.
  street.TransitionAt(1, 0).Y = 1;
  EXPECT_VULDO_ERROR(Resolver::ResolveAll(street.Package), ErrorKind::InvalidOperation,
                     "BUILDING_ENTRANCE_SOURCE_WALL_INVALID:M:L000:transition:interior-enter:01:00");
  // The scans run off the map in all four directions without meeting an open cell.
  Town blind({"###", "#A#", "###"});
  EXPECT_VULDO_ERROR(Resolver::ResolveAll(blind.Package), ErrorKind::InvalidOperation,
                     "BUILDING_ENTRANCE_APPROACH_UNRESOLVED:M:L000:transition:interior-enter:01:01");
}

TEST(EntranceApproach, PlacesTheProxyBeforeTheWallFace) {
  VuldoBuildingEntranceApproachV01 approach;
  approach.TransitionId = "T";
  approach.FacadeX = 4;
  approach.FacadeY = 6;
  approach.DeltaX = 1;
  approach.Direction = "E";
  // The wall face is at x 4.5 and the approach centre at 5. A gap of 0.01 and half of 0.08 put the
  // proxy's centre at 4.55, its front at 4.59, and so 0.41 from the approach centre.
  const auto placement = Resolver::ResolveProxyPlacement(approach, 1, 0.08, 0.01);
  EXPECT_DOUBLE_EQ(placement.FirstRayHitDistanceFromApproachCenter, 0.41);
  EXPECT_DOUBLE_EQ(placement.WallFaceDistanceFromApproachCenter, 0.5);
  EXPECT_DOUBLE_EQ(placement.CenterX, 4.55);
  EXPECT_DOUBLE_EQ(placement.CenterY, 6);
  EXPECT_TRUE(placement.RotateQuarterTurn);
  const auto palace = Resolver::ResolveProxyPlacement(approach, 1, 0.4, 0.01);
  // A depth of 0.4 puts the front at 4.91, and subtracting leaves a small rounding error, hence
  // the tolerance. A depth of 0.6 would reach 5.11, past the approach centre, and is refused.
  EXPECT_NEAR(palace.FirstRayHitDistanceFromApproachCenter, 0.09, 1e-12);
  EXPECT_DOUBLE_EQ(palace.CenterX, 4.71);
  EXPECT_VULDO_ERROR(Resolver::ResolveProxyPlacement(approach, 1, 0.6, 0.01), ErrorKind::InvalidOperation,
                     "BUILDING_ENTRANCE_PROXY_NOT_FIRST_HIT:T:E");
  EXPECT_VULDO_ERROR(Resolver::ResolveProxyPlacement(approach, 0, 0.1, 0), ErrorKind::ArgumentOutOfRange,
                     "BUILDING_ENTRANCE_PROXY_DIMENSIONS_INVALID");
}

TEST(EntranceApproach, ReturnsThePlayerToTheApproachCentreFacingAway) {
  // The centre of cell (10,7) is 10 * 128 + 64 = 1344 and 7 * 128 + 64 = 960. Headings divide a
  // turn into 512 steps: S is 0, E 128, N 256 and W 384.
  const auto back = Resolver::ResolveReciprocalReturnPlacement(10, 7, "W", "M:L000:cell:10:07");
  EXPECT_EQ(back,
            (VuldoBuildingReturnPlacementV01{1344, 960, 384, "M:L000:cell:10:07",
                                             std::string(Resolver::ReciprocalReturnPlacementAuthority)}));
  EXPECT_EQ(Resolver::FacingAwayFromFacadeHeading512("N"), 256);
  EXPECT_EQ(Resolver::FacingAwayFromFacadeHeading512("E"), 128);
  EXPECT_VULDO_ERROR(Resolver::FacingAwayFromFacadeHeading512("n"), ErrorKind::InvalidOperation,
                     "BUILDING_RETURN_APPROACH_DIRECTION_INVALID:n");
  // An id of blanks counts as missing.
  EXPECT_VULDO_ERROR(Resolver::ResolveReciprocalReturnPlacement(1, 1, "N", " "), ErrorKind::Argument,
                     "Building return approach cell is required.");
}

TEST(EntranceApproach, PackageIndexKeepsTheWholeAnswer) {
  Town town({"#A#", "..."});
  const auto& first = town.Package.Index().EntranceApproaches();
  // The same address on the second call shows that the index keeps its answer instead of resolving
  // again.
  EXPECT_EQ(&town.Package.Index().EntranceApproaches(), &first);
  EXPECT_EQ(first, Resolver::ResolveAll(town.Package));
}

}  // namespace
}  // namespace vuldo
