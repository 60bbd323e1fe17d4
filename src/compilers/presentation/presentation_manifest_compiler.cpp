/*
 * Compiles the presentation manifest, a JSON document, from the material catalog and holds it to
 * the release profile. RequireCanonicalAsset is the way in for a content context: it verifies the
 * source session, then returns the kept manifest or has Compile make a new one under the cache's
 * lock. Compile checks the catalog, then the two routing indexes, then the rows against routes and
 * classic files, and only then calls Build and compares the result with the pinned digests. Build
 * needs nothing but the catalog text, so it also yields the figures that such a profile pins.
 */
#include "compilers/presentation/presentation_manifest_compiler.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <set>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/options.h"
#include "base/json/serialize.h"
#include "base/json/value.h"
#include "base/text/case.h"
#include "base/text/hex.h"
#include "base/text/strings.h"
#include "compilers/canonical_json.h"
#include "content/context.h"
#include "content/ondemand/producers.h"
#include "content/ondemand/routing_index.h"
#include "content/runtime/content_roots.h"
#include "maps/presentation/supplemental_routes.h"

namespace vuldo::VuldoInProcessPresentationManifestCompilerV01 {
namespace {

namespace Catalog = VuldoPresentationMaterialCatalogV01;
using json::Value;
using Row = VuldoPresentationMaterialRowV01;

// The labels are the stems of error codes: RequirePinnedIndex appends "_MISSING" or
// "_SHA256_MISMATCH" to them.
constexpr std::string_view kMainLabel = "VULDO_PRESENTATION_MANIFEST_MAIN_ROUTING_INDEX";
constexpr std::string_view kVisualLabel = "VULDO_PRESENTATION_MANIFEST_VISUAL_ROUTING_INDEX";
constexpr std::string_view kMainSchema = "QUORVANE_0_9_0_ON_DEMAND_ROUTING_INDEX_V01";
constexpr std::string_view kVisualSchema = "QUORVANE_0_9_0_ON_DEMAND_VISUAL_ROUTING_V01";
constexpr std::uint64_t kMaxCatalogBytes = std::uint64_t{64} << 20;

// A missing member fails just as a nonzero one does, so an index must state its zero byte counts
// outright.
bool IsWholeZero(const Value* value) {
  return value != nullptr && value->IsInteger() && value->AsInt64() == 0;
}

// Null stands for a non-object, a missing member and a member of another type alike, so callers
// need one test. The pointer leads into `object` and lasts no longer than it does.
const std::string* StringMember(const Value& object, std::string_view name) {
  const Value* member = object.IsObject() ? object.Find(name) : nullptr;
  return member != nullptr && member->IsString() ? &member->AsString() : nullptr;
}

// Drops every leading slash, so "//Vuldo/x" and "Vuldo/x" come out the same. SupportsAsset and
// RequireCanonicalAsset both go through here and so agree on which keys they accept.
std::string Normalize(std::string_view asset_key) {
  std::string key = NormalizeCompilerKey(asset_key, {});
  while (key.starts_with('/')) key.erase(0, 1);
  return key;
}

// Entries follow the order of `rows`, which are expected to be sorted already. Members are added
// in ordinal name order, capitals first, so "TransparencyMode" precedes "material_guid". Compile
// holds the written text to pinned digests, so a change here that alters the output needs new pins
// in the profile as well.
Value ManifestTree(const std::vector<Row>& rows) {
  Value entries = Value::EmptyArray();
  for (const Row& row : rows) {
    Value entry = Value::EmptyObject();
    entry.Add("DerivedPngSha256", row.DerivedPngSha256);
    entry.Add("SourceSha256", row.SourceSha256);
    entry.Add("TextureIdentity", row.TextureIdentity);
    entry.Add("TransparencyMode", row.TransparencyMode);
    entry.Add("material_guid", row.MaterialGuid);
    entry.Add("material_path", MaterialPath(row));
    entry.Add("texture_guid", row.TextureGuid);
    entry.Add("texture_path", "Assets/" + row.AssetKey);
    entries.Append(std::move(entry));
  }
  Value water = Value::EmptyArray();
  const std::vector<std::string> guids = WaterFrameGuids();
  const std::vector<std::string> paths = AnimatedWaterAssetPaths();
  // The loop runs to the number of guids and indexes `paths` by the same frame, so there must be
  // at least as many paths as WaterFrameGuids gives.
  for (std::size_t frame = 0; frame < guids.size(); ++frame) {
    Value entry = Value::EmptyObject();
    entry.Add("guid", guids[frame]);
    entry.Add("path", paths[frame]);
    water.Append(std::move(entry));
  }
  Value document = Value::EmptyObject();
  document.Add("catalog_guid", FixedAssetId("VULDO_CLASSIC_PRESENTATION_CATALOG"));
  document.Add("dry_chasm_material_guid", FixedAssetId("VULDO_CLASSIC_DRY_CHASM_MATERIAL"));
  document.Add("dry_chasm_palette_index", DryChasmPaletteIndex);
  document.Add("fixture_families", FixtureFamilies);
  document.Add("material_entries", std::move(entries));
  document.Add("profile_guid", FixedAssetId(ProfileId));
  document.Add("profile_id", ProfileId);
  document.Add("schema", Schema);
  document.Add("two_sided_door_plane_mesh_guid", FixedAssetId("VULDO_CLASSIC_TWO_SIDED_DOOR_PLANE_MESH"));
  document.Add("uv_stable_box_mesh_guid", FixedAssetId("VULDO_CLASSIC_UV_STABLE_BOX_MESH"));
  document.Add("water_frames", std::move(water));
  document.Add("water_material_guid", FixedAssetId("VULDO_CLASSIC_WATER_MATERIAL"));
  return document;
}

VuldoBytes Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The catalog's own identity and its counts, against the profile.
std::vector<Row> LoadCompilerCatalog(std::string_view text, const ReleaseProfile& profile) {
  const ReleaseProfileCompilers& pins = profile.Compilers;
  // Length and digest cover the whole text before a row is parsed, so the later checks see only
  // the pinned bytes.
  RequireData(pins.MaterialCatalogLength == static_cast<std::int64_t>(text.size()) &&
                  MatchesDigest(pins.MaterialCatalogSha256, Sha256HexLower(text)),
              "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_IDENTITY_MISMATCH");
  // Splits as Catalog::Parse does, so blank-free counting agrees with the rows that it returns,
  // one for each non-empty line.
  const std::size_t lines = Split(text, '\n', SplitOptions::RemoveEmpty).size();
  RequireData(pins.MaterialCatalogRows == static_cast<std::int32_t>(lines),
              "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_ROW_COUNT_MISMATCH");
  std::vector<Row> rows = ReadCatalogRows(text);
  std::int32_t atlas = 0;
  std::int32_t presentation = 0;
  // CheckRow has let through only the two prefixes, and neither is a prefix of the other, so each
  // row adds to exactly one count: five rows may give 3 and 2, never 3 and 1.
  for (const Row& row : rows) {
    atlas += row.AssetKey.starts_with(Catalog::AtlasPrefix) ? 1 : 0;
    presentation += row.AssetKey.starts_with(Catalog::PresentationPrefix) ? 1 : 0;
  }
  // The pinned atlas count is an optional, and an empty one equals no number, so a profile without
  // it is refused here.
  RequireData(pins.MaterialAtlasRows == atlas && pins.MaterialPresentationRows == presentation,
              "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_FAMILY_COUNT_MISMATCH");
  return rows;
}

// A routing index file that must exist and have its pinned digest.
void RequirePinnedIndex(const std::string& path, const std::optional<std::string>& pinned,
                        std::string_view label) {
  // An absent file is told apart from a changed one: this is a file-not-found error, the digest
  // mismatch below is invalid data.
  if (!IsFile(path)) Throw(ErrorKind::FileNotFound, fmt::format("{}_MISSING", label), path);
  RequireData(MatchesDigest(pinned, Sha256FileHexLower(path)), "{}_SHA256_MISMATCH", label);
}

// Returns a reference into `index`, which the caller must keep alive while it looks up routes.
const Value& RequireMainIndex(const Value& index) {
  const std::string* schema = StringMember(index, "schema_id");
  const Value* assets = index.IsObject() ? index.Find("assets") : nullptr;
  // The schema test has to stay first: a non-null schema proves that `index` is an object before
  // Find is called on it.
  RequireData(schema != nullptr && *schema == kMainSchema &&
                  IsWholeZero(index.Find("drevmoor_payload_bytes")) && assets != nullptr &&
                  assets->IsObject(),
              "VULDO_PRESENTATION_MANIFEST_MAIN_ROUTING_INDEX_INVALID");
  return *assets;
}

// The manifest route's source members.
std::vector<std::string> RequireVisualIndex(const Value& index, const ReleaseProfile& profile) {
  const auto invalid = [](bool ok) {
    RequireData(ok, "VULDO_PRESENTATION_MANIFEST_VISUAL_ROUTING_INDEX_INVALID");
  };
  const std::string* schema = StringMember(index, "schema_id");
  invalid(schema != nullptr && *schema == kVisualSchema &&
          IsWholeZero(index.Find("drevmoor_payload_bytes")) &&
          IsWholeZero(index.Find("prehydrated_content_bytes")));
  const Value* authority = index.Find("authority");
  const std::string* main =
      authority != nullptr ? StringMember(*authority, "main_routing_index_sha256") : nullptr;
  // The visual index records the digest of the main index it belongs to. Holding that to the same
  // pin as the main index file ties the two indexes together.
  invalid(main != nullptr && MatchesDigest(profile.Content.RoutingIndexSha256, *main));
  const Value* routes = index.Find("artifact_routes");
  invalid(routes != nullptr && routes->IsObject());
  const Value* route = routes->Find(CompatibleAssetKey);
  invalid(route != nullptr && route->IsObject());
  const ReleaseProfileDocument* pinned = profile.Compilers.FindDocument(CompatibleAssetKey);
  const std::string* producer = StringMember(*route, "producer_id");
  const std::string* sha = StringMember(*route, "artifact_sha256");
  const Value* bytes = route->Find("bytes");
  const Value* normalized = route->Find("normalized_hashes");
  // The route must state the pinned length and digest of the indented manifest, and its single
  // normalized hash must be that of the compact one. Compile later holds its own output to the
  // same pins, so route, profile and output have to agree.
  invalid(pinned != nullptr && producer != nullptr && *producer == VisualProducerId && sha != nullptr &&
          *sha == pinned->Sha256 && bytes != nullptr && bytes->IsInteger() &&
          bytes->AsInt64() == pinned->Length && normalized != nullptr && normalized->IsArray() &&
          normalized->Items().size() == 1 && normalized->Items()[0].IsString() &&
          MatchesDigest(profile.Compilers.CompactManifestSha256, normalized->Items()[0].AsString()));

  const Value* members = route->Find("source_members");
  invalid(members != nullptr && members->IsArray());
  std::vector<std::string> list;
  IgnoreCaseSet seen;
  bool distinct = true;
  for (const Value& member : members->Items()) {
    // A member that is not a string becomes empty text and is skipped, so it does not count
    // towards the pinned number below.
    const std::string text = member.IsString() ? member.AsString() : "";
    if (text.empty()) continue;
    // Case is ignored: "A.IMG" followed by "a.img" clears `distinct`, and the whole list is
    // refused after the loop.
    distinct = distinct && seen.insert(text).second;
    list.push_back(text);
  }
  RequireData(distinct && profile.Compilers.MaterialSourceMembers == static_cast<std::int32_t>(list.size()),
              "VULDO_PRESENTATION_MANIFEST_VISUAL_SOURCE_CONTRACT_INVALID");
  return list;
}

// Answers false instead of throwing, so that the caller can name the row. `members` must already
// be free of archive prefixes, because row.SourceMember is looked up as it stands.
bool RouteMatches(const Row& row, const Value& assets, const SortedIgnoreCaseSet& members) {
  if (!members.contains(row.SourceMember)) return false;
  const Value* route = assets.Find(row.AssetKey);
  if (route == nullptr || !route->IsObject()) return false;
  const std::string* kind = StringMember(*route, "route_kind");
  const std::string* family = StringMember(*route, "family");
  const std::string* hash = StringMember(*route, "route_sha256");
  // One flag is enough for the family, since a checked row that is not under the atlas prefix is
  // under the presentation one.
  const bool atlas = row.AssetKey.starts_with(Catalog::AtlasPrefix);
  if (kind == nullptr || *kind != "IN_PROCESS_SOURCE_INDEX" || family == nullptr ||
      *family != (atlas ? "ATLAS" : "PRESENTATION") || hash == nullptr || !IsLowerHex(*hash, 64))
    return false;
  const Value* sources = route->Find("source_members");
  // One matching source is enough; a route may list other files beside the row's own.
  if (sources == nullptr || !sources->IsArray() ||
      std::none_of(sources->Items().begin(), sources->Items().end(), [&](const Value& source) {
        return source.IsString() && EqualsIgnoreCase(StripArchivePrefix(source.AsString()), row.SourceMember);
      }))
    return false;
  const Value* normalized = route->Find("normalized_hashes");
  if (normalized == nullptr || !normalized->IsArray() || normalized->Items().size() != 1 ||
      !normalized->Items()[0].IsString() || !IsLowerHex(normalized->Items()[0].AsString(), 64))
    return false;
  const Value* decoders = route->Find("decoder_ids");
  // The emptiness test is needed because all_of is true for an empty list.
  return decoders != nullptr && decoders->IsArray() && !decoders->Items().empty() &&
         std::all_of(decoders->Items().begin(), decoders->Items().end(),
                     [](const Value& id) { return id.IsString() && !IsBlank(id.AsString()); });
}

void CheckRowsAgainstRoutes(const std::vector<Row>& rows, const Value& assets,
                            const std::vector<std::string>& listed, const IVuldoSourceSession& session,
                            const VuldoFileProvider& provider) {
  // Stripping the prefixes into a set that ignores case merges spellings of one file, so the loop
  // below opens each file once.
  SortedIgnoreCaseSet members;
  for (const std::string& member : listed) members.insert(StripArchivePrefix(member));
  // Every listed member must open, even one that no row names, and this is settled before any
  // hashing starts.
  for (const std::string& member : members)
    if (!provider.TryOpenReadOnly(member))
      Throw(ErrorKind::FileNotFound, "VULDO_PRESENTATION_MANIFEST_REFERENCED_SOURCE_MISSING", member);
  // Digests are kept by member, so a file that supplies ten frames is hashed once and compared ten
  // times.
  SortedIgnoreCaseMap<std::string> digests;
  for (const Row& row : rows) {
    RequireData(RouteMatches(row, assets, members), "VULDO_PRESENTATION_MANIFEST_ROUTE_CONTRACT_MISMATCH:{}",
                row.AssetKey);
    auto found = digests.find(row.SourceMember);
    // CheckRow demands lower-case hex in SourceSha256, so the computed digest is lowered to make
    // the plain comparison below valid.
    if (found == digests.end())
      found = digests.emplace(row.SourceMember, ToLower(provider.Sha256Hex(row.SourceMember))).first;
    RequireData(found->second == row.SourceSha256, "VULDO_PRESENTATION_MANIFEST_SOURCE_HASH_MISMATCH:{}",
                row.SourceMember);
  }
  // Hashing may read many files, so the session is verified again once they have been read.
  session.VerifyStillValid();
}

VuldoBytes Compile(VuldoContentContext& context, const std::string& identity) {
  RequireData(IsLowerHex(identity, 64), "VULDO_PRESENTATION_MANIFEST_SOURCE_IDENTITY_INVALID");
  VuldoSourceRuntime& runtime = context.SourceRuntime();
  // The one session object is held for the whole compile and verified at the start, after the
  // source hashing and before the result is returned.
  const auto session = runtime.ValidatedSourceSession();
  session->VerifyStillValid();
  const ReleaseProfile& profile = context.Profile();

  const std::string root = context.Roots().ResolveInstallRoot();
  const std::string catalog_path = VuldoRuntimeContentRootV01::ResolveOwnedPath(root, Catalog::RelativePath);
  if (!IsFile(catalog_path))
    Throw(ErrorKind::FileNotFound, "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_MISSING", catalog_path);
  VuldoCompilerInputs inputs;
  // The text is read once. LoadCompilerCatalog checks this string and Build parses it again, so
  // the bytes held to the profile are the bytes compiled.
  inputs.CatalogText = ReadFileText(catalog_path, kMaxCatalogBytes);
  const std::vector<Row> rows = LoadCompilerCatalog(inputs.CatalogText, profile);

  VuldoRoutingIndexes& indexes = context.RoutingIndexes();
  // Both files are held to their digests before either parsed document is used.
  RequirePinnedIndex(indexes.MainPath(), profile.Content.RoutingIndexSha256, kMainLabel);
  RequirePinnedIndex(indexes.VisualPath(), profile.Content.VisualRoutingIndexSha256, kVisualLabel);
  // The context's parsed indexes stand for a fresh parse: they were read under the same pinned digests.
  const std::shared_ptr<const Value> main = indexes.MainDocument();
  const std::shared_ptr<const Value> visual = indexes.VisualDocument();
  const Value& assets = RequireMainIndex(*main);
  const std::vector<std::string> listed = RequireVisualIndex(*visual, profile);
  CheckRowsAgainstRoutes(rows, assets, listed, *session, runtime.ValidatedSourceProvider());

  VuldoCompilerOutput output = Build(inputs);
  // Build adds the indented manifest as its first document, and this reference relies on that.
  VuldoBytes& pretty = output.Documents.front().Bytes;
  const ReleaseProfileDocument* pinned = profile.Compilers.FindDocument(CompatibleAssetKey);
  // The profile entry is the one RequireVisualIndex compared with the route; here it is compared
  // with the bytes actually built.
  RequireData(pinned != nullptr && pinned->Length == static_cast<std::int64_t>(pretty.size()) &&
                  pinned->Sha256 == Sha256HexLower(pretty),
              "VULDO_PRESENTATION_MANIFEST_CANONICAL_PAYLOAD_MISMATCH");
  RequireData(MatchesDigest(profile.Compilers.CompactManifestSha256, *output.Figures.CompactManifestSha256),
              "VULDO_PRESENTATION_MANIFEST_NORMALIZED_HASH_MISMATCH");
  session->VerifyStillValid();
  // `pretty` refers to a part of `output`, so without the move the bytes would be copied.
  return std::move(pretty);
}

// The manifest of one session identity, kept in the content context.
struct Cache {
  // Held while the two fields below are read or replaced. They belong together: SourceIdentity
  // names the session that Payload was compiled for and has no meaning while Payload is null.
  std::mutex Sync;
  std::string SourceIdentity;
  std::shared_ptr<const VuldoBytes> Payload;
};

}  // namespace

// The id depends on the name alone, so it is the same in each build, and changing a name passed in
// here changes the id. Of the 64 digits of the digest the first half is kept.
std::string FixedAssetId(std::string_view asset_name) { return Sha256HexLower(asset_name).substr(0, 32); }

// Frame numbers are padded to three digits before hashing: the names end in "_000" to "_004".
// Other padding would give other ids.
std::vector<std::string> WaterFrameGuids() {
  std::vector<std::string> guids;
  for (int frame = 0; frame < WaterFrames; ++frame)
    guids.push_back(FixedAssetId(fmt::format("VULDO_CLASSIC_WATER_FRAME_{:03}", frame)));
  return guids;
}

bool SupportsAsset(std::string_view asset_key) { return Normalize(asset_key) == CompatibleAssetKey; }

std::vector<Row> ReadCatalogRows(std::string_view catalog_text) {
  std::vector<Row> rows = Catalog::Parse(catalog_text);
  // The views point into `rows`, so the set is valid only until the sort moves the strings. One
  // identity may appear twice if the modes differ; the same pair twice is refused.
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (const Row& row : rows)
    RequireData(seen.emplace(row.TextureIdentity, row.TransparencyMode).second,
                "VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_DUPLICATE");
  // Strings compare by character, so "X#frame:10" comes before "X#frame:2". As no pair repeats,
  // there are no ties, and the result does not depend on the order of the catalog's lines.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return std::tie(a.TextureIdentity, a.TransparencyMode) < std::tie(b.TextureIdentity, b.TransparencyMode);
  });
  return rows;
}

