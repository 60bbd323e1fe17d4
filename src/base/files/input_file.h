// A file open for reading, closed when dropped.
//
// For reading in pieces without holding the whole file: hashing, streaming decoders. `Identity` is what tells
// one version of a file from the next without reading it (see `FileDigestCache`). Failures are file errors
// naming the path (`base/files/file_error.h`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace vuldo {

// The file's size, where it lies and when its content and metadata last changed, in nanoseconds since 1970.
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::uint64_t Size = 0;
  std::int64_t ModifiedNanoseconds = 0;
  std::int64_t ChangedNanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path`, following links.
FileIdentity ReadFileIdentity(const std::filesystem::path& path);

class InputFile {
 public:
  // Opens a regular file; a folder is refused as an input/output error.
  explicit InputFile(std::filesystem::path path);
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;

  const std::filesystem::path& Path() const { return path_; }
  FileIdentity Identity() const;

  // Reads up to `buffer.size()` bytes; fewer only at the end of the file, 0 there.
  std::size_t Read(std::span<std::uint8_t> buffer);

 private:
  std::filesystem::path path_;
  int descriptor_ = -1;
};

}  // namespace vuldo
