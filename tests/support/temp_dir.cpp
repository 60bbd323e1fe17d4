/*
 * Creates a uniquely named folder on construction and deletes it on destruction.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <atomic>
#include <random>
#include <string>
#include <system_error>

#include <fmt/format.h>

namespace vuldo::testing {
namespace {

std::filesystem::path TemporaryRoot() {
  const std::filesystem::path shm = "/dev/shm";
  std::error_code error;
  if (std::filesystem::is_directory(shm, error) && access(shm.c_str(), W_OK) == 0) return shm;
  return std::filesystem::temp_directory_path();
}

}  // namespace

TempDirectory::TempDirectory() {
  static std::atomic<unsigned> counter{0};
  std::random_device entropy;
  // The process id separates parallel processes, the counter folders within one process, and the
  // random part reused process ids.
  const auto name = fmt::format("vuldo-test-{}-{}-{:08x}", getpid(), counter++, entropy());
  path_ = TemporaryRoot() / name;
  std::filesystem::create_directories(path_);
}

TempDirectory::~TempDirectory() {
  // Taking the error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vuldo::testing
