// The progress of one map scene build, which the build driver steps and the report reads.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scene/builder/level_geometry.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/scene_anchors.h"
#include "scene/builder/work_sequence.h"

namespace vuldo {

// The build's progress: the driver's steps in order, each level's geometry and the anchors being resumable.
struct NormalizedMapBuild::State {
  enum class Phase {
    Start,
    Levels,
    Liquids,
    Doors,
    Transitions,
    Anchors,
    Billboards,
    Overlays,
    Counts,
    Finish,
    Done
  };

  engine::Handle<NormalizedMapPrismGenerator> Generator;
  std::uint64_t BuildSerial = 0;
  std::shared_ptr<const VuldoNormalizedMapPackage> Package;
  std::string Identity;
  std::optional<std::string> RequestedLevelId;
  std::int32_t WorkBatchSize = 0;
  MapSceneBuildCompleted OnCompleted;

  Phase Current = Phase::Start;
  std::vector<const VuldoNormalizedLevel*> Levels;
  std::size_t LevelIndex = 0;
  std::unique_ptr<MapLevelGeometry> Geometry;
  std::unique_ptr<MapSceneAnchors> AnchorBuilder;
  std::unique_ptr<MapSceneWorkSequence> Sequence;
  int OverlayStep = 0;
  std::int32_t Units = 0;
  std::chrono::steady_clock::time_point Started;
  // The bytes of the live meshes when the build began.
  std::int64_t MeshBytesAtStart = 0;
};

}  // namespace vuldo