// "Wall.img#frame:12" is upper-cased and its other characters become "_", which gives
// "MAT_CLASSIC_PRESENTATION__WALL_IMG_FRAME_12". An atlas row then gets its mode as a suffix, such
// as "__CUTOUT_INDEX_0", so the two modes of one identity have separate atlas materials.
std::string MaterialPath(const Row& row) {
  std::string name = "MAT_CLASSIC_PRESENTATION__";
  for (const char c : ToUpper(row.TextureIdentity))
    name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  while (name.ends_with('_')) name.pop_back();
  if (row.AssetKey.starts_with(Catalog::AtlasPrefix))
    return fmt::format("Assets/Vuldo/ClassicOriginal/Atlas/Materials/{}__{}.mat", name,
                       row.TransparencyMode == Catalog::Cutout ? "CUTOUT_INDEX_0" : "OPAQUE");
  return fmt::format("Assets/Vuldo/ClassicOriginal/Presentation/Materials/{}.mat", name);
}

// Of spellings that differ only in case, the first one met is kept. Build reports the size of this
// list as the figure to which RequireVisualIndex holds the route's member count.
std::vector<std::string> SourceMembers(const std::vector<Row>& rows) {
  SortedIgnoreCaseSet members;
  for (const Row& row : rows) members.insert(row.SourceMember);
  return {members.begin(), members.end()};
}

