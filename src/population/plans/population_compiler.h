// The population of a normalized map: one actor for each monster anchor and humanoid NPC anchor, one entity
// for each other NPC anchor and each script anchor of the quest list, a container for each loot anchor and a
// door key for each key anchor, every instance under its anchor's id.
//
// Pure: the plan depends only on the package and the level asked for, so two compiles give the same JSON.
// The only randomness is the humanoid generation, seeded from the anchor id. Every failure is an
// invalid-operation error naming its anchor; the first anchor that fails stops the compile.
#pragma once

#include <optional>
#include <string_view>

#include "maps/model/anchors.h"
#include "maps/model/package.h"
#include "population/plans/population_instances.h"
#include "rules/combat/humanoid_generation.h"

namespace vuldo::VuldoPopulationCompilerV02 {

inline constexpr std::string_view CompilerId = "VULDO_POPULATION_COMPILER_V02";

// `level_id` blank compiles every level; one the package lacks fails with "Population compile level does not
// exist in the normalized package: " + id.
VuldoPopulationCompilationPlanV01 Compile(const VuldoNormalizedMapPackage& package,
                                          std::string_view level_id = {});

// Where something standing on a cell stands, in cells: the top of the cell's raised platform, else its
// floor's elevation, else 0. 128 classic units are one cell.
float CellElevation(const VuldoNormalizedMapPackage& package, std::string_view level_id, std::int32_t x,
                    std::int32_t y);

// A humanoid of a fixed map from its NPC anchor, generated from the saved inputs when there are some, else
// from class index - 55 at level 1 with the anchor's stable seed and the legacy profile.
VuldoActorInstance BuildHumanoidActor(
    const VuldoNormalizedMapPackage& package, const VuldoNormalizedAnchor& anchor,
    const std::optional<VuldoHumanoidGenerationInputsV01>& retained_inputs = {});

}  // namespace vuldo::VuldoPopulationCompilerV02
