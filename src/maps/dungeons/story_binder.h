// The story half of the world dungeon location compiler: the 16 hand-made dungeons of slots 32 and 33, each
// found through the copy command of DISKS.BAK that copies its story-named map onto its numbered file, checked
// against the release description's table and CITYDATA.65, and described as a map record that carries its
// stairs and its exits to the world map.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/case.h"
#include "maps/dungeons/dungeon_locations.h"
#include "maps/providers/level_transition_markers.h"
#include "maps/providers/non_settlement_provider.h"
#include "source/release_profile.h"

namespace vuldo {

class IVuldoSourceSession;
struct VuldoFixedMapLevelTransitionRuntimeRegistryV01;

namespace VuldoWorldDungeonLocationCompilerV01 {

inline constexpr std::string_view LocationBindingDisposition = "SOURCE_LOCATION_BOUND_DISKS_BAK_CITYDATA_65";
inline constexpr std::string_view StoryPackageVersion =
    "V05_ATLAS_PACKAGE_WORLD_BOUND_LEVEL_TRANSITIONS_AND_SOURCE_EXITS";
inline constexpr std::string_view StoryTransitionCertification =
    "PASS_SOURCE_LEVEL_TRANSITIONS_AND_MAIN_QUEST_WORLD_MAP_EXITS";

// One row of the story dungeons' table: which story map stands at a province and slot, under which name.
struct ExpectedBindingV01 {
  // Upper case, ending ".MIF".
  std::string SemanticMifName;
  std::int32_t ProvinceIndex = 0;
  std::int32_t SourceSlot = 0;
  std::string SourceName;

  bool operator==(const ExpectedBindingV01&) const = default;
};

struct DisksAliasV01 {
  // Eight digits and ".MIF".
  std::string NumericMifName;
  // The alias in upper case and ".MIF".
  std::string SemanticMifName;
  // 1-based line of the copy command.
  std::int32_t LineNumber = 0;

  bool operator==(const DisksAliasV01&) const = default;
};

using DisksAliasMap = SortedIgnoreCaseMap<DisksAliasV01>;

// The table of the release description, in province and slot order. Invalid operation, naming the missing
// story bindings, when the profile has none: the story dungeons cannot be built, every other map can.
std::vector<ExpectedBindingV01> ExpectedBindings(const ReleaseProfile& profile);

// Every "copy <path>\<alias>.mif <eight digits>.mif" line, keyed by semantic name. Invalid data for an alias
// twice, or for a count other than 16.
DisksAliasMap ParseDisksAliases(std::span<const std::uint8_t> disks_bak);

// The 16 bindings of a copy, from its folder and a full source catalog of it (the offline tools). DISKS.BAK
// and CITYDATA.65 must have the profile's digests.
VuldoFixedStoryLocationBindingRegistryV01 BuildFixedStoryBindingRegistry(
    const std::filesystem::path& vuldo_directory, const VuldoWorldMapSourceCatalogV01& source_catalog,
    const ReleaseProfile& profile);

// The stairs of one story map as import rules: valid level changes as they are, boundary stairs as one-way
// exits to the world map; ordered by level, row, column and kind.
std::vector<VuldoNormalizedTransitionRule> StoryTransitionRules(
    std::string_view map_id, std::vector<VuldoFixedMapLevelTransitionRuntimeMarkerV01> markers);

// The production records of all 16 story maps at once, their stairs taken from the stair registry (the
// offline tools); the registry is validated against the profile.
VuldoWorldMapSourceCatalogV01 BuildFixedStoryProductionCatalog(
    const VuldoFixedStoryLocationBindingRegistryV01& bindings,
    const VuldoWorldMapSourceCatalogV01& source_catalog,
    const VuldoFixedMapLevelTransitionRuntimeRegistryV01& transitions, const ReleaseProfile& profile);

// The one-record catalog of the story dungeon `map_id`, through the session.
VuldoWorldMapSourceCatalogV01 BuildFixedStoryProductionCatalogForMap(const IVuldoSourceSession& session,
                                                                     std::string_view map_id,
                                                                     const ReleaseProfile& profile);

// Its package, imported with its stairs and exits.
VuldoCompiledMapPackageV01 CompileFixedStoryDungeon(const IVuldoSourceSession& session,
                                                    std::string_view map_id, const ReleaseProfile& profile);

}  // namespace VuldoWorldDungeonLocationCompilerV01
}  // namespace vuldo
