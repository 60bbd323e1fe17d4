/*
 * Turns the narrative index document into a table of routes and defines how a kind and a key
 * combine into a table key. ReadRouteTable checks the header, reads each entry into a route,
 * inserts it under RouteKey and finally compares the table's size with the expected count. Lookups
 * must build their keys with the same RouteKey, after NormalizeKey has vetted text that comes from
 * a caller.
 */
#include "quests/narrative/narrative_routes.h"

#include "base/error.h"
#include "base/text/strings.h"
#include "quests/narrative/narrative_json.h"

namespace vuldo::VuldoNarrativeRoutesV01 {
namespace {

namespace njson = VuldoNarrativeJsonV01;

// A null value reads as empty text.
std::string StringOrEmpty(const json::Value& value) {
  return value.IsString() ? value.AsString() : std::string();
}

// The first of the three names that is present decides, even when its value is no string; the hash
// is then empty and the later names are not tried.
std::string ExpectedHashOf(const json::Value& entry) {
  for (const std::string_view name :
       {"expected_entries_sha256", "expected_section_sha256", "expected_registry_normalized_sha256"}) {
    if (const json::Value* member = entry.Find(name)) return StringOrEmpty(*member);
  }
  return {};
}

// An entry that states neither count stands for a single item. A member that is present but null
// is an error, not a 1.
std::int32_t ExpectedCountOf(const json::Value& entry) {
  for (const std::string_view name : {"expected_entry_count", "expected_clip_count"}) {
    if (entry.Find(name) != nullptr) return njson::RequireInteger(entry, name);
  }
  return 1;
}

VuldoNarrativeSpeechClipRouteV01 ReadClip(const json::Value& clip) {
  return {
      .ClipName = ToUpper(njson::RequireString(clip, "clip_name")),
      .AssetKey = njson::RequireString(clip, "asset_key"),
      .SourceMember = njson::RequireString(clip, "source_member"),
      .SourceSha256 = njson::RequireHash(clip, "source_sha256"),
      .DecodedSha256 = njson::RequireHash(clip, "decoded_sha256"),
  };
}

}  // namespace

std::string NormalizeKey(std::string_view value) {
  const std::string_view trimmed = Trim(value);
  // The explicit length of 3 keeps the NUL in the set of refused characters; without it the
  // literal would end after the line feed.
  const bool valid = !trimmed.empty() && trimmed.find_first_of(std::string_view("\r\n\0", 3)) == trimmed.npos;
  RequireArgument(valid, "value", "NARRATIVE_CONTENT_KEY_INVALID");
  return std::string(trimmed);
}

std::string RouteKey(std::string_view kind, std::string_view key) {
  // For example " quest_core " and "R50 " give "QUEST_CORE", a line feed, then "R50". The key
  // keeps its letter case, since the table's comparison ignores it.
  return ToUpper(Trim(kind)) + "\n" + std::string(Trim(key));
}

VuldoNarrativeRouteV01 ReadNarrativeRoute(const json::Value& entry) {
  VuldoNarrativeRouteV01 route{
      .Kind = ToUpper(njson::RequireString(entry, "narrative_kind")),
      .Key = njson::RequireString(entry, "narrative_key"),
      .RouteSha256 = njson::RequireHash(entry, "route_sha256"),
      .ArtifactRelativePath = njson::RequireString(entry, "artifact_relative_path"),
      .ExpectedCount = ExpectedCountOf(entry),
      .ExpectedHash = ExpectedHashOf(entry),
      .FilmSourceName = njson::OptionalString(entry, "film_source_name"),
      .MusicSourceName = njson::OptionalString(entry, "music_source_name"),
      .Speaker = njson::OptionalString(entry, "speaker"),
  };
  // A list of hashes takes precedence. Without one, a single expected hash of 64 characters
  // becomes the only element; otherwise the list stays empty, and DecodeQuestRecord then accepts
  // no record for the route.
  if (const json::Value* hashes = entry.Find("expected_record_hashes");
      hashes != nullptr && hashes->IsArray()) {
    for (const json::Value& hash : hashes->Items()) route.ExpectedHashes.push_back(StringOrEmpty(hash));
  } else if (route.ExpectedHash.size() == 64) {
    route.ExpectedHashes.push_back(route.ExpectedHash);
  }
  if (const json::Value* clips = entry.Find("clips"); clips != nullptr && clips->IsArray()) {
    for (const json::Value& clip : clips->Items()) route.Clips.push_back(ReadClip(clip));
  }
  return route;
}

VuldoNarrativeRouteTableV01 ReadRouteTable(const json::Value& index, std::int32_t expected_routes) {
  // Presence is tested before RequireString so that a missing member gives the header error. A
  // member that is present but blank or no string still fails with the string reader's code.
  const bool header = index.IsObject() && index.Find("schema_id") != nullptr &&
                      index.Find("version") != nullptr &&
                      njson::RequireString(index, "schema_id") == NarrativeIndexSchema &&
                      njson::RequireString(index, "version") == NarrativeIndexVersion;
  RequireData(header, "NARRATIVE_CONTENT_INDEX_HEADER_INVALID");
  VuldoNarrativeRouteTableV01 table;
  for (const json::Value& entry : njson::RequireArray(index, "routes")) {
    VuldoNarrativeRouteV01 route = ReadNarrativeRoute(entry);
    // The key is built before the route is moved into the table, as it reads two of the route's
    // fields.
    std::string key = RouteKey(route.Kind, route.Key);
    // The table ignores letter case, so keys "abc" and "ABC" of one kind are duplicates.
    RequireData(table.emplace(std::move(key), std::move(route)).second,
                "NARRATIVE_CONTENT_INDEX_ROUTE_DUPLICATE");
  }
  RequireData(table.size() == static_cast<std::size_t>(expected_routes),
              "NARRATIVE_CONTENT_INDEX_ROUTE_COUNT_CHANGED");
  return table;
}

std::int32_t CountRoutes(const VuldoNarrativeRouteTableV01& table, std::string_view kind) {
  std::int32_t count = 0;
  // The comparison is exact and Kind is stored in upper case, so the caller has to pass upper case
  // as well.
  for (const auto& [key, route] : table) count += route.Kind == kind ? 1 : 0;
  return count;
}

}  // namespace vuldo::VuldoNarrativeRoutesV01
