// The anchors of a map scene: each player start, monster spawn, NPC, item, loot, quest and trigger anchor of
// the built levels becomes a fixture (a camera-facing classic sprite such as a tree, a lamp or a table) or a
// small marker box, hidden whenever a compiler is configured. Anchors whose flat emits light become the map's
// local lights.
//
// The build is resumable with one unit per anchor, under "GENERATED_RUNTIME_ANCHORS". Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/node.h"
#include "maps/model/package.h"
#include "scene/builder/build_context.h"
#include "scene/builder/scene_meshes.h"
#include "scene/builder/work_sequence.h"
#include "scene/presentation/asset_catalog.h"
#include "scene/presentation/profile.h"

namespace vuldo {

class NormalizedMapPrismGenerator;

class MapSceneAnchors {
 public:
  static constexpr float PlayerStartMarkerHeight = 1.8f;
  static constexpr float MarkerHeight = 0.35f;
  static constexpr float MarkerWidth = 0.25f;

  MapSceneAnchors(MapSceneBuildContext& context, MapSceneMeshes& meshes);

  // One unit an anchor; after the last it fills the builder's anchor records and its light runtime.
  std::unique_ptr<MapSceneWorkSequence> BuildAnchorsIncrementally(
      NormalizedMapPrismGenerator& generator, const VuldoNormalizedMapPackage& package, engine::Node& parent,
      const std::optional<std::string>& requested_level_id);

  // A sprite of the entry's size on the anchor's spot, colliding as its flat says, turned to the camera by
  // the billboard batch.
  static engine::Node& CreateFixture(engine::Node& parent, const VuldoNormalizedAnchor& anchor,
                                     const VuldoPresentationFixtureEntryV01& entry,
                                     const std::shared_ptr<engine::Material>& material,
                                     const VuldoMapPresentationProfileV01& profile);

 private:
  class Sequence;

  MapSceneBuildContext& context_;
  MapSceneMeshes& meshes_;
};

}  // namespace vuldo
