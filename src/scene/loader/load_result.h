// The result of one map load, and the progress of the starting dungeon's build over frames.
//
// Both are plain values that the map loader fills and hands out; neither is ever written to a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "maps/state/load_plan.h"

namespace vuldo {

// What a committed load or adoption returns, and what the loader keeps as its last result.
struct VuldoProductionMapLoadResultPrismV01 {
  static constexpr std::string_view NotRun = "NOT_RUN";
  static constexpr std::string_view Pass = "PASS";

  // "PASS" for every result a load returns.
  std::string Result = std::string(NotRun);
  std::string LoaderId = std::string(VuldoProductionMapLoaderId);
  std::string MapId;
  std::string LocationId;
  std::string LevelId;
  std::string ArrivalAnchorId;
  // 64 lower-case hex digits.
  std::string PackageSha256;
  std::string InputFingerprint;
  // Of the scene builder's last build.
  std::int32_t GeneratedObjectCount = 0;
  std::int32_t GeneratedColliderCount = 0;
  // Binding results that end in ":PASS".
  std::int32_t BoundPhaseCount = 0;
  // 9, or 13 when complete runtime bindings were required.
  std::int32_t RequiredPhaseCount = 0;
  std::int32_t UnloadResidueCount = 0;
  // Whether the committed map state was loaded.
  bool PersistentStateApplied = false;
  bool PlayerPlaced = false;
  // Each a phase name, a colon and a status, in the order of the binding phases.
  std::vector<std::string> BindingResults;

  bool operator==(const VuldoProductionMapLoadResultPrismV01&) const = default;
};

// One run of the starting dungeon's build. Stages advance in the order of the constants below, each with
// its percentage; a failure ends the run in one of the failure stages with `Result` "FAIL".
struct VuldoDirectBootstrapPreparationProgressV01 {
  static constexpr std::string_view NotRun = "NOT_RUN";
  static constexpr std::string_view Running = "RUNNING";
  static constexpr std::string_view Pass = "PASS";
  static constexpr std::string_view Fail = "FAIL";
  static constexpr std::string_view Cancelled = "CANCELLED";

  static constexpr std::string_view Idle = "IDLE";
  static constexpr std::string_view SourceProductReady = "SOURCE_PRODUCT_READY";
  static constexpr std::string_view AlreadyReady = "ALREADY_READY";
  static constexpr std::string_view StalePreparedRootRetired = "STALE_PREPARED_ROOT_RETIRED";
  static constexpr std::string_view MapGeneration = "MAP_GENERATION";
  static constexpr std::string_view MapGenerationComplete = "MAP_GENERATION_COMPLETE";
  static constexpr std::string_view PopulationGeneration = "POPULATION_GENERATION";
  static constexpr std::string_view Validating = "VALIDATING";
  static constexpr std::string_view Complete = "COMPLETE";

  static constexpr std::string_view MapGenerationSetupFailed = "MAP_GENERATION_SETUP_FAILED";
  static constexpr std::string_view MapGenerationFailed = "MAP_GENERATION_FAILED";
  static constexpr std::string_view MapGenerationValidationFailed = "MAP_GENERATION_VALIDATION_FAILED";
  static constexpr std::string_view PopulationGenerationSetupFailed = "POPULATION_GENERATION_SETUP_FAILED";
  static constexpr std::string_view PopulationGenerationFailed = "POPULATION_GENERATION_FAILED";
  static constexpr std::string_view ValidationFailed = "VALIDATION_FAILED";
  static constexpr std::string_view CancellationCleanupFailed = "CANCELLATION_CLEANUP_FAILED";
  // Followed by the retirement phase.
  static constexpr std::string_view FailClosedRetiredPrefix = "FAIL_CLOSED_RETIRED_";

  // "RUNNING", "PASS", "FAIL" or "CANCELLED".
  std::string Result = std::string(NotRun);
  std::string Stage = std::string(Idle);
  std::string MapId;
  std::string PackageSha256;
  // 10, 15, 70, 75, 95 or 100 as the stages advance.
  std::int32_t CompletedPercent = 0;
  // Build steps that paused after a full batch.
  std::int32_t MapBatchCount = 0;
  std::int32_t PopulationBatchCount = 0;
  // Pauses of the run itself.
  std::int32_t FrameYieldCount = 0;
  std::int32_t WorkBatchSize = 0;
  std::int32_t MaxBatchesPerFrame = 0;
  // The failure's kind name, ":" and its message; or the cancellation's reason.
  std::string Error;

  bool operator==(const VuldoDirectBootstrapPreparationProgressV01&) const = default;
};

}  // namespace vuldo
