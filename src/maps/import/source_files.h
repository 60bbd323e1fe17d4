// Where one import reads its classic files: through the validated source session it was given, or through a
// file provider it opened on the request's folder. Both give the same blobs, so both imports give the same
// bytes.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "source/archive/file_provider.h"
#include "source/archive/source_session.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

inline constexpr std::string_view kGlobalQdaName = "GLOBAL.QDA";

class SourceFiles {
 public:
  virtual ~SourceFiles() = default;
  // A copy of one file; the file-not-found error of the session or provider for a name it does not hold.
  virtual VuldoFileBlob ReadSourceBlob(std::string_view relative_path) const = 0;
  virtual const VuldoInfKey& InfKey() const = 0;
  // The archive on disk, whose length the package records.
  virtual std::filesystem::path GlobalQdaPath() const = 0;
};

// The archive as the session's provider loaded it.
std::unique_ptr<SourceFiles> SessionSourceFiles(const IVuldoSourceSession& session);
std::unique_ptr<SourceFiles> FolderSourceFiles(std::shared_ptr<const VuldoFileProvider> provider,
                                               std::filesystem::path global_qda);

// GLOBAL.QDA directly inside the folder, its name in any case; the upper-case name when there is none.
std::filesystem::path FindGlobalQda(const std::filesystem::path& folder);

}  // namespace vuldo::VuldoNormalizedMapImporterV02
