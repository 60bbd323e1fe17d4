// What every writer and reader of the map package store shares: deterministic gzip, hashes and strict UTF-8,
// the owned-path rule that keeps every stored file inside its store, the staged writer that publishes a
// store in one rename, and the reader that verifies a published store before another is derived from it.
//
// A store is never written again once published: a changed store is always a new folder. Each tool words
// its own failures, so the shared pieces take a table of messages.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "maps/providers/manifest.h"
#include "maps/providers/package_store.h"
#include "tools/map_packages/store_records.h"

namespace vuldo {

namespace VuldoProductionMapPackageStoreCompilerV01 {

inline constexpr std::string_view CompilerId = VuldoProductionMapPackageStoreFormatV01::DirectCompilerId;
// A stored package inflates to at most this many bytes.
inline constexpr std::size_t MaxPackageBytes = std::size_t{1} << 30;

// One gzip member: the header 1F 8B 08 00 00 00 00 00 02 FF, raw deflate at level 6, the CRC-32 and the
// length. Equal bytes give equal files.
std::vector<std::uint8_t> EncodeDeterministicGzip(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> DecodeGzip(std::span<const std::uint8_t> bytes);
// 64 lower-case hex digits.
std::string Sha256Bytes(std::span<const std::uint8_t> bytes);

}  // namespace VuldoProductionMapPackageStoreCompilerV01

namespace VuldoPackageStoreFilesV01 {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view text);
// Invalid data `message` when the bytes are not UTF-8; a byte-order mark is kept as it is.
std::string StrictUtf8(std::span<const std::uint8_t> bytes, std::string_view message);

struct PathMessages {
  // Followed by the relative path as given.
  std::string_view Unsafe;
  std::string_view Escapes;
  // Turn "\" into "/" before the test, instead of refusing it as a separator.
  bool FoldBackslashes = false;
};

// The full path of `relative` inside `root`: not blank, not rooted, and no part (split at "/" and "\")
// empty, "." or ".."; then the result must lie below the root.
std::filesystem::path OwnedPath(const std::filesystem::path& root, std::string_view relative,
                                const PathMessages& messages);

// Exists with the record's length and hash.
bool Replay(const std::filesystem::path& root, const VuldoProductionMapPackageStoreFileV01& file,
            const PathMessages& messages);

// Every file below the root, as relative paths with "/", in byte order.
std::vector<std::string> ListStoreFiles(const std::filesystem::path& root);

// A store as read from its folder.
struct StoreDocuments {
  std::filesystem::path Root;
  Bytes CatalogBytes;
  std::string CatalogSha256;
  VuldoProductionMapPackageCatalogV01 Catalog;
  Bytes ManifestBytes;
  std::string ManifestSha256;
  VuldoProductionMapPackageStoreFileManifestV01 Manifest;
};

struct ReaderMessages {
  PathMessages Paths;
  std::string_view CatalogNull;
  std::string_view ManifestNull;
  std::string_view CatalogIdentity;
  std::string_view ManifestIdentity;
  std::string_view CatalogNotOwned;
  // Followed by the relative path.
  std::string_view PayloadReplay;
  // Empty: files the manifest does not list are left alone.
  std::string_view UnownedFiles;
};

// Reads the catalog and the file manifest and verifies the store: identities and counts, the catalog owned
// by the manifest, every listed file's length and hash, and, with `UnownedFiles`, no other file. Returns the
// documents; `replayed` is the number of listed files verified.
StoreDocuments ReadVerifiedStore(const std::filesystem::path& root, const ReaderMessages& messages,
                                 std::int32_t& replayed);

// The compilers whose stores are bases for extension and upgrade.
bool IsAcceptedBaseStoreCompiler(std::string_view compiler_id);

struct StagingMessages {
  PathMessages Paths;
  // Followed by the output root.
  std::string_view OutputExists;
  std::string_view NoParent;
  // Followed by the staging path.
  std::string_view Failed;
  // Followed by the relative path.
  std::string_view WriteCollision;
  std::string_view CopyCollision;
  std::string_view ReplayFailed;
};

// Refuses an output root that exists as anything: input-output `OutputExists` and the full path.
std::filesystem::path RequireNewOutput(std::string_view output_root, const StagingMessages& messages);

// A store being written: a fresh ".staging-<32 hex digits>" sibling of the output root, filled, replayed and
// then renamed into place. A failure inside `Fill` or `Publish` leaves the staging folder as it is and no
// output root.
class StagedStore {
 public:
  // Makes the parent when missing, then the staging folder with "maps", "manifests" and, when asked,
  // "shared/settlement-interiors".
  StagedStore(const std::filesystem::path& output_root, const StagingMessages& messages, bool shared_folder);

  const std::filesystem::path& Staging() const { return staging_; }
  const std::filesystem::path& Output() const { return output_; }

  // Runs `body`; any failure is re-raised as invalid data `Failed` + the staging path, caused by it.
  void Run(const std::function<void()>& body) const;

  // Writes a new file and records it; an existing one is input-output `WriteCollision`.
  const VuldoProductionMapPackageStoreFileV01& Write(std::string_view relative,
                                                     std::span<const std::uint8_t> bytes,
                                                     std::string_view role);
  // Copies a listed file of another store unchanged and carries its record.
  void Copy(const std::filesystem::path& from_root, const VuldoProductionMapPackageStoreFileV01& record,
            const PathMessages& from_messages);
  std::vector<VuldoProductionMapPackageStoreFileV01>& Files() { return files_; }

  struct Published {
    std::string CatalogSha256;
    std::string FileManifestSha256;
    std::int32_t ManifestedFileCount = 0;
  };
  // Writes the catalog and the file manifest (files sorted by path), replays every listed file and the
  // manifest itself, and renames the staging folder to the output root. `check` runs on the sorted records
  // before the manifest is written.
  Published Publish(
      const VuldoProductionMapPackageCatalogV01& catalog, std::string_view compiler_id,
      const std::function<void(const std::vector<VuldoProductionMapPackageStoreFileV01>&)>& check = {},
      const std::function<void()>& before_rename = {});

 private:
  std::filesystem::path output_;
  std::filesystem::path staging_;
  StagingMessages messages_;
  std::vector<VuldoProductionMapPackageStoreFileV01> files_;
};

// Compresses twice and decompresses once: `deterministic` is cleared when the two differ, and a round trip
// that does not give the bytes back is invalid data `round_trip_message`.
Bytes CompressChecked(std::span<const std::uint8_t> bytes, bool& deterministic,
                      std::string_view round_trip_message);

}  // namespace VuldoPackageStoreFilesV01
}  // namespace vuldo
