// The presentation compiler of the production map loader: before a build it checks the package against the
// family the loader gave it and plans it; after the build it makes the map's environment, horizon and
// distant land under the generated root, and activates, retimes and releases that environment as the loader
// commits, presents the clock and unloads the map.
//
// It owns none of what it makes: the generated root goes with the map. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/handle.h"
#include "scene/presentation/distant_land.h"
#include "scene/presentation/map_environment.h"
#include "scene/presentation/outdoor_horizon.h"
#include "scene/presentation/presentation_compiler.h"
#include "scene/presentation/presentation_plan.h"

namespace vuldo {

class VuldoMapPresentationCompilerV02 : public VuldoMapPresentationCompilerV01 {
 public:
  static constexpr std::string_view CompilerId = VuldoMapPresentationPlannerV02::CompilerId;

  // The environment's sky is made with `shaders`, which outlives the compiler.
  VuldoMapPresentationCompilerV02(const engine::ShaderLibrary& shaders,
                                  VuldoHydratedMapAssetSessionV01* assets = nullptr);

  const engine::ShaderLibrary& Shaders() const { return shaders_; }

  std::string MapFamilyId{VuldoMapPresentationPlannerV02::UnresolvedMapFamily};
  std::int32_t MapIdCorrectionBranches = 0;
  std::int32_t SceneLocalCorrections = 0;
  std::optional<VuldoMapPresentationPlanV02> LastPlan;

  // Plans `package`, kept in `LastPlan` only when it passes.
  const VuldoMapPresentationPlanV02& BuildPlan(const VuldoNormalizedMapPackage& package);
  // Plans, then starts the build without the classic interior environment.
  void BeginCompile(const VuldoNormalizedMapPackage& package);
  // Refused: this compiler needs the package.
  void BeginCompile() override;
  void CompleteCompile() override;
  // On the first starting level, else the first level.
  void CompleteCompile(const VuldoNormalizedMapPackage& package, engine::Node& generated_root,
                       bool activate_environment);
  // Makes "VULDO_MAP_ENVIRONMENT_ROOT_V01" with its environment, its horizon outdoors and its distant land.
  // "Presentation compiler V02 cannot complete without its validated package plan." and
  // "MAP_ENVIRONMENT_ROOT_ALREADY_OWNED" before anything is made.
  void CompleteCompile(const VuldoNormalizedMapPackage& package, engine::Node& generated_root,
                       bool activate_environment, std::string_view active_level_id);

  // Checks the plan against the family, profile and runtime once more ("MAP_ENVIRONMENT_..."), then
  // configures and activates the environment and applies `projection` when given.
  void ActivateEnvironment(const std::optional<VuldoWorldClockProjectionV02>& projection = std::nullopt);
  // While the environment is active.
  void ApplyWorldClock(const VuldoWorldClockProjectionV02& projection);
  void DeactivateEnvironment();
  // Deactivates and forgets the environment's objects; the plan stays.
  void ReleaseGeneratedEnvironment();
  bool ShouldGeneratePhysicalCeilings() const;

  engine::Node* EnvironmentRoot() const { return environment_root_.Get(); }
  VuldoMapEnvironmentRuntimeV01* EnvironmentRuntime() const { return environment_.Get(); }
  engine::Node* DistantLandRoot() const { return distant_land_root_.Get(); }
  VuldoDistantLandRuntimeV01* DistantLandRuntime() const { return distant_land_.Get(); }
  engine::Node* OutdoorHorizonRoot() const { return horizon_root_.Get(); }
  VuldoOutdoorHorizonRuntimeV01* OutdoorHorizonRuntime() const { return horizon_.Get(); }

 private:
  const engine::ShaderLibrary& shaders_;
  engine::Handle<engine::Node> environment_root_;
  engine::Handle<VuldoMapEnvironmentRuntimeV01> environment_;
  engine::Handle<engine::Node> distant_land_root_;
  engine::Handle<VuldoDistantLandRuntimeV01> distant_land_;
  engine::Handle<engine::Node> horizon_root_;
  engine::Handle<VuldoOutdoorHorizonRuntimeV01> horizon_;
};

}  // namespace vuldo
