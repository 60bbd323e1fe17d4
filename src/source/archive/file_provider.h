// The player's copy of the classic data as one folder: its top-level files and the members of GLOBAL.QDA,
// served by relative path whatever the case.
//
// `Open` indexes the folder once; a loose file wins over an archive member of the same name. Reads of a loose
// file check it against its indexed length and write time, so a provider goes stale, and fails those reads,
// as soon as the file is touched. Archive members are served from the bytes loaded at `Open`. `Open` reads
// and hashes the whole archive: code that has a session takes the session's provider instead of opening
// another.
//
// Immutable after `Open`; safe from any number of threads.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/text/case.h"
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
      std::shared_ptr<const IVuldoQdaCompressionDecoder> decoder = nullptr);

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
};

}  // namespace vuldo
