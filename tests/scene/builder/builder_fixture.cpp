#include "builder_fixture.h"

#include <fmt/core.h>

#include <stdexcept>

namespace vuldo::testing {

BuilderTest::BuilderTest()
    : host(scene.CreateNode("map host")), generator(host.AddComponent<NormalizedMapPrismGenerator>()) {
  // These packages are made in code: no player's data stands behind them.
  generator.RequireSourceReady = nullptr;
}

NormalizedMapGenerationReport BuilderTest::Build(const VuldoNormalizedMapPackage& package,
                                                 std::string_view json) {
  return generator.GeneratePackage(std::make_shared<const VuldoNormalizedMapPackage>(package), json);
}

engine::Node& BuilderTest::Level(std::string_view level_id) {
  engine::Node* level = generator.GeneratedRoot()->FindChild(std::string("LEVEL__") + std::string(level_id));
  if (level == nullptr) throw std::logic_error("no level node");
  return *level;
}

engine::Node& BuilderTest::Surface(std::string_view name) {
  engine::Node* node = generator.GeneratedRoot()->FindDescendant(name);
  if (node == nullptr) throw std::logic_error(fmt::format("no node {}", name));
  return *node;
}

}  // namespace vuldo::testing
