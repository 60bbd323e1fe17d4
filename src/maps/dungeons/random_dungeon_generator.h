// The random dungeon generator: how many levels a dungeon has and where its stairs stand, replayed from the
// classic generator's seed.
//
// The first draw decides one or two levels (four when the caller forces them). Each flight of stairs then
// takes two draws, a row and a column of the 2 x 1 or 2 x 2 block grid, and is drawn again while it repeats
// the flight before it; the stairs down of one level and the stairs up of the next share one cell. Every
// level is later composed from the state right after the first draw, not from what the stairs leave behind.
//
// Pure: the same arguments give the same plan.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "maps/dungeons/random_dungeon_records.h"
#include "maps/model/provenance_texts.h"

namespace vuldo::VuldoRandomDungeonMapCompositorV01 {

inline constexpr std::string_view RequestSchema = "VULDO_RANDOM_DUNGEON_COMPOSITION_REQUEST_V01";
inline constexpr std::string_view PlanSchema = "VULDO_RANDOM_DUNGEON_GENERATOR_PLAN_V01";
inline constexpr std::string_view ManifestSchema = "VULDO_RANDOM_DUNGEON_COMPOSITE_MANIFEST_V01";
inline constexpr std::string_view CompilerId = "VULDO_RANDOM_DUNGEON_MAP_COMPOSITOR_V01";
inline constexpr std::string_view GeneratorId = "VULDO_RANDOM_DUNGEON_GENERATOR_V01";
inline constexpr std::string_view NotApplicableAuthority = "NOT_APPLICABLE";
inline constexpr std::string_view ArrivalAnchorSuffix = ":arrival:WORLD_TRAVEL";

inline constexpr std::int32_t BackingExtent = 128;
inline constexpr std::int32_t TemplateExtent = 32;
inline constexpr std::int32_t TemplateLevelCount = 32;
inline constexpr std::int32_t WidthBlocks = 2;
inline constexpr std::int32_t ForcedLevelCount = 4;

inline constexpr std::string_view InitialSelection = "SOURCE_INITIAL";
inline constexpr std::string_view AdjacentDifferentSelection = "SOURCE_ADJACENT_DIFFERENT";
inline constexpr std::string_view DuplicatedSelection = "SOURCE_DUPLICATED_BETWEEN_ADJACENT_LEVELS";

inline constexpr std::string_view LevelCountAuthority = MapProvenanceTexts::RandomDungeonLevelCount;
inline constexpr std::string_view CompositionAuthority = MapProvenanceTexts::RandomDungeonComposition;
inline constexpr std::string_view ParserAuthority = MapProvenanceTexts::RandomDungeonTemplateParsing;
inline constexpr std::string_view WorldExitAuthority = MapProvenanceTexts::RandomDungeonWorldExit;
inline constexpr std::string_view FourLevelOverrideAuthority =
    MapProvenanceTexts::RandomDungeonFourLevelOverride;

// A seed that is a multiple of 16384 gives every stair candidate the same low bits, so that a flight can
// never differ from the one before it: such seeds are refused before the first draw.
inline constexpr std::uint32_t EndlessConnectorSeedModulus = 16384;

struct ConnectorCell {
  std::int32_t X = 0;
  std::int32_t Y = 0;

  bool operator==(const ConnectorCell&) const = default;
};

// The validated plan of a dungeon. Fails with invalid-data on an inconsistent override or a seed whose stair
// search cannot end.
VuldoRandomDungeonGeneratorPlanV01 GeneratePlan(std::uint32_t initial_rng_state, bool has_second_block_row,
                                                bool force_four_levels,
                                                std::string_view four_level_override_authority);

// The stairs' cell of a selector: 0 (10, 10), 2 (42, 10), 8 (10, 42) and 10 (42, 42).
ConnectorCell ResolveConnectorCoordinate(std::int32_t selector);

// "rd1" and "Rd1.inf" both give "RD1.INF".
std::string NormalizeInfoName(std::string_view name);

// The checks that the compositor runs on what it is given and on what it made; each fails with invalid-data.
void ValidateRequest(const VuldoRandomDungeonCompositionRequestV01& request);
void ValidateOverride(bool force_four_levels, std::string_view four_level_override_authority);
void ValidatePlan(const VuldoRandomDungeonGeneratorPlanV01& plan);

// Canonical JSON: indented, LF line ends, one LF at the end; equal records give the same text.
std::string SerializeCanonical(const VuldoRandomDungeonCompositionRequestV01& request);
std::string SerializeCanonical(const VuldoRandomDungeonGeneratorPlanV01& plan);
std::string SerializeCanonical(const VuldoRandomDungeonCompositeManifestV01& manifest);

}  // namespace vuldo::VuldoRandomDungeonMapCompositorV01
