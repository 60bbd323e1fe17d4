// The checks of a composer's prepared import, and the logical MIF that its logical map stands for.
#pragma once

#include "maps/import/prepared_import.h"
#include "maps/model/import_request.h"
#include "source/maps/mif_metadata.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

// Invalid data unless the request is a procedural instance and the map's extent, levels, start points and
// authority are complete and consistent.
void ValidatePreparedLogicalMap(const VuldoNormalizedMapImportRequestV02& request,
                                const VuldoPreparedLogicalMapV01& logical_map);
// The primary MIF with the logical map's header values and levels, each level naming only its INF.
MifMetadata BuildPreparedLogicalMif(const VuldoNormalizedMapImportRequestV02& request,
                                    const MifMetadata& primary,
                                    const VuldoPreparedLogicalMapV01& logical_map);
// Invalid data unless every level of `mif` has one FLOR, MAP1 and MAP2 grid of one extent, the overrides fit
// the levels, and every supplemental source is named once and matches its digest.
void ValidatePreparedLayers(const VuldoNormalizedMapImportRequestV02& request, const MifMetadata& mif,
                            const VuldoPreparedMapImportV01& prepared);

}  // namespace vuldo::VuldoNormalizedMapImporterV02
