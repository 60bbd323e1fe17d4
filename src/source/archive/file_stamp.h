// What the classic readers note of a file on disk to tell later whether it changed: its length and last write
// time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vuldo {

struct FileStamp {
  bool IsSymbolicLink = false;
  bool IsRegularFile = false;
  std::int64_t Length = 0;
  // Last write time in UTC ticks (100 ns since 0001-01-01).
  std::int64_t LastWriteTimeUtcTicks = 0;

  bool operator==(const FileStamp&) const = default;
};

// The entry itself, not what a link points to; nullopt when nothing is there.
std::optional<FileStamp> ReadFileStamp(const std::filesystem::path& path);

}  // namespace vuldo
