// What the interior map provider makes of one concrete interior: its map descriptor, built from the source
// record of its template MIF, and the palace ruler's promotion in the imported package.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maps/model/interior_materialization.h"
#include "maps/model/package.h"
#include "maps/providers/level_transition_markers.h"
#include "maps/providers/manifest.h"
#include "maps/providers/source_catalog.h"
#include "maps/settlements/interior_records.h"

namespace vuldo {

namespace VuldoSettlementSourceIndexV01 {

// The template's record turned into the interior's own: its ids, family, encounter profile, the exit rule
// of its return surface and one rule for each valid stair marker. Invalid data
// "SETTLEMENT_INTERIOR_SOURCE_IDENTITY_MISMATCH" when the record is not the instance's template.
VuldoWorldMapSourceRecordV01 BuildInteriorDescriptor(
    const VuldoWorldMapSourceRecordV01& template_record, const VuldoSettlementInteriorInstanceV01& instance,
    std::span<const VuldoFixedMapLevelTransitionRuntimeMarkerV01> stair_markers);
// A one-record catalog of the descriptor, validated.
VuldoWorldMapSourceCatalogV01 BuildSingleRecordCatalog(std::string_view global_qda_sha256,
                                                       const VuldoWorldMapSourceRecordV01& descriptor);

}  // namespace VuldoSettlementSourceIndexV01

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
