/*
 * Checks the rules that turn a transition's cell data into trigger boxes, texture names and gate
 * faces. The functions under test take plain values and need no scene, so results are compared
 * directly as numbers and strings. A box is relative to its wall or marker, with x growing east
 * and z growing south as cell y does. Refused input is checked by its exact error text.
 */
#include "scene/builder/transition_placement.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Placement = MapSceneTransitionPlacement;

// Makes a special wall at cell (10, 5). The approach coordinates are optional so that a test can
// leave one out.
VuldoNormalizedTransition Wall(std::optional<std::int32_t> ax, std::optional<std::int32_t> ay,
                               std::string direction) {
  VuldoNormalizedTransition t;
  t.TransitionId = "M:L000:wall:010:005";
  t.X = 10;
  t.Y = 5;
  t.ActivationPolicy = "FORWARD_COLLISION_SPECIAL_WALL";
  t.SourceApproachX = ax;
  t.SourceApproachY = ay;
  t.SourceApproachDirection = std::move(direction);
  return t;
}

TEST(TransitionPlacement, AWallWalkedIntoGetsASlabOnItsApproachFace) {
  const struct {
    std::int32_t Ax, Ay;
    const char* Direction;
    MapSceneTriggerBox Box;
  } cases[] = {
      {9, 5, "W", {-0.525f, 0.0f, 0.0f, 0.25f, 2.0f, 1.0f}},
      {11, 5, "E", {0.525f, 0.0f, 0.0f, 0.25f, 2.0f, 1.0f}},
      {10, 4, "N", {0.0f, 0.0f, -0.525f, 1.0f, 2.0f, 0.25f}},
      {10, 6, "S", {0.0f, 0.0f, 0.525f, 1.0f, 2.0f, 0.25f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Direction);
    // The axis and sign come from approach minus wall: (9, 5) - (10, 5) = (-1, 0) gives x =
    // -0.525, thin along x and a full cell wide along z.
    EXPECT_EQ(Placement::SpecialWallTrigger(Wall(c.Ax, c.Ay, c.Direction)), c.Box);
  }
  // The slab spans 0.525 - 0.125 = 0.4 to 0.65 from the wall's centre: 0.1 inside the wall, 0.15 beyond it.
}

TEST(TransitionPlacement, AWallWhoseApproachDisagreesWithItsDirectionFails) {
  auto contact = Wall(9, 5, "W");
  contact.ActivationPolicy = "CONTACT_TRIGGER_ON_ENTER";
  // In order: the approach lies west but the direction says E; its x is missing; it is two cells
  // away; it is diagonal; the policy is not that of a special wall.
  for (const auto& t :
       {Wall(9, 5, "E"), Wall(std::nullopt, 5, "W"), Wall(8, 5, "W"), Wall(9, 4, "W"), contact})
    EXPECT_VULDO_ERROR(Placement::SpecialWallTrigger(t), ErrorKind::InvalidOperation,
                       "SPECIAL_WALL_CONTACT_METADATA_INVALID:M:L000:wall:010:005");
}

TEST(TransitionPlacement, AStairWallsSlabLiesOnTheFaceItsArrivalCellTouches) {
  // The arrival cell is +1 in y from the wall, which is +z, so the slab equals that of a special
  // wall approached from S.
  EXPECT_EQ(Placement::FaceSlab(4, 4, 4, 5), (MapSceneTriggerBox{0.0f, 0.0f, 0.525f, 1.0f, 2.0f, 0.25f}));
}

TEST(TransitionPlacement, AContactMarkersTriggerSpansItsCellsNorthEdge) {
  // The box is in the marker's own scaled units: a depth of 0.25 on the map becomes 0.25 / 0.15 =
  // 1.6667 for a marker 0.15 deep.
  const MapSceneTriggerBox box = Placement::ContactTrigger(0.15f);
  EXPECT_FLOAT_EQ(box.SizeZ, 1.6666666f);
  EXPECT_FLOAT_EQ(box.CenterZ, -0.8333331f);
  EXPECT_EQ(box.SizeX, 1.0f);
  EXPECT_EQ(box.SizeY, 1.0f);
  // In map space, with the marker centred 0.4 north of the cell: from Y - 0.65 to Y - 0.40.
  const float near_edge = -0.4f + (box.CenterZ - box.SizeZ / 2.0f) * 0.15f;
  const float far_edge = -0.4f + (box.CenterZ + box.SizeZ / 2.0f) * 0.15f;
  EXPECT_NEAR(near_edge, -0.65f, 1e-6f);
  EXPECT_NEAR(far_edge, -0.40f, 1e-6f);
  for (float bad :
       {0.0f, -0.15f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    EXPECT_VULDO_ERROR(Placement::ContactTrigger(bad), ErrorKind::InvalidOperation,
                       "CONTACT_TRANSITION_VISUAL_DEPTH_INVALID");
}

TEST(TransitionPlacement, AMarkersTextureNamesItsFirstFrameUnlessOneIsNamed) {
  EXPECT_EQ(Placement::VisibleTextureIdentity("STAIRS.IMG"), "STAIRS.IMG#frame:0");
  EXPECT_EQ(Placement::VisibleTextureIdentity("STAIRS.CFA#frame:3"), "STAIRS.CFA#frame:3");
}

TEST(TransitionPlacement, EachGateHalfKnowsItsPartner) {
  const struct {
    const char* Asset;
    const char* Partner;
    bool Right;
  } cases[] = {
      {"DLGT.IMG", "DRGT.IMG", false},     {"DRGT.IMG", "DLGT.IMG", true},
      {"DLGTD.IMG", "DRGTD.IMG", false},   {"XDRGTD.IMG", "XDLGTD.IMG", true},
      {"T_DLGT.IMG", "T_DRGT.IMG", false}, {"TZDRGT.IMG", "TZDLGT.IMG", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Asset);
    const auto pair = Placement::TryResolvePairedGateAsset(c.Asset);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->PartnerAssetId, c.Partner);
    EXPECT_EQ(pair->SourceIsRight, c.Right);
  }
  // The match is case-sensitive, and a name that is no gate half gives an empty result, not an
  // error.
  EXPECT_FALSE(Placement::TryResolvePairedGateAsset("dlgt.img"));
  EXPECT_FALSE(Placement::TryResolvePairedGateAsset("WALL1.IMG"));
}

// The flag beside a face number is true for the right half. A pair along x uses faces 0 and 1, a
// pair along z faces 2 and 3. Swapping the two cells flips the flags but keeps the face numbers.
TEST(TransitionPlacement, AGatePairShowsItsHalvesOnTheFacesAcrossThePair) {
  const struct {
    const char* Name;
    std::int32_t X, Y, Px, Py;
    MapScenePairedGateFaces Faces;
  } cases[] = {
      // On the cell with the smaller x, +z shows the left half and -z the right; the other cell the reverse.
      {"west cell of a pair along x", 5, 7, 6, 7, {0, false, 1, true}},
      {"east cell of a pair along x", 6, 7, 5, 7, {0, true, 1, false}},
      {"north cell of a pair along z", 5, 7, 5, 8, {2, false, 3, true}},
      {"south cell of a pair along z", 5, 8, 5, 7, {2, true, 3, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Placement::PairedGateFaces(c.X, c.Y, c.Px, c.Py), c.Faces);
  }
}

}  // namespace
}  // namespace vuldo
