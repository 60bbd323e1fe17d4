/*
 * Formats and parses ids, and makes new ones from system entropy or from a seeded counter. Both
 * sources fill all 16 bytes first and then pass them through `MarkVersion4`, which overwrites six
 * bits, so 122 bits carry the random or seeded value.
 */
#include "base/ids/guid.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/error.h"
#include "base/text/hex.h"

namespace vuldo {
namespace {

// Where the text form has its hyphens.
constexpr std::size_t HyphenPositions[] = {8, 13, 18, 23};

Guid MarkVersion4(Guid id) {
  // The high four bits become the version: 0xAB turns into 0x4B.
  id.Bytes[6] = static_cast<std::uint8_t>((id.Bytes[6] & 0x0F) | 0x40);
  // The top two bits become binary 10, the variant: 0xFF turns into 0xBF.
  id.Bytes[8] = static_cast<std::uint8_t>((id.Bytes[8] & 0x3F) | 0x80);
  return id;
}

// Each step can be undone, so different inputs always give different outputs.
std::uint64_t SplitMix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

std::string Guid::ToString() const {
  std::string text = ToHex();
  // The positions are those in the finished text, so they must be inserted in ascending order: the
  // hyphen at 8 has already shifted the digits when 13 is used.
  for (const std::size_t at : HyphenPositions) text.insert(at, 1, '-');
  return text;
}

std::string Guid::ToHex() const { return vuldo::ToHex(Bytes); }

std::optional<Guid> Guid::TryParse(std::string_view text) {
  std::string digits;
  if (text.size() == 36) {
    for (const std::size_t at : HyphenPositions) {
      if (text[at] != '-') return std::nullopt;
    }
    digits.reserve(32);
    std::size_t from = 0;
    // Copies the runs between hyphens, 8 + 4 + 4 + 4 digits; the last 12 follow after the loop,
    // making 32.
    for (const std::size_t at : HyphenPositions) {
      digits.append(text, from, at - from);
      from = at + 1;
    }
    digits.append(text, from);
    text = digits;
  }
  if (text.size() != 32) return std::nullopt;
  const std::optional<std::vector<std::uint8_t>> bytes = TryParseHex(text);
  if (!bytes) return std::nullopt;
  Guid id;
  std::copy(bytes->begin(), bytes->end(), id.Bytes.begin());
  return id;
}

Guid Guid::Parse(std::string_view text) {
  const std::optional<Guid> id = TryParse(text);
  if (!id) Throw(ErrorKind::Format, "GUID_INVALID:" + std::string(text));
  return *id;
}

Guid RandomIdSource::NewId() {
  Guid id;
  std::size_t filled = 0;
  // `getrandom` may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
  // on until all 16 are filled.
  while (filled < id.Bytes.size()) {
    const ssize_t got = getrandom(id.Bytes.data() + filled, id.Bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      Throw(ErrorKind::InputOutput, std::string("SYSTEM_ENTROPY_UNAVAILABLE:") + std::strerror(errno));
    filled += static_cast<std::size_t>(got);
  }
  return MarkVersion4(id);
}

Guid SeededIdSource::NewId() {
  // The atomic step gives each caller its own n.
  const std::uint64_t n = next_.fetch_add(1);
  // Counter mode: id n is made of words 2n and 2n + 1 of the seed's stream, so the sequence does not depend
  // on which thread asks.
  const std::uint64_t base = SplitMix64(seed_) + 2 * n;
  const std::uint64_t words[2] = {SplitMix64(base), SplitMix64(base + 1)};
  Guid id;
  // Takes the high byte of each word first, whatever the machine's byte order: byte 0 is bits 56
  // to 63 of `words[0]`.
  for (std::size_t i = 0; i < 16; ++i)
    id.Bytes[i] = static_cast<std::uint8_t>(words[i / 8] >> (8 * (7 - i % 8)));
  return MarkVersion4(id);
}

}  // namespace vuldo

std::size_t std::hash<vuldo::Guid>::operator()(const vuldo::Guid& id) const noexcept {
  std::uint64_t halves[2];
  std::memcpy(halves, id.Bytes.data(), sizeof halves);
  // Without the multiplication, every id with two equal halves would hash to 0.
  return static_cast<std::size_t>(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
}
