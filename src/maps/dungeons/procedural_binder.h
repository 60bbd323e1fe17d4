// The procedural half of the world dungeon location compiler: the 126 generated dungeons of slots 34 to 47,
// each bound to its CITYDATA.65 location, seeded by its world position, and described as a map record that
// the random dungeon compositor fills.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "maps/dungeons/dungeon_location_records.h"
#include "maps/dungeons/dungeon_locations.h"

namespace vuldo {

class IVuldoSourceSession;

namespace VuldoWorldDungeonLocationCompilerV01 {

inline constexpr std::string_view ProceduralBaseMifName = "BLANK.MIF";
inline constexpr std::string_view ProceduralTemplateMifName = "RANDOM1.MIF";
inline constexpr std::string_view ProceduralInfoName = "RD1.INF";
inline constexpr std::string_view ProceduralLocationBindingDisposition =
    "SOURCE_LOCATION_BOUND_CITYDATA_65_PROCEDURAL";
inline constexpr std::string_view OnDemandCatalogBuilderId =
    "VULDO_WORLD_DUNGEON_LOCATION_COMPILER_V02:ON_DEMAND_V01";

// The map record of one procedural dungeon: a copy of the BLANK.MIF record whose levels follow the plan of
// the binding's seed (four when the state forces them).
VuldoWorldMapSourceRecordV01 BuildProceduralDungeonRecord(
    const VuldoProceduralDungeonLocationBindingV01& binding, const VuldoWorldMapSourceRecordV01& base_record,
    const VuldoNormalizedSourceExpectation& info,
    const VuldoProceduralDungeonFourLevelOverrideStateV01& state);

// The request that the compositor composes the dungeon from.
VuldoRandomDungeonCompositionRequestV01 BuildProceduralRequest(
    const VuldoProceduralDungeonLocationBindingV01& binding, const VuldoWorldMapSourceRecordV01& base_record,
    const VuldoWorldMapSourceRecordV01& template_record, const VuldoNormalizedSourceExpectation& info,
    const VuldoProceduralDungeonFourLevelOverrideStateV01& state);

// The 126 bindings of a copy, from its folder and a full source catalog of it (the shell's artifact dungeons
// and the offline compiler). CITYDATA.65 must have the digest `expected_city_data_sha256`.
VuldoProceduralDungeonLocationBindingRegistryV01 BuildProceduralDungeonBindingRegistry(
    const std::filesystem::path& vuldo_directory, const VuldoWorldMapSourceCatalogV01& source_catalog,
    std::string_view expected_city_data_sha256);

// The map records of all 126 dungeons.
VuldoWorldMapSourceCatalogV01 BuildProceduralDungeonProductionCatalog(
    const VuldoProceduralDungeonLocationBindingRegistryV01& registry,
    const VuldoWorldMapSourceCatalogV01& source_catalog, std::string_view expected_city_data_sha256,
    const VuldoProceduralDungeonFourLevelOverrideStateV01& state);

// The request of one binding, which must be the registry's own, word for word.
VuldoRandomDungeonCompositionRequestV01 BuildProceduralDungeonCompositionRequest(
    const VuldoProceduralDungeonLocationBindingV01& binding,
    const VuldoProceduralDungeonLocationBindingRegistryV01& registry,
    const VuldoWorldMapSourceCatalogV01& source_catalog, std::string_view expected_city_data_sha256,
    const VuldoProceduralDungeonFourLevelOverrideStateV01& state);

// Everything the map provider needs to build the procedural dungeon `map_id` through the session: its binding
// from CITYDATA.65 (whose digest must be `expected_city_data_sha256`, as the release profile records it), the
// selected catalog of the two template maps, the one-record production catalog and the composition request.
VuldoProceduralDungeonOnDemandSourceV01 BuildProceduralDungeonOnDemandSource(
    const IVuldoSourceSession& source_session, std::string_view map_id,
    std::string_view expected_city_data_sha256,
    const VuldoProceduralDungeonFourLevelOverrideStateV01& state =
        VuldoProceduralDungeonFourLevelOverrideStateV01::Empty());

}  // namespace VuldoWorldDungeonLocationCompilerV01
}  // namespace vuldo
