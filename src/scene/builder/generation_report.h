// The report of one map scene build: which map and identity were built, how much of it, and whether the scene
// passed its checks.
//
// In a development host the builder walks the built scene to fill the counts and flags; in play it derives
// them from the package and every completed build passes, so a play report proves nothing about the scene.
#pragma once

#include <cstdint>
#include <string>

#include "base/json/fields.h"

namespace vuldo {

struct NormalizedMapGenerationReport {
  std::string SchemaId;
  std::string MapId;
  // The identity of the build: 64 lower-case hex digits.
  std::string PackageSha256;
  std::string PrimarySourceSha256;
  // "PASS" or "FAIL".
  std::string Result;
  std::int32_t LevelCount = 0;
  std::int32_t CellCount = 0;
  std::int32_t FloorCount = 0;
  std::int32_t WallCount = 0;
  // Ceilings that are not outdoor dungeons; 0 when physical ceilings are off.
  std::int32_t CeilingCount = 0;
  std::int32_t DoorCount = 0;
  // Level transitions of the built levels.
  std::int32_t TransitionCount = 0;
  std::int32_t AnchorCount = 0;
  std::int32_t RegionCount = 0;
  std::int32_t GeneratedObjectCount = 0;
  std::int32_t MeshCount = 0;
  std::int32_t VertexCount = 0;
  std::int32_t TriangleCount = 0;
  std::int32_t ColliderCount = 0;
  // The bytes of the meshes and nodes that the build made; never negative.
  std::int64_t MemoryAllocatedBytes = 0;
  double GenerationMilliseconds = 0.0;
  bool StableIdsUnique = false;
  bool NoNaNOrInfinity = false;
  bool NoZeroScaleRequiredGeometry = false;
  bool PlayerStartValid = false;
  bool ExitReachable = false;
  std::int32_t UnqualifiedPromotions = 0;
  bool RawPayloadEmbedded = false;

  bool operator==(const NormalizedMapGenerationReport&) const = default;
};
VULDO_FIELDS(NormalizedMapGenerationReport, SchemaId, MapId, PackageSha256, PrimarySourceSha256, Result,
             LevelCount, CellCount, FloorCount, WallCount, CeilingCount, DoorCount, TransitionCount,
             AnchorCount, RegionCount, GeneratedObjectCount, MeshCount, VertexCount, TriangleCount,
             ColliderCount, MemoryAllocatedBytes, GenerationMilliseconds, StableIdsUnique, NoNaNOrInfinity,
             NoZeroScaleRequiredGeometry, PlayerStartValid, ExitReachable, UnqualifiedPromotions,
             RawPayloadEmbedded)

}  // namespace vuldo
