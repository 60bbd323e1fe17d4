// The route-state keys that remember the player's boats across maps and saves.
//
// The route states are the universal engine state's text dictionary, saved with the game. The player's own
// keys say whether a boat is carried, which and from which map; a boat left somewhere keeps its map-local
// position and side view under keys of (map id, anchor id), and every boat ever boarded keeps the map it
// first stood on. Positions are three floats in their shortest round-trip text, joined by ",".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/math.h"

namespace vuldo::VuldoBoatKeysV01 {

inline constexpr std::string_view PlayerOnBoat = "PLAYER_ON_BOAT";
inline constexpr std::string_view PlayerBoatMap = "PLAYER_BOAT_MAP";
inline constexpr std::string_view PlayerBoatAnchor = "PLAYER_BOAT_ANCHOR";
inline constexpr std::string_view PositionPrefix = "PLAYER_BOAT_POSITION:";
inline constexpr std::string_view SidePrefix = "PLAYER_BOAT_SIDE:";
inline constexpr std::string_view OriginMapPrefix = "PLAYER_BOAT_ORIGIN_MAP:";
inline constexpr std::string_view True = "TRUE";

// A boat flat: its source record id starts with "BOATSIDE.IMG#flat:" or "BOATQURT.IMG#flat:", any case.
bool IsSourceBoatRecord(std::string_view source_record_id);
// The quarter-view boat alone.
bool IsQuarterViewBoatRecord(std::string_view source_record_id);

std::string BoatPositionKey(std::string_view map_id, std::string_view anchor_id);
std::string BoatSideKey(std::string_view map_id, std::string_view anchor_id);
std::string BoatOriginMapKey(std::string_view anchor_id);

std::string EncodeBoatPosition(engine::Vec3 position);
// Exactly three comma-separated floats in the ordinary syntax; none for anything else.
std::optional<engine::Vec3> TryDecodeBoatPosition(std::string_view text);

}  // namespace vuldo::VuldoBoatKeysV01
