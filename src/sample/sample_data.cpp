/*
 * Fetches embedded texts, checks their bytes and cuts them into named blocks. ReadSampleBlocks
 * hands the checked text to ParseSampleBlocks, which does not check the bytes itself; a broken
 * rule in either ends in FailSampleData, which throws.
 */
#include "sample/sample_data.h"

#include <string>

#include "base/error.h"
#include "base/text/strings.h"
#include "embedded/sample.h"

namespace vuldo {

std::string_view SampleDataText(std::string_view name) {
  const std::string path = "data/" + std::string(name);
  const std::string_view text = embedded::sample::Require(path).Text();
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A carriage return fails too, so data files need bare line feeds.
    RequireSampleData(byte == '\t' || byte == '\n' || (byte >= 0x20 && byte <= 0x7E), name,
                      "not plain ASCII");
  }
  return text;
}

SampleBlocks ReadSampleBlocks(std::string_view file, bool numbered) {
  return ParseSampleBlocks(file, SampleDataText(file), numbered);
}

SampleBlocks ParseSampleBlocks(std::string_view file, std::string_view text, bool numbered) {
  SampleBlocks blocks;
  // Points into the map, whose entries stay in place as later blocks are added.
  std::vector<std::string>* current = nullptr;
  for (std::string_view line : Split(text, '\n')) {
    if (Trim(line).empty()) continue;
    // The untrimmed line is tested: "#0100" opens block "0100", but with a trailing space it has
    // six characters and is skipped as a comment.
    const bool opens = numbered ? line.size() == 5 && line[0] == '#' && line[1] >= '0' && line[1] <= '9'
                                : line.starts_with("== ");
    if (opens) {
      const std::string name(numbered ? line.substr(1) : line.substr(3));
      const auto [entry, added] = blocks.emplace(name, std::vector<std::string>{});
      RequireSampleData(added, file, name + " given twice");
      current = &entry->second;
      continue;
    }
    // Must come after the header test, since numbered headers start with '#' too.
    if (line.starts_with('#')) continue;
    RequireSampleData(current != nullptr, file, "an item before the first section");
    current->emplace_back(Trim(line));
  }
  return blocks;
}

void FailSampleData(std::string_view file, std::string_view rule) {
  Throw(ErrorKind::InvalidData, fmt::format("SAMPLE_DATA_INVALID:{}: {}", file, rule));
}

}  // namespace vuldo
