// SHA-256 and hex text for the classic data's identities, always in upper case.
//
// A thin front over `base/hash/sha256.h`, which also gives the lower-case forms that stored records and the
// release profile use. Safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vuldo::Hashing {

// 64 upper-case hex digits of the SHA-256 of exactly these bytes; a window onto a larger buffer is hashed in
// place.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);
// The same of a file's whole contents, streamed; the file errors of `base/files` pass through.
std::string Sha256File(const std::filesystem::path& path);
// Two upper-case hex digits per byte, high nibble first.
std::string ToHexString(std::span<const std::uint8_t> bytes);
// '0' + value below 10, else 'A' + (value - 10); the value is 0 to 15.
char GetHexChar(int value);

}  // namespace vuldo::Hashing
