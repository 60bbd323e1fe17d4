// The player's copy of the classic data as one folder: its top-level files and the members of GLOBAL.QDA,
// served by relative path whatever the case.
//
// `Open` indexes the folder once; a loose file wins over an archive member of the same name. Reads of a loose
// file check it against its indexed length and write time, so a provider goes stale, and fails those reads,
// as soon as the file is touched. Archive members are served from the bytes loaded at `Open`. `Open` reads
// and hashes the whole archive: code that has a session takes the session's provider instead of opening
// another.
//
// Three things are worked out once, on first use, and shared by every reader of the provider: the key of the
// archive's scrambled INF members (the release profile's when `Open` is given one, else recovered from the
// members), the unpacked image of KVD.EXE, and the digests of files (a loose file is hashed again only when
// its size, inode or times change).
//
// Immutable after `Open`, but for those caches; safe from any number of threads.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/hash/file_digest_cache.h"
#include "base/text/case.h"
#include "source/archive/inf_key.h"
#include "source/archive/qda_archive.h"
#include "source/archive/source_file.h"
#include "source/archive/source_index.h"

namespace vuldo {

class VuldoFileProvider {
 public:
  // Opens the folder. Errors, in order: argument "Vuldo source directory is required." ("vuldoDirectory");
  // directory-not-found with the full path as message; invalid data for a symbolic link among the top-level
  // files, two spellings of GLOBAL.QDA, the archive's own faults, an unsafe file name, and names that differ
  // only in case.
  static std::shared_ptr<const VuldoFileProvider> Open(
      const std::filesystem::path& vuldo_directory,
      std::shared_ptr<const IVuldoQdaCompressionDecoder> decoder = nullptr,
      std::optional<VuldoInfKey> inf_key = std::nullopt);

  // The full path of the folder.
  const std::string& VuldoDirectory() const { return directory_; }
  // The loaded archive, or null when the folder has none.
  const QdaArchive* GlobalQda() const { return global_qda_ ? &*global_qda_ : nullptr; }
  const VuldoSourceIndex& Index() const { return index_; }

  // File-not-found "Vuldo file not found in the immutable source index." with the path, unchanged, as
  // parameter.
  VuldoSourceSlice OpenReadOnly(std::string_view relative_path) const;
  std::optional<VuldoSourceSlice> TryOpenReadOnly(std::string_view relative_path) const;
  // File-not-found "Vuldo file not found in loose files or GLOBAL.QDA." with the path as parameter.
  VuldoFileBlob ReadAllBytes(std::string_view relative_path) const;
  std::optional<VuldoFileBlob> TryReadAllBytes(std::string_view relative_path) const;
  // The indexed description, without reading or hashing; `FileMetadata::Missing` when not indexed.
  FileMetadata TryGetFileMetadata(std::string_view relative_path) const;

  // The path of a loose file as it is spelled on disk, or nullopt for an archive member or an unknown name.
  std::optional<std::filesystem::path> LoosePath(std::string_view relative_path) const;

  // Upper-case SHA-256 of the file as `OpenReadOnly` reads it, with the same errors; remembered.
  std::string Sha256Hex(std::string_view relative_path) const;

  // The key given at `Open`, else the one recovered from the archive's INF members (all zeros without any).
  // Invalid data when the members yield no key.
  const VuldoInfKey& InfKey() const;

  // The load image of KVD.EXE, unpacked from offset 752 on first use; the unpacker's errors pass through, and
  // a later call tries again. Callers check its length and digest themselves.
  VuldoSharedBytes UnpackedExecutable() const;

 private:
  struct SourceHandle {
    VuldoSourceIndexEntry Entry;
    // Null for an archive member.
    std::optional<std::filesystem::path> LoosePath;
  };

  const SourceHandle* Find(std::string_view normalized_path) const;
  void VerifyLooseFile(const SourceHandle& handle) const;

  std::string directory_;
  std::optional<QdaArchive> global_qda_;
  VuldoSourceIndex index_;
  // Name, ignoring case, to handle.
  IgnoreCaseMap<SourceHandle> handles_;

  mutable std::once_flag inf_key_once_;
  mutable std::optional<VuldoInfKey> inf_key_;
  mutable std::mutex cache_mutex_;
  mutable VuldoSharedBytes unpacked_executable_;
  // Digests of archive members, which never change.
  mutable IgnoreCaseMap<std::string> member_digests_;
  mutable FileDigestCache loose_digests_;
};

}  // namespace vuldo
