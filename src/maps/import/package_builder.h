// The package build of one import: the level steps in their fixed order (cells and surfaces, anchors,
// transitions, regions, doors, triggers and targets, ceiling, player start, automap), the checks over the
// whole map, and the package's root records.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/text/case.h"
#include "maps/import/prepared_import.h"
#include "maps/model/import_request.h"
#include "maps/model/package.h"
#include "source/maps/inf_metadata.h"
#include "source/maps/level_structure.h"
#include "source/maps/mif_interactions.h"
#include "source/maps/mif_metadata.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

// What the reading and verification of an import hand to the build.
struct ImportInputs {
  VuldoFileBlob MifBlob;
  // By normalized INF name.
  IgnoreCaseMap<VuldoFileBlob> InfBlobs;
  // The parsed MIF, or the logical MIF of a prepared logical map.
  MifMetadata Mif;
  // In the order of the request's INF sources.
  std::vector<InfMetadata> InfoMetadata;
  std::vector<VuldoLevelStructureMetadata> Structures;
  std::vector<MifInteractionMetadata> Interactions;
  std::vector<VuldoPreparedMapSupplementalSourceV01> SupplementalSources;
  std::vector<VuldoPreparedTransitionV01> PreparedTransitions;
  // Names where the interactions came from.
  std::string InteractionAuthority;
  std::filesystem::path GlobalQdaPath;
};

// Without the dry-chasm layer, dry chasms are built as older packages had them.
VuldoNormalizedMapPackage BuildPackage(const VuldoNormalizedMapImportRequestV02& request,
                                       const ImportInputs& inputs, bool include_source_dry_chasm_layer);

// The INF of a level: the first of its INFO references that names a supplied INF, else the only INF
// supplied, else none.
const InfMetadata* ResolveLevelInfo(const MifMetadata& mif, std::int32_t level_index,
                                    const std::vector<InfMetadata>& info_metadata);

// The header entries of a package's unresolved fields: the MIF header's unknown bytes, the player's facing
// when no authority gives it, then the request's own.
std::vector<VuldoNormalizedUnresolvedField> BuildHeaderUnresolved(
    const VuldoNormalizedMapImportRequestV02& request, const MifMetadata& mif);

}  // namespace vuldo::VuldoNormalizedMapImporterV02
