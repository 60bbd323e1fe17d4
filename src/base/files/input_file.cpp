/*
 * Holds one descriptor from construction to destruction and reads it front to back, each `Read`
 * going on where the last one stopped. `Identity` asks the descriptor, while `ReadFileIdentity`
 * asks the path, so the two differ once another file has taken the path's place.
 */
#include "base/files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/files/file_error.h"

namespace vuldo {
namespace {

// Joins both parts into one number: 1 s and 500 ns give 1'000'000'500.
std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileIdentity IdentityOf(const struct stat& status) {
  return {.Device = static_cast<std::uint64_t>(status.st_dev),
          .Inode = static_cast<std::uint64_t>(status.st_ino),
          .Size = static_cast<std::uint64_t>(status.st_size),
          .ModifiedNanoseconds = Nanoseconds(status.st_mtim),
          .ChangedNanoseconds = Nanoseconds(status.st_ctim)};
}

}  // namespace

FileIdentity ReadFileIdentity(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) ThrowFileError(errno, "FILE_STATUS_FAILED", path);
  return IdentityOf(status);
}

InputFile::InputFile(std::filesystem::path path) : path_(std::move(path)) {
  descriptor_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0) ThrowFileError(errno, "FILE_OPEN_FAILED", path_);
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0 || S_ISDIR(status.st_mode)) {
    // `status` starts zeroed, so after a failed `fstat` it doesn't look like a folder and `errno`
    // is used. A folder opens for reading without complaint, hence the explicit EISDIR.
    const int error_number = S_ISDIR(status.st_mode) ? EISDIR : errno;
    ::close(descriptor_);
    // The destructor doesn't run for a constructor that throws, so the descriptor has to be closed
    // here by hand.
    descriptor_ = -1;
    ThrowFileError(error_number, "FILE_OPEN_FAILED", path_);
  }
  ::posix_fadvise(descriptor_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

InputFile::~InputFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

InputFile::InputFile(InputFile&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    path_ = std::move(other.path_);
    // The moved-from object keeps -1, which its destructor skips.
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

FileIdentity InputFile::Identity() const {
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) ThrowFileError(errno, "FILE_STATUS_FAILED", path_);
  return IdentityOf(status);
}

// Goes on after short reads until the buffer is full or `read` returns 0, so callers may take a
// short count as the end of the file. An empty buffer gives 0 anywhere in the file.
std::size_t InputFile::Read(std::span<std::uint8_t> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t count = ::read(descriptor_, buffer.data() + total, buffer.size() - total);
    if (count < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(errno, "FILE_READ_FAILED", path_);
    }
    if (count == 0) break;
    total += static_cast<std::size_t>(count);
  }
  return total;
}

}  // namespace vuldo
