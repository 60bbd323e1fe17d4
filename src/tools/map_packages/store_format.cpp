/*
 * Reads and writes package stores as folders whose payloads are listed, with size and SHA-256, in
 * a file manifest. Reading goes from the two documents through their identity checks to a hash
 * replay of the listed files, so callers receive a store only after its payloads matched. Writing
 * collects files in a staging folder beside the output, each Write or Copy adding a record to a
 * shared list. Publish must come last: it turns that list into the catalog and manifest, replays
 * the staged files and renames the folder. Every relative path passes the same ownership check
 * before it touches the disk.
 */
#include "tools/map_packages/store_format.h"

#include <algorithm>
#include <set>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/ids/guid.h"
#include "base/json/serialize.h"
#include "base/pack/gzip.h"
#include "base/text/strings.h"
#include "base/text/utf.h"

namespace vuldo {

namespace VuldoProductionMapPackageStoreCompilerV01 {

// The level is fixed because equal input has to give equal bytes: stored hashes depend on it, and
// CompressChecked compares two runs.
std::vector<std::uint8_t> EncodeDeterministicGzip(std::span<const std::uint8_t> bytes) {
  return GzipCompress(bytes, DeflateDefault);
}

// CompressChecked goes through this call too, so the same MaxPackageBytes applies when a package
// is written and when it is read.
std::vector<std::uint8_t> DecodeGzip(std::span<const std::uint8_t> bytes) {
  return GzipDecompress(bytes, MaxPackageBytes);
}

// Hashes are compared as text throughout, so the lower-case form matters; the file hashes in
// Replay use it as well.
std::string Sha256Bytes(std::span<const std::uint8_t> bytes) { return Sha256HexLower(bytes); }

}  // namespace VuldoProductionMapPackageStoreCompilerV01

namespace VuldoPackageStoreFilesV01 {
namespace {

namespace fs = std::filesystem;
namespace format = VuldoProductionMapPackageStoreFormatV01;

// 1 << 30 bytes is 1 GiB, the read limit for the catalog and the file manifest; Copy sets a larger
// one for payloads.
constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{1} << 30;

std::string_view View(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Both slash kinds separate parts, whatever the platform. "maps/a.json" passes, while "/maps/a",
// "maps//a", "maps/../a" and "maps/" fail; the last one because the part after its final slash is
// empty.
bool IsSafeRelative(std::string_view relative) {
  if (IsBlank(relative) || relative.front() == '/' || relative.front() == '\\') return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = relative.find_first_of("/\\", start);
    // For the last part the length is npos, which substr takes as everything up to the end.
    const std::string_view part = relative.substr(start, end == std::string_view::npos ? end : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string StrictUtf8(std::span<const std::uint8_t> bytes, std::string_view message) {
  const std::string_view text = View(bytes);
  RequireData(IsValidUtf8(text), "{}", message);
  return std::string(text);
}

// Checks twice: the text of the relative path first, then the resolved full path against the root.
// Throws with the matching message and quotes the path as it was passed in, before any folding.
fs::path OwnedPath(const fs::path& root, std::string_view relative, const PathMessages& messages) {
  std::string path(relative);
  if (messages.FoldBackslashes) std::ranges::replace(path, '\\', '/');
  RequireData(IsSafeRelative(path), "{}{}", messages.Unsafe, relative);
  std::string base = FullPathText(root.string());
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string candidate = FullPathText(base + "/" + path);
  // The slash after the root keeps out siblings with a longer name: for root "/data/store", the
  // path "/data/store2/a" does not begin with "/data/store/".
  RequireData(candidate.starts_with(base + "/"), "{}{}", messages.Escapes, relative);
  return candidate;
}

// A missing file, another size or another hash gives false, so the caller words the error; a path
// that is not owned throws instead. The size is compared first, which spares hashing a file that
// cannot match.
bool Replay(const fs::path& root, const VuldoProductionMapPackageStoreFileV01& file,
            const PathMessages& messages) {
  const fs::path path = OwnedPath(root, file.RelativePath, messages);
  if (!IsFile(path) || static_cast<std::int64_t>(FileSize(path)) != file.Bytes) return false;
  return Sha256FileHexLower(path) == file.Sha256;
}

// Yields "/" separators on each platform and sorted names, so the result can be compared directly
// with a sorted list of manifest paths.
std::vector<std::string> ListStoreFiles(const fs::path& root) {
  std::vector<std::string> files;
  for (const fs::path& path : ListFilesBelow(root))
    files.push_back(fs::relative(path, root).generic_string());
  std::ranges::sort(files);
  return files;
}

// Concerns the compiler named in the file manifest, not the map compiler named in the catalog. A
// new store compiler has to be added here before its output can serve as a base.
bool IsAcceptedBaseStoreCompiler(std::string_view compiler_id) {
  return compiler_id == format::DirectCompilerId || compiler_id == format::SharedCompilerId ||
         compiler_id == format::ExtensionCompilerId || compiler_id == format::UpgradeCompilerId;
}

StoreDocuments ReadVerifiedStore(const fs::path& root, const ReaderMessages& m, std::int32_t& replayed) {
  StoreDocuments store;
  store.Root = root;
  // The documents are read once, and the same bytes are parsed and hashed, so the recorded hash
  // belongs to exactly the content in use.
  store.CatalogBytes = ReadFileBytes(OwnedPath(root, format::CatalogFileName, m.Paths), kMaxDocumentBytes);
  store.ManifestBytes = ReadFileBytes(OwnedPath(root, format::FileManifestName, m.Paths), kMaxDocumentBytes);
  const json::ReadOptions read{.IgnoreCase = true};
  // Reading into an optional lets a JSON null arrive as an empty value, which gets its own
  // message.
  const auto catalog = json::Read<std::optional<VuldoProductionMapPackageCatalogV01>>(
      StrictUtf8(store.CatalogBytes,
                 "Package-store catalog is not UTF-8: " + (root / format::CatalogFileName).string()),
      read);
  RequireData(catalog.has_value(), "{}", m.CatalogNull);
  const auto manifest = json::Read<std::optional<VuldoProductionMapPackageStoreFileManifestV01>>(
      StrictUtf8(store.ManifestBytes,
                 "Package-store file manifest is not UTF-8: " + (root / format::FileManifestName).string()),
      read);
  RequireData(manifest.has_value(), "{}", m.ManifestNull);
  store.Catalog = *catalog;
  store.Manifest = *manifest;
  store.CatalogSha256 = VuldoProductionMapPackageStoreCompilerV01::Sha256Bytes(store.CatalogBytes);
  store.ManifestSha256 = VuldoProductionMapPackageStoreCompilerV01::Sha256Bytes(store.ManifestBytes);

  std::set<std::string, std::less<>> map_ids;
  bool distinct = true;
  for (const auto& entry : store.Catalog.Entries) distinct = map_ids.insert(entry.MapId).second && distinct;
  RequireData(store.Catalog.SchemaId == format::CatalogSchema &&
                  store.Catalog.CompilerId == format::MapCompilerId &&
                  store.Catalog.PresentationProfile == format::PresentationProfile &&
                  !store.Catalog.Entries.empty() && distinct,
              "{}", m.CatalogIdentity);

  std::set<std::string, std::less<>> paths;
  std::int64_t bytes = 0;
  bool distinct_paths = true;
  for (const auto& file : store.Manifest.Files) {
    // insert stands left of && so that it runs even after a duplicate was seen; with the operands
    // swapped, later paths would be missing from the set that the listing check uses.
    distinct_paths = paths.insert(file.RelativePath).second && distinct_paths;
    bytes += file.Bytes;
  }
  // The declared count and byte total must equal those of the listed records, so a shortened or
  // extended list is refused before any payload is hashed.
  RequireData(store.Manifest.Schema == format::FileManifestSchema && store.Manifest.Result == "PASS" &&
                  IsAcceptedBaseStoreCompiler(store.Manifest.CompilerId) &&
                  store.Manifest.PayloadFileCount == static_cast<std::int32_t>(store.Manifest.Files.size()) &&
                  store.Manifest.PayloadBytes == bytes && distinct_paths,
              "{}", m.ManifestIdentity);
  // The manifest must list the catalog under its role and with the hash of the bytes just parsed,
  // which binds the two documents to each other.
  RequireData(std::ranges::any_of(store.Manifest.Files,
                                  [&](const auto& file) {
                                    return file.RelativePath == format::CatalogFileName &&
                                           file.Role == format::RuntimeCatalogRole &&
                                           file.Sha256 == store.CatalogSha256;
                                  }),
              "{}", m.CatalogNotOwned);
  // Starts from zero whatever the caller passed in; on success it equals the number of listed
  // files.
  replayed = 0;
  for (const auto& file : store.Manifest.Files) {
    RequireData(Replay(root, file, m.Paths), "{}{}", m.PayloadReplay, file.RelativePath);
    ++replayed;
  }
  if (!m.UnownedFiles.empty()) {
    std::vector<std::string> expected(paths.begin(), paths.end());
    // The manifest does not list itself, so its name is added before the comparison. Any other
    // file in the folder, or a listed one that is absent, makes the lists differ.
    expected.emplace_back(format::FileManifestName);
    std::ranges::sort(expected);
    RequireData(ListStoreFiles(root) == expected, "{}", m.UnownedFiles);
  }
  return store;
}

fs::path RequireNewOutput(std::string_view output_root, const StagingMessages& messages) {
  const fs::path output = FullPath(output_root);
  // symlink_status does not follow links, so even a link whose target is gone counts as an
  // existing output.
  Require(!fs::exists(fs::symlink_status(output)), ErrorKind::InputOutput, "{}{}", messages.OutputExists,
          output.string());
  return output;
}

StagedStore::StagedStore(const fs::path& output_root, const StagingMessages& messages, bool shared_folder)
    : output_(FullPath(output_root)), messages_(messages) {
  // The root folder is its own parent, which is why the second comparison is needed beside
  // has_parent_path.
  RequireData(output_.has_parent_path() && output_.parent_path() != output_, "{}", messages.NoParent);
  CreateFolders(output_.parent_path());
  // Staging sits in the output's own parent folder, so the final step is a rename between
  // neighbours and not a copy. The random id keeps separate runs apart: "/out/store" is staged as
  // "/out/store.staging-" plus hex digits.
  staging_ = output_.string() + ".staging-" + RandomIdSource().NewId().ToHex();
  CreateFolders(staging_ / "maps");
  CreateFolders(staging_ / "manifests");
  if (shared_folder) CreateFolders(staging_ / "shared" / "settlement-interiors");
}

// Nothing is removed on failure; the new error names the staging folder and carries the first one
// as its cause. An Error keeps its own kind in that cause, while other standard exceptions are
// recorded as InputOutput.
void StagedStore::Run(const std::function<void()>& body) const {
  try {
    body();
  } catch (const Error& error) {
    Error wrapped(ErrorKind::InvalidData, std::string(messages_.Failed) + staging_.string());
    wrapped.CausedBy(error);
    throw wrapped;
  } catch (const std::exception& error) {
    Error wrapped(ErrorKind::InvalidData, std::string(messages_.Failed) + staging_.string());
    wrapped.CausedBy(Error(ErrorKind::InputOutput, error.what()));
    throw wrapped;
  }
}

// The returned record lives in files_, so the reference holds only until the next Write, Copy or
// Publish; take what is needed from it at once.
const VuldoProductionMapPackageStoreFileV01& StagedStore::Write(std::string_view relative,
                                                                std::span<const std::uint8_t> bytes,
                                                                std::string_view role) {
  const fs::path path = OwnedPath(staging_, relative, messages_.Paths);
  Require(!fs::exists(fs::symlink_status(path)), ErrorKind::InputOutput, "{}{}", messages_.WriteCollision,
          relative);
  CreateFolders(path.parent_path());
  CreateFileExclusive(path, bytes);
  files_.push_back({std::string(relative), static_cast<std::int64_t>(bytes.size()),
                    VuldoProductionMapPackageStoreCompilerV01::Sha256Bytes(bytes), std::string(role)});
  return files_.back();
}

void StagedStore::Copy(const fs::path& from_root, const VuldoProductionMapPackageStoreFileV01& record,
                       const PathMessages& from_messages) {
  const fs::path from = OwnedPath(from_root, record.RelativePath, from_messages);
  const fs::path to = OwnedPath(staging_, record.RelativePath, messages_.Paths);
  Require(!fs::exists(fs::symlink_status(to)), ErrorKind::InputOutput, "{}{}", messages_.CopyCollision,
          record.RelativePath);
  CreateFolders(to.parent_path());
  CreateFileExclusive(to, ReadFileBytes(from, std::uint64_t{1} << 32));
  // The source's record is taken over without hashing the copy, so size, hash and role stay as the
  // source store listed them until Publish replays them.
  files_.push_back(record);
}

StagedStore::Published StagedStore::Publish(
    const VuldoProductionMapPackageCatalogV01& catalog, std::string_view compiler_id,
    const std::function<void(const std::vector<VuldoProductionMapPackageStoreFileV01>&)>& check,
    const std::function<void()>& before_rename) {
  Published published;
  const Bytes catalog_bytes = ToBytes(VuldoProductionMapPackageStoreCompilerV01::SerializeCanonical(catalog));
  // The catalog goes through Write and before the sort, so that it is listed and counted as a
  // payload like the packages.
  published.CatalogSha256 = Write(format::CatalogFileName, catalog_bytes, format::RuntimeCatalogRole).Sha256;
  // Sorting makes the manifest independent of the order in which files were written, and the
  // callback relies on it.
  std::ranges::sort(files_, {}, &VuldoProductionMapPackageStoreFileV01::RelativePath);
  if (check) check(files_);
  VuldoProductionMapPackageStoreFileManifestV01 manifest;
  manifest.Schema = std::string(format::FileManifestSchema);
  manifest.Result = "PASS";
  manifest.CompilerId = std::string(compiler_id);
  manifest.PayloadFileCount = static_cast<std::int32_t>(files_.size());
  for (const auto& file : files_) manifest.PayloadBytes += file.Bytes;
  manifest.Files = files_;
  const Bytes manifest_bytes =
      ToBytes(VuldoProductionMapPackageStoreCompilerV01::SerializeCanonical(manifest));
  const fs::path manifest_path = OwnedPath(staging_, format::FileManifestName, messages_.Paths);
  // Written directly and not through Write, which would add it to files_; a manifest cannot
  // contain its own hash.
  CreateFileExclusive(manifest_path, manifest_bytes);
  published.FileManifestSha256 = VuldoProductionMapPackageStoreCompilerV01::Sha256Bytes(manifest_bytes);
  published.ManifestedFileCount = manifest.PayloadFileCount;
  // Reads everything back from disk, copied files included, and compares it with the records and
  // with the manifest hash computed in memory.
  const bool replayed =
      std::ranges::all_of(files_,
                          [&](const auto& file) { return Replay(staging_, file, messages_.Paths); }) &&
      Sha256FileHexLower(manifest_path) == published.FileManifestSha256;
  RequireData(replayed, "{}", messages_.ReplayFailed);
  // The last step that can still stop publication: if it throws, the output path does not exist
  // yet and the staged files stay.
  if (before_rename) before_rename();
  RenameNoReplace(staging_, output_);
  return published;
}

// The flag is only ever cleared, so one variable, set to true by the caller, can gather the
// outcome of many packages. A round trip that does not restore the input throws straight away.
Bytes CompressChecked(std::span<const std::uint8_t> bytes, bool& deterministic,
                      std::string_view round_trip_message) {
  Bytes first = VuldoProductionMapPackageStoreCompilerV01::EncodeDeterministicGzip(bytes);
  if (VuldoProductionMapPackageStoreCompilerV01::EncodeDeterministicGzip(bytes) != first)
    deterministic = false;
  const Bytes back = VuldoProductionMapPackageStoreCompilerV01::DecodeGzip(first);
  RequireData(std::ranges::equal(back, bytes), "{}", round_trip_message);
  return first;
}

}  // namespace VuldoPackageStoreFilesV01
}  // namespace vuldo
