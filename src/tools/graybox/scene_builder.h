// The graybox scene builder: turns the developer's classic install into a playable, untextured prototype of
// the starting dungeon inside the scene it sits in.
//
// `BuildVuldoGraybox` runs the probe pipeline and builds, under one generated root, the level roots, chunk
// parents, one merged mesh per chunk and material, one object per planned scene object that needs one, the
// gameplay pieces, a test pawn with its camera, checkpoint cue and opening proof encounter at every player
// start, the first-dungeon enemies, a material legend, the lighting rig and the row of readiness and
// diagnostics markers. The tree is built under an inactive root and switched on at the end, so that nothing
// wakes before it is complete. `ClearGeneratedChildren` removes what a build made and empties the caches.
//
// The builder writes no files and reads the classic data only through the probe pipeline.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/shader.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "tools/graybox/graybox_components.h"
#include "tools/graybox/graybox_settings.h"
#include "tools/graybox/material_cache.h"
#include "tools/graybox/readiness_counts.h"
#include "tools/graybox/replacement_binding.h"
#include "tools/probe/foundation_pipeline.h"

namespace vuldo {

class VuldoGrayboxSceneBuilderBehaviour final : public engine::Component {
 public:
  static constexpr std::string_view GeneratedRootName = "QYRN Vuldo Graybox Generated";

  VuldoGrayboxSceneBuilderBehaviour(VuldoGrayboxSettings settings, VuldoProbeRunStamp stamp);
  ~VuldoGrayboxSceneBuilderBehaviour() override;

  VuldoGrayboxSettings Settings;

  // A blank `VuldoDirectory` is the invalid-operation error "VuldoDirectory must point at a legal local Vuldo
  // install." before anything changes; the errors of the catalog, the pipeline and the materials pass
  // through, leaving what was built so far until the next build clears it.
  void BuildVuldoGraybox();
  void ClearGeneratedChildren();

  // The counts of the last build, and its root (null before a build and after a clear).
  const VuldoGrayboxReadinessCounts& LastCounts() const { return counts_; }
  engine::Node* GeneratedRoot() const;
  const engine::ShaderLibrary& Shaders() const { return shaders_; }
  VuldoGrayboxMaterialCache& Materials() { return materials_; }

 private:
  struct Build;

  engine::ShaderLibrary shaders_;
  VuldoProbeRunStamp stamp_;
  VuldoGrayboxMaterialCache materials_;
  std::optional<PrismTextureExportBridgeLoad> bridge_;
  std::map<std::string, std::string> accepted_by_catalog_key_;
  VuldoGrayboxReadinessCounts counts_;
};

}  // namespace vuldo
