// The package of one procedural dungeon, compiled through a session: its on-demand source, the composition of
// its levels, and the import of the composed planes with the dungeon's map record. The map provider's
// composers and the shell's artifact dungeons use it alike; an override state that forces the dungeon gives
// its four levels.
#pragma once

#include <string_view>

#include "maps/dungeons/dungeon_location_records.h"
#include "maps/providers/non_settlement_provider.h"

namespace vuldo {

class IVuldoSourceSession;

namespace VuldoWorldDungeonLocationCompilerV01 {

// `expected_city_data_sha256` and `executable_sha256` are the release profile's.
VuldoCompiledMapPackageV01 CompileProceduralDungeon(
    const IVuldoSourceSession& session, std::string_view map_id, std::string_view expected_city_data_sha256,
    std::string_view executable_sha256, const VuldoProceduralDungeonFourLevelOverrideStateV01& state);

}  // namespace VuldoWorldDungeonLocationCompilerV01
}  // namespace vuldo
