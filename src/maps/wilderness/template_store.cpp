/*
 * Builds and keeps the verified sources that windows are composed from. A request is reduced to a
 * text key, which is looked up under one process-wide lock; a miss reads the base map, proves it
 * blank, decodes every template and derives the catalog before anything is stored. A failed build
 * therefore leaves no partial entry behind. Entries are handed out as shared pointers to const
 * data, so they can be used after the lock is released.
 */
#include "maps/wilderness/template_store.h"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "maps/import/source_files.h"
#include "maps/wilderness/composition_checks.h"
#include "maps/wilderness/rmd_codec.h"
#include "source/archive/file_provider.h"
#include "source/archive/file_stamp.h"
#include "source/archive/hashing.h"
#include "source/archive/source_session.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo::VuldoWildernessMapCompositorV01 {
namespace {

constexpr std::int32_t BaseCells = 128 * 128;

std::mutex SourceCacheLock;
std::map<std::string, std::shared_ptr<const WildernessCompositionSourceCache>> SourceCacheByIdentity;
std::int32_t BuildCount = 0;

// Hex case is ignored, so the expected digest may be written either way.
void RequireHash(const VuldoFileBlob& blob, std::string_view name, std::string_view expected) {
  const std::string actual = Sha256Hex(blob.View());
  RequireData(EqualsIgnoreCase(actual, expected),
              "Wilderness source hash mismatch for {}: expected {}, got {}.", name, expected, actual);
}

// Accepts one error-free level with three 128 x 128 grids whose 16,384 words are all zero. The
// sizes are checked on the declared counts and on the words actually held, so a short grid cannot
// pass as blank.
bool IsBlankBase(const MifMetadata& mif, const std::vector<MifLayerGridMetadata>& grids) {
  if (!mif.Errors.empty() || mif.ParsedLevelCount != 1 || mif.Levels.size() != 1 || grids.size() != 3)
    return false;
  std::vector<std::string> tags;
  for (const auto& grid : grids) {
    if (grid.Width != 128 || grid.Height != 128 || grid.WordCount != BaseCells ||
        grid.Words.size() != static_cast<std::size_t>(BaseCells))
      return false;
    if (std::any_of(grid.Words.begin(), grid.Words.end(), [](std::uint16_t word) { return word != 0; }))
      return false;
    tags.push_back(grid.LayerTag);
  }
  // Sorting makes the order of the layers in the file irrelevant, while a repeated or foreign tag
  // still fails the comparison.
  std::sort(tags.begin(), tags.end());
  return std::ranges::equal(tags, MifParser::LayerTags);
}

// The base name is cut to its file name and upper-cased and the digest lower-cased, so requests
// that differ only in case share an entry. The digest belongs to the key because an entry is
// verified against it only when built; a request expecting another digest must not find that
// entry.
std::string CacheKey(const std::filesystem::path& folder, std::string_view base_mif_name,
                     std::string_view expected_base_sha256, const IVuldoSourceSession* session) {
  const std::string base_name =
      ToUpper(std::filesystem::path(std::string(base_mif_name)).filename().string());
  const std::string digest = ToLower(expected_base_sha256);
  if (session) {
    RequireData(EqualsIgnoreCase(folder.string(), session->RootPath()),
                "Wilderness source-cache session root mismatch.");
    session->VerifyStillValid();
    return fmt::format("SESSION|{}|{}|{}", session->Identity(), base_name, digest);
  }
  const std::filesystem::path archive = VuldoNormalizedMapImporterV02::FindGlobalQda(folder);
  // The stamp is read on every call without a session, hits included. A changed length or write
  // time gives a new key, and the old entry stays until the store is emptied.
  const auto stamp = ReadFileStamp(archive);
  if (!stamp || !stamp->IsRegularFile)
    Throw(ErrorKind::FileNotFound, "GLOBAL.QDA is required.", archive.string());
  return fmt::format("{}|{}|{}|{}|{}", folder.string(), base_name, digest, stamp->Length,
                     stamp->LastWriteTimeUtcTicks);
}

std::shared_ptr<const WildernessCompositionSourceCache> BuildEntry(const std::filesystem::path& folder,
                                                                   std::string_view base_mif_name,
                                                                   std::string_view expected_base_sha256,
                                                                   const IVuldoSourceSession* session) {
  const auto reader =
      session ? VuldoNormalizedMapImporterV02::SessionSourceFiles(*session)
              : VuldoNormalizedMapImporterV02::FolderSourceFiles(
                    VuldoFileProvider::Open(folder), VuldoNormalizedMapImporterV02::FindGlobalQda(folder));
  auto entry = std::make_shared<WildernessCompositionSourceCache>();
  entry->BaseBlob = reader->ReadSourceBlob(base_mif_name);
  // The digest is checked before parsing, so a wrong file is reported as a hash mismatch and not
  // as a parse error.
  RequireHash(entry->BaseBlob, base_mif_name, expected_base_sha256);
  entry->BaseMif = MifParser::Parse(entry->BaseBlob.RelativePath, entry->BaseBlob.View());
  entry->BaseGrids = MifLayerGridExtractor::Extract(entry->BaseBlob.View());
  RequireData(IsBlankBase(entry->BaseMif, entry->BaseGrids),
              "WILD.MIF is not the exact blank 128x128 three-plane composition base.");
  // Ascending template numbers fix the order of the catalog, and with it the input of HashCatalog.
  for (std::int32_t n = VuldoWildernessRmdCodecV01::TemplateMinimum;
       n <= VuldoWildernessRmdCodecV01::TemplateMaximum; ++n) {
    VuldoFileBlob blob = reader->ReadSourceBlob(VuldoWildernessRmdCodecV01::TemplateFileName(n));
    VuldoWildernessRmdDecodeResultV01 decoded = VuldoWildernessRmdCodecV01::Decode(blob);
    // The catalog entry has to be made first, because the next line moves the decoding into the
    // map.
    entry->Catalog.push_back(CatalogEntry(decoded));
    entry->Templates.emplace(n, std::make_pair(std::move(blob), std::move(decoded)));
  }
  entry->CatalogSha256 = HashCatalog(entry->Catalog);
  return entry;
}

}  // namespace

