/*
 * Turns JSON trees into document bytes and gives the builders checked access to package members
 * and to tables in the executable's bytes. The member readers go through one lookup that treats
 * null as absent, then check the kind and range, so a builder gets a usable value or an error that
 * names the member. The table readers test the whole range before they touch a byte. No state is
 * kept between calls.
 */
#include "compilers/population/population_values.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/error.h"
#include "base/io/byte_order.h"
#include "base/json/options.h"
#include "base/json/serialize.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "source/executable/kvd_module.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {
namespace {

// The result points into the object, so it is good only while that tree lives unchanged; an object
// that is no JSON object counts as having no members.
const json::Value* Present(const json::Value& object, std::string_view name) {
  const json::Value* member = object.IsObject() ? object.Find(name) : nullptr;
  return member != nullptr && !member->IsNull() ? member : nullptr;
}

// Subtracting the count from the size avoids an overflow in offset + count. With 10 bytes and a
// count of 4, offset 6 passes and 7 fails; a count above the size makes the right side negative,
// which no accepted offset reaches.
bool InRange(std::span<const std::uint8_t> bytes, std::int64_t offset, std::int64_t count) {
  return offset >= 0 && count >= 0 && offset <= static_cast<std::int64_t>(bytes.size()) - count;
}

}  // namespace

VuldoBytes Pretty(const json::Value& document) {
  const std::string text = json::Write(document, json::GuardedSortedTreeWithPoints);
  return {text.begin(), text.end()};
}

json::Value Registry(std::string_view registry_id, std::vector<json::Value> rows,
                     const std::vector<std::string>& sources, std::string_view version) {
  std::vector<std::pair<std::string, json::Value>> keyed;
  keyed.reserve(rows.size());
  for (json::Value& row : rows) {
    // The id must be read before the row is moved on the next line; keeping it beside the row also
    // spares the sort from looking it up at each comparison.
    std::string id = StableId(row);
    keyed.emplace_back(std::move(id), std::move(row));
  }
  // Rows with equal ids are kept, in the order they were passed in.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  json::Value records = json::Value::EmptyArray();
  for (auto& [id, row] : keyed) records.Append(std::move(row));
  json::Value registry = json::Value::EmptyObject();
  registry.Add("registry_id", registry_id);
  registry.Add("registry_version", version);
  registry.Add("source_provenance", Strings(sources));
  registry.Add("records", std::move(records));
  return registry;
}

std::string StableId(const json::Value& record) { return RequireString(record, "stable_id"); }

json::Value Strings(const std::vector<std::string>& texts) {
  json::Value array = json::Value::EmptyArray();
  for (const std::string& text : texts) array.Append(text);
  return array;
}

const json::Value& RequireObject(const json::Value* node, std::string_view code) {
  // The code is passed as an argument and not as the format text, so braces in it would be printed
  // as they are.
  RequireData(node != nullptr && node->IsObject(), "{}", code);
  return *node;
}

const json::Value& RequireArray(const json::Value* node, std::string_view code) {
  RequireData(node != nullptr && node->IsArray(), "{}", code);
  return *node;
}

std::string RequireString(const json::Value& object, std::string_view name) {
  const json::Value* member = Present(object, name);
  RequireData(member != nullptr, "POPULATION_STRING_MISSING:{}", name);
  return member->AsString();
}

std::int32_t RequireInt(const json::Value& object, std::string_view name) {
  const json::Value* member = Present(object, name);
  RequireData(member != nullptr, "POPULATION_INTEGER_MISSING:{}", name);
  // Parsing the number's own text keeps a value too large for 32 bits from wrapping: 2147483648
  // gives no value and fails as invalid, as does a string member.
  const std::optional<std::int32_t> value =
      member->IsInteger() ? TryParseInteger<std::int32_t>(member->NumberText()) : std::nullopt;
  RequireData(value.has_value(), "POPULATION_INTEGER_INVALID:{}", name);
  return *value;
}

double RequireDouble(const json::Value& object, std::string_view name) {
  const json::Value* member = Present(object, name);
  RequireData(member != nullptr, "POPULATION_NUMBER_MISSING:{}", name);
  const std::optional<double> value =
      member->IsNumber() ? TryParseDouble(member->NumberText()) : std::nullopt;
  RequireData(value.has_value(), "POPULATION_NUMBER_INVALID:{}", name);
  return *value;
}

