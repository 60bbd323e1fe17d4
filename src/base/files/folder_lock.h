// A lock on a folder that other processes see: shared by every user of the folder, exclusive for whoever
// wants to remove or publish it.
//
// The lock is the operating system's advisory lock on the folder itself, so it ends with the process however
// that ends, and leaves no file behind. A link is never followed: locking a link fails. Move-only; the
// destructor releases the lock.
#pragma once

#include <filesystem>
#include <optional>

namespace vuldo {

class FolderLock {
 public:
  enum class Mode { Shared, Exclusive };

  // The lock, or nothing when another holder's lock stands in the way; never waits. A missing folder, a link
  // or a file is a file error ("FOLDER_LOCK_OPEN_FAILED").
  static std::optional<FolderLock> TryLock(const std::filesystem::path& folder, Mode mode);
  // Waits until the lock is granted.
  static FolderLock Lock(const std::filesystem::path& folder, Mode mode);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int descriptor) : descriptor_(descriptor) {}

  int descriptor_ = -1;
};

}  // namespace vuldo
