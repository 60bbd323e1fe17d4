// The main quest's final palace, which the classic game keeps as a map of its own (CASPAL.MIF) apart from the
// ordinary palace of the capital: four levels joined by fourteen paired stairs, with the quest artifact, the
// villain and a key on the last level. This module fixes what makes the map what it is, since the main quest
// tests those cells: its one-record catalog, the checks of the imported package, and the artifact's anchor.
// The capital's doors into it are tested by `IsCastrelCityPalaceEntrance` of the map id header. Stateless.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "maps/model/map_ids.h"
#include "maps/providers/non_settlement_provider.h"
#include "maps/providers/source_catalog.h"

namespace vuldo {

class IVuldoSourceSession;

namespace VuldoQuestPalaceMapCompilerV01 {

inline constexpr std::string_view CompilerId = "VULDO_QUEST_PALACE_MAP_COMPILER_V01";
inline constexpr std::string_view SourceMifName = "CASPAL.MIF";
inline constexpr std::string_view PlayerArrivalAnchorId =
    "VULDO-MAP-QUEST-CASTREL-PALACE-V01:arrival:QUEST_ENTRY";
inline constexpr std::int32_t FinalLevelIndex = 3;
inline constexpr std::string_view FinalLevelId = "VULDO-MAP-QUEST-CASTREL-PALACE-V01:L003";
inline constexpr std::int32_t ExpectedLevelCount = 4;
inline constexpr std::int32_t ExpectedSourceMarkerCount = 14;
inline constexpr std::int32_t ExpectedValidTransitionCount = 14;
inline constexpr std::int32_t ExpectedReciprocalMarkerCount = 14;
inline constexpr std::int32_t ExpectedBoundaryMarkerCount = 0;
inline constexpr std::int32_t ExpectedSourceValidOneWayCount = 0;
inline constexpr std::string_view LootTableReference = "VULDO-LOOT-ZONE-1-PALACE-V01";

// The catalog of the palace alone, from a catalog that holds CASPAL.MIF, whose digest must be
// `expected_caspal_sha256` (the release profile's), with its stairs as transition rules.
VuldoWorldMapSourceCatalogV01 BuildProductionCatalog(const std::filesystem::path& source_directory,
                                                     const VuldoWorldMapSourceCatalogV01& source_catalog,
                                                     const IVuldoSourceSession* session,
                                                     std::string_view expected_caspal_sha256);

// Refuses a package whose identity, start or artifact, villain and key anchors are not the palace's.
void ValidateCompiledPackage(const VuldoNormalizedMapPackage& package);

// Whether the anchor is the quest artifact's on the last level.
bool IsCinderStoneAnchor(std::string_view map_id, std::string_view level_id, std::int32_t level_index,
                         std::int32_t cell_x, std::int32_t cell_y, std::int32_t source_entity_index,
                         std::string_view source_record_id);

// The palace compiled through the session: catalog, import, checks.
VuldoCompiledMapPackageV01 CompileCastrelPalace(const IVuldoSourceSession& session,
                                                std::string_view expected_caspal_sha256);

}  // namespace VuldoQuestPalaceMapCompilerV01
}  // namespace vuldo
