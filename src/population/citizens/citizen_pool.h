// Generating the street citizen pool around the player, and replacing citizens that fell out of range.
//
// A citizen is placed by trying up to 4,096 candidate points, each from three draws: a direction and two
// distances of 2,048 to 3,071 units scaled by the classic sine, so a candidate lies at most 1,535 units from
// the player along each axis. A candidate must be inside the map, in a cell the map accepts, not on another
// citizen's point and, for replacements, within the active range and out of the player's sight. An accepted
// one takes two more draws, for its name seed, angle and sex. A placement thus takes 3 x attempts + 2 draws.
//
// Placement can run out in ordinary play (a tight map, a player far outside it): callers must expect
// "CITIZEN_SOURCE_PLACEMENT_EXHAUSTED". The generator then keeps the draws taken, and no citizens are
// returned.
#pragma once

#include <span>

#include "population/citizens/citizen_authority.h"

namespace vuldo::VuldoCitizenAuthorityV01 {

inline constexpr std::int32_t PlacementAttemptLimit = 4096;

// The pool of the request's mode: ordinals 0 to Count(mode) - 1 in order, each kept off the points of those
// placed before it. Suppressed gives an empty pool and takes no draws. Argument out of range ("request",
// "Map dimensions must be positive.") for a map under one cell.
VuldoCitizenMaterializationV01 Generate(const VuldoCitizenPoolRequestV01& request, VuldoCitizenRngV01& rng);

// New citizens, each with the pool ordinal of one that stands 3,072 units or more from the player out of
// the player's sight, in ascending ordinal, within the active range and out of sight too; the caller swaps
// each in for the citizen of the same stable id. Nobody thus vanishes or appears before the player's eyes:
// one walking away in view is replaced once the player looks elsewhere. Invalid operation
// "CITIZEN_POOL_ORDINAL_DUPLICATE" for a repeated ordinal, before any draw. With every citizen in range
// nothing is drawn.
VuldoCitizenRematerializationV01 RematerializeOutOfRange(const VuldoCitizenPoolRequestV01& request,
                                                         std::span<const VuldoCitizenStateV01> current,
                                                         VuldoCitizenRngV01& rng);

// The stable id of a street citizen: map id + ":L" + level in three digits + ":citizen:" + ordinal in two.
std::string CitizenStableId(std::string_view map_id, std::int32_t level_index, std::int32_t pool_ordinal);

}  // namespace vuldo::VuldoCitizenAuthorityV01
