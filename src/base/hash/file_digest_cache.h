// SHA-256 of files, remembered: a file is read and hashed again only when its size, inode, modification time
// or change time differ from when it was hashed.
//
// Files are known by their full path (`FullPath`). Every call still looks at the file, so a file that is gone
// fails as `Sha256File` would, and a changed one is hashed afresh. Time stamps advance in ticks, so a file
// changed twice within one tick could keep all four: a digest taken while the file's last change lay in the
// current tick is not trusted, and the next call hashes the file again.
//
// Safe from any thread. Hashing happens outside the lock: two threads that ask at once for the same new file
// may both hash it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>

#include "base/files/input_file.h"
#include "base/hash/sha256.h"

namespace vuldo {

class FileDigestCache {
 public:
  Sha256Digest Digest(const std::filesystem::path& path);
  std::string Hex(const std::filesystem::path& path);
  std::string HexLower(const std::filesystem::path& path);

  // How many times a file was read and hashed.
  std::uint64_t HashCount() const;

 private:
  struct Entry {
    FileIdentity Identity;
    Sha256Digest Digest{};
    bool Trusted = false;
  };

  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  std::uint64_t hash_count_ = 0;
};

}  // namespace vuldo
