// Compiles the automap package of a normalized map package: the look of every cell from its floor, walls,
// doors and transitions, cross-checked against the package's own per-level automap topology.
//
// Pure: reads only its argument and returns a new, validated package. Failures: invalid data "Normalized
// map does not expose exactly one automap topology per level." (no level, or counts differ); invalid
// operation for a level with no or several topologies; an argument error for two cells of a level with one
// id; invalid data "Automap walkable IDs are invalid for {level}." (or "wall"), "Normalized automap
// references disagree with map records for {level}.", "Normalized automap cell classification disagrees
// with map topology for {level}.", and the package validation's messages.
#pragma once

#include "maps/model/package.h"
#include "world/automap/automap_package.h"

namespace vuldo::VuldoGenericAutomapTopologyV02 {

inline constexpr std::string_view SchemaId = VuldoAutomapPackageSchemaId;
inline constexpr std::string_view CompilerId = VuldoAutomapCompilerId;
inline constexpr std::string_view CompilerRevision = VuldoAutomapCompilerRevision;
inline constexpr std::int32_t MaximumRetainedVisitedLevels = VuldoAutomapMaximumRetainedVisitedLevels;

VuldoAutomapPackageV02 Compile(const VuldoNormalizedMapPackage& package);

}  // namespace vuldo::VuldoGenericAutomapTopologyV02
