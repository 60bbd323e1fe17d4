// The executable's hand-written tables, read from two data files.
//
// executable_strings.txt holds string tables: a line "== name" opens one, and each following line is one
// string until the next table. executable_numbers.txt holds number tables: "name: values", the values
// decimal or 0x-hex, separated by blanks, continued on lines that begin with a blank. In both files a line
// whose first mark is "#" is a comment and blank lines are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

class SampleExecutableTables {
 public:
  static SampleExecutableTables Load();

  // Invalid data "SAMPLE_DATA_INVALID:<file>: <table> ..." when the table is missing or holds another count.
  const std::vector<std::string>& Strings(std::string_view table, std::size_t count) const;
  std::vector<std::int64_t> Numbers(std::string_view table, std::size_t count) const;
  // The values as bytes; each must lie between `minimum` and `maximum`.
  std::vector<std::uint8_t> Bytes(std::string_view table, std::size_t count, std::int64_t minimum = 0,
                                  std::int64_t maximum = 255) const;
  std::vector<std::uint16_t> Words(std::string_view table, std::size_t count, std::int64_t minimum = 0,
                                   std::int64_t maximum = 65535) const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> strings_;
  std::map<std::string, std::vector<std::int64_t>, std::less<>> numbers_;
};

}  // namespace vuldo
