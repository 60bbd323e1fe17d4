// Positions between the engine's world and a map's classic grid, through the map root that carries the map.
//
// Map-local x is classic X (east), map-local z is classic Y (south), y is height, and one map-local unit is a
// cell with whole numbers at cell centres; 128 classic units make a cell (see source/coordinate_bridge.h).
// Positions pass through the root's whole transform, directions through its rotation alone. A world
// position made from classic units converts back to exactly those units, even where the single-precision
// inverse lands just below a grid line.
//
// Failures: a missing or destroyed root "VULDO_COORDINATE_BRIDGE_MAP_ROOT_REQUIRED"; a root whose matrix is
// not finite "..._MAP_ROOT_NONFINITE"; a root whose determinant is within 1e-8 of zero
// "..._MAP_ROOT_DEGENERATE" (invalid operations); a vector that is not finite is argument out of range
// "VULDO_COORDINATE_BRIDGE_REQUIRES_FINITE_VECTOR" naming it. Main thread only; nothing is kept.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "source/coordinate_bridge.h"

namespace vuldo {

namespace VuldoPrismCoordinateBridgeV01 {

inline constexpr float DegenerateTransformTolerance = 1e-8f;

VuldoCoordinateBridgePointV01 PrismMapLocalToVuldoUnits(engine::Vec3 map_local);
engine::Vec3 VuldoUnitsToPrismMapLocal(std::int32_t x, std::int32_t y, float map_local_height);

VuldoCoordinateBridgePointV01 PrismWorldToVuldoUnits(const engine::Node* root, engine::Vec3 world_position);
engine::Vec3 VuldoUnitsToPrismWorld(const engine::Node* root, std::int32_t x, std::int32_t y,
                                    float map_local_height);
// At units X, Y with the map-local height that `current_world_position` has.
engine::Vec3 VuldoUnitsToPrismWorldPreservingMapLocalY(const engine::Node* root, std::int32_t x,
                                                       std::int32_t y, engine::Vec3 current_world_position);

VuldoCoordinateBridgeCellV01 VuldoUnitsToCell(std::int32_t x, std::int32_t y);
VuldoCoordinateBridgeCellV01 PrismWorldToCell(const engine::Node* root, engine::Vec3 world_position);

engine::Vec3 CanonicalCellSubcellToPrismMapLocal(std::int32_t cell_x, std::int32_t cell_y, double subcell_x,
                                                 double subcell_y, float map_local_height);
// The subcell is checked before the root.
engine::Vec3 CanonicalCellSubcellToPrismWorld(const engine::Node* root, std::int32_t cell_x,
                                              std::int32_t cell_y, double subcell_x, double subcell_y,
                                              float map_local_height);

engine::Vec3 PrismWorldDirectionToMapLocal(const engine::Node* root, engine::Vec3 world_direction);
engine::Vec3 PrismMapLocalDirectionToWorld(const engine::Node* root, engine::Vec3 map_local_direction);

// Tries the upper neighbours (X, Y + 1), (X + 1, Y), (X + 1, Y + 1) of `quantized`: the one whose map-local
// point transforms exactly to `world_position` and lies nearest `map_local` wins, else `quantized` stands.
VuldoCoordinateBridgePointV01 RecoverExactCanonicalWorldRoundTrip(const engine::Node& root,
                                                                  engine::Vec3 world_position,
                                                                  engine::Vec3 map_local,
                                                                  VuldoCoordinateBridgePointV01 quantized);
// Floating-point equality of each component: +0 equals -0, NaN equals nothing.
bool ExactlyEqual(engine::Vec3 a, engine::Vec3 b);
void RequireMapRoot(const engine::Node* root);
void RequireFinite(engine::Vec3 value, std::string_view parameter_name);

}  // namespace VuldoPrismCoordinateBridgeV01
}  // namespace vuldo