VuldoWildernessRmdCatalogEntryV01 CatalogEntry(const VuldoWildernessRmdDecodeResultV01& decoded) {
  VuldoWildernessRmdCatalogEntryV01 entry;
  entry.TemplateId = decoded.TemplateId;
  entry.SourceFilename = decoded.SourceFilename;
  entry.SourceSha256 = decoded.SourceSha256;
  entry.SourceByteCount = decoded.SourceByteCount;
  entry.Encoding = decoded.Encoding;
  entry.ConsumedByteCount = decoded.ConsumedByteCount;
  entry.TrailingByteCount = decoded.TrailingByteCount;
  entry.TrailingBytesSha256 = decoded.TrailingBytesSha256;
  // Plane digests keep the order of the decoded planes.
  for (const auto& plane : decoded.Planes) entry.PlaneSha256.push_back(plane.DecodedSha256);
  return entry;
}

std::shared_ptr<const WildernessCompositionSourceCache> ResolveSourceCache(
    const std::filesystem::path& folder, std::string_view base_mif_name,
    std::string_view expected_base_sha256, const IVuldoSourceSession* session) {
  // The full path is used for the key and for reading, so a relative folder does not depend on a
  // later change of the working directory.
  const std::filesystem::path root = FullPath(folder);
  const std::string key = CacheKey(root, base_mif_name, expected_base_sha256, session);
  // The lock covers the build too: threads that want the same source wait for one decoding instead
  // of repeating it, and requests for other sources wait as well.
  const std::scoped_lock lock(SourceCacheLock);
  if (const auto found = SourceCacheByIdentity.find(key); found != SourceCacheByIdentity.end()) {
    if (session) session->VerifyStillValid();
    return found->second;
  }
  auto entry = BuildEntry(root, base_mif_name, expected_base_sha256, session);
  // Entries already handed out survive the clearing through their callers' shared pointers.
  if (SourceCacheByIdentity.size() >= static_cast<std::size_t>(SourceCacheCapacity))
    SourceCacheByIdentity.clear();
  SourceCacheByIdentity.emplace(key, entry);
  // Reached only after a successful build, so hits and failed builds are not counted.
  ++BuildCount;
  // The session was checked before the key was made; this second check covers the time spent
  // reading.
  if (session) session->VerifyStillValid();
  return entry;
}

std::int32_t SourceCacheBuildCount() {
  const std::scoped_lock lock(SourceCacheLock);
  return BuildCount;
}

}  // namespace vuldo::VuldoWildernessMapCompositorV01
