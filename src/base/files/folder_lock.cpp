/*
 * Takes a `flock` on a freshly opened folder and hands the descriptor to a `FolderLock`, whose
 * lifetime is that of the lock. Since each call opens the folder anew, two locks in one process
 * conflict just as those of two processes do.
 */
#include "base/files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/files/file_error.h"

namespace vuldo {
namespace {

int OpenFolder(const std::filesystem::path& folder) {
  // O_CLOEXEC keeps a program started by this one from inheriting the descriptor, and with it the
  // lock.
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) ThrowFolderError(errno, "FOLDER_LOCK_OPEN_FAILED", folder);
  return descriptor;
}

int Operation(FolderLock::Mode mode) { return mode == FolderLock::Mode::Shared ? LOCK_SH : LOCK_EX; }

}  // namespace

std::optional<FolderLock> FolderLock::TryLock(const std::filesystem::path& folder, Mode mode) {
  const int descriptor = OpenFolder(folder);
  int result;
  do {
    result = ::flock(descriptor, Operation(mode) | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return FolderLock(descriptor);
  const int error_number = errno;
  ::close(descriptor);
  // Only a conflicting lock gives the empty result; other failures throw.
  if (error_number == EWOULDBLOCK) return std::nullopt;
  ThrowFolderError(error_number, "FOLDER_LOCK_FAILED", folder);
}

FolderLock FolderLock::Lock(const std::filesystem::path& folder, Mode mode) {
  const int descriptor = OpenFolder(folder);
  int result;
  do {
    // Without LOCK_NB the call waits; a signal that interrupts the wait only starts it again.
    result = ::flock(descriptor, Operation(mode));
  } while (result != 0 && errno == EINTR);
  if (result == 0) return FolderLock(descriptor);
  const int error_number = errno;
  ::close(descriptor);
  ThrowFolderError(error_number, "FOLDER_LOCK_FAILED", folder);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    // Assigning gives up the lock held so far before taking over the other; the source keeps -1,
    // so just one object closes the descriptor.
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace vuldo
