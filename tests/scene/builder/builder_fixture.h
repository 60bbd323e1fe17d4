// A builder node to build small packages made in code on, with no player's data behind them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "maps/model/package.h"
#include "scene/builder/prism_generator.h"
#include "scene/scene_fixture.h"
#include "support/maps/flat_package.h"

namespace vuldo::testing {

class BuilderTest : public SceneTest {
 protected:
  BuilderTest();

  // Builds synchronously with all levels.
  NormalizedMapGenerationReport Build(const VuldoNormalizedMapPackage& package, std::string_view json = "{}");
  engine::Node& Level(std::string_view level_id = "L1");
  engine::Node& Surface(std::string_view name);
  // The triangles of the surface's own mesh, over all its submeshes.
  std::size_t Triangles(std::string_view name);

  engine::Node& host;
  NormalizedMapPrismGenerator& generator;
};

}  // namespace vuldo::testing
