// What the interior map provider makes of one concrete interior: its map descriptor, built from the source
// record of its template MIF, and the palace ruler's promotion in the imported package.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text/case.h"
#include "maps/model/import_request.h"
#include "maps/model/interior_materialization.h"
#include "maps/model/package.h"
#include "maps/providers/level_transition_markers.h"
#include "maps/providers/manifest.h"
#include "maps/providers/source_catalog.h"
#include "maps/settlements/interior_records.h"
#include "maps/settlements/location_plan.h"
#include "source/release_profile.h"

namespace vuldo {

class IVuldoSourceSession;

struct VuldoSettlementSourceIndexMetricsV01 {
  // The process's build counter after this build: 1 for the first.
  std::int32_t BuildOrdinal = 0;
  std::int64_t BuildElapsedMilliseconds = 0;
  // There is no managed heap to measure: both are 0.
  std::int64_t ManagedBytesBefore = 0;
  std::int64_t ManagedBytesAfter = 0;
  std::int32_t ExteriorCount = 0;
  std::int32_t InteriorCount = 0;
  std::int32_t SourceTemplateCount = 0;

  bool operator==(const VuldoSettlementSourceIndexMetricsV01&) const = default;
};

// The whole world's settlements of one copy at once, for whole-world work (nothing on the game's run-time
// path builds it), and the descriptors the map providers make of every interior.
class VuldoSettlementSourceIndexV01 {
 public:
  // Builds the copy's source catalog, settlement catalog, exterior catalog and interior catalog, checked
  // against the profile's measured totals. Invalid data "SETTLEMENT_SOURCE_SESSION_NOT_VALIDATED",
  // "SETTLEMENT_SOURCE_INDEX_GLOBAL_QDA_IDENTITY_MISMATCH" and
  // "SETTLEMENT_SOURCE_INDEX_DENOMINATOR_MISMATCH".
  static std::shared_ptr<const VuldoSettlementSourceIndexV01> Build(const IVuldoSourceSession& source,
                                                                    const ReleaseProfile& profile);
  // The one index of the session, built on its first request; concurrent requests wait for that build, and
  // a failed build fails every later request with the same error. The table does not keep the session
  // alive. Argument null ("source"); invalid data "SETTLEMENT_SOURCE_SESSION_NOT_VALIDATED".
  static std::shared_ptr<const VuldoSettlementSourceIndexV01> GetOrBuild(
      const std::shared_ptr<const IVuldoSourceSession>& source, const ReleaseProfile& profile);
  static std::int32_t CompletedBuildCount();

  // The template's record turned into the interior's own: its ids, family, encounter profile, the exit
  // rule of its return surface and one rule for each valid stair marker. Invalid data
  // "SETTLEMENT_INTERIOR_SOURCE_IDENTITY_MISMATCH" when the record is not the instance's template.
  static VuldoWorldMapSourceRecordV01 BuildInteriorDescriptor(
      const VuldoWorldMapSourceRecordV01& template_record, const VuldoSettlementInteriorInstanceV01& instance,
      std::span<const VuldoFixedMapLevelTransitionRuntimeMarkerV01> stair_markers);
  // A one-record catalog of the descriptor, validated.
  static VuldoWorldMapSourceCatalogV01 BuildSingleRecordCatalog(
      std::string_view global_qda_sha256, const VuldoWorldMapSourceRecordV01& descriptor);
  // The source catalog's request of the descriptor (the catalog validated, the descriptor one of its
  // records), with the plan's distant land for an exterior; an interior has no plan (null). The map
  // package tool makes the same request of the same recipe.
  static VuldoNormalizedMapImportRequestV02 BuildImportRequest(const VuldoWorldMapSourceCatalogV01& catalog,
                                                               const VuldoWorldMapSourceRecordV01& descriptor,
                                                               const std::filesystem::path& source_root,
                                                               const VuldoSettlementLocationPlanV01* plan);

  const std::string& SourceSessionIdentity() const { return source_session_identity_; }
  const std::string& GlobalQdaSha256() const { return global_qda_sha256_; }
  const VuldoWorldMapSourceCatalogV01& SourceCatalog() const { return source_catalog_; }
  const VuldoWorldMapSourceCatalogV01& ExteriorProductionCatalog() const { return exterior_catalog_; }
  const VuldoSettlementLocationCatalogV01& SettlementCatalog() const { return settlement_catalog_; }
  const VuldoSettlementInteriorInstanceCatalogV01& InteriorCatalog() const { return interior_catalog_; }
  const VuldoSettlementSourceIndexMetricsV01& Metrics() const { return metrics_; }

