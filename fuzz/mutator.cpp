#include "mutator.h"

#include <algorithm>
#include <array>
#include <random>
#include <string_view>

#include "base/json/serialize.h"

namespace vuldo::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

class Changes {
 public:
  explicit Changes(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Below(std::uint64_t bound) {
    return bound == 0 ? 0 : std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(random_);
  }
  bool OneIn(std::uint64_t n) { return Below(n) == 0; }

  // A position in [0, size), most often near either end.
  std::size_t Position(std::size_t size) {
    const std::size_t edge = std::min<std::size_t>(size, 256);
    switch (Below(4)) {
      case 0:
        return Below(edge);
      case 1:
        return size - 1 - Below(edge);
      default:
        return Below(size);
    }
  }

  std::uint32_t EdgeValue(std::size_t size) {
    static constexpr std::array<std::uint32_t, 12> kValues = {
        0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    switch (Below(4)) {
      case 0:
        return static_cast<std::uint32_t>(size + Below(3)) - 1;
      case 1:
        return static_cast<std::uint32_t>(random_());
      default:
        return kValues[Below(kValues.size())];
    }
  }

  void Apply(Bytes& bytes) {
    if (bytes.empty()) {
      bytes.push_back(static_cast<std::uint8_t>(random_()));
      return;
    }
    const std::size_t at = Position(bytes.size());
    switch (Below(10)) {
      case 0:
      case 1:
        bytes[at] ^= static_cast<std::uint8_t>(1u << Below(8));
        break;
      case 2:
        bytes[at] = static_cast<std::uint8_t>(EdgeValue(bytes.size()));
        break;
      case 3:
      case 4: {
        const std::uint32_t value = EdgeValue(bytes.size());
        const std::size_t width = OneIn(2) ? 2 : 4;
        for (std::size_t i = 0; i < width && at + i < bytes.size(); ++i)
          bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        break;
      }
      case 5:
        bytes.resize(at);
        break;
      case 6: {
        const std::size_t count = std::min<std::size_t>(bytes.size() - at, 1 + Below(64));
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
        break;
      }
      case 7: {
        Bytes run(1 + Below(OneIn(8) ? MostInsertedBytes : 16));
        const std::uint8_t fill = static_cast<std::uint8_t>(EdgeValue(bytes.size()));
        const bool random_bytes = OneIn(2);
        for (std::uint8_t& b : run) b = random_bytes ? static_cast<std::uint8_t>(random_()) : fill;
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
        break;
      }
      case 8: {
        const std::size_t from = Position(bytes.size());
        const std::size_t count = std::min<std::size_t>(bytes.size() - from, 1 + Below(256));
        const Bytes run(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                        bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
        break;
      }
      default:
        ChangeText(bytes);
        break;
    }
  }

 private:
  // In text: a number made an edge number, or a quoted string emptied; else a byte set to a character that
  // text formats give meaning to.
  void ChangeText(Bytes& bytes) {
    const std::size_t start = Below(bytes.size());
    std::size_t at = start;
    while (at < bytes.size() && !IsDigit(bytes[at]) && bytes[at] != '"') ++at;
    if (at == bytes.size()) {
      static constexpr std::string_view kMeaningful = "{}[]\":,\\#&\n\r\t 0-.e";
      bytes[start] = static_cast<std::uint8_t>(kMeaningful[Below(kMeaningful.size())]);
      return;
    }
    std::size_t end = at + 1;
    if (bytes[at] == '"') {
      while (end < bytes.size() && bytes[end] != '"') ++end;
      bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
                  bytes.begin() + static_cast<std::ptrdiff_t>(end));
      return;
    }
    while (end < bytes.size() && (IsDigit(bytes[end]) || bytes[end] == '.')) ++end;
    static constexpr std::array<std::string_view, 9> kNumbers = {
        "-1", "0", "2147483648", "-2147483649", "4294967296", "1e308", "-0", "99999999999999999999", "0.5"};
    const std::string_view number = kNumbers[Below(kNumbers.size())];
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(end));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), number.begin(), number.end());
  }

  static bool IsDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

  std::mt19937_64 random_;
};

void Nodes(json::Value& node, std::vector<json::Value*>& out) {
  out.push_back(&node);
  if (node.IsArray())
    for (json::Value& item : node.Items()) Nodes(item, out);
  if (node.IsObject())
    for (json::Member& member : node.Members()) Nodes(member.Value, out);
}

void ChangeNode(json::Value& node, const json::Value& elsewhere, Changes& changes) {
  static const std::array<json::Value, 16> kValues = {json::Value(nullptr),
                                                      json::Value(true),
                                                      json::Value(false),
                                                      json::Value(0),
                                                      json::Value(-1),
                                                      json::Value::Number("2147483648"),
                                                      json::Value::Number("-2147483649"),
                                                      json::Value::Number("1e308"),
                                                      json::Value::Number("-1e308"),
                                                      json::Value::Number("18446744073709551616"),
                                                      json::Value::Number("0.5"),
                                                      json::Value(""),
                                                      json::Value(std::string(70000, 'A')),
                                                      json::Value("\u0000../x"),
                                                      json::Value::EmptyArray(),
                                                      json::Value::EmptyObject()};
  switch (changes.Below(5)) {
    case 0:
      if (node.IsObject() && !node.Members().empty()) {
        node.Members().erase(node.Members().begin() +
                             static_cast<std::ptrdiff_t>(changes.Below(node.Members().size())));
        return;
      }
      if (node.IsArray() && !node.Items().empty()) {
        node.Items().erase(node.Items().begin() +
                           static_cast<std::ptrdiff_t>(changes.Below(node.Items().size())));
        return;
      }
      break;
    case 1:
      if (node.IsArray() && !node.Items().empty()) {
        const json::Value item = node.Items()[changes.Below(node.Items().size())];
        const std::uint64_t copies = 1 + changes.Below(changes.OneIn(4) ? 2000 : 3);
        for (std::uint64_t i = 0; i < copies; ++i) node.Items().push_back(item);
        return;
      }
      if (node.IsObject() && !node.Members().empty()) {
        node.Members().push_back(node.Members()[changes.Below(node.Members().size())]);
        return;
      }
      break;
    case 2:
      node = elsewhere;
      return;
    default:
      break;
  }
  node = kValues[changes.Below(kValues.size())];
}

}  // namespace

std::vector<std::uint8_t> MutateJson(const json::Value& tree, std::uint64_t case_seed) {
  Changes changes(case_seed);
  json::Value copy = tree;
  const std::uint64_t count = changes.OneIn(8) ? 2 + changes.Below(10) : 1;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::vector<json::Value*> nodes;
    Nodes(copy, nodes);
    const json::Value elsewhere = *nodes[changes.Below(nodes.size())];
    ChangeNode(*nodes[changes.Below(nodes.size())], elsewhere, changes);
  }
  const std::string text = json::Write(copy, json::TraceLine);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::uint64_t CaseSeed(std::uint64_t run_seed, std::uint64_t reader, std::uint64_t index) {
  return Mix(Mix(Mix(run_seed) ^ reader) ^ index);
}

std::vector<std::uint8_t> Mutate(std::span<const std::uint8_t> seed, std::uint64_t case_seed) {
  Changes changes(case_seed);
  Bytes bytes(seed.begin(), seed.end());
  // Mostly one or two changes, now and then many.
  const std::uint64_t count = changes.OneIn(8) ? 2 + changes.Below(30) : 1 + changes.Below(2);
  for (std::uint64_t i = 0; i < count; ++i) changes.Apply(bytes);
  return bytes;
}

}  // namespace vuldo::fuzz
