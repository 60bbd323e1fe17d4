// Derives each level's navigation plan from its structure: spawn markers from the MIF header's start points
// on the starting level, level-change markers from MAP1 walls whose side texture is the INF's *LEVELUP or
// *LEVELDOWN, door markers from MAP1 doors, and item markers from MAP1 flats whose INF entry carries an item.
//
// No check of its own. A structure whose level the MIF lacks takes the first INF.
#pragma once

#include <vector>

#include "source/maps/inf_metadata.h"
#include "source/maps/level_structure.h"
#include "source/maps/mif_metadata.h"
#include "source/maps/navigation_plan.h"

namespace vuldo::VuldoNavigationPlanner {

// One plan a structure, in the order of `structures`, which VuldoLevelStructureBuilder::Build made from `mif`
// and `info_metadata`.
std::vector<VuldoNavigationPlanMetadata> Build(const MifMetadata& mif,
                                               const std::vector<VuldoLevelStructureMetadata>& structures,
                                               const std::vector<InfMetadata>& info_metadata);

}  // namespace vuldo::VuldoNavigationPlanner
