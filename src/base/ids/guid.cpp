#include "base/ids/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "base/error.h"

namespace vuldo {
namespace {

constexpr char HexDigits[] = "0123456789abcdef";
// Where the text form puts its hyphens: before bytes 4, 6, 8 and 10.
constexpr bool HyphenBefore(std::size_t byte) { return byte == 4 || byte == 6 || byte == 8 || byte == 10; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Format(const Guid& id, bool hyphens) {
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < id.Bytes.size(); ++i) {
    if (hyphens && HyphenBefore(i)) text += '-';
    text += HexDigits[id.Bytes[i] >> 4];
    text += HexDigits[id.Bytes[i] & 15];
  }
  return text;
}

Guid MarkVersion4(Guid id) {
  id.Bytes[6] = static_cast<std::uint8_t>((id.Bytes[6] & 0x0F) | 0x40);
  id.Bytes[8] = static_cast<std::uint8_t>((id.Bytes[8] & 0x3F) | 0x80);
  return id;
}

std::uint64_t SplitMix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

std::string Guid::ToString() const { return Format(*this, true); }

std::string Guid::ToHex() const { return Format(*this, false); }

std::optional<Guid> Guid::TryParse(std::string_view text) {
  const bool hyphens = text.size() == 36;
  if (!hyphens && text.size() != 32) return std::nullopt;
  Guid id;
  std::size_t at = 0;
  for (std::size_t i = 0; i < id.Bytes.size(); ++i) {
    if (hyphens && HyphenBefore(i) && text[at++] != '-') return std::nullopt;
    const int high = HexValue(text[at++]);
    const int low = HexValue(text[at++]);
    if (high < 0 || low < 0) return std::nullopt;
    id.Bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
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
  const std::uint64_t n = next_.fetch_add(1);
  // Counter mode: id n is made of words 2n and 2n + 1 of the seed's stream, so the sequence does not depend
  // on which thread asks.
  const std::uint64_t base = SplitMix64(seed_) + 2 * n;
  const std::uint64_t words[2] = {SplitMix64(base), SplitMix64(base + 1)};
  Guid id;
  for (std::size_t i = 0; i < 16; ++i)
    id.Bytes[i] = static_cast<std::uint8_t>(words[i / 8] >> (8 * (7 - i % 8)));
  return MarkVersion4(id);
}

}  // namespace vuldo

std::size_t std::hash<vuldo::Guid>::operator()(const vuldo::Guid& id) const noexcept {
  std::uint64_t halves[2];
  std::memcpy(halves, id.Bytes.data(), sizeof halves);
  return static_cast<std::size_t>(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
}