  const VuldoSettlementLocationPlanV01* TryGetExterior(std::string_view map_id) const;
  const VuldoSettlementInteriorInstanceV01* TryGetInterior(std::string_view map_id) const;
  // Invalid operation "SETTLEMENT_EXTERIOR_MAP_ID_NOT_OWNED:<id>".
  const VuldoSettlementLocationPlanV01& RequireExterior(std::string_view map_id) const;
  // Invalid operation "SETTLEMENT_EXTERIOR_DESCRIPTOR_NOT_OWNED:<id>".
  const VuldoWorldMapSourceRecordV01& RequireExteriorDescriptor(std::string_view map_id) const;
  // Invalid operation "SETTLEMENT_INTERIOR_MAP_ID_NOT_OWNED:<id>".
  const VuldoSettlementInteriorInstanceV01& RequireInterior(std::string_view map_id) const;
  // The interior of the instance's template with the smallest map id; invalid data
  // "SETTLEMENT_INTERIOR_TEMPLATE_NOT_INDEXED:<name>".
  const VuldoSettlementInteriorInstanceV01& RequireTemplate(
      const VuldoSettlementInteriorInstanceV01& instance) const;
  // Invalid data "SETTLEMENT_SOURCE_RECORD_NOT_INDEXED:<id>".
  const VuldoWorldMapSourceRecordV01& RequireSourceRecord(std::string_view source_record_id) const;

  VuldoSettlementSourceIndexV01(std::string identity, std::string global_qda_sha256,
                                VuldoWorldMapSourceCatalogV01 source_catalog,
                                VuldoWorldMapSourceCatalogV01 exterior_catalog,
                                VuldoSettlementLocationCatalogV01 settlement_catalog,
                                VuldoSettlementInteriorInstanceCatalogV01 interior_catalog,
                                VuldoSettlementSourceIndexMetricsV01 metrics);

 private:
  std::string source_session_identity_;
  std::string global_qda_sha256_;
  VuldoWorldMapSourceCatalogV01 source_catalog_;
  VuldoWorldMapSourceCatalogV01 exterior_catalog_;
  VuldoSettlementLocationCatalogV01 settlement_catalog_;
  VuldoSettlementInteriorInstanceCatalogV01 interior_catalog_;
  VuldoSettlementSourceIndexMetricsV01 metrics_;
  std::map<std::string, const VuldoSettlementLocationPlanV01*, std::less<>> exterior_plans_;
  std::map<std::string, const VuldoWorldMapSourceRecordV01*, std::less<>> exterior_descriptors_;
  std::map<std::string, const VuldoSettlementInteriorInstanceV01*, std::less<>> interior_instances_;
  SortedIgnoreCaseMap<const VuldoSettlementInteriorInstanceV01*> templates_by_mif_;
  std::map<std::string, const VuldoWorldMapSourceRecordV01*, std::less<>> source_records_by_id_;
};

namespace VuldoSettlementInteriorPackageMaterializerV01 {

inline constexpr std::string_view MaterializationKind = "SETTLEMENT_INTERIOR_INSTANCE_V01";
inline constexpr std::string_view PalaceRulerRole = "PALACE_RULER_NPC_ANCHOR";

// How `target` is made from `template_instance`: both must share their MIF, digest, starting level and
// return surface, entered by contact. Invalid data "SETTLEMENT_INTERIOR_TEMPLATE_INSTANCE_INCOMPATIBLE".
VuldoSettlementInteriorPackageMaterializationDescriptorV01 Describe(
    const VuldoSettlementInteriorInstanceV01& template_instance,
    const VuldoSettlementInteriorInstanceV01& target, std::string_view source_primary_record_id);

// A concrete interior's package and manifest as canonical JSON, with their digests, level ids and arrival
// anchor ids (sorted).
struct VuldoSettlementInteriorMaterializedPayloadV01 {
  std::string PackageJson;
  std::string ManifestJson;
  std::string PackageSha256;
  std::string ManifestSha256;
  std::vector<std::string> LevelIds;
  std::vector<std::string> ArrivalAnchorIds;

  bool operator==(const VuldoSettlementInteriorMaterializedPayloadV01&) const = default;
};

// The target's package made from the template's canonical JSON by replacing the four template ids (longest
// first), refusing any that survives, promoting the palace ruler, and checking the result's identities, its
// one exit and that its text is canonical. Invalid data with the failing check's code.
VuldoSettlementInteriorMaterializedPayloadV01 Materialize(
    std::string_view template_package_json, std::string_view template_manifest_json,
    const VuldoSettlementInteriorPackageMaterializationDescriptorV01& descriptor);

// In a palace interior, the ruler's flat (the king's or queen's picture) becomes the palace ruler's NPC
// anchor; a palace already promoted and every other interior pass unchanged. Invalid data
// "PALACE_RULER_ANCHOR_CARDINALITY_INVALID:<map id>:npc=<n>:legacy=<n>" for a palace with neither or several.
std::pair<VuldoNormalizedMapPackage, VuldoMapPackageManifestV01> PromotePalaceRulerForDirectRuntime(
    VuldoNormalizedMapPackage package, VuldoMapPackageManifestV01 manifest,
    const VuldoSettlementInteriorInstanceV01& target, std::string_view source_primary_record_id);

}  // namespace VuldoSettlementInteriorPackageMaterializerV01
}  // namespace vuldo
