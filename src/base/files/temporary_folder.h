// A folder of one's own below the system's temporary folder, for a run that needs a user folder or scratch
// space and must leave nothing behind: named by a prefix and twelve random hex digits, made at once, and
// removed with everything in it when the object ends (a failure to remove it is ignored then).
#pragma once

#include <filesystem>
#include <string_view>

namespace vuldo {

class TemporaryFolder {
 public:
  // "<temporary folder>/<prefix><12 hex digits>"; errors of making it pass through.
  explicit TemporaryFolder(std::string_view prefix);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vuldo
