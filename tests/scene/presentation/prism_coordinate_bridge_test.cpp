/*
 * Tests the conversions between world positions, map-local positions, whole classic units and
 * cells. A cell is one map-local unit wide, holds 128 classic units and is centred on its whole
 * coordinate, so both directions shift by half a cell. Plain cases fix the grid lines, then sweeps
 * under moved, turned, scaled and mirrored roots check that units survive the trip to world space
 * and back. The remaining tests cover the order of the refusals and the handling of directions.
 */
#include "scene/presentation/prism_coordinate_bridge.h"

#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

namespace Bridge = VuldoPrismCoordinateBridgeV01;
using engine::Vec3;
using Point = VuldoCoordinateBridgePointV01;
using Cell = VuldoCoordinateBridgeCellV01;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The parameter that an argument error names.
std::string ParameterOf(const std::function<void()>& call) {
  // Only the bridge's own error type is caught; anything else escapes and fails the test. A call
  // that does not throw yields a text that matches no parameter name.
  try {
    call();
  } catch (const Error& e) {
    return e.Parameter();
  }
  return "(no error)";
}

class PrismBridgeTest : public SceneTest {
 protected:
  engine::Node& Root(Vec3 position, Vec3 degrees, Vec3 scale) {
    engine::Node& root = scene.CreateNode("map");
    root.SetPosition(position);
    root.SetEulerAngles(degrees);
    root.SetLocalScale(scale);
    return root;
  }
};

TEST(PrismBridge, MapLocalHalfCellsMeetTheClassicUnitAndCellLines) {
  // Units are floor((x + 0.5) × 128). So 0 gives 64, the last float below 0.5 gives 127, and 0.5
  // starts cell 1 at unit 128. Just below -0.5, at -0.5078125, the result is -1 and not 0, which
  // truncation would give.
  const struct {
    float X;
    std::int32_t Unit;
    std::int32_t Cell;
  } cases[] = {
      {-0.5f, 0, 0},  {0.0f, 64, 0},         {std::nextafter(0.5f, 0.0f), 127, 0},
      {0.5f, 128, 1}, {-0.5078125f, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.X);
    const Point point = Bridge::PrismMapLocalToVuldoUnits({c.X, 9.0f, c.X});
    EXPECT_EQ(point, (Point{c.Unit, c.Unit}));
    EXPECT_EQ(Bridge::VuldoUnitsToCell(point.X, point.Y), (Cell{c.Cell, c.Cell}));
  }
  // Cells round down as well: -128 is the first unit of cell -1, and -129 already lies in cell -2.
  EXPECT_EQ(Bridge::VuldoUnitsToCell(-128, -129), (Cell{-1, -2}));
  // 64 / 128 - 0.5 is 0 and 192 / 128 - 0.5 is 1; the height passes through untouched.
  EXPECT_EQ(Bridge::VuldoUnitsToPrismMapLocal(64, 192, 0.25f), Vec3(0.0f, 0.25f, 1.0f));
  // Cell plus subcell less a half: 2 + 0.5 - 0.5 is 2 and 3 + 0 - 0.5 is 2.5.
  EXPECT_EQ(Bridge::CanonicalCellSubcellToPrismMapLocal(2, 3, 0.5, 0.0, 1.0f), Vec3(2.0f, 1.0f, 2.5f));
}