// Both serializers write the same tree and differ only in the options. Neither sorts, so both need
// rows in the order ReadCatalogRows gives.
VuldoBytes SerializePretty(const std::vector<Row>& rows) {
  return Bytes(json::Write(ManifestTree(rows), json::ContentTree));
}

VuldoBytes SerializeCompact(const std::vector<Row>& rows) {
  return Bytes(json::Write(ManifestTree(rows), json::CompactContentTree));
}

// A refused row or a duplicate throws before anything is added to the output. An empty text has no
// rows and gives a manifest with an empty "material_entries".
VuldoCompilerOutput Build(const VuldoCompilerInputs& inputs) {
  const std::string_view text = inputs.CatalogText;
  const std::vector<Row> rows = ReadCatalogRows(text);
  VuldoCompilerOutput output;
  output.Add(std::string(CompatibleAssetKey), SerializePretty(rows));
  ReleaseProfileCompilers& figures = output.Figures;
  figures.MaterialCatalogSha256 = Sha256HexLower(text);
  figures.MaterialCatalogLength = static_cast<std::int64_t>(text.size());
  figures.MaterialCatalogRows = static_cast<std::int32_t>(rows.size());
  figures.MaterialAtlasRows =
      static_cast<std::int32_t>(std::count_if(rows.begin(), rows.end(), [](const Row& row) {
        return row.AssetKey.starts_with(Catalog::AtlasPrefix);
      }));
  // Subtraction is enough because CheckRow allows just two prefixes: 7 rows with 5 in the atlas
  // leave 2.
  figures.MaterialPresentationRows = static_cast<std::int32_t>(rows.size()) - *figures.MaterialAtlasRows;
  figures.MaterialSourceMembers = static_cast<std::int32_t>(SourceMembers(rows).size());
  // Only the digest of the compact form is kept; the document added above is the indented one.
  figures.CompactManifestSha256 = Sha256HexLower(SerializeCompact(rows));
  return output;
}

VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key) {
  const std::string key = Normalize(asset_key);
  if (key != CompatibleAssetKey)
    Throw(ErrorKind::InvalidOperation, fmt::format("VULDO_PRESENTATION_MANIFEST_ASSET_UNSUPPORTED:{}", key));
  VuldoSourceRuntime& runtime = context.SourceRuntime();
  // The session is verified before its identity is taken as the cache key, and again at the end,
  // so a kept manifest also goes through both checks.
  runtime.ValidatedSourceSession()->VerifyStillValid();
  const std::string identity = runtime.SourceSessionIdentity();

  std::shared_ptr<const VuldoBytes> payload;
  {
    Cache& cache = context.Slot<Cache>();
    // The lock is held through the compile, so callers that arrive meanwhile wait and then share
    // its result instead of compiling again.
    const std::lock_guard lock(cache.Sync);
    if (cache.Payload == nullptr || cache.SourceIdentity != identity) {
      // The result goes into a local first: if Compile throws, both cache fields keep their old
      // values and the next call tries again.
      auto compiled = std::make_shared<const VuldoBytes>(Compile(context, identity));
      cache.Payload = std::move(compiled);
      cache.SourceIdentity = identity;
    }
    // This copy of the pointer keeps the bytes alive after the lock is released, even if another
    // call replaces the kept manifest.
    payload = cache.Payload;
  }
  runtime.ValidatedSourceSession()->VerifyStillValid();
  // Returns a copy of the bytes, so a caller's changes do not reach the cache.
  return *payload;
}

std::vector<VuldoCompilerKey> Keys() {
  return {{std::string(CompatibleAssetKey), std::string(VisualProducerId), {}}};
}

}  // namespace vuldo::VuldoInProcessPresentationManifestCompilerV01
