// The plan of a map's presentation: the checks that a normalized map package meets the family the loader
// gave it, and what the build will make of it, with a fingerprint of the package.
//
// Pure; the V02 compiler builds it before each build and checks it again when it activates the map's
// environment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "maps/model/environment_contract.h"
#include "maps/model/package.h"
#include "scene/presentation/profile.h"

namespace vuldo {

struct VuldoMapPresentationPlanV02 {
  std::string CompilerId;
  std::string MapId;
  std::string MapFamilyId;
  std::string ProfileId;
  std::string EnvironmentCategory;
  std::string EnvironmentProfileId;
  std::string CameraClearPolicy;
  std::string SkyPolicy;
  std::string FogPolicy;
  std::string PlayerLightPolicy;
  std::string WeatherHookPolicy;
  std::string WorldClockHookPolicy;
  bool GeneratePhysicalCeilings = false;
  bool IsOutdoor = false;
  std::string PackageFingerprint;
  std::int32_t LevelCount = 0;
  std::int32_t SurfaceCount = 0;
  std::int32_t DoorCount = 0;
  std::int32_t FixtureCandidateCount = 0;
  std::int32_t AnimatedSurfaceCount = 0;
  std::string DistantLandProfileId;
  std::int32_t DistantLandStaticCardCount = 0;
  std::int32_t DistantLandVolcanoFrameCount = 0;
  bool DistantLandRequired = false;
  std::int32_t MapIdCorrectionBranches = 0;
  std::int32_t SceneLocalCorrections = 0;
  bool StableIdsUnique = false;
  bool TopologyFrozen = false;
  std::string Result = "NOT_RUN";

  bool operator==(const VuldoMapPresentationPlanV02&) const = default;
};

namespace VuldoMapPresentationPlannerV02 {

inline constexpr std::string_view CompilerId = "VULDO_MAP_PRESENTATION_COMPILER_V02";
inline constexpr std::string_view UnresolvedMapFamily = "UNRESOLVED_FAIL_CLOSED";

// The policy category's name in upper case: "DUNGEON", "EXTERIORSETTLEMENT" ...
std::string CategoryName(VuldoMapEnvironmentCategoryV01 category);

// Checks the package against `map_family_id` and plans it. Invalid operation, in this order: the schema,
// "A source-catalog map family is required by presentation compiler V02.",
// "PRESENTATION_MAP_FAMILY_PACKAGE_MISMATCH", the family's policy,
// "DISTANT_LAND_OUTDOOR_FAMILY_OWNERSHIP_MISMATCH", the distant land profile's own checks, "Presentation
// input contains duplicate stable IDs." and "Map-specific correction branches and scene-local corrections are
// forbidden.".
VuldoMapPresentationPlanV02 BuildPlan(const VuldoNormalizedMapPackage& package,
                                      std::string_view map_family_id,
                                      const VuldoMapPresentationProfileV01& profile,
                                      std::int32_t map_id_correction_branches = 0,
                                      std::int32_t scene_local_corrections = 0);

// SHA-256, in lower-case hex, of twelve lines: the compiler id, map id, primary digest, the counts of
// levels, cells, bindings, doors and transitions, and the distant land's id, seed, card count and cards.
std::string Fingerprint(const VuldoNormalizedMapPackage& package);

}  // namespace VuldoMapPresentationPlannerV02
}  // namespace vuldo
