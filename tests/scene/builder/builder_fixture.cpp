/*
 * Puts a generator on a host node, feeds it packages made in code and finds the nodes it produced.
 * Build has to come first, because the lookups start from the generated root without checking it.
 * A level, node or mesh that is absent then ends the test with a logic_error.
 */
#include "builder_fixture.h"

#include <fmt/core.h>

#include <stdexcept>

#include "engine/render/renderer.h"

namespace vuldo::testing {

BuilderTest::BuilderTest()
    : host(scene.CreateNode("map host")), generator(host.AddComponent<NormalizedMapPrismGenerator>()) {
  // These packages are made in code: no player's data stands behind them.
  generator.RequireSourceReady = nullptr;
}

NormalizedMapGenerationReport BuilderTest::Build(const VuldoNormalizedMapPackage& package,
                                                 std::string_view json) {
  // The package is copied into shared ownership, so a test may go on changing its own.
  return generator.GeneratePackage(std::make_shared<const VuldoNormalizedMapPackage>(package), json);
}

engine::Node& BuilderTest::Level(std::string_view level_id) {
  // Looks among the root's direct children only: "L1" becomes LEVEL__L1.
  engine::Node* level = generator.GeneratedRoot()->FindChild(std::string("LEVEL__") + std::string(level_id));
  if (level == nullptr) throw std::logic_error("no level node");
  return *level;
}

engine::Node& BuilderTest::Surface(std::string_view name) {
  engine::Node* node = generator.GeneratedRoot()->FindDescendant(name);
  if (node == nullptr) throw std::logic_error(fmt::format("no node {}", name));
  return *node;
}

std::size_t BuilderTest::Triangles(std::string_view name) {
  const auto* renderer = Surface(name).GetComponent<engine::Renderer>();
  if (renderer == nullptr || renderer->GetMesh() == nullptr) throw std::logic_error("no mesh");
  std::size_t triangles = 0;
  // Three indexes make a triangle: submeshes of 6 and 12 indexes count as 2 + 4 = 6.
  for (std::size_t s = 0; s < renderer->GetMesh()->SubmeshCount(); ++s)
    triangles += renderer->GetMesh()->GetSubmesh(s).Indexes.size() / 3;
  return triangles;
}

}  // namespace vuldo::testing
