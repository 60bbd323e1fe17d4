// The shared core of the world dungeon location compiler: its constants, the generator seed of a procedural
// dungeon, and the canonical text of its records. The world-bound map id, the exit id and the test for a
// world-bound procedural dungeon are in the map id header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "maps/dungeons/dungeon_location_records.h"
#include "maps/model/map_ids.h"
#include "maps/model/provenance_texts.h"

namespace vuldo::VuldoWorldDungeonLocationCompilerV01 {

inline constexpr std::string_view CompilerId = "VULDO_WORLD_DUNGEON_LOCATION_COMPILER_V02";
inline constexpr std::string_view BindingSchema = "VULDO_FIXED_STORY_LOCATION_BINDING_REGISTRY_V01";
inline constexpr std::string_view ProceduralBindingSchema =
    "VULDO_PROCEDURAL_DUNGEON_LOCATION_BINDING_REGISTRY_V01";
inline constexpr std::string_view FourLevelOverrideStateSchema =
    "VULDO_PROCEDURAL_DUNGEON_FOUR_LEVEL_OVERRIDE_STATE_V01";
inline constexpr std::int32_t FixedStoryCount = 16;
inline constexpr std::int32_t ProceduralSlotMinimum = 34;
inline constexpr std::int32_t ProceduralSlotMaximum = 47;
inline constexpr std::int32_t ProceduralSlotsPerProvince = 14;
inline constexpr std::int32_t ProceduralDungeonCount = 126;
inline constexpr std::int32_t MaximumFourLevelOverrideKeys = 2;

inline constexpr std::string_view FixedStoryWorldMapExitAuthority =
    MapProvenanceTexts::StoryDungeonWorldMapExit;
inline constexpr std::string_view ProceduralSeedAuthority = MapProvenanceTexts::ProceduralDungeonSeed;
inline constexpr std::string_view DirectWorldFootprintAuthority =
    MapProvenanceTexts::ProceduralDungeonDirectFootprint;
inline constexpr std::string_view SessionFourLevelOverrideAuthority =
    MapProvenanceTexts::ProceduralDungeonSessionFourLevels;

// The classic generator's seed of a procedural dungeon: world Y in the high half, world X below it with the
// province added to its low byte (the carry dropped), rotated left by five bits and complemented. Argument
// out of range ("provinceIndex") for a province past 8 or a coordinate outside 0 to 65535.
std::uint32_t ComputeProceduralDungeonSeed(std::int32_t province_index, std::int32_t world_x,
                                           std::int32_t world_y);

// Whether the state names the binding's province and slot; the state is validated first.
bool ResolveFourLevelOverride(const VuldoProceduralDungeonLocationBindingV01& binding,
                              const VuldoProceduralDungeonFourLevelOverrideStateV01& state);

// Indented, LF line ends, one LF at the end.
std::string SerializeCanonical(const VuldoFixedStoryLocationBindingRegistryV01& registry);
std::string SerializeCanonical(const VuldoProceduralDungeonLocationBindingRegistryV01& registry);
std::string SerializeCanonical(const VuldoProceduralDungeonFourLevelOverrideStateV01& state);

// Validate the registry, then write its canonical text as UTF-8 to `path` (made absolute, its folder
// created), replacing a file that is there. The expected digests are the release profile's.
void WriteBindingRegistry(const VuldoFixedStoryLocationBindingRegistryV01& registry,
                          const std::filesystem::path& path, std::string_view expected_disks_bak_sha256,
                          std::string_view expected_city_data_sha256);
void WriteProceduralBindingRegistry(const VuldoProceduralDungeonLocationBindingRegistryV01& registry,
                                    const std::filesystem::path& path,
                                    std::string_view expected_city_data_sha256);

// An id owned by `prior_map_id` ("<prior>:...") moved to `destination_map_id`; an empty value stays empty.
// Invalid data "Source descriptor owns an invalid player-start identity: <value>" for any other value.
std::string RebaseOwnedId(std::string_view value, std::string_view prior_map_id,
                          std::string_view destination_map_id);

}  // namespace vuldo::VuldoWorldDungeonLocationCompilerV01
