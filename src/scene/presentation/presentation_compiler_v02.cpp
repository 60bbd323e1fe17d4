/*
 * Takes a map from its validated plan to a live environment. `BeginCompile` stores the plan in
 * `LastPlan`, `CompleteCompile` builds the environment nodes from it, and `ActivateEnvironment`
 * compares it with the current family, profile and policy before switching anything on. Six
 * handles remember what was made, and a new completion is refused while one of them still
 * resolves. Between two builds, therefore, the old objects must be released with
 * `ReleaseGeneratedEnvironment`.
 */
#include "scene/presentation/presentation_compiler_v02.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "engine/scene/scene.h"

namespace vuldo {

namespace planner = VuldoMapPresentationPlannerV02;

VuldoMapPresentationCompilerV02::VuldoMapPresentationCompilerV02(const engine::ShaderLibrary& shaders,
                                                                 VuldoHydratedMapAssetSessionV01* assets)
    : VuldoMapPresentationCompilerV01(assets), shaders_(shaders) {}

const VuldoMapPresentationPlanV02& VuldoMapPresentationCompilerV02::BuildPlan(
    const VuldoNormalizedMapPackage& package) {
  const VuldoMapPresentationProfileV01& profile = RequiredProfile();
  // Called for its check alone, so that a missing catalog stops the build before anything is
  // planned.
  RequiredAssets();
  // When the planner throws, the assignment never happens and `LastPlan` still holds the plan of
  // an earlier map. The returned reference points into `LastPlan`, so the next successful call
  // overwrites what it shows.
  LastPlan =
      planner::BuildPlan(package, MapFamilyId, profile, MapIdCorrectionBranches, SceneLocalCorrections);
  return *LastPlan;
}

// Planning goes first, so a refused package leaves the counters and result alone. The result is
// set last because `BeginCompileCore` writes "COMPILING".
void VuldoMapPresentationCompilerV02::BeginCompile(const VuldoNormalizedMapPackage& package) {
  BuildPlan(package);
  BeginCompileCore(false);
  CompilerResult = "COMPILING_V02";
}

// Reached by a caller that holds the compiler as its V01 base. It throws before any state changes.
void VuldoMapPresentationCompilerV02::BeginCompile() {
  RequireOperation(false, "Presentation compiler V02 requires the normalized map package at BeginCompile.");
}

void VuldoMapPresentationCompilerV02::CompleteCompile() {
  RequireOperation(false,
                   "Presentation compiler V02 requires the normalized map package at CompleteCompile.");
}

void VuldoMapPresentationCompilerV02::CompleteCompile(const VuldoNormalizedMapPackage& package,
                                                      engine::Node& generated_root,
                                                      bool activate_environment) {
  // With levels A, B and C, of which B and C are starting levels, B is taken; with no starting
  // level, A is. A package without levels passes on an empty id.
  std::string level;
  const auto starting = std::find_if(package.Levels.begin(), package.Levels.end(),
                                     [](const VuldoNormalizedLevel& l) { return l.IsStartingLevel; });
  if (starting != package.Levels.end())
    level = starting->LevelId;
  else if (!package.Levels.empty())
    level = package.Levels.front().LevelId;
  CompleteCompile(package, generated_root, activate_environment, level);
}

void VuldoMapPresentationCompilerV02::CompleteCompile(const VuldoNormalizedMapPackage& package,
                                                      engine::Node& generated_root, bool activate_environment,
                                                      std::string_view active_level_id) {
  // Comparing the map ids catches a plan left over from another package, for instance after a
  // later `BuildPlan` was refused.
  RequireOperation(LastPlan && LastPlan->MapId == package.Identity.MapId && LastPlan->Result == "PASS",
                   "Presentation compiler V02 cannot complete without its validated package plan.");
  RequireArgument(!generated_root.IsDestroyed(), "generatedRoot");
  RequireOperation(!environment_root_.Get() && !environment_.Get() && !distant_land_root_.Get() &&
                       !distant_land_.Get() && !horizon_root_.Get() && !horizon_.Get(),
                   "MAP_ENVIRONMENT_ROOT_ALREADY_OWNED");
  engine::Scene& scene = GetScene();
  engine::Node& root =
      scene.CreateNode(std::string(VuldoMapEnvironmentRuntimeV01::EnvironmentRootName), &generated_root);
  // Each handle is taken right after its object is made and, for the environment and distant land,
  // before it is configured. If a later step throws, the accessors and
  // `ReleaseGeneratedEnvironment` can still reach what exists.
  environment_root_ = engine::Handle<engine::Node>(root);
  auto& environment = root.AddComponent<VuldoMapEnvironmentRuntimeV01>(shaders_);
  environment_ = engine::Handle<VuldoMapEnvironmentRuntimeV01>(environment);
  const VuldoMapEnvironmentPolicyV01& policy = VuldoMapEnvironmentContractV01::Resolve(MapFamilyId);
  environment.Configure(package.Identity.MapId, policy);
  // Only an indoor map can have this sky, and only through a ceiling of the active level. If L1
  // has the flagged ceiling and L2 is active, the value is false.
  environment.SourceOutdoorDungeonSky =
      !LastPlan->IsOutdoor &&
      std::any_of(package.CeilingDescriptors.begin(), package.CeilingDescriptors.end(),
                  [&](const VuldoNormalizedCeilingDescriptor& ceiling) {
                    return ceiling.LevelId == active_level_id && ceiling.OutdoorDungeon;
                  });
  const VuldoPresentationAssetCatalogV01& catalog = RequiredAssets();
  const VuldoMapPresentationProfileV01& profile = RequiredProfile();
  if (LastPlan->IsOutdoor) {
    environment.ConfigureOutdoorHorizon(package, catalog, profile);
    // The runtime may have made no horizon; both horizon handles then stay empty and their
    // accessors return null.
    if (VuldoOutdoorHorizonRuntimeV01* horizon = environment.OutdoorHorizon()) {
      horizon_ = engine::Handle<VuldoOutdoorHorizonRuntimeV01>(*horizon);
      horizon_root_ = engine::Handle<engine::Node>(horizon->GetNode());
    }
  }
  if (const auto& land = package.Identity.DistantLandProfile) {
    engine::Node& land_root = scene.CreateNode(std::string(VuldoDistantLandRuntimeV01::RootName), &root);
    distant_land_root_ = engine::Handle<engine::Node>(land_root);
    auto& runtime = land_root.AddComponent<VuldoDistantLandRuntimeV01>();
    distant_land_ = engine::Handle<VuldoDistantLandRuntimeV01>(runtime);
    RequireOperation(catalog.TwoSidedDoorPlaneMesh != nullptr, "DISTANT_LAND_TWO_SIDED_MESH_REQUIRED");
    // The far distance never falls below 128: a `FarClip` of 90 gives 128, one of 500 stays 500.
    runtime.Configure(package.Identity.MapId, *land, AssetCatalog, catalog.TwoSidedDoorPlaneMesh,
                      std::max(profile.FarClip, 128.0f));
  }
  // The qualified name is needed: a plain `CompleteCompile()` would call this class's override,
  // which throws.
  VuldoMapPresentationCompilerV01::CompleteCompile();
  if (activate_environment) ActivateEnvironment();
}

// The plan is checked again because `LastPlan`, `MapFamilyId` and `Profile` are public and may
// have changed since the build, and activation may come much later than completion.
void VuldoMapPresentationCompilerV02::ActivateEnvironment(
    const std::optional<VuldoWorldClockProjectionV02>& projection) {
  VuldoMapEnvironmentRuntimeV01* environment = environment_.Get();
  RequireOperation(environment != nullptr, "MAP_ENVIRONMENT_RUNTIME_REQUIRED");
  RequireOperation(LastPlan.has_value(), "MAP_ENVIRONMENT_PLAN_REQUIRED");
  const VuldoMapPresentationPlanV02& plan = *LastPlan;
  RequireOperation(plan.Result == "PASS", "MAP_ENVIRONMENT_PLAN_NOT_VALIDATED");
  RequireOperation(plan.MapFamilyId == MapFamilyId, "MAP_ENVIRONMENT_PLAN_FAMILY_MISMATCH");
  RequireOperation(!IsBlank(plan.MapId), "MAP_ENVIRONMENT_PLAN_MAP_ID_REQUIRED");
  // A blank id or family on the runtime is accepted, because `Configure` is given both the plan's
  // map id and the policy below; only a different, filled-in value is refused.
  RequireOperation(IsBlank(environment->MapId) || environment->MapId == plan.MapId,
                   "MAP_ENVIRONMENT_RUNTIME_MAP_ID_MISMATCH");
  RequireOperation(IsBlank(environment->MapFamilyId) || environment->MapFamilyId == MapFamilyId,
                   "MAP_ENVIRONMENT_RUNTIME_FAMILY_MISMATCH");
  const VuldoMapPresentationProfileV01& profile = RequiredProfile();
  RequireOperation(plan.ProfileId == profile.ProfileId, "MAP_ENVIRONMENT_PLAN_PROFILE_MISMATCH");
  const VuldoMapEnvironmentPolicyV01& policy = VuldoMapEnvironmentContractV01::Resolve(MapFamilyId);
  // The policy is resolved afresh and compared field by field with what the plan recorded. The
  // category must go through `CategoryName`, as the plan stores it in upper case.
  RequireOperation(plan.EnvironmentProfileId == policy.EnvironmentProfileId &&
                       plan.EnvironmentCategory == planner::CategoryName(policy.Category) &&
                       plan.IsOutdoor == policy.IsOutdoor() &&
                       plan.GeneratePhysicalCeilings == policy.GeneratePhysicalCeilings,
                   "MAP_ENVIRONMENT_PLAN_POLICY_MISMATCH");
  environment->Configure(plan.MapId, policy);
  environment->Activate(profile);
  if (projection) environment->ApplyWorldClock(*projection);
}

// A projection that arrives before activation is dropped, not kept for later. To start at the
// right time, pass it to `ActivateEnvironment`.
void VuldoMapPresentationCompilerV02::ApplyWorldClock(const VuldoWorldClockProjectionV02& projection) {
  VuldoMapEnvironmentRuntimeV01* environment = environment_.Get();
  if (environment != nullptr && environment->IsEnvironmentActive) environment->ApplyWorldClock(projection);
}

void VuldoMapPresentationCompilerV02::DeactivateEnvironment() {
  if (VuldoMapEnvironmentRuntimeV01* environment = environment_.Get()) environment->Deactivate();
}

// Deactivation must come before the handles are cleared, since it finds the runtime through
// `environment_`. No node is destroyed here.
void VuldoMapPresentationCompilerV02::ReleaseGeneratedEnvironment() {
  DeactivateEnvironment();
  environment_root_ = nullptr;
  environment_ = nullptr;
  distant_land_root_ = nullptr;
  distant_land_ = nullptr;
  horizon_root_ = nullptr;
  horizon_ = nullptr;
}

// Once a plan exists it decides, even if `MapFamilyId` has since been changed; the family's policy
// answers only before the first plan.
bool VuldoMapPresentationCompilerV02::ShouldGeneratePhysicalCeilings() const {
  if (LastPlan) return LastPlan->GeneratePhysicalCeilings;
  return VuldoMapEnvironmentContractV01::Resolve(MapFamilyId).GeneratePhysicalCeilings;
}

}  // namespace vuldo
