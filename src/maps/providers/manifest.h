// The manifest that travels with every map package: which compiler made it, which map, location and source
// record it belongs to, what it holds, and the sorted id lists that population, loot, quests and
// transitions bind to. The load planner checks a package against it before any load.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/ordered_map.h"
#include "base/json/fields.h"
#include "maps/model/canonical_json.h"
#include "maps/model/package.h"
#include "maps/providers/source_catalog.h"

namespace vuldo {

struct VuldoMapPackageManifestV01 {
  std::string Schema;
  std::string CompilerId;
  std::string MapId;
  std::string LocationId;
  std::string SourceRecordId;
  std::string SourceKind;
  std::string MapFamily;
  std::string PresentationProfile;
  std::string LocationBindingDisposition;
  std::vector<VuldoNormalizedSourceRecord> SourceRecords;
  std::vector<VuldoNormalizedLevel> Levels;
  // The thirteen counts, in their fixed order.
  OrderedMap<std::string, std::int32_t> StructuralCounts;
  std::vector<std::string> PopulationReferences;
  std::vector<std::string> ContainerReferences;
  std::vector<std::string> FixedItemReferences;
  std::vector<std::string> LootReferences;
  std::vector<std::string> QuestAnchors;
  std::vector<std::string> ServiceAnchors;
  std::vector<std::string> NpcRoleAnchors;
  // Reserved for the guide's vision scenes; no map fills it.
  std::vector<std::string> IlvraCinematicAnchors;
  std::vector<std::string> TransitionIds;
  std::vector<std::string> ExceptionDispositions;
  std::string PersistentStateOwner;
  bool RawOriginalPayloadEmbedded = false;

  bool operator==(const VuldoMapPackageManifestV01&) const = default;
};
VULDO_FIELDS(VuldoMapPackageManifestV01, Schema, CompilerId, MapId, LocationId, SourceRecordId, SourceKind,
             MapFamily, PresentationProfile, LocationBindingDisposition, SourceRecords, Levels,
             StructuralCounts, PopulationReferences, ContainerReferences, FixedItemReferences, LootReferences,
             QuestAnchors, ServiceAnchors, NpcRoleAnchors, IlvraCinematicAnchors, TransitionIds,
             ExceptionDispositions, PersistentStateOwner, RawOriginalPayloadEmbedded)

namespace VuldoMapPackageCompilerV02 {

inline constexpr std::string_view CompilerId = "VULDO_MAP_PACKAGE_COMPILER_V02";
inline constexpr std::string_view ManifestSchema = "VULDO_MAP_PACKAGE_MANIFEST_V01";
inline constexpr std::string_view PresentationCompilerId = "VULDO_MAP_PRESENTATION_COMPILER_V02";
inline constexpr std::string_view ResultSchema = "VULDO_MAP_BUILD_RESULT_V01";
inline constexpr std::string_view TransitionCompilerId = "VULDO_TRANSITION_COMPILER_V01";
inline constexpr std::string_view PersistentStateOwner =
    "VULDO_WORLD_MAP_PERSISTENT_STATE_BY_MAP_LEVEL_AND_STABLE_INSTANCE_ID";

// The manifest of a package just imported from `descriptor`, whose map id, source kind and family must be
// the package's.
VuldoMapPackageManifestV01 BuildRuntimeManifest(const VuldoWorldMapSourceRecordV01& descriptor,
                                                const VuldoNormalizedMapPackage& package);
// The same without the identity check, for a caller that has made it.
VuldoMapPackageManifestV01 BuildManifest(const VuldoWorldMapSourceRecordV01& descriptor,
                                         const VuldoNormalizedMapPackage& package);
// Reads a manifest's canonical text back.
VuldoMapPackageManifestV01 ReadManifest(std::string_view canonical_json);

}  // namespace VuldoMapPackageCompilerV02

namespace VuldoProductionMapPackageStoreCompilerV01 {

// The canonical text: indented, snake-case names, LF line ends and one LF at the end; the map model's one
// canonical writer.
template <class T>
std::string SerializeCanonical(const T& value) {
  return VuldoNormalizedMapImporterV02::SerializeCanonical(value);
}

}  // namespace VuldoProductionMapPackageStoreCompilerV01

}  // namespace vuldo
