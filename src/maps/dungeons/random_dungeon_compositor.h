// The random dungeon compositor: lays the room templates that the generator drew on the blocks of each level,
// patches the stairs and the border, finds the arrival beside the stairs up, and hands the levels to the
// normalized importer as a prepared import, with a manifest of every decision.
//
// The composition base and the level INF are verified by their digests and referenced, never copied; the room
// template file travels with the import. The same request over the same bytes gives the same manifest.
#pragma once

#include <filesystem>
#include <string_view>

#include "maps/dungeons/random_dungeon_generator.h"
#include "maps/dungeons/random_dungeon_records.h"

namespace vuldo {

class IVuldoSourceSession;

namespace VuldoRandomDungeonMapCompositorV01 {

inline constexpr std::int32_t BaseMap1Word = 0x0101;
inline constexpr std::int32_t BorderMap1Word = 0x7800;
inline constexpr std::int32_t IncomingConnectorWord = 0x1D1D;
inline constexpr std::int32_t OutgoingConnectorWord = 0x1C1C;
inline constexpr std::string_view IncomingConnectorVisualAssetId = "STAIRUP.IMG";
inline constexpr std::string_view OutgoingConnectorVisualAssetId = "STAIRDWN.IMG";

// Composes the dungeon that `request` asks for from the copy in `vuldo_directory`, read through
// `source_session` when one is given (its root must be that folder). `executable_sha256` is the digest of the
// unpacked classic executable that the release profile records; the manifest only lists it among its sources.
VuldoRandomDungeonCompositeResultV01 Compose(const std::filesystem::path& vuldo_directory,
                                             const VuldoRandomDungeonCompositionRequestV01& request,
                                             const IVuldoSourceSession* source_session,
                                             std::string_view executable_sha256);

// True for a cell that a player may stand on: a floor that is not a chasm, under an empty MAP1 cell or a
// flat.
bool IsWalkable(std::uint16_t floor_word, std::uint16_t map_word);

// "<map id>:L<level, three digits>:cell:<x, two digits>:<y, two digits>".
std::string CellId(std::string_view map_id, std::int32_t level, std::int32_t x, std::int32_t y);

}  // namespace VuldoRandomDungeonMapCompositorV01
}  // namespace vuldo
