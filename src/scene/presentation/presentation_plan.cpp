/*
 * Turns a package and its family into a flat record that can be compared by value. `BuildPlan`
 * runs its checks first and throws at the first failure, so a plan it returns has the result
 * "PASS". After the checks it copies the family's policy, counts what the package holds and adds
 * the fingerprint. It keeps no state between calls.
 */
#include "scene/presentation/presentation_plan.h"

#include <cctype>

#include <fmt/format.h>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/strings.h"
#include "maps/model/package_index.h"
#include "scene/presentation/distant_land.h"

namespace vuldo::VuldoMapPresentationPlannerV02 {
namespace {

// Decides whether a package must carry a distant land profile. A new outdoor family has to be
// added here, or its packages with distant land are refused.
bool IsOutdoorFamily(std::string_view family) {
  return family == "SETTLEMENT_CITY" || family == "SETTLEMENT_TOWN" || family == "SETTLEMENT_VILLAGE" ||
         family == "WILDERNESS_COMPOSITION_BASE";
}

// Leaves out the wilderness, which must carry distant land but is planned with
// `DistantLandRequired` false.
bool IsSettlementFamily(std::string_view family) {
  return family == "SETTLEMENT_CITY" || family == "SETTLEMENT_TOWN" || family == "SETTLEMENT_VILLAGE";
}

}  // namespace

std::string CategoryName(VuldoMapEnvironmentCategoryV01 category) {
  std::string name(EnumName(category));
  // The cast to unsigned char matters: `std::toupper` is undefined for negative values other than
  // EOF, and plain char may be signed.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Cells, bindings, doors and transitions enter as counts only, so exchanging one door for another
// changes the digest only if the primary digest changes too.
std::string Fingerprint(const VuldoNormalizedMapPackage& package) {
  const auto& land = package.Identity.DistantLandProfile;
  std::string cards;
  if (land) {
    for (std::size_t i = 0; i < land->StaticCards.size(); ++i) {
      // The separator goes between cards only: cards A at 10 and B at 256 give "A@10|B@256". The
      // order of the cards therefore counts.
      if (i > 0) cards += '|';
      cards += fmt::format("{}@{}", land->StaticCards[i].TextureIdentity, land->StaticCards[i].Angle512);
    }
  }
  // Without distant land the last four lines are empty, 0, 0 and empty, so the text always has the
  // same fields. Reordering them or changing a separator changes the digest of every package.
  const std::string text =
      fmt::format("{}\n{}\n{}\n{}\n{}\n{}\n{}\n{}\n{}\n{}\n{}\n{}", CompilerId, package.Identity.MapId,
                  package.Provenance.PrimarySha256, package.Levels.size(), package.CellRegistry().size(),
                  package.SurfaceBindings.size(), package.DoorDescriptors.size(),
                  package.LevelTransitions().size(), land ? land->ProfileId : std::string(),
                  land ? land->SkySeed : 0u, land ? land->StaticCardCount : 0, cards);
  return Sha256HexLower(text);
}

VuldoMapPresentationPlanV02 BuildPlan(const VuldoNormalizedMapPackage& package,
                                      std::string_view map_family_id,
                                      const VuldoMapPresentationProfileV01& profile,
                                      std::int32_t map_id_correction_branches,
                                      std::int32_t scene_local_corrections) {
  profile.ValidateRequired();
  RequireOperation(package.Identity.SchemaId == kNormalizedMapPackageSchemaId,
                   "Normalized map package schema is not supported by presentation compiler V02.");
  // A compiler whose `MapFamilyId` was never set arrives with `UnresolvedMapFamily` and is stopped
  // here, before a policy is looked up.
  RequireOperation(!IsBlank(map_family_id) && map_family_id != UnresolvedMapFamily,
                   "A source-catalog map family is required by presentation compiler V02.");
  RequireOperation(map_family_id == package.Identity.MapFamily, "PRESENTATION_MAP_FAMILY_PACKAGE_MISMATCH");
  const VuldoMapEnvironmentPolicyV01& policy = VuldoMapEnvironmentContractV01::Resolve(map_family_id);
  const auto& land = package.Identity.DistantLandProfile;
  // Holds in both directions: a town without a distant land profile fails, and so does a dungeon
  // with one.
  RequireOperation(land.has_value() == IsOutdoorFamily(map_family_id),
                   "DISTANT_LAND_OUTDOOR_FAMILY_OWNERSHIP_MISMATCH");
  if (land) VuldoDistantLandRuntimeV01::ValidateProfile(*land);

  RequireOperation(package.Index().StableIdsUnique(), "Presentation input contains duplicate stable IDs.");
  // Both numbers must be zero, which is why the plan's own two fields are left at their default of
  // 0.
  RequireOperation(map_id_correction_branches == 0 && scene_local_corrections == 0,
                   "Map-specific correction branches and scene-local corrections are forbidden.");

  VuldoMapPresentationPlanV02 plan;
  plan.CompilerId = std::string(CompilerId);
  plan.MapId = package.Identity.MapId;
  plan.MapFamilyId = std::string(map_family_id);
  plan.ProfileId = profile.ProfileId;
  plan.EnvironmentCategory = CategoryName(policy.Category);
  plan.EnvironmentProfileId = policy.EnvironmentProfileId;
  plan.CameraClearPolicy = policy.CameraClearPolicy;
  plan.SkyPolicy = policy.SkyPolicy;
  plan.FogPolicy = policy.FogPolicy;
  plan.PlayerLightPolicy = policy.PlayerLightPolicy;
  plan.WeatherHookPolicy = policy.WeatherHookPolicy;
  plan.WorldClockHookPolicy = policy.WorldClockHookPolicy;
  plan.GeneratePhysicalCeilings = policy.GeneratePhysicalCeilings;
  plan.IsOutdoor = policy.IsOutdoor();
  plan.PackageFingerprint = Fingerprint(package);
  plan.LevelCount = std::int32_t(package.Levels.size());
  // Counts descriptors of all levels together: 3 floors, 5 walls and 2 ceilings give 10.
  plan.SurfaceCount = std::int32_t(package.FloorDescriptors.size() + package.WallDescriptors.size() +
                                   package.CeilingDescriptors.size());
  plan.DoorCount = std::int32_t(package.DoorDescriptors.size());
  // Counts anchors that name a fixture family; an absent or empty name is skipped. They are
  // candidates because no catalog is asked here.
  for (const auto& anchor : package.QuestAnchors)
    if (anchor.FixtureFamilyId && !anchor.FixtureFamilyId->empty()) ++plan.FixtureCandidateCount;
  // Counts floors, not families: two floors of the same animation family add 2.
  for (const auto& floor : package.FloorDescriptors)
    if (floor.SurfaceAnimationFamilyId && !floor.SurfaceAnimationFamilyId->empty())
      ++plan.AnimatedSurfaceCount;
  if (land) {
    plan.DistantLandProfileId = land->ProfileId;
    // Taken from the profile's own count field, not from the length of its card list.
    plan.DistantLandStaticCardCount = land->StaticCardCount;
    plan.DistantLandVolcanoFrameCount =
        land->QeldmoorVolcano ? std::int32_t(land->QeldmoorVolcano->FrameTextureIdentities.size()) : 0;
  }
  plan.DistantLandRequired = IsSettlementFamily(map_family_id);
  // True without a test, because duplicate ids have already thrown above.
  plan.StableIdsUnique = true;
  plan.TopologyFrozen = profile.TopologyFrozen;
  plan.Result = "PASS";
  return plan;
}

}  // namespace vuldo::VuldoMapPresentationPlannerV02
