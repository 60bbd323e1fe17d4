// A temporary folder of a test's own, removed with everything in it when the test ends.
//
// Tests run in parallel, in several checkouts at once, so each folder has a unique name. It lies on a memory
// file system where there is one (/dev/shm), else in the system's temporary folder; never in the home folder.
#pragma once

#include <filesystem>
#include <string_view>

namespace vuldo::testing {

class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
};

}  // namespace vuldo::testing
