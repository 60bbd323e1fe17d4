/*
 * Turns a package catalog, a location registry and one extra package with its manifest into a
 * single input record for the graph compiler. Load reads the four top files, then takes the
 * catalog entry by entry: the entry's package and manifest are parsed into a template, a list of
 * id replacements is filled from the entry, and that list rewrites the template's ids for the map
 * and its transitions. Templates are kept in a cache local to one Load call, because several
 * entries may share a package; they hold the ids as stored and are copied before any change. The
 * replacements must be filled by CatalogMap before Transform uses them. The bootstrap map goes
 * last and takes no replacements. A check that fails throws, so no partial result is returned.
 */
#include "tools/world_graph/world_graph_loader.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/json/value.h"
#include "base/pack/gzip.h"
#include "base/text/utf.h"

namespace vuldo::VuldoCompleteWorldGraphInputLoaderV01 {
namespace {

namespace G = VuldoWorldGraphV01;

// Equals 1,073,741,824 bytes, the same bound that Strict sets for JSON text. Load passes it for
// the catalog, registry and bootstrap files, and CachedTemplate for packages and manifests.
constexpr std::uint64_t MaxFileBytes = std::uint64_t{1} << 30;
// Strict: no comments, no trailing commas.
constexpr json::ReadOptions Strict{.MaxBytes = std::size_t{1} << 30};

// Separates two faults: reading from something that is not an object is an operation error, while
// an absent name is a data error that carries the name. A JSON null counts as present and is
// returned. The reference points into `element`, so it must not outlive that tree.
const json::Value& RequireProperty(const json::Value& element, std::string_view name) {
  RequireOperation(element.IsObject(), "JSON_WRONG_TYPE: {} is read from an object", name);
  const json::Value* value = element.Find(name);
  RequireData(value != nullptr, "WORLD_GRAPH_JSON_PROPERTY_MISSING:{}", name);
  return *value;
}

// Null gets its own coded error before AsString is reached, so a null id is reported by its
// property name.
std::string String(const json::Value& element, std::string_view name) {
  const json::Value& value = RequireProperty(element, name);
  RequireData(!value.IsNull(), "WORLD_GRAPH_JSON_STRING_NULL:{}", name);
  return value.AsString();
}

// An absent name, a null and a value of another type all give the empty string, so callers cannot
// tell these cases apart. Use it where empty means "not given", and String where the value is
// required.
std::string OptionalString(const json::Value& element, std::string_view name) {
  RequireOperation(element.IsObject(), "JSON_WRONG_TYPE: {} is read from an object", name);
  const json::Value* value = element.Find(name);
  return value != nullptr && value->IsString() ? value->AsString() : std::string();
}

// Reads 64 bits first and narrows after the range check, so 2147483648 raises an overflow error
// instead of wrapping to a negative number.
std::int32_t Int(const json::Value& element, std::string_view name) {
  const std::int64_t value = RequireProperty(element, name).AsInt64();
  Require(value >= INT32_MIN && value <= INT32_MAX, ErrorKind::Overflow, "{} does not fit 32 bits", name);
  return static_cast<std::int32_t>(value);
}

// Absent, null or non-boolean values count as false; the number 1, for example, does not read as
// true.
bool Bool(const json::Value& element, std::string_view name) {
  RequireOperation(element.IsObject(), "JSON_WRONG_TYPE: {} is read from an object", name);
  const json::Value* value = element.Find(name);
  return value != nullptr && value->IsBool() && value->AsBool();
}

// A null element becomes an empty string instead of being dropped, which keeps the length and
// positions: ["A", null] gives two items. CatalogMap compares such lists whole, so a dropped item
// could make unequal lists look equal.
std::vector<std::string> Strings(const json::Value& element, std::string_view name) {
  std::vector<std::string> out;
  for (const json::Value& item : RequireProperty(element, name).Items())
    out.push_back(item.IsNull() ? std::string() : item.AsString());
  return out;
}

// Treats an absent property and an explicit null alike. Unlike RequireProperty it does not check
// that `element` is an object; the catalog entry it is called on has already passed that check in
// ReadCatalogEntry.
const json::Value* NullableProperty(const json::Value& element, std::string_view name) {
  const json::Value* value = element.Find(name);
  return value != nullptr && !value->IsNull() ? value : nullptr;
}

// One parsed package and manifest with the ids as stored, before any replacement. Several catalog
// entries can share one instance through the cache, so per-map changes belong in copies.
struct PackageTemplate {
  // Hash of the decoded package text that was parsed, not of the stored file, which may be
  // compressed.
  std::string PackageContentSha256;
  std::string ManifestContentSha256;
  std::string MapId;
  std::string LocationId;
  std::string MapFamily;
  std::string SourceKind;
  std::vector<std::string> LevelIds;
  std::vector<std::string> ArrivalAnchorIds;
  std::vector<VuldoWorldGraphTransitionInputV01> Transitions;
  std::int32_t ExceptionCount = 0;
};

// The four members of a package that the graph reads. The rest, most of a large package (its cells and
// surfaces), is checked as strict JSON and skipped without a tree.
json::Value ReadPackageMembers(std::string_view package_json) {
  static constexpr std::array<std::string_view, 4> kRead{"identity", "levels", "player_start_anchors",
                                                         "level_transitions"};
  // A member that the package lacks is simply not set here; RequireProperty in ParseTemplate then
  // reports it by name.
  json::Value package = json::Value::EmptyObject();
  json::ForEachRootMember(package_json, Strict, [&](std::string_view name, std::string_view value) {
    if (std::ranges::find(kRead, name) != kRead.end()) package.Set(name, json::Parse(value, Strict));
  });
  return package;
}

// The package supplies the map id, levels, anchors and transitions, while the location id and the
// exceptions come from the manifest. Both texts are hashed exactly as passed in, so the caller
// must hand over decoded text for the hashes to match the catalog's content hashes.
PackageTemplate ParseTemplate(std::string_view package_json, std::string_view manifest_json) {
  const json::Value package = ReadPackageMembers(package_json);
  const json::Value manifest = json::Parse(manifest_json, Strict);
  PackageTemplate out;
  const json::Value& identity = RequireProperty(package, "identity");
  out.MapId = String(identity, "map_id");
  out.LocationId = String(manifest, "location_id");
  for (const json::Value& t : RequireProperty(package, "level_transitions").Items()) {
    // The values are positional and must follow the field order of the transition record. The map
    // id comes from the package identity, not from the transition, so Transform can later rewrite
    // it along with the others.
    out.Transitions.push_back({String(t, "transition_id"), out.MapId, String(t, "level_id"), Int(t, "x"),
                               Int(t, "y"), String(t, "kind"), String(t, "destination_id"),
                               String(t, "source_asset_id"), OptionalString(t, "activation_policy"),
                               OptionalString(t, "reciprocity_policy"), String(t, "authority")});
  }
  out.PackageContentSha256 = Sha256HexLower(package_json);
  out.ManifestContentSha256 = Sha256HexLower(manifest_json);
  out.MapFamily = String(identity, "map_family");
  out.SourceKind = String(identity, "source_kind");
  for (const json::Value& level : RequireProperty(package, "levels").Items())
    out.LevelIds.push_back(String(level, "level_id"));
  for (const json::Value& anchor : RequireProperty(package, "player_start_anchors").Items())
    out.ArrivalAnchorIds.push_back(String(anchor, "anchor_id"));
  // Only the number of dispositions is kept; their contents are not looked at.
  out.ExceptionCount =
      static_cast<std::int32_t>(RequireProperty(manifest, "exception_dispositions").Items().size());
  return out;
}

// Keeps every registry record in its order, inactive ones included; the Active flag tells them
// apart.
std::vector<VuldoWorldGraphLocationInputV01> LoadLocations(const json::Value& root) {
  std::vector<VuldoWorldGraphLocationInputV01> out;
  for (const json::Value& l : RequireProperty(root, "locations").Items()) {
    VuldoWorldGraphLocationInputV01 location;
    location.SourceDisposition = String(l, "disposition");
    location.LocationId = String(l, "location_id");
    location.ProvinceId = String(l, "province_id");
    location.ProvinceIndex = Int(l, "province_index");
    location.SourceSlot = Int(l, "source_slot");
    location.SourceName = OptionalString(l, "source_name");
    location.LocationClass = String(l, "location_class");
    location.InitiallyRevealed = Bool(l, "initially_revealed");
    location.Bootstrap = Bool(l, "is_bootstrap_location");
    location.DestinationMapId = String(l, "destination_map_id");
    location.ArrivalAnchorId = String(l, "arrival_anchor_id");
    // An exact string match decides: any other disposition makes the location inactive, with its
    // text still kept in SourceDisposition.
    location.Active = location.SourceDisposition == G::ActiveDisposition;
    out.push_back(std::move(location));
  }
  return out;
}

// Works on its own copy, so the cached template stays fit for the next entry. Only fields that can
// embed map or location ids are rewritten; kind, policies, asset id and coordinates stay as the
// template has them.
VuldoWorldGraphTransitionInputV01 Transform(VuldoWorldGraphTransitionInputV01 t, const Replacements& r) {
  t.TransitionId = Replace(t.TransitionId, r);
  t.MapId = Replace(t.MapId, r);
  t.LevelId = Replace(t.LevelId, r);
  t.DestinationId = Replace(t.DestinationId, r);
  t.Authority = Replace(t.Authority, r);
  return t;
}

// Plain UTF-8 decoding in which a malformed sequence becomes the replacement character.
std::string LossyUtf8(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  // NextCodePoint moves `at` forward, which is why the loop has no step of its own.
  for (std::size_t at = 0; at < bytes.size();) AppendUtf8(out, NextCodePoint(bytes, at));
  return out;
}

// Stricter than the uncompressed path: malformed UTF-8 in the decompressed text is an error here,
// whereas LossyUtf8 repairs it.
std::string DecodeGzip(std::span<const std::uint8_t> bytes) {
  const std::vector<std::uint8_t> raw = GzipDecompress(bytes, std::size_t{1} << 31);
  std::string text(raw.begin(), raw.end());
  RequireData(IsValidUtf8(text), "WORLD_GRAPH_PACKAGE_UTF8_INVALID");
  return text;
}

}  // namespace

void AddReplacement(Replacements& replacements, std::string_view from, std::string_view to) {
  // Skipping equal pairs also drops the case where both ids are empty, such as a parent id that
  // neither side has. Stored, that pair would make Replace fail on its empty template.
  if (from == to) return;
  for (auto& [key, target] : replacements) {
    if (key == from) {
      target = std::string(to);
      return;
    }
  }
  replacements.emplace_back(from, to);
}

// Makes one full pass over the text per pair. The order matters when one template is a prefix of
// another: with MAP-1 to MAP-7 and MAP-12 to MAP-30, the value MAP-12 becomes MAP-30, but taking
// the shorter first would give MAP-72. A later pair can still match text that an earlier one put
// in.
std::string Replace(std::string_view value, const Replacements& replacements) {
  // Sorts pointers rather than the pairs, so the caller's list keeps its order; the pointers hold
  // good because the list is not changed here.
  std::vector<const std::pair<std::string, std::string>*> order;
  for (const auto& pair : replacements) order.push_back(&pair);
  std::ranges::stable_sort(order, [](auto* a, auto* b) { return a->first.size() > b->first.size(); });
  std::string text(value);
  for (const auto* pair : order) {
    // An empty search text would match at every position without moving `at` on, and the loop
    // below would never end.
    RequireArgument(!pair->first.empty(), "replacements", "an empty template value cannot be replaced");
    std::string next;
    std::size_t at = 0;
    // The search goes on behind the match in the old text, so a pair does not act on its own
    // output: A to AA turns "A" into "AA" and stops.
    for (std::size_t found; (found = text.find(pair->first, at)) != std::string::npos;
         at = found + pair->first.size())
      next.append(text, at, found - at).append(pair->second);
    next.append(text, at);
    text = std::move(next);
  }
  return text;
}

// Splits on both slash forms and joins the pieces again with '/', so "maps\a.json" and
// "maps/a.json" give the same path. It works on the path text alone and does not require the file
// to exist.
std::filesystem::path ResolveOwned(const std::filesystem::path& root, std::string_view relative) {
  const bool rooted = !relative.empty() && (relative[0] == '/' || relative[0] == '\\');
  // The first test catches a leading slash of either kind on any platform; has_root_path adds the
  // roots that the platform's own path type knows, such as a drive letter on Windows.
  RequireData(!rooted && !std::filesystem::path(relative).has_root_path(),
              "WORLD_GRAPH_STORE_PATH_INVALID:{}", relative);
  std::string joined;
  std::size_t start = 0;
  // Runs one step past the end so that the end of the text closes the last piece. An empty path
  // therefore yields one empty piece, and "a/" yields "a" and an empty one; both are refused.
  for (std::size_t i = 0; i <= relative.size(); ++i) {
    if (i < relative.size() && relative[i] != '/' && relative[i] != '\\') continue;
    const std::string_view piece = relative.substr(start, i - start);
    RequireData(!piece.empty() && piece != "." && piece != "..", "WORLD_GRAPH_STORE_PATH_INVALID:{}",
                relative);
    if (!joined.empty()) joined += '/';
    joined += piece;
    start = i + 1;
  }
  // Trailing slashes are cut so that the prefix test below can add exactly one.
  std::string base = std::filesystem::absolute(root).lexically_normal().string();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::filesystem::path full = (std::filesystem::path(base) / joined).lexically_normal();
  // The added slash makes the test end at a directory boundary: with the root /store, /store2/x
  // does not pass as being inside it.
  RequireData(full.string().starts_with(base + "/"), "WORLD_GRAPH_STORE_PATH_ESCAPES_ROOT:{}", relative);
  return full;
}

namespace {

// One entry of the package catalog: the map and where its package and manifest lie.
struct CatalogEntry {
  // Refers into the parsed catalog, which must outlive this entry. Load keeps the catalog in a
  // local for the whole loop.
  const json::Value& Json;
  std::string MapId;
  std::string LocationId;
  std::string PackagePath;
  std::string ManifestPath;
  std::string Compression;
};

CatalogEntry ReadCatalogEntry(const json::Value& entry) {
  CatalogEntry e{entry, String(entry, "map_id"), {}, {}, {}, {}};
  e.LocationId = String(entry, "location_id");
  e.PackagePath = String(entry, "package_relative_path");
  e.ManifestPath = String(entry, "manifest_relative_path");
  e.Compression = String(entry, "compression");
  return e;
}

// The stored bytes are decoded by the method the catalog names, not by looking at the bytes. Any
// other name is a data error.
std::string DecodePackageText(std::span<const std::uint8_t> bytes, std::string_view compression) {
  if (compression == "GZIP_UTF8") return DecodeGzip(bytes);
  RequireData(compression == "NONE_UTF8", "WORLD_GRAPH_PACKAGE_COMPRESSION_UNSUPPORTED");
  return LossyUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

using TemplateCache = std::map<std::tuple<std::string, std::string, std::string>, PackageTemplate>;

// The package and manifest an entry names, read and parsed once for all the entries that share them.
const PackageTemplate& CachedTemplate(const std::filesystem::path& root, const CatalogEntry& e,
                                      TemplateCache& cache) {
  // Compression is part of the key because the same file read under another method would decode to
  // different text.
  auto key = std::tuple(e.PackagePath, e.ManifestPath, e.Compression);
  auto cached = cache.find(key);
  if (cached != cache.end()) return cached->second;
  const std::filesystem::path package_file = ResolveOwned(root, e.PackagePath);
  const std::filesystem::path manifest_file = ResolveOwned(root, e.ManifestPath);
  const std::vector<std::uint8_t> bytes = ReadFileBytes(package_file, MaxFileBytes);
  // This hash covers the file as stored, before decompression, while the content hashes checked
  // later cover the decoded text. The property is optional: without a non-empty string there is no
  // comparison at this point.
  const std::string stored = OptionalString(e.Json, "stored_package_sha256");
  RequireData(stored.empty() || stored == Sha256HexLower(bytes),
              "WORLD_GRAPH_STORED_PACKAGE_HASH_MISMATCH:{}", e.MapId);
  const std::string text = DecodePackageText(bytes, e.Compression);
  // Nodes of a std::map do not move when others are added, so the returned reference stays valid
  // for as long as the cache lives.
  return cache.emplace(std::move(key), ParseTemplate(text, ReadFileText(manifest_file, MaxFileBytes)))
      .first->second;
}

// A map made from a template: its ids replaced, the template's content hashes as stored.
void Materialize(const json::Value& materialization, const PackageTemplate& t, const std::string& map_id,
                 VuldoWorldGraphMapInputV01& map, Replacements& replacements) {
  const json::Value& d = RequireProperty(materialization, "descriptor");
  // These four pairs are the whole substitution for the map. They go through String, so a missing
  // or null id stops the load, and a pair whose ids are equal adds nothing.
  AddReplacement(replacements, String(d, "template_map_id"), String(d, "target_map_id"));
  AddReplacement(replacements, String(d, "template_location_id"), String(d, "target_location_id"));
  AddReplacement(replacements, String(d, "template_parent_map_id"), String(d, "target_parent_map_id"));
  AddReplacement(replacements, String(d, "template_parent_location_id"),
                 String(d, "target_parent_location_id"));
  map.ParentMapId = String(d, "target_parent_map_id");
  map.ParentLocationId = String(d, "target_parent_location_id");
  map.SourceTemplate = String(d, "source_mif_name");
  // The hashes are compared with those of the unchanged template, since the materialized map has
  // no stored text of its own to hash. That is also why PackageSha256 receives a marker instead of
  // a hash.
  RequireData(String(materialization, "stored_package_content_sha256") == t.PackageContentSha256 &&
                  String(materialization, "stored_manifest_sha256") == t.ManifestContentSha256,
              "WORLD_GRAPH_TEMPLATE_CONTENT_HASH_MISMATCH:{}", map_id);
  map.PackageSha256 = G::MaterializedPackageSha256;
}

// A map stored as itself: the catalog's hashes are its package's and manifest's.
void RequireOwnContentHashes(const CatalogEntry& e, const PackageTemplate& t,
                             VuldoWorldGraphMapInputV01& map) {
  map.PackageSha256 = String(e.Json, "package_sha256");
  RequireData(map.PackageSha256 == t.PackageContentSha256, "WORLD_GRAPH_PACKAGE_CONTENT_HASH_MISMATCH:{}",
              e.MapId);
  RequireData(String(e.Json, "manifest_sha256") == t.ManifestContentSha256,
              "WORLD_GRAPH_PACKAGE_CONTENT_HASH_MISMATCH:{}", e.MapId);
}

// The graph's map for a catalog entry; fills the replacements its transitions take.
VuldoWorldGraphMapInputV01 CatalogMap(const CatalogEntry& e, const PackageTemplate& t,
                                      Replacements& replacements) {
  VuldoWorldGraphMapInputV01 map;
  // An absent or null materialization means the map is stored as itself. Its replacements then
  // stay empty and Replace returns each id unchanged, so the code after this branch serves both
  // cases.
  if (const json::Value* materialization = NullableProperty(e.Json, "materialization")) {
    Materialize(*materialization, t, e.MapId, map, replacements);
  } else {
    RequireOwnContentHashes(e, t, map);
  }
  // Proves that the substitution leads to the map and location this entry claims. For a map stored
  // as itself, it checks that the package and manifest carry the catalog's own ids.
  RequireData(
      Replace(t.MapId, replacements) == e.MapId && Replace(t.LocationId, replacements) == e.LocationId,
      "WORLD_GRAPH_MATERIALIZED_IDENTITY_MISMATCH:{}", e.MapId);
  for (const std::string& id : t.LevelIds) map.LevelIds.push_back(Replace(id, replacements));
  for (const std::string& id : t.ArrivalAnchorIds) map.ArrivalAnchorIds.push_back(Replace(id, replacements));
  // Anchors are compared as sorted copies, so their order may differ from the catalog's but
  // repeated ids still count. Levels must match in order as well. The map itself keeps the anchors
  // in package order.
  std::vector<std::string> catalog_anchors = Strings(e.Json, "arrival_anchor_ids");
  std::vector<std::string> anchors = map.ArrivalAnchorIds;
  std::ranges::sort(catalog_anchors);
  std::ranges::sort(anchors);
  RequireData(map.LevelIds == Strings(e.Json, "level_ids") && anchors == catalog_anchors,
              "WORLD_GRAPH_CATALOG_LEVEL_OR_ARRIVAL_MISMATCH:{}", e.MapId);
  map.MapId = e.MapId;
  map.LocationId = e.LocationId;
  map.MapFamily = t.MapFamily;
  map.SourceKind = t.SourceKind;
  map.PackageRelativePath = e.PackagePath;
  map.ManifestRelativePath = e.ManifestPath;
  map.ValidationDisposition = G::CatalogDisposition;
  map.ExceptionCount = t.ExceptionCount;
  return map;
}

// Has no catalog entry to check against, so its values come straight from the parsed package and
// manifest.
VuldoWorldGraphMapInputV01 BootstrapMap(const PackageTemplate& bootstrap,
                                        const std::filesystem::path& package_path,
                                        const std::filesystem::path& manifest_path,
                                        const std::string& package_bytes) {
  // Filled by position in the field order of the map record; the empty strings are the two parent
  // ids and the source template. A field added to or moved in that record must be matched here.
  return {bootstrap.MapId,
          bootstrap.LocationId,
          bootstrap.MapFamily,
          bootstrap.SourceKind,
          bootstrap.LevelIds,
          bootstrap.ArrivalAnchorIds,
          "",
          "",
          package_path.filename().string(),
          manifest_path.filename().string(),
          "",
          Sha256HexLower(package_bytes),
          std::string(G::BootstrapDisposition),
          bootstrap.ExceptionCount};
}

}  // namespace

VuldoCompleteWorldGraphInputV01 Load(const std::filesystem::path& store_root,
                                     const std::filesystem::path& world_registry_path,
                                     const std::filesystem::path& bootstrap_package_path,
                                     const std::filesystem::path& bootstrap_manifest_path) {
  const std::filesystem::path root = std::filesystem::absolute(store_root);
  // All four top files are read before any is parsed, so an unreadable one stops the load before
  // the package work starts. The texts are kept because the hashes at the end are taken from the
  // same bytes that were parsed.
  const std::string catalog_bytes =
      ReadFileText(root / "VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01.json", MaxFileBytes);
  const std::string registry_bytes = ReadFileText(world_registry_path, MaxFileBytes);
  const std::string bootstrap_package = ReadFileText(bootstrap_package_path, MaxFileBytes);
  const std::string bootstrap_manifest = ReadFileText(bootstrap_manifest_path, MaxFileBytes);
  const json::Value catalog = json::Parse(catalog_bytes, Strict);
  const json::Value registry = json::Parse(registry_bytes, Strict);

  VuldoCompleteWorldGraphInputV01 out;
  out.Locations = LoadLocations(registry);
  TemplateCache cache;
  for (const json::Value& entry : RequireProperty(catalog, "entries").Items()) {
    const CatalogEntry e = ReadCatalogEntry(entry);
    const PackageTemplate& t = CachedTemplate(root, e, cache);
    // A fresh list for each entry: entries that share a template map the same template ids to
    // different targets, and leftovers would carry one map's ids into the next.
    Replacements replacements;
    out.Maps.push_back(CatalogMap(e, t, replacements));
    for (const VuldoWorldGraphTransitionInputV01& transition : t.Transitions)
      out.Transitions.push_back(Transform(transition, replacements));
  }

  const PackageTemplate bootstrap = ParseTemplate(bootstrap_package, bootstrap_manifest);
  out.Maps.push_back(
      BootstrapMap(bootstrap, bootstrap_package_path, bootstrap_manifest_path, bootstrap_package));
  // Copied without Transform, as the bootstrap map already bears its own ids.
  out.Transitions.insert(out.Transitions.end(), bootstrap.Transitions.begin(), bootstrap.Transitions.end());
  out.CatalogSha256 = Sha256HexLower(catalog_bytes);
  out.WorldRegistrySha256 = Sha256HexLower(registry_bytes);
  out.BootstrapPackageSha256 = Sha256HexLower(bootstrap_package);
  return out;
}

}  // namespace vuldo::VuldoCompleteWorldGraphInputLoaderV01
