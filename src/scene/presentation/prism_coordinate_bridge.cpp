/*
 * Converts positions and directions between world space, map-local space and classic units or
 * cells. The functions that take a root pointer check the root, let the node's transform do the
 * matrix work and check the outcome for infinities and NaN; the map-local ones need no root. The
 * unit arithmetic itself is left to `units`. World to units has one step more than units to world,
 * a search of neighbouring units that undoes single-precision loss.
 */
#include "scene/presentation/prism_coordinate_bridge.h"

#include <bit>
#include <cmath>
#include <limits>

#include "base/error.h"

namespace vuldo {
namespace VuldoPrismCoordinateBridgeV01 {
namespace {

namespace units = VuldoCoordinateBridgeV01;
using engine::Vec3;

// Worked in double, narrowed to single.
float UnitToMapLocal(std::int32_t unit) { return static_cast<float>(units::VuldoUnitsToPrismMapLocal(unit)); }

// An exponent field of all ones marks infinity or NaN in an IEEE float. 1.0f is 0x3F800000 and
// keeps 0x3F800000 under the mask, so it passes; minus infinity is 0xFF800000, loses its sign bit
// to the mask and matches.
bool AllOnes(float value) {
  constexpr std::uint32_t kExponent = 0x7F800000u;
  return (std::bit_cast<std::uint32_t>(value) & kExponent) == kExponent;
}

// Used on results: finite input can still overflow to infinity inside a matrix product. The name
// passed in is that of the result, which tells such a failure from a bad argument.
Vec3 Checked(Vec3 value, std::string_view name) {
  RequireFinite(value, name);
  return value;
}

}  // namespace

VuldoCoordinateBridgePointV01 PrismMapLocalToVuldoUnits(Vec3 map_local) {
  return units::PrismMapLocalToVuldoUnits(map_local.x, map_local.z);
}

// Classic y becomes map-local z, and the height goes through unchecked.
Vec3 VuldoUnitsToPrismMapLocal(std::int32_t x, std::int32_t y, float map_local_height) {
  return {UnitToMapLocal(x), map_local_height, UnitToMapLocal(y)};
}

VuldoCoordinateBridgePointV01 PrismWorldToVuldoUnits(const engine::Node* root, Vec3 world_position) {
  RequireMapRoot(root);
  RequireFinite(world_position, "worldPosition");
  // The whole local point is kept, height included, because the recovery below needs that height
  // to rebuild a world point.
  const Vec3 local = Checked(root->InverseTransformPoint(world_position), "mapLocalPosition");
  const VuldoCoordinateBridgePointV01 quantized = PrismMapLocalToVuldoUnits(local);
  return RecoverExactCanonicalWorldRoundTrip(*root, world_position, local, quantized);
}

Vec3 VuldoUnitsToPrismWorld(const engine::Node* root, std::int32_t x, std::int32_t y,
                            float map_local_height) {
  RequireMapRoot(root);
  // The height has no check of its own. Only the finished world point is checked, so a bad height
  // is reported as "worldPosition".
  return Checked(root->TransformPoint(VuldoUnitsToPrismMapLocal(x, y, map_local_height)), "worldPosition");
}

Vec3 VuldoUnitsToPrismWorldPreservingMapLocalY(const engine::Node* root, std::int32_t x, std::int32_t y,
                                               Vec3 current_world_position) {
  RequireMapRoot(root);
  RequireFinite(current_world_position, "currentWorldPosition");
  // Only the height survives from the current position; its x and z are dropped in favour of the
  // units.
  return VuldoUnitsToPrismWorld(root, x, y, root->InverseTransformPoint(current_world_position).y);
}

// The shift divides by 128 and rounds down, below zero too: 127 gives 0, 128 gives 1 and -1 gives
// -1, where -1 / 128 would give 0.
VuldoCoordinateBridgeCellV01 VuldoUnitsToCell(std::int32_t x, std::int32_t y) { return {x >> 7, y >> 7}; }

VuldoCoordinateBridgeCellV01 PrismWorldToCell(const engine::Node* root, Vec3 world_position) {
  return units::VuldoUnitsToCell(PrismWorldToVuldoUnits(root, world_position));
}

Vec3 CanonicalCellSubcellToPrismMapLocal(std::int32_t cell_x, std::int32_t cell_y, double subcell_x,
                                         double subcell_y, float map_local_height) {
  const VuldoCoordinateBridgePointV01 point =
      units::CanonicalCellSubcellToVuldoUnits(cell_x, cell_y, subcell_x, subcell_y);
  return VuldoUnitsToPrismMapLocal(point.X, point.Y, map_local_height);
}

Vec3 CanonicalCellSubcellToPrismWorld(const engine::Node* root, std::int32_t cell_x, std::int32_t cell_y,
                                      double subcell_x, double subcell_y, float map_local_height) {
  const VuldoCoordinateBridgePointV01 point =
      units::CanonicalCellSubcellToVuldoUnits(cell_x, cell_y, subcell_x, subcell_y);
  return VuldoUnitsToPrismWorld(root, point.X, point.Y, map_local_height);
}

Vec3 PrismWorldDirectionToMapLocal(const engine::Node* root, Vec3 world_direction) {
  RequireMapRoot(root);
  RequireFinite(world_direction, "worldDirection");
  return Checked(root->InverseTransformDirection(world_direction), "mapLocalDirection");
}

Vec3 PrismMapLocalDirectionToWorld(const engine::Node* root, Vec3 map_local_direction) {
  RequireMapRoot(root);
  RequireFinite(map_local_direction, "mapLocalDirection");
  return Checked(root->TransformDirection(map_local_direction), "worldDirection");
}

// A point made from unit 128 may come back from the inverse a hair below its grid line and be
// quantized to 127. Only upper neighbours are tried, since that loss is downward; 127 + 1 then
// transforms onto the very same world point and 128 is returned.
VuldoCoordinateBridgePointV01 RecoverExactCanonicalWorldRoundTrip(const engine::Node& root,
                                                                  Vec3 world_position, Vec3 map_local,
                                                                  VuldoCoordinateBridgePointV01 quantized) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  VuldoCoordinateBridgePointV01 best = quantized;
  double best_distance = std::numeric_limits<double>::infinity();
  const struct {
    int Dx;
    int Dy;
  } steps[] = {{0, 1}, {1, 0}, {1, 1}};
  for (const auto [dx, dy] : steps) {
    // Skips a neighbour past the largest int32, where the addition would be signed overflow.
    if ((dx == 1 && quantized.X == kMax) || (dy == 1 && quantized.Y == kMax)) continue;
    const VuldoCoordinateBridgePointV01 candidate{quantized.X + dx, quantized.Y + dy};
    const float mx = UnitToMapLocal(candidate.X);
    const float mz = UnitToMapLocal(candidate.Y);
    // Exact equality, not a tolerance: a position that truly lies just below a grid line must keep
    // its lower unit.
    if (!ExactlyEqual(root.TransformPoint({mx, map_local.y, mz}), world_position)) continue;
    const double ex = double(mx) - double(map_local.x);
    const double ez = double(mz) - double(map_local.z);
    const double distance = ex * ex + ez * ez;
    // Strictly less, so on equal distances the earlier step in the table stands.
    if (distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  return best;
}

bool ExactlyEqual(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The order matters: null and destroyed are ruled out before the matrix is read, and its entries
// are known to be finite before the determinant is taken.
void RequireMapRoot(const engine::Node* root) {
  RequireOperation(root != nullptr && !root->IsDestroyed(), "VULDO_COORDINATE_BRIDGE_MAP_ROOT_REQUIRED");
  const engine::Mat4& m = root->LocalToWorld();
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      RequireOperation(!AllOnes(m[column][row]), "VULDO_COORDINATE_BRIDGE_MAP_ROOT_NONFINITE");
  const float determinant = glm::determinant(m);
  // Finite entries can still multiply to an infinite determinant, hence the first test. The
  // absolute value lets mirrored roots pass. The determinant grows with the cube of a uniform
  // scale: 0.01 gives 1e-6 and passes, 0.001 gives 1e-9 and is refused.
  RequireOperation(std::isfinite(determinant) && std::fabs(determinant) > DegenerateTransformTolerance,
                   "VULDO_COORDINATE_BRIDGE_MAP_ROOT_DEGENERATE");
}

void RequireFinite(Vec3 value, std::string_view parameter_name) {
  RequireInRange(std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z), parameter_name,
                 "VULDO_COORDINATE_BRIDGE_REQUIRES_FINITE_VECTOR");
}

}  // namespace VuldoPrismCoordinateBridgeV01
}  // namespace vuldo
