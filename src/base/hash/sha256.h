// SHA-256 of bytes, text and files, whole or fed in pieces.
//
// The digest is 32 bytes. Its text is 64 hex digits: upper case by default, since identities of the classic
// data are written that way, and lower case through the `Lower` forms that most stored records use. Text is
// hashed as its UTF-8 bytes, with no terminator and no byte-order mark. Files are streamed, never read whole;
// their failures are the file errors of `base/files/file_error.h`, naming the path.
//
// Every function is safe from any thread. A `Sha256Hasher` belongs to one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vuldo {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Feeds bytes in pieces; the digest equals that of all the pieces joined.
class Sha256Hasher {
 public:
  Sha256Hasher();
  ~Sha256Hasher();
  Sha256Hasher(Sha256Hasher&&) noexcept;
  Sha256Hasher& operator=(Sha256Hasher&&) noexcept;

  void Update(std::span<const std::uint8_t> bytes);
  void Update(std::string_view text);

  // The digest of everything fed since construction or the last `Finish`; the hasher then starts afresh.
  Sha256Digest Finish();
  std::string FinishHex();
  std::string FinishHexLower();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

Sha256Digest Sha256(std::span<const std::uint8_t> bytes);
Sha256Digest Sha256(std::string_view text);
Sha256Digest Sha256File(const std::filesystem::path& path);

std::string Sha256Hex(std::span<const std::uint8_t> bytes);
std::string Sha256Hex(std::string_view text);
std::string Sha256HexLower(std::span<const std::uint8_t> bytes);
std::string Sha256HexLower(std::string_view text);

std::string Sha256FileHex(const std::filesystem::path& path);
std::string Sha256FileHexLower(const std::filesystem::path& path);

// Whether the text is a digest as written here: exactly 64 of 0-9 and a-f, untrimmed.
bool IsLowerHexSha256(std::string_view text);
// The same in either case: exactly 64 of 0-9, a-f and A-F.
bool IsHexSha256(std::string_view text);

}  // namespace vuldo
