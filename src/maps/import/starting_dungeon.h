// The fixed dungeon the game begins in, imported like every other map under one fixed request: the short
// request of a fixed map with one INF becomes the full request with the dungeon's classification, gate rule,
// family, loot zone, encounter profile and certification texts.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "maps/model/artifact_set.h"
#include "maps/model/canonical_json.h"
#include "maps/model/import_request.h"
#include "maps/model/package.h"
#include "source/archive/source_session.h"

namespace vuldo::StartingDungeonNormalizedMapImporter {

inline constexpr std::string_view SchemaId = "VULDO_NORMALIZED_MAP_PACKAGE_SCHEMA_V01";
inline constexpr std::string_view DecoderId = "QYRN_VULDO_FOUNDATION_NORMALIZED_MAP_IMPORTER_V02";
inline constexpr std::string_view StartingDungeonMapId = "VULDO-MAP-STARTING-DUNGEON-0001";

// The creature files of the population, from the rat to the lich: the registry's creature list.
std::span<const std::string> MonsterAssetIds();
// How the classic maps' flats are classified: every creature a monster, EQUIPMEN.IMG and the treasure and
// chest files loot, no fixtures, and every creature brought to life, or in the starting dungeon the rat
// alone.
VuldoNormalizedEntityClassificationProfile ClassicEntityClassification(bool starting_dungeon);
// The fixed file names of the dungeon's artifacts.
const VuldoNormalizedMapArtifactNaming& ArtifactNaming();

// The gate's one rule: GATE.IMG leads out to the homeland destination that the exit gate draws.
VuldoNormalizedTransitionRule GateTransitionRule();
// A new full request; every check is the importer's.
VuldoNormalizedMapImportRequestV02 ToGenericRequest(const VuldoNormalizedMapImportRequest& request);
VuldoNormalizedMapPackage Import(const VuldoNormalizedMapImportRequest& request);
VuldoNormalizedMapPackage ImportFromSession(const VuldoNormalizedMapImportRequest& request,
                                            const IVuldoSourceSession* source_session);
// The ten files under the fixed names.
VuldoNormalizedMapArtifactSet WriteArtifacts(const VuldoNormalizedMapPackage& package,
                                             std::string_view output_directory);

template <class T>
std::string SerializeCanonical(const T& value) {
  return VuldoNormalizedMapImporterV02::SerializeCanonical(value);
}

}  // namespace vuldo::StartingDungeonNormalizedMapImporter
