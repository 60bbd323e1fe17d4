// Small packages made in code and a builder node to build them on, with no player's data behind them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "maps/model/package.h"
#include "scene/builder/prism_generator.h"
#include "scene/scene_fixture.h"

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

class BuilderTest : public SceneTest {
 protected:
  BuilderTest();

  // Builds synchronously with all levels.
  NormalizedMapGenerationReport Build(const VuldoNormalizedMapPackage& package, std::string_view json = "{}");
  engine::Node& Level(std::string_view level_id = "L1");
  engine::Node& Surface(std::string_view name);

  engine::Node& host;
  NormalizedMapPrismGenerator& generator;
};

}  // namespace vuldo::testing
