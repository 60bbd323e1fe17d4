// The atlas compilers: many maps of one kind built in one run, one after the other. A map whose build fails
// is journaled and counted and the run goes on; the summary, written into the run folder, then says
// "PARTIAL". Catalog and option failures before the first map end the run with nothing journaled.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "maps/dungeons/dungeon_location_records.h"
#include "maps/providers/source_catalog.h"
#include "maps/settlements/interior_records.h"
#include "maps/settlements/location_plan.h"
#include "tools/map_packages/map_build_records.h"
#include "tools/map_packages/map_package_compiler.h"

namespace vuldo::VuldoMapPackageCompilerV02 {

inline constexpr std::string_view AtlasSummarySchema = "VULDO_MAP_ATLAS_BUILD_SUMMARY_V01";
inline constexpr std::string_view SettlementAtlasSummarySchema =
    "VULDO_SETTLEMENT_MAP_ATLAS_BUILD_SUMMARY_V01";
inline constexpr std::string_view ProceduralAtlasSummarySchema =
    "VULDO_PROCEDURAL_DUNGEON_MAP_ATLAS_BUILD_SUMMARY_V01";

// Every record of the catalog, or those named, each from its raw MIF.
VuldoMapAtlasBuildSummaryV01 CompileAtlas(const VuldoWorldMapSourceCatalogV01& catalog,
                                          const VuldoMapBuildOptionsV01& options,
                                          std::span<const std::string> selected_map_ids,
                                          const VuldoMapBuildSourceV01& source = {});

// The settlements, each composed from its plan, with the interior entrances when a catalog is given. The
// interior catalog's checks take the release profile's whole-world totals.
VuldoMapAtlasBuildSummaryV01 CompileSettlementAtlas(
    const VuldoWorldMapSourceCatalogV01& production_catalog,
    const VuldoSettlementLocationCatalogV01& settlement_catalog, const VuldoMapBuildOptionsV01& options,
    std::span<const std::string> selected_map_ids,
    const VuldoSettlementInteriorInstanceCatalogV01* settlement_interior_catalog,
    const VuldoMapBuildSourceV01& source);

// The world-bound procedural dungeons, each composed from the BLANK.MIF record with its own request.
VuldoMapAtlasBuildSummaryV01 CompileProceduralDungeonAtlas(
    const VuldoWorldMapSourceCatalogV01& source_catalog,
    const VuldoProceduralDungeonLocationBindingRegistryV01& binding_registry,
    const VuldoMapBuildOptionsV01& options, std::span<const std::string> selected_map_ids,
    const VuldoProceduralDungeonFourLevelOverrideStateV01* override_state,
    const VuldoMapBuildSourceV01& source);

// Not supported "Requested atlas phases are not connected at the current world-build stage and fail closed:
// " and the unsupported names, distinct and sorted ignoring case, joined with ", ". Supported, in any case:
// PRESENTATION, POPULATION, LOOT, AUTOMAP and TRANSITIONS.
void RequireSupportedPhaseFlags(std::span<const std::string> phases);

}  // namespace vuldo::VuldoMapPackageCompilerV02