TEST_F(PrismBridgeTest, UnitsMadeIntoWorldPositionsComeBackExactlyUnderATurnedScaledOrMovedRoot) {
  const engine::Node* roots[] = {
      &Root({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, Vec3(1.0f)),
      &Root({1000.37f, -3.1f, -517.9f}, {0.0f, 0.0f, 0.0f}, Vec3(1.0f)),
      &Root({12.3f, 4.5f, -6.7f}, {0.0f, 33.0f, 0.0f}, Vec3(1.7f, 0.8f, 2.3f)),
      &Root({-40.0f, 0.0f, 81.1f}, {0.0f, -71.0f, 0.0f}, Vec3(-1.0f, 1.0f, 1.0f)),
  };
  int plain_inverse_misses = 0;
  // The loop variable is a reference into the array so that subtracting addresses gives the index
  // for the failure text.
  for (const engine::Node* const& root : roots) {
    // The steps 317 and 211 are odd, so the sweep keeps landing on different units within a cell
    // instead of repeating a few. Starting below zero covers negative units too.
    for (std::int32_t x = -2000; x <= 40000; x += 317)
      for (std::int32_t y = -900; y <= 9000; y += 211) {
        const Vec3 world = Bridge::VuldoUnitsToPrismWorld(root, x, y, 0.3f);
        const Point back = Bridge::PrismWorldToVuldoUnits(root, world);
        if (back != Point{x, y})
          ADD_FAILURE() << "root " << (&root - &roots[0]) << ": " << x << "," << y << " came back as "
                        << back.X << "," << back.Y;
        // The same point through the plain inverse transform, without the recovery. The misses are
        // counted, not reported, because they are expected.
        if (Bridge::PrismMapLocalToVuldoUnits(root->InverseTransformPoint(world)) != Point{x, y})
          ++plain_inverse_misses;
      }
  }
  // The single-precision inverse alone lands below a grid line often enough to matter.
  EXPECT_GT(plain_inverse_misses, 100);
}

TEST_F(PrismBridgeTest, TheRecoveryTriesOnlyTheUpperNeighboursThatExist) {
  engine::Node& root = Root({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, Vec3(1.0f));
  const Vec3 unit_5_8 = Bridge::VuldoUnitsToPrismWorld(&root, 5, 8, 0.0f);
  // Given the point below, the exact neighbour above is found on either axis or both.
  EXPECT_EQ(Bridge::RecoverExactCanonicalWorldRoundTrip(root, unit_5_8, unit_5_8, {5, 7}), (Point{5, 8}));
  EXPECT_EQ(Bridge::RecoverExactCanonicalWorldRoundTrip(root, unit_5_8, unit_5_8, {4, 8}), (Point{5, 8}));
  EXPECT_EQ(Bridge::RecoverExactCanonicalWorldRoundTrip(root, unit_5_8, unit_5_8, {4, 7}), (Point{5, 8}));
  // Two units below on X is out of reach, since only the next unit up is tried. With no exact
  // match, the given point comes back unchanged.
  EXPECT_EQ(Bridge::RecoverExactCanonicalWorldRoundTrip(root, unit_5_8, unit_5_8, {3, 8}), (Point{3, 8}));
  // At the top of the range no candidate is made past it.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // Adding 1 to the largest int32 would overflow, so the neighbours are skipped and the input is
  // returned.
  EXPECT_EQ(Bridge::RecoverExactCanonicalWorldRoundTrip(root, unit_5_8, unit_5_8, {kMax, kMax}),
            (Point{kMax, kMax}));
}

TEST_F(PrismBridgeTest, ABrokenRootIsRefusedBeforeAnyVector) {
  engine::Node& destroyed = Root({}, {}, Vec3(1.0f));
  scene.Destroy(destroyed);
  // A scale of 0.001 on each axis is not zero, yet it counts as degenerate: the volume factor is
  // only 1e-9. An infinite position has its own message.
  const struct {
    const engine::Node* Root;
    const char* Message;
  } cases[] = {
      {nullptr, "VULDO_COORDINATE_BRIDGE_MAP_ROOT_REQUIRED"},
      {&destroyed, "VULDO_COORDINATE_BRIDGE_MAP_ROOT_REQUIRED"},
      {&Root({}, {}, Vec3(1.0f, 0.0f, 1.0f)), "VULDO_COORDINATE_BRIDGE_MAP_ROOT_DEGENERATE"},
      {&Root({}, {}, Vec3(0.001f, 0.001f, 0.001f)), "VULDO_COORDINATE_BRIDGE_MAP_ROOT_DEGENERATE"},
      {&Root({kInfinity, 0.0f, 0.0f}, {}, Vec3(1.0f)), "VULDO_COORDINATE_BRIDGE_MAP_ROOT_NONFINITE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    // The position holds a NaN on purpose. Getting the root's message shows that the root is
    // checked before the vector.
    EXPECT_VULDO_ERROR(Bridge::PrismWorldToVuldoUnits(c.Root, {kNaN, 0.0f, 0.0f}),
                       ErrorKind::InvalidOperation, c.Message);
    EXPECT_VULDO_ERROR(Bridge::PrismWorldDirectionToMapLocal(c.Root, {1.0f, 0.0f, 0.0f}),
                       ErrorKind::InvalidOperation, c.Message);
  }
  // A mirrored root has a negative volume factor but can still be inverted, so the degenerate
  // check must not refuse it.
  EXPECT_NO_THROW(Bridge::RequireMapRoot(&Root({}, {}, Vec3(-1.0f, 1.0f, 1.0f))));
}

TEST_F(PrismBridgeTest, AVectorThatIsNotFiniteIsNamed) {
  const engine::Node* root = &Root({1.0f, 2.0f, 3.0f}, {0.0f, 90.0f, 0.0f}, Vec3(2.0f));
  // Only the height is NaN. It plays no part in the unit coordinates, yet it is refused all the
  // same.
  const Vec3 nan{0.0f, kNaN, 0.0f};
  const struct {
    std::function<void()> Call;
    const char* Parameter;
  } cases[] = {
      {[&] { Bridge::PrismWorldToVuldoUnits(root, nan); }, "worldPosition"},
      {[&] { Bridge::VuldoUnitsToPrismWorldPreservingMapLocalY(root, 0, 0, nan); }, "currentWorldPosition"},
      {[&] { Bridge::VuldoUnitsToPrismWorld(root, 0, 0, kInfinity); }, "worldPosition"},
      {[&] { Bridge::PrismWorldDirectionToMapLocal(root, nan); }, "worldDirection"},
      {[&] { Bridge::PrismMapLocalDirectionToWorld(root, nan); }, "mapLocalDirection"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParameterOf(c.Call), c.Parameter);
    EXPECT_VULDO_ERROR(c.Call(), ErrorKind::ArgumentOutOfRange,
                       "VULDO_COORDINATE_BRIDGE_REQUIRES_FINITE_VECTOR");
  }
  // A subcell runs from 0 up to but not including 1. The root is null as well, so this message
  // shows that the subcell is checked first.
  EXPECT_VULDO_ERROR(Bridge::CanonicalCellSubcellToPrismWorld(nullptr, 0, 0, 1.0, 0.0, 0.0f),
                     ErrorKind::ArgumentOutOfRange, "CANONICAL_SUBCELL_OUTSIDE_HALF_OPEN_CELL");
}

TEST_F(PrismBridgeTest, DirectionsTurnWithTheRootButKeepTheirLength) {
  // The scale of 3 is there to be ignored: a direction that picked it up would come back with a
  // length other than 1.
  const engine::Node* root = &Root({5.0f, 6.0f, 7.0f}, {0.0f, 90.0f, 0.0f}, Vec3(3.0f));
  const Vec3 local = Bridge::PrismWorldDirectionToMapLocal(root, {1.0f, 0.0f, 0.0f});
  EXPECT_NEAR(glm::length(local), 1.0f, 1e-6f);
  EXPECT_NEAR(local.z, 1.0f, 1e-6f) << "world east is map-local south under a quarter turn";
  const Vec3 back = Bridge::PrismMapLocalDirectionToWorld(root, local);
  EXPECT_NEAR(back.x, 1.0f, 1e-6f);
  EXPECT_NEAR(glm::length(back), 1.0f, 1e-6f);

  // The X and Y units are replaced by 64 and 64 while the map-local height of the old position is
  // kept. The expected value reads that height through the same inverse transform, so exact
  // equality holds despite rounding.
  const Vec3 height_kept = Bridge::VuldoUnitsToPrismWorldPreservingMapLocalY(
      root, 64, 64, Bridge::VuldoUnitsToPrismWorld(root, 1000, 1000, 0.25f));
  EXPECT_EQ(height_kept,
            Bridge::VuldoUnitsToPrismWorld(
                root, 64, 64,
                root->InverseTransformPoint(Bridge::VuldoUnitsToPrismWorld(root, 1000, 1000, 0.25f)).y));
  // Unit -1 falls in cell -1, and 300 / 128 is about 2.3, so cell 2.
  EXPECT_EQ(Bridge::PrismWorldToCell(root, Bridge::VuldoUnitsToPrismWorld(root, -1, 300, 0.0f)),
            (Cell{-1, 2}));
}

TEST(PrismBridge, ExactEqualityFailsOnNaNAndTakesSignedZerosAsEqual) {
  EXPECT_TRUE(Bridge::ExactlyEqual({0.0f, 1.0f, 2.0f}, {-0.0f, 1.0f, 2.0f}));
  EXPECT_FALSE(Bridge::ExactlyEqual({kNaN, 1.0f, 2.0f}, {kNaN, 1.0f, 2.0f}));
  // The last pair differs by one float step, which shows that no tolerance is applied. A tolerance
  // would let a neighbouring position pass for an exact round trip.
  EXPECT_FALSE(Bridge::ExactlyEqual({0.0f, 1.0f, 2.0f}, {0.0f, 1.0f, std::nextafter(2.0f, 3.0f)}));
}

}  // namespace
}  // namespace vuldo::testing
