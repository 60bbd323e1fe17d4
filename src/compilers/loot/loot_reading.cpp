/*
 * Builds ordered JSON objects and arrays, fetches required members out of parsed JSON, and decodes
 * numbers and string tables from a byte span. The member getters are layered: `RequiredNullable`
 * finds the member, `Required` adds the null check, and the string and integer getters go through
 * `Required`. They return references into the object passed in, except for the integer, so that
 * object must outlive them. The number readers test the whole range before loading a byte, and
 * nothing is kept between calls.
 */
#include "compilers/loot/loot_reading.h"

#include <limits>
#include <set>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/io/byte_order.h"
#include "source/executable/kvd_module.h"

namespace vuldo::VuldoLootGraphReadingV01 {
namespace {

// Compares by subtraction so that offset plus length is never formed and cannot overflow; the
// offset test must come first or the subtraction would wrap. With 10 bytes of data, offset 8 and
// length 4 fail because 4 > 2, while offset 10 and length 0 pass.
bool Fits(std::size_t size, std::int64_t offset, std::int64_t bytes) {
  return offset >= 0 && bytes >= 0 && static_cast<std::uint64_t>(offset) <= size &&
         static_cast<std::uint64_t>(bytes) <= size - static_cast<std::uint64_t>(offset);
}

}  // namespace

json::Value O(std::initializer_list<std::pair<std::string_view, json::Value>> pairs) {
  json::Value object = json::Value::EmptyObject();
  for (const auto& [name, value] : pairs) {
    if (object.Find(name) != nullptr)
      Throw(ErrorKind::Argument, fmt::format("LOOT_GRAPH_JSON_MEMBER_REPEATED:{}", name), "pairs");
    // Elements of an initializer list are const, so the value is copied here even when the caller
    // moved it into the list.
    object.Add(std::string(name), value);
  }
  return object;
}

json::Value A(std::initializer_list<json::Value> values) {
  json::Value array = json::Value::EmptyArray();
  for (const json::Value& value : values) array.Append(value);
  return array;
}

json::Value Ints(std::span<const std::int32_t> values) {
  json::Value array = json::Value::EmptyArray();
  for (const std::int32_t value : values) array.Append(value);
  return array;
}

json::Value Ints(std::initializer_list<std::int32_t> values) {
  // The explicit span selects the other overload; passing the list itself would call this function
  // again.
  return Ints(std::span<const std::int32_t>(values.begin(), values.size()));
}

json::Value Strings(std::span<const std::string> values) {
  json::Value array = json::Value::EmptyArray();
  for (const std::string& value : values) array.Append(value);
  return array;
}

const json::Value& RequiredNullable(const json::Value& object, std::string_view key) {
  const json::Value* value = object.Find(key);
  RequireData(value != nullptr, "LOOT_GRAPH_REQUIRED_FIELD_MISSING:{}", key);
  return *value;
}

const json::Value& Required(const json::Value& object, std::string_view key) {
  const json::Value& value = RequiredNullable(object, key);
  // Null gets the same code as an absent member, so a caller cannot tell the two apart from the
  // error.
  RequireData(!value.IsNull(), "LOOT_GRAPH_REQUIRED_FIELD_MISSING:{}", key);
  return value;
}

const std::string& RequiredString(const json::Value& object, std::string_view key) {
  return Required(object, key).AsString();
}

std::int32_t RequiredInt(const json::Value& object, std::string_view key) {
  const std::int64_t value = Required(object, key).AsInt64();
  // Checked before the cast, which would otherwise wrap silently: 4294967297 would come out as 1.
  Require(
      value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max(),
      ErrorKind::Overflow, "JSON_INTEGER_RANGE:{} does not fit a 32-bit integer", value);
  return static_cast<std::int32_t>(value);
}

std::vector<std::uint16_t> ReadWords(std::span<const std::uint8_t> data, std::int64_t offset,
                                     std::int64_t count) {
  // The count is bounded before it is doubled, since the signed product could overflow; the order
  // of the conditions matters.
  RequireData(count >= 0 && count <= std::numeric_limits<std::int64_t>::max() / 2 &&
                  Fits(data.size(), offset, 2 * count),
              "LOOT_GRAPH_WORD_TABLE_OUT_OF_RANGE");
  std::vector<std::uint16_t> words;
  // By now the count is at most half the data's size, so a wild count cannot cause a huge
  // reservation.
  words.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i)
    words.push_back(LoadLittleEndian<std::uint16_t>(data, static_cast<std::size_t>(offset + 2 * i)));
  return words;
}

std::int32_t ReadInt32(std::span<const std::uint8_t> data, std::int64_t offset) {
  RequireData(Fits(data.size(), offset, 4), "LOOT_GRAPH_INT32_OUT_OF_RANGE");
  return LoadLittleEndian<std::int32_t>(data, static_cast<std::size_t>(offset));
}

std::vector<std::string> ReadCStringTable(std::span<const std::uint8_t> data, std::int64_t offset,
                                          std::int32_t count) {
  // Repeats are judged only after every string has been read, so a malformed later string wins.
  const VuldoCStringOptions options{
      .MaxBytes = VuldoKvdModule::StringLimit, .Distinct = false, .PrintableOnly = true};
  VuldoCStringRun run = TryReadCStrings(data, offset, count, options);
  switch (run.Fault) {
    case VuldoCStringFault::None:
      break;
    case VuldoCStringFault::NotPrintable:
      Throw(ErrorKind::InvalidData, fmt::format("LOOT_GRAPH_CSTRING_ASCII_INVALID:{}", run.Index));
    default:
      // All faults other than an unprintable byte share this code; the index is that of the
      // failing string.
      Throw(ErrorKind::InvalidData, fmt::format("LOOT_GRAPH_CSTRING_INVALID:{}", run.Index));
  }
  // The set folds equal strings together, so three strings with two alike give 2 against 3 and
  // fail.
  const std::set<std::string> distinct(run.Strings.begin(), run.Strings.end());
  RequireData(distinct.size() == run.Strings.size(), "LOOT_GRAPH_CSTRING_DUPLICATE");
  // A member of a local is not moved implicitly on return; without the move the whole vector would
  // be copied.
  return std::move(run.Strings);
}

void RequireLength(std::span<const std::uint8_t> bytes, std::int64_t length, std::string_view owner) {
  RequireData(static_cast<std::int64_t>(bytes.size()) == length, "{}_LENGTH_MISMATCH:{}", owner,
              bytes.size());
}

void RequireIdentity(std::span<const std::uint8_t> bytes, std::optional<std::int64_t> length,
                     const std::optional<std::string>& digest, std::string_view owner) {
  // Length goes first, so bytes of the wrong size are refused without being hashed.
  if (length) RequireLength(bytes, *length, owner);
  const std::string actual = Sha256HexLower(bytes);
  // The comparison is exact text against lower-case hex, so a digest written in upper case does
  // not match.
  RequireData(digest.has_value() && *digest == actual, "{}_SHA256_MISMATCH:{}", owner, actual);
}

}  // namespace vuldo::VuldoLootGraphReadingV01
