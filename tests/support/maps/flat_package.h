// Small map packages made in code, with no player's data behind them: one open level to build a scene on,
// and the walls, floors and anchors that a test sets on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "maps/model/package.h"

namespace vuldo::testing {

// One level "L1" of `width` x `height` open cells, each with a dry floor at elevation 0 bound to "floor:L1",
// a ceiling of 100 classic units, and no walls, doors, transitions or anchors.
VuldoNormalizedMapPackage FlatPackage(std::int32_t width, std::int32_t height,
                                      std::string_view family = "DUNGEON");

// Adds a full-height wall to the cell (x, y), which it makes solid.
void AddWall(VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y, std::string kind = "Wall");
// Sets the floor of (x, y) to `kind` at `elevation` classic units, with a liquid family when given.
VuldoNormalizedSurfaceDescriptor& SetFloor(VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y,
                                           std::string kind, std::int32_t elevation,
                                           std::optional<std::string> liquid = std::nullopt);
VuldoNormalizedAnchor& AddAnchor(VuldoNormalizedMapPackage& package, std::string id, std::string role,
                                 std::int32_t x, std::int32_t y);

}  // namespace vuldo::testing
