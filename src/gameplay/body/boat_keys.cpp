/*
 * Recognises boat records by their prefix and turns boat facts into route-state text and back. The
 * key builders join a fixed prefix with the ids exactly as given, so writer and reader must pass
 * identical ids. TryDecodeBoatPosition reads what EncodeBoatPosition writes.
 */
#include "gameplay/body/boat_keys.h"

#include "base/json/number_format.h"
#include "base/text/case.h"
#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo::VuldoBoatKeysV01 {

bool IsSourceBoatRecord(std::string_view source_record_id) {
  return StartsWithIgnoreCase(source_record_id, "BOATSIDE.IMG#flat:") ||
         IsQuarterViewBoatRecord(source_record_id);
}

bool IsQuarterViewBoatRecord(std::string_view source_record_id) {
  return StartsWithIgnoreCase(source_record_id, "BOATQURT.IMG#flat:");
}

// Map id "M1" and anchor "A" give "PLAYER_BOAT_POSITION:M1:A"; RebindBoatFixtures finds a map's
// boats by the part up to the second colon.
std::string BoatPositionKey(std::string_view map_id, std::string_view anchor_id) {
  return std::string(PositionPrefix) + std::string(map_id) + ":" + std::string(anchor_id);
}

std::string BoatSideKey(std::string_view map_id, std::string_view anchor_id) {
  return std::string(SidePrefix) + std::string(map_id) + ":" + std::string(anchor_id);
}

std::string BoatOriginMapKey(std::string_view anchor_id) {
  return std::string(OriginMapPrefix) + std::string(anchor_id);
}

std::string EncodeBoatPosition(engine::Vec3 position) {
  return json::FormatFloat(position.x) + "," + json::FormatFloat(position.y) + "," +
         json::FormatFloat(position.z);
}

std::optional<engine::Vec3> TryDecodeBoatPosition(std::string_view text) {
  const auto parts = Split(text, ',');
  // Missing or extra commas fail here, so the loop below can index three parts.
  if (parts.size() != 3) return std::nullopt;
  engine::Vec3 position{0.0f};
  for (int i = 0; i < 3; ++i) {
    const auto value = TryParseFloat(parts[i]);
    if (!value) return std::nullopt;
    position[i] = *value;
  }
  return position;
}

}  // namespace vuldo::VuldoBoatKeysV01
