/*
 * Forwards hashing and hex conversion to the base library, fixing upper case for `ToHexString`;
 * `GetHexChar` works out a single digit itself, so 11 gives 'B'.
 */
#include "source/archive/hashing.h"

#include "base/hash/sha256.h"
#include "base/text/hex.h"

namespace vuldo::Hashing {

std::string Sha256Hex(std::span<const std::uint8_t> bytes) { return vuldo::Sha256Hex(bytes); }

std::string Sha256File(const std::filesystem::path& path) { return Sha256FileHex(path); }

std::string ToHexString(std::span<const std::uint8_t> bytes) { return ToHex(bytes, LetterCase::Upper); }

char GetHexChar(int value) { return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10)); }

}  // namespace vuldo::Hashing
