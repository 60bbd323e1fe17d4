// The narrative route index: one route for every piece of narrative content that the runtime decodes from the
// player's copy, with the expected hashes its decoder must reproduce.
//
// The index is a shipped JSON document ("VULDO_ON_DEMAND_NARRATIVE_INDEX_V01.json") whose root holds
// `schema_id`, `version` and `routes`. A route is found by its kind and key, ignoring letter case. The
// release builder writes the index and the runtime reads it with `ReadRouteTable`.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"
#include "base/text/case.h"

namespace vuldo {

inline constexpr std::string_view NarrativeIndexSchema = "QUORVANE_0_9_0_ON_DEMAND_NARRATIVE_INDEX_V01";
inline constexpr std::string_view NarrativeIndexVersion = "0.9.0";

inline constexpr std::string_view NarrativeKindDescriptiveMap = "DESCRIPTIVE_MAP";
inline constexpr std::string_view NarrativeKindSpeechSection = "SPEECH_SECTION";
inline constexpr std::string_view NarrativeKindQuestLogical = "QUEST_LOGICAL";
inline constexpr std::string_view NarrativeKindQuestCore = "QUEST_CORE";
inline constexpr std::string_view NarrativeQuestCoreKey = "R50";

struct VuldoNarrativeSpeechClipRouteV01 {
  // Upper case.
  std::string ClipName;
  std::string AssetKey;
  // Below the copy's folder, with "/" separators: "SPEECH/1400_00A.VOC".
  std::string SourceMember;
  std::string SourceSha256;
  std::string DecodedSha256;

  bool operator==(const VuldoNarrativeSpeechClipRouteV01&) const = default;
};

struct VuldoNarrativeRouteV01 {
  // Upper case.
  std::string Kind;
  std::string Key;
  std::string RouteSha256;
  std::string ArtifactRelativePath;
  std::int32_t ExpectedCount = 1;
  std::string ExpectedHash;
  std::vector<std::string> ExpectedHashes;
  std::vector<VuldoNarrativeSpeechClipRouteV01> Clips;
  std::string FilmSourceName;
  std::string MusicSourceName;
  std::string Speaker;

  bool operator==(const VuldoNarrativeRouteV01&) const = default;
};

// Route key to route, ignoring letter case.
using VuldoNarrativeRouteTableV01 = std::map<std::string, VuldoNarrativeRouteV01, IgnoreCaseLess>;

namespace VuldoNarrativeRoutesV01 {

// A caller's key trimmed; argument error "NARRATIVE_CONTENT_KEY_INVALID" ("value") when it is empty or holds
// a carriage return, a line feed or a NUL.
std::string NormalizeKey(std::string_view value);
// The kind trimmed and upper-cased, a line feed, the key trimmed.
std::string RouteKey(std::string_view kind, std::string_view key);

// One element of `routes`. Missing members fail with the metadata readers' codes (narrative_json.h).
VuldoNarrativeRouteV01 ReadNarrativeRoute(const json::Value& entry);

// The index document: its header must be `NarrativeIndexSchema` and `NarrativeIndexVersion`, else invalid
// data "NARRATIVE_CONTENT_INDEX_HEADER_INVALID"; a route key twice is
// "NARRATIVE_CONTENT_INDEX_ROUTE_DUPLICATE"; a table of another size than `expected_routes` is
// "NARRATIVE_CONTENT_INDEX_ROUTE_COUNT_CHANGED".
VuldoNarrativeRouteTableV01 ReadRouteTable(const json::Value& index, std::int32_t expected_routes);

// The routes of `kind`, in table order.
std::int32_t CountRoutes(const VuldoNarrativeRouteTableV01& table, std::string_view kind);

}  // namespace VuldoNarrativeRoutesV01
}  // namespace vuldo
