// Making and growing a character: rolling attributes and derived statistics from race, class and sex,
// experience, and the level-up from its opening to the commit of its bonus points.
//
// All randomness comes from the classic generator in a fixed order of draws, so a character rolled from a
// given generator state is always the same character. Rules that act on an existing character draw from its
// own stream (`RngState`, `RngConsumptionCount`) and write it back. Level-up operations never throw for a bad
// request: they return a code and change nothing. Unknown races or classes fail in the registry's lookups,
// and missing attribute keys as missing keys.
//
// Class numbers are the classes' `OriginalId`: 0 Mage, 1 Darozivode, 2 Vudovevuri, 3 Zuvivire, 4 Healer,
// 5 Ruzavivure and 6 Bard cast spells. Class code 15 is the Barbarian and 17 the Knight.
#pragma once

#include <cstdint>
#include <string>

#include "base/random/rpg_rng.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/results.h"
#include "rules/rpg/rule_state.h"

namespace vuldo::VuldoCharacterRuntimeV01 {

inline constexpr std::string_view AllocationAlreadyPending = "ALLOCATION_ALREADY_PENDING";
inline constexpr std::string_view LevelThresholdNotReached = "LEVEL_THRESHOLD_NOT_REACHED";
inline constexpr std::string_view LevelAdvancedAllocationRequired = "LEVEL_ADVANCED_ALLOCATION_REQUIRED";
inline constexpr std::string_view LevelAdvancedAllAttributesMaximum = "LEVEL_ADVANCED_ALL_ATTRIBUTES_MAXIMUM";
inline constexpr std::string_view NoLevelUpPending = "NO_LEVEL_UP_PENDING";
inline constexpr std::string_view InvalidLevelUpAdjustment = "INVALID_LEVEL_UP_ADJUSTMENT";
inline constexpr std::string_view AttributeEntryBaseline = "ATTRIBUTE_ENTRY_BASELINE";
inline constexpr std::string_view AttributeOrPoolMaximum = "ATTRIBUTE_OR_POOL_MAXIMUM";
inline constexpr std::string_view LevelUpAllocationReadyToCommit = "LEVEL_UP_ALLOCATION_READY_TO_COMMIT";
inline constexpr std::string_view LevelUpPointAllocated = "LEVEL_UP_POINT_ALLOCATED";
inline constexpr std::string_view LevelUpPointsRemaining = "LEVEL_UP_POINTS_REMAINING";
inline constexpr std::string_view LevelUpAllocationCommitted = "LEVEL_UP_ALLOCATION_COMMITTED";

// A new character: 32 attribute draws (four d6 faces 0..5 each, plus one, as a signed percent over the race's
// baseline), then the hit die; full health, fatigue and magicka (halved for class 3); the elemental chances
// and the permanent immunities of class and race. The state's stream is the generator after all draws.
VuldoGlobalRpgStateV01 CreateCharacterRpgState(const VuldoGlobalRpgRegistryV01& registry,
                                               std::int32_t race_id, std::int32_t class_id, bool sex_variant,
                                               VuldoRpgRngV01& rng, const std::string& portrait_metadata);
VuldoGlobalRpgStateV01 CreateCharacterRpgState(const VuldoGlobalRpgRegistryV01& registry,
                                               std::int32_t race_id, std::int32_t class_id, bool sex_variant,
                                               std::uint32_t seed, const std::string& portrait_metadata);

// Derived statistics of a class and attributes; draws the hit die for the maximum health.
VuldoDerivedStatsV01 CalculateDerivedStats(const VuldoClassDefinitionV01& character_class,
                                           const EncodedAttributeMap& attributes, VuldoRpgRngV01& rng);
// The derived statistics other than maximum health, which is kept from `derived`, from the encoded Strength,
// Endurance and Intelligence of a class's character; draws nothing. Every rule that recomputes them after an
// attribute changed comes here.
VuldoDerivedStatsV01 DerivedStatsKeepingHealth(std::int32_t class_id, std::uint8_t strength,
                                               std::uint8_t endurance, std::uint8_t intelligence,
                                               const VuldoDerivedStatsV01& derived);
// The same from an attribute map that must hold the three.
VuldoDerivedStatsV01 RecalculateDerivedStatsKeepingHealth(const VuldoClassDefinitionV01& character_class,
                                                          const EncodedAttributeMap& attributes,
                                                          const VuldoDerivedStatsV01& derived);

// A large hit die 0..original_bound from dice of 6, 5 or 4 faces (each 0..die, by the scaling mapping),
// rolled again while the total exceeds the bound. Not the generator's own capped roll.
std::int32_t RollLargeDie(std::int32_t original_bound, VuldoRpgRngV01& rng);

bool ValidateRaceClassCombination(const VuldoGlobalRpgRegistryV01& registry, std::int32_t race_id,
                                  std::int32_t class_id);

// Adds experience, wrapping at 2^32.
void AddExperience(VuldoGlobalRpgStateV01& state, std::uint32_t amount);
// Adds experience and opens a level-up when it reaches the next threshold.
void AwardExperience(VuldoGlobalRpgStateV01& state, const VuldoClassDefinitionV01& character_class,
                     std::uint32_t amount);

// Opens a level-up: every level reached at once adds a hit-die draw to the maximum health (current health is
// refilled only when no points can be spent), and 4..6 bonus points a level become a pending allocation.
VuldoLevelUpBeginResultV01 TryBeginLevelUp(VuldoGlobalRpgStateV01& state,
                                           const VuldoClassDefinitionV01& character_class);

// Bonus points for `terms` levels: 4..6 each, summed in 8 bits.
std::int32_t GenerateAttributePool(VuldoRpgRngV01& rng, std::int32_t terms);
// Bonus points at creation: 0..25.
std::int32_t GenerateCreationAttributePool(VuldoRpgRngV01& rng);

// Spends (+1) or takes back (-1) one bonus point of the pending level-up.
VuldoLevelUpAdjustmentResultV01 AdjustPendingLevelUp(VuldoGlobalRpgStateV01& state,
                                                     const VuldoClassDefinitionV01& character_class,
                                                     VuldoAttributeIdV01 attribute, std::int32_t delta);
// Stores `value` as the attribute `key`, which `points` percent points (negative when taken back) have
// raised, and moves its recovery ceiling by the same points from where it stands: an attribute worn down by a
// disease keeps the room that rest gives back. The ceiling never reads below the attribute, and an attribute
// without a ceiling takes its value as one.
void StoreSpentAttributePoints(VuldoGlobalRpgStateV01& state, const std::string& key, std::uint8_t value,
                               std::int32_t points);
// Derived statistics after an attribute changed during a level-up: maximum health stays, nothing is drawn;
// Intelligence refills magicka (empties it for class 3), Strength and Endurance refill fatigue.
void RecalculateAfterLevelAttributeEdit(VuldoGlobalRpgStateV01& state,
                                        const VuldoClassDefinitionV01& character_class,
                                        VuldoAttributeIdV01 changed_attribute);
VuldoLevelUpCommitResultV01 CommitPendingLevelUp(VuldoGlobalRpgStateV01& state);

// Moves `delta` points between `pool` and one attribute of `attributes`; false when they cannot move. A value
// of 256 or more is an overflow error.
bool AllocateAttributes(EncodedAttributeMap& attributes, const std::string& attribute, std::int32_t delta,
                        std::int32_t& pool);

}  // namespace vuldo::VuldoCharacterRuntimeV01
