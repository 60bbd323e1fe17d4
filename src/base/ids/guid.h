// 128-bit ids, and the sources that make new ones.
//
// A `Guid` is 16 bytes in the order its text shows them. It is written as 36 lower-case characters with
// hyphens ("0f8fad5b-d9cb-469f-a165-70867728950c") or as 32 hexadecimal digits without them; reading takes
// either form in either case and nothing else.
//
// New ids are handed in through `IdSource`, so that a replay can give the same ids again: `RandomIdSource`
// draws from the system's entropy, `SeededIdSource` gives one fixed sequence for each seed. Both make version
// 4 ids (random, RFC 4122 variant) and are safe from any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vuldo {

struct Guid {
  std::array<std::uint8_t, 16> Bytes{};

  bool IsEmpty() const { return *this == Guid{}; }
  // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower case.
  std::string ToString() const;
  // 32 lower-case hexadecimal digits.
  std::string ToHex() const;

  static std::optional<Guid> TryParse(std::string_view text);
  // Fails with a format error naming the text.
  static Guid Parse(std::string_view text);

  auto operator<=>(const Guid&) const = default;
};

class IdSource {
 public:
  virtual ~IdSource() = default;
  virtual Guid NewId() = 0;
};

class RandomIdSource final : public IdSource {
 public:
  Guid NewId() override;
};

// The n-th id of a seed is the same in every run, whichever thread takes it.
class SeededIdSource final : public IdSource {
 public:
  explicit SeededIdSource(std::uint64_t seed) : seed_(seed) {}
  Guid NewId() override;

 private:
  std::uint64_t seed_;
  std::atomic<std::uint64_t> next_{0};
};

}  // namespace vuldo

template <>
struct std::hash<vuldo::Guid> {
  std::size_t operator()(const vuldo::Guid& id) const noexcept;
};