double RequireFiniteUnit(const json::Value& object, std::string_view name) {
  const double value = RequireDouble(object, name);
  RequireData(std::isfinite(value) && value >= 0 && value < 1, "POPULATION_SUBCELL_INVALID:{}", name);
  return value;
}

// Both members pass through a double, so a package that says 0 gives 0.0 in the document.
json::Value Subcell(const json::Value& anchor) {
  json::Value subcell = json::Value::EmptyObject();
  subcell.Add("x", RequireFiniteUnit(anchor, "subcell_x"));
  subcell.Add("y", RequireFiniteUnit(anchor, "subcell_y"));
  return subcell;
}

std::string ExtendAuthority(std::string_view authority, std::string_view clause) {
  RequireData(!IsBlank(authority), "POPULATION_ANCHOR_AUTHORITY_MISSING");
  // This makes a second call with the same clause harmless: "a" with "b" gives "a; b", and that
  // with "b" again stays as it is. The match is exact, letter case included.
  for (const std::string_view part : Split(authority, ';', SplitOptions::TrimEntries))
    if (part == clause) return std::string(authority);
  return std::string(authority) + "; " + std::string(clause);
}

std::string Slug(std::string_view text) {
  std::string slug;
  bool gap = false;
  for (const char c : text) {
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
      // A gap is written only when a kept character follows it, and never at the start, so "(Long
      // Bow)" gives "long_bow" with no underscore at either end.
      if (gap && !slug.empty()) slug += '_';
      slug += lower;
      gap = false;
    } else {
      gap = true;
    }
  }
  return slug;
}

json::Value NumberFromFixed256(std::uint16_t value) {
  // Zero counts as whole and gives the integer 0; 640 leaves a remainder of 128 and gives 2.5,
  // which a double holds exactly.
  if (value % 256 == 0) return json::Value(value / 256);
  return json::Value(value / 256.0);
}

std::string DefaultHumanoidToken(std::int32_t class_code) {
  // Neither 76 nor 15 has bit 0x20 set, so the three cases do not overlap; 108, which is 76 with
  // that bit, gives "mag".
  if ((class_code & 0x20) != 0) return "mag";
  if (class_code == 76) return "mnk";
  if (class_code == 15) return "bar";
  return "una";
}

std::vector<std::uint8_t> Slice(std::span<const std::uint8_t> bytes, std::int64_t offset,
                                std::int64_t count) {
  RequireData(InRange(bytes, offset, count), "POPULATION_SLICE_OUT_OF_RANGE");
  const auto first = bytes.begin() + offset;
  return {first, first + count};
}

std::uint16_t U16(std::span<const std::uint8_t> bytes, std::int64_t offset) {
  RequireInRange(InRange(bytes, offset, 2), "offset");
  return LoadLittleEndian<std::uint16_t>(bytes, static_cast<std::size_t>(offset));
}

std::vector<std::uint16_t> ReadWords(std::span<const std::uint8_t> bytes, std::int64_t offset,
                                     std::int32_t count) {
  // The product is taken in 64 bits so that a large count cannot overflow, and the full range is
  // checked before any word is read.
  RequireInRange(count >= 0 && InRange(bytes, offset, std::int64_t{2} * count), "offset");
  std::vector<std::uint16_t> words;
  words.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) words.push_back(U16(bytes, offset + std::int64_t{2} * i));
  return words;
}

std::vector<std::string> ReadCStrings(std::span<const std::uint8_t> bytes, std::int64_t offset,
                                      std::int32_t count) {
  const VuldoCStringRun run =
      TryReadCStrings(bytes, offset, count, {.MaxBytes = 0, .Distinct = false, .PrintableOnly = true});
  // This fault is tested first to keep its own code; the check after it gives all other faults the
  // shared one.
  RequireData(run.Fault != VuldoCStringFault::NotPrintable, "POPULATION_CSTRING_NONASCII:{}", offset);
  RequireData(run.Fault == VuldoCStringFault::None, "POPULATION_CSTRING_INVALID:{}", offset);
  return run.Strings;
}

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01
