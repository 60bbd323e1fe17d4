#include "maps/settlements/interior_packages.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "base/text/strings.h"
#include "maps/model/encounter_environment.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/interior_compiler.h"

namespace vuldo {

namespace VuldoSettlementSourceIndexV01 {

VuldoWorldMapSourceRecordV01 BuildInteriorDescriptor(
    const VuldoWorldMapSourceRecordV01& template_record, const VuldoSettlementInteriorInstanceV01& instance,
    std::span<const VuldoFixedMapLevelTransitionRuntimeMarkerV01> stair_markers) {
  RequireData(template_record.SourceRecordId == instance.SourceRecordId &&
                  EqualsIgnoreCase(template_record.MifName, instance.SourceMifName) &&
                  template_record.MifSha256 == instance.SourceMifSha256,
              "SETTLEMENT_INTERIOR_SOURCE_IDENTITY_MISMATCH");
  namespace Interiors = VuldoSettlementInteriorInstanceCompilerV01;
  auto record = template_record;
  record.SourceRecordId = template_record.SourceRecordId + ":INSTANCE:" + instance.InteriorMapId;
  record.MapId = instance.InteriorMapId;
  record.LocationId = instance.InteriorLocationId;
  record.DisplayName = instance.InteriorFamily + " \u2014 " + instance.ParentLocationId;
  record.MapFamily = Interiors::IsPalaceFamily(instance.InteriorFamily) ? "LOCATION_OWNED_PALACE_INTERIOR"
                                                                        : "LOCATION_OWNED_SERVICE_INTERIOR";
  record.EncounterEnvironmentProfile = VuldoNormalizedEncounterEnvironmentProfilesV01::InteriorMode4(
      Interiors::ResolveEncounterInteriorSubtype(instance.InteriorFamily), false, false);
  record.SourceKind = "FIXED_MAP";
  record.SourceDisposition = "SOURCE_ACTIVE_REQUIRED";
  record.PackageVersion = "V02_LOCATION_OWNED_SETTLEMENT_INTERIOR";
  record.LocationBindingDisposition = "SOURCE_LOCATION_OWNED_INTERIOR_INSTANCE";

  const auto& back = instance.ReturnBinding;
  VuldoNormalizedTransitionRule exit;
  exit.SourceAssetId = back.SourceAssetId;
  exit.Kind = "INTERIOR_EXIT";
  exit.DestinationId = back.DestinationId;
  exit.Authority = back.Authority;
  exit.LevelIndex = back.LevelIndex;
  exit.X = back.X;
  exit.Y = back.Y;
  exit.ActivationPolicy = "CONTACT_INTERACT";
  record.TransitionRules = {exit};
  record.RequiredTransitionKinds = {"INTERIOR_EXIT"};
  bool stairs = false;
  for (const auto& marker : stair_markers) {
    if (marker.Disposition != VuldoFixedMapLevelTransitionCompilerV01::ValidDisposition) continue;
    VuldoNormalizedTransitionRule rule;
    rule.SourceAssetId = marker.SourceAssetId;
    rule.Kind = marker.Kind == "LevelUp" ? "LEVEL_UP" : "LEVEL_DOWN";
    rule.DestinationId = marker.DestinationId;
    rule.Authority = marker.Authority;
    rule.LevelIndex = marker.LevelIndex;
    rule.X = marker.X;
    rule.Y = marker.Y;
    rule.ActivationPolicy = marker.ActivationPolicy;
    rule.SourceApproachX = marker.SourceApproachX;
    rule.SourceApproachY = marker.SourceApproachY;
    rule.SourceApproachDirection = marker.SourceApproachDirection;
    rule.AdditionalSourceApproaches = marker.AdditionalSourceApproaches;
    rule.HeadingDelta512 = marker.HeadingDelta512;
    rule.ReciprocityPolicy = marker.ReciprocityPolicy;
    if (std::ranges::find(record.RequiredTransitionKinds, rule.Kind) == record.RequiredTransitionKinds.end())
      record.RequiredTransitionKinds.push_back(rule.Kind);
    record.TransitionRules.push_back(std::move(rule));
    stairs = true;
  }
  record.RequirePlayerStart = true;
  record.TransitionCertification = stairs ? "PASS_SOURCE_RETURN_AND_EXECUTABLE_BACKED_INTERFLOOR_TRANSITIONS"
                                          : "PASS_SOURCE_RETURN_SURFACE_AND_RUNTIME_PARENT_ENTRY_POSITION";
  record.PlayerStartAnchorId = instance.EntryArrivalAnchorId;
  record.AllowImplicitSingleLevelAsConcreteLocation = false;
  record.PreservePlayerStartSubcell = true;
  return record;
}

VuldoWorldMapSourceCatalogV01 BuildSingleRecordCatalog(std::string_view global_qda_sha256,
                                                       const VuldoWorldMapSourceRecordV01& descriptor) {
  VuldoWorldMapSourceCatalogV01 catalog;
  catalog.Schema = VuldoWorldMapSourceCatalogBuilderV01::SchemaId;
  catalog.Result = "PASS";
  catalog.CatalogBuilderId = VuldoSettlementInteriorInstanceCompilerV01::ProductionCatalogBuilderId;
  catalog.GlobalQdaSha256 = global_qda_sha256;
  catalog.SourceRecordCount = 1;
  catalog.FixedMapCount = 1;
  catalog.FamilyCount = 1;
  catalog.Records = {descriptor};
  catalog.Validate();
  return catalog;
}

}  // namespace VuldoSettlementSourceIndexV01

namespace VuldoSettlementInteriorPackageMaterializerV01 {
namespace {

bool IsPalaceSource(std::string_view mif_name) {
  const auto stem = ToUpper(std::filesystem::path(std::string(mif_name)).stem().string());
  return stem.starts_with("PALACE") || stem.starts_with("TOWNPAL") || stem.starts_with("VILPAL");
}

bool IsLegacyRuler(const VuldoNormalizedAnchor& anchor) {
  return !anchor.OriginalEntityIndex.has_value() &&
         (StartsWithIgnoreCase(anchor.SourceRecordId, "KING.IMG#flat:0") ||
          StartsWithIgnoreCase(anchor.SourceRecordId, "QUEEN.IMG#flat:1"));
}

void SortById(std::vector<VuldoNormalizedAnchor>& anchors) {
  std::ranges::sort(anchors,
                    [](const auto& a, const auto& b) { return CompareOrdinal(a.AnchorId, b.AnchorId) < 0; });
}

std::vector<std::string> SortedIds(const std::vector<VuldoNormalizedAnchor>& anchors) {
  std::vector<std::string> ids;
  for (const auto& anchor : anchors) ids.push_back(anchor.AnchorId);
  std::ranges::sort(ids, OrdinalLess{});
  return ids;
}

}  // namespace

VuldoSettlementInteriorPackageMaterializationDescriptorV01 Describe(
    const VuldoSettlementInteriorInstanceV01& template_instance,
    const VuldoSettlementInteriorInstanceV01& target, std::string_view source_primary_record_id) {
  const auto& a = template_instance.ReturnBinding;
  const auto& b = target.ReturnBinding;
  const bool compatible = EqualsIgnoreCase(template_instance.SourceMifName, target.SourceMifName) &&
                          template_instance.SourceMifSha256 == target.SourceMifSha256 &&
                          template_instance.StartingLevelIndex == target.StartingLevelIndex &&
                          a.LevelIndex == b.LevelIndex && a.X == b.X && a.Y == b.Y &&
                          EqualsIgnoreCase(a.SourceAssetId, b.SourceAssetId) &&
                          a.ActivationMode == "CONTACT_INTERACT" && b.ActivationMode == "CONTACT_INTERACT";
  RequireData(compatible, "SETTLEMENT_INTERIOR_TEMPLATE_INSTANCE_INCOMPATIBLE");
  VuldoSettlementInteriorPackageMaterializationDescriptorV01 descriptor;
  descriptor.TemplateMapId = template_instance.InteriorMapId;
  descriptor.TemplateLocationId = template_instance.InteriorLocationId;
  descriptor.TemplateParentMapId = template_instance.ParentMapId;
  descriptor.TemplateParentLocationId = template_instance.ParentLocationId;
  descriptor.TargetMapId = target.InteriorMapId;
  descriptor.TargetLocationId = target.InteriorLocationId;
  descriptor.TargetParentMapId = target.ParentMapId;
  descriptor.TargetParentLocationId = target.ParentLocationId;
  descriptor.SourceMifName = target.SourceMifName;
  descriptor.SourceMifSha256 = target.SourceMifSha256;
  descriptor.SourcePrimaryRecordId = source_primary_record_id;
  descriptor.StartingLevelIndex = target.StartingLevelIndex;
  descriptor.TargetEntryArrivalAnchorId = target.EntryArrivalAnchorId;
  descriptor.TargetReturnTransitionId = b.TransitionId;
  descriptor.TargetReturnDestinationId = b.DestinationId;
  return descriptor;
}

std::pair<VuldoNormalizedMapPackage, VuldoMapPackageManifestV01> PromotePalaceRulerForDirectRuntime(
    VuldoNormalizedMapPackage package, VuldoMapPackageManifestV01 manifest,
    const VuldoSettlementInteriorInstanceV01& target, std::string_view source_primary_record_id) {
  const auto descriptor = Describe(target, target, source_primary_record_id);
  if (!IsPalaceSource(descriptor.SourceMifName)) return {std::move(package), std::move(manifest)};
  const auto rulers =
      std::ranges::count_if(package.NpcAnchors, [](const auto& a) { return a.Role == PalaceRulerRole; });
  const auto legacy = std::ranges::count_if(package.QuestAnchors, IsLegacyRuler);
  if (rulers == 1 && legacy == 0) return {std::move(package), std::move(manifest)};
  RequireData(rulers == 0 && legacy == 1, "PALACE_RULER_ANCHOR_CARDINALITY_INVALID:{}:npc={}:legacy={}",
              descriptor.TargetMapId, rulers, legacy);

  const auto found = std::ranges::find_if(package.QuestAnchors, IsLegacyRuler);
  auto ruler = *found;
  package.QuestAnchors.erase(found);
  ruler.AnchorId = ReplaceAll(ruler.AnchorId, ":anchor:decor_or_runtime:", ":anchor:npc:");
  ruler.Role = PalaceRulerRole;
  ruler.Family = "NPC_CITIZENNPC";
  ruler.EntityTemplateId = "VULDO-ENTITY-PALACE-RULER-NPC-V01";
  ruler.ImportDisposition = "GENERATED_EXACT";
  ruler.FixtureEligible = false;
  ruler.FixtureFamilyId.reset();
  ruler.AttachmentMode.reset();
  ruler.BillboardMode.reset();
  ruler.CollisionMode.reset();
  ruler.Authority +=
      "; source palace interior flat zero plus destination ruler seed/gender; original ruler has no "
      "INF *ITEM entity index";
  package.NpcAnchors.push_back(std::move(ruler));
  SortById(package.NpcAnchors);
  SortById(package.QuestAnchors);

  manifest.StructuralCounts["population_anchors"] =
      static_cast<std::int32_t>(package.MonsterSpawnAnchors.size() + package.NpcAnchors.size());
  manifest.StructuralCounts["quest_anchors"] = static_cast<std::int32_t>(package.QuestAnchors.size());
  std::set<std::string, OrdinalLess> references;
  for (const auto& anchor : package.MonsterSpawnAnchors) references.insert(anchor.SourceRecordId);
  for (const auto& anchor : package.NpcAnchors) references.insert(anchor.SourceRecordId);
  manifest.PopulationReferences = {references.begin(), references.end()};
  manifest.QuestAnchors = SortedIds(package.QuestAnchors);
  manifest.NpcRoleAnchors = SortedIds(package.NpcAnchors);
  return {std::move(package), std::move(manifest)};
}

}  // namespace VuldoSettlementInteriorPackageMaterializerV01
}  // namespace vuldo
