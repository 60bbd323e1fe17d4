/*
 * Parses two text files into maps from table name to values, and serves those tables with checks
 * on their size and range. Load fills both maps in one pass per file, keeping a pointer to the
 * table that is currently open. Strings and Numbers look a table up and insist on the exact count
 * the caller expects. Bytes and Words build on Numbers, adding a range check before they narrow
 * the values.
 */
#include "sample/executable/table_data.h"

#include <fmt/core.h>

#include "base/text/parse.h"
#include "base/text/strings.h"
#include "sample/sample_data.h"

namespace vuldo {
namespace {

constexpr std::string_view StringsFile = "executable_strings.txt";
constexpr std::string_view NumbersFile = "executable_numbers.txt";

// Reads one value, with `table` used just for the error message. Hex is decoded here, so 0x1F
// gives 1 * 16 + 15 = 31; other text, signed numbers included, goes to TryParseInteger.
std::int64_t ParseValue(std::string_view text, std::string_view table) {
  std::optional<std::int64_t> value;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    std::int64_t parsed = 0;
    // Starts false for a bare "0x", and once a character is no hex digit it stays false, so the -1
    // added to `parsed` never reaches the result.
    bool digits = text.size() > 2;
    for (char c : text.substr(2)) {
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      digits = digits && digit >= 0;
      parsed = parsed * 16 + digit;
    }
    if (digits) value = parsed;
  } else {
    value = TryParseInteger<std::int64_t>(text);
  }
  RequireSampleData(value.has_value(), NumbersFile, fmt::format("{}: {} is no number", table, text));
  return *value;
}

}  // namespace

SampleExecutableTables SampleExecutableTables::Load() {
  SampleExecutableTables tables;
  // Points into the map's own storage; std::map does not move its elements on insertion, so the
  // pointer stays valid as tables are added.
  std::vector<std::string>* strings = nullptr;
  for (std::string_view line : Split(SampleDataText(StringsFile), '\n')) {
    if (line.empty() || line.starts_with('#')) continue;
    if (line.starts_with("== ")) {
      const auto [entry, added] =
          tables.strings_.emplace(std::string(line.substr(3)), std::vector<std::string>{});
      // emplace leaves an existing entry alone, so a repeated name shows up as `added` being false
      // instead of merging two tables.
      RequireSampleData(added, StringsFile, std::string(line.substr(3)) + " given twice");
      strings = &entry->second;
      continue;
    }
    RequireSampleData(strings != nullptr, StringsFile, "a string before the first table");
    // The line is stored untrimmed: blanks at either end are part of the string.
    strings->emplace_back(line);
  }

  std::vector<std::int64_t>* numbers = nullptr;
  std::string name;
  for (std::string_view line : Split(SampleDataText(NumbersFile), '\n')) {
    if (Trim(line).empty() || Trim(line).starts_with('#')) continue;
    std::string_view values = line;
    // The first column decides: a blank there continues the open table, anything else starts a new
    // one. The check above has dropped empty lines, so front() is valid. For example, "a: 1 0x10"
    // followed by " 3" gives table a the values 1, 16 and 3.
    if (line.front() != ' ' && line.front() != '\t') {
      const std::size_t colon = line.find(':');
      RequireSampleData(colon != std::string_view::npos, NumbersFile, "a line without a table name");
      name = std::string(Trim(line.substr(0, colon)));
      const auto [entry, added] = tables.numbers_.emplace(name, std::vector<std::int64_t>{});
      RequireSampleData(added, NumbersFile, name + " given twice");
      numbers = &entry->second;
      values = line.substr(colon + 1);
    }
    RequireSampleData(numbers != nullptr, NumbersFile, "values before the first table");
    // With tabs turned into spaces one split is enough; runs of blanks yield empty pieces, which
    // the loop skips.
    const std::string spaced = ReplaceAll(values, "\t", " ");
    for (std::string_view value : Split(spaced, ' ')) {
      if (!value.empty()) numbers->push_back(ParseValue(value, name));
    }
  }
  return tables;
}

const std::vector<std::string>& SampleExecutableTables::Strings(std::string_view table,
                                                                std::size_t count) const {
  // The maps compare with std::less<>, so a string_view is looked up without building a
  // std::string.
  const auto found = strings_.find(table);
  RequireSampleData(found != strings_.end(), StringsFile, std::string(table) + " is missing");
  RequireSampleData(found->second.size() == count, StringsFile,
                    fmt::format("{} holds {} strings, not {}", table, found->second.size(), count));
  // A reference into the map, valid only as long as this object lives; Numbers returns a copy
  // instead.
  return found->second;
}

std::vector<std::int64_t> SampleExecutableTables::Numbers(std::string_view table, std::size_t count) const {
  const auto found = numbers_.find(table);
  RequireSampleData(found != numbers_.end(), NumbersFile, std::string(table) + " is missing");
  RequireSampleData(found->second.size() == count, NumbersFile,
                    fmt::format("{} holds {} values, not {}", table, found->second.size(), count));
  return found->second;
}

std::vector<std::uint8_t> SampleExecutableTables::Bytes(std::string_view table, std::size_t count,
                                                        std::int64_t minimum, std::int64_t maximum) const {
  std::vector<std::uint8_t> bytes;
  for (std::int64_t value : Numbers(table, count)) {
    // Checked on the full 64-bit value, since after the mask 256 would look like 0.
    RequireSampleData(value >= minimum && value <= maximum, NumbersFile,
                      fmt::format("{}: {} lies outside {} to {}", table, value, minimum, maximum));
    // The mask matters when the caller allows a negative minimum: -1 becomes 255.
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  }
  return bytes;
}

std::vector<std::uint16_t> SampleExecutableTables::Words(std::string_view table, std::size_t count,
                                                         std::int64_t minimum, std::int64_t maximum) const {
  std::vector<std::uint16_t> words;
  for (std::int64_t value : Numbers(table, count)) {
    RequireSampleData(value >= minimum && value <= maximum, NumbersFile,
                      fmt::format("{}: {} lies outside {} to {}", table, value, minimum, maximum));
    // Likewise in 16 bits: -2 becomes 65534.
    words.push_back(static_cast<std::uint16_t>(value & 0xFFFF));
  }
  return words;
}

}  // namespace vuldo
