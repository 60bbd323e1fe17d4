// The cells of a level that lead elsewhere, found by the request's rules or placed by a composer, and the
// level's trigger and target records as anchors and interactions.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "maps/import/prepared_import.h"
#include "maps/model/anchors.h"
#include "maps/model/import_request.h"
#include "maps/model/surfaces.h"
#include "maps/model/transitions.h"
#include "source/maps/inf_metadata.h"
#include "source/maps/layer_reference.h"
#include "source/maps/mif_interactions.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

// One transition for every rule whose asset is the MAP1 word's (ignoring case) and whose pinned level and
// cell, where given, are this cell's.
void AddTransitions(const VuldoNormalizedMapImportRequestV02& request, std::string_view level_id,
                    std::int32_t x, std::int32_t y, const LayerCellReferenceMetadata* map1,
                    std::vector<VuldoNormalizedTransition>& transitions);

// The composer's transitions of one level, by Y, X and kind. Invalid data when one takes an id already used.
void BuildPreparedTransitions(std::string_view map_id, std::string_view level_id, std::int32_t level_index,
                              const std::vector<VuldoPreparedTransitionV01>& prepared,
                              std::vector<VuldoNormalizedTransition>& transitions);

// One anchor and one interaction per trigger record of the level, by Y, X, text and sound; a trigger whose
// text block owns a key definition of the level's INF carries the key.
void BuildTriggers(std::string_view level_id, std::int32_t level_index,
                   const std::vector<MifInteractionMetadata>& interactions, const InfMetadata* inf,
                   std::string_view interaction_authority,
                   std::vector<VuldoNormalizedAnchor>& trigger_anchors,
                   std::vector<VuldoNormalizedInteraction>& interaction_descriptors);

// One interaction per target record of the level, by Y and X, keeping its place in the MIF's list.
void BuildTargets(std::string_view level_id, std::int32_t level_index,
                  const std::vector<MifInteractionMetadata>& interactions,
                  std::string_view interaction_authority,
                  std::vector<VuldoNormalizedInteraction>& interaction_descriptors);

}  // namespace vuldo::VuldoNormalizedMapImporterV02
