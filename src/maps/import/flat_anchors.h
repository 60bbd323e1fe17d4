// The flats of a level turned into runtime anchors, classified by the population source registry, and the
// player start from the MIF header's first start point.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "maps/model/anchors.h"
#include "maps/model/import_request.h"
#include "source/maps/layer_reference.h"
#include "source/maps/mif_metadata.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

// The anchor lists a flat can land in.
struct FlatAnchorLists {
  std::vector<VuldoNormalizedAnchor> Monsters;
  std::vector<VuldoNormalizedAnchor> Npcs;
  std::vector<VuldoNormalizedAnchor> Items;
  std::vector<VuldoNormalizedAnchor> Loot;
  std::vector<VuldoNormalizedAnchor> Quests;
  std::vector<VuldoTemplatePopulationBindingV01> TemplatePopulation;
};

// At most one anchor for the flat of a FLOR or MAP1 cell, or a template population binding when the level's
// INF has no entry for it. Invalid data for a flat the registry will not import.
void AddFlatAnchor(const VuldoNormalizedMapImportRequestV02& request, std::string_view level_id,
                   std::int32_t x, std::int32_t y, const LayerCellReferenceMetadata* cell,
                   std::string_view mif_authority, std::string_view inf_authority, FlatAnchorLists& lists);

// The player start at the header's first start point. Invalid data when the header has none or the
// requested anchor id is not the map's.
VuldoNormalizedAnchor BuildPlayerStart(const VuldoNormalizedMapImportRequestV02& request,
                                       std::string_view level_id, const MifMetadata& mif);

}  // namespace vuldo::VuldoNormalizedMapImporterV02
