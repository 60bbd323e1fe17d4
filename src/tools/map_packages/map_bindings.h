// What the map package compiler derives beside a package: the transition bindings, the loot bindings, and
// for a procedural dungeon the effective source record and the importer's request. Each fails closed with an
// invalid-data error naming the rule and the transition or map it concerns. Stateless; any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "maps/dungeons/random_dungeon_records.h"
#include "maps/model/import_request.h"
#include "maps/model/package.h"
#include "maps/providers/source_catalog.h"
#include "maps/settlements/location_plan.h"
#include "population/plans/population_instances.h"
#include "tools/map_packages/map_build_records.h"

namespace vuldo::VuldoMapPackageCompilerV02 {

inline constexpr std::string_view ProceduralDungeonDisplayName =
    "Vuldo Procedural Random Dungeon \xE2\x80\x94 Source-Composed V01";
// Where the heading of a player arriving in a procedural dungeon comes from.
inline constexpr std::string_view ProceduralPlayerStartFacingAuthority =
    "CLASSIC_PLAYER_HEADING_CAPTURED_BEFORE_WORLD_TRAVEL_AND_RESTORED_ON_DUNGEON_ARRIVAL";

// Upper case, every run of characters other than A-Z, 0-9, ".", "_" and "-" one "-", "-" trimmed from both
// ends; "UNNAMED" when nothing is left.
std::string Safe(std::string_view text);

VuldoMapTransitionBindingPackageV01 BuildTransitionBindings(const VuldoNormalizedMapPackage& package);

VuldoMapLootBindingPackageV02 BuildLootBindings(const VuldoWorldMapSourceRecordV01& descriptor,
                                                const VuldoPopulationCompilationPlanV01& plan);

// The BLANK.MIF base record made into the record of one composed dungeon.
VuldoWorldMapSourceRecordV01 BuildRandomDungeonDescriptor(
    const VuldoWorldMapSourceRecordV01& source_descriptor,
    const VuldoRandomDungeonCompositionRequestV01& request,
    const VuldoRandomDungeonCompositeManifestV01& manifest);

// The catalog builder's request for the selected record, with everything that describes the map taken from
// the effective record.
VuldoNormalizedMapImportRequestV02 BuildImportRequest(
    const VuldoWorldMapSourceCatalogV01& catalog, const VuldoWorldMapSourceRecordV01& source_descriptor,
    const VuldoWorldMapSourceRecordV01& effective_descriptor, const std::filesystem::path& source_root,
    const VuldoSettlementLocationPlanV01* settlement_plan);

}  // namespace vuldo::VuldoMapPackageCompilerV02
