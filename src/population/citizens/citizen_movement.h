// How a street citizen walks, what a hit does to it, and how citizens follow the wilderness window.
//
// On every citizen step the controller calls `Move` without a collision to learn where the citizen would
// step, probes that point against the map, and calls `Move` again with the answer; when the citizen stands in
// the collision window and the point is blocked, the controller first draws one value from the citizen
// generator as the turn value. After a real step it advances the walk frame.
#pragma once

#include <span>
#include <vector>

#include "population/citizens/citizen_authority.h"

namespace vuldo::VuldoCitizenAuthorityV01 {

// One update of a citizen; the citizen itself is left as it is, the caller applies the decision. A citizen
// within 199 units of a visible, unarmed player who is not walking on (cursor active, no primary action, or
// no move speed) stands; otherwise it walks 16 units along its angle, or turns a quarter at an obstacle met
// inside the collision window. Argument out of range ("angle") for an angle that is not cardinal.
VuldoCitizenMovementDecisionV01 Move(const VuldoCitizenStateV01& citizen, std::int32_t player_x,
                                     std::int32_t player_y, const VuldoCitizenControlV01& control,
                                     bool collision_detected, std::uint16_t collision_turn_random);

// Argument out of range ("angle") unless the angle is 0, 128, 256 or 384.
void ValidateCardinal(std::uint16_t angle);

// The cardinal angle from the actor toward the target, the larger axis winning and ties going to Y;
// `unchanged_when_coincident` when the points are equal.
std::uint16_t CardinalHeadingToward(std::int32_t actor_x, std::int32_t actor_y, std::int32_t target_x,
                                    std::int32_t target_y, std::uint16_t unchanged_when_coincident);

// (frame + 1) mod 6.
std::uint8_t AdvanceWalkingFrame(std::uint8_t frame);

// A hit on a citizen, applied in place. A nonlethal hit makes it flee; any other hit kills it, takes one
// draw for the 1 to 4 gold of its corpse, and queues the guard response. A corpse, or no hit, changes
// nothing and draws nothing.
VuldoCitizenViolenceResultV01 ApplyViolence(VuldoCitizenStateV01& citizen,
                                            VuldoCitizenViolenceOutcomeV01 outcome, VuldoCitizenRngV01& rng);

// Copies of the citizens for the next wilderness window: renamed to the destination map and level, and
// moved back by one window shift along the one block delta. The inputs are not changed, and a failure
// returns nothing: argument errors ("destinationMapId", "destinationLevelIndex", "blockDeltaX",
// "windowShiftVuldoUnits"), "WILDERNESS_CITIZEN_HANDOFF_STATE_INVALID" for a citizen without identity, and an
// overflow error when a coordinate leaves 32 bits.
std::vector<VuldoCitizenStateV01> RebaseAdjacentWildernessWindow(
    std::span<const VuldoCitizenStateV01> citizens, std::string_view destination_map_id,
    std::int32_t destination_level_index, std::int32_t block_delta_x, std::int32_t block_delta_y,
    std::int32_t window_shift_vuldo_units);

// The shift of the wilderness window the controller hands over: 64 cells.
inline constexpr std::int32_t WildernessWindowShiftVuldoUnits = 8192;

}  // namespace vuldo::VuldoCitizenAuthorityV01
