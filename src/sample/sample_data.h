// The hand-written tables and prose of the sample world: plain ASCII files in src/sample/data/, embedded by
// the build.
//
// Steps check what they read as they write it. A broken rule stops the generator with one line that names
// the file and the rule.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

// The text of data/<name>. A file-not-found error when the build embedded no such file; invalid data
// "SAMPLE_DATA_INVALID:<name>: not plain ASCII" for a byte outside tab, line feed and printable ASCII.
std::string_view SampleDataText(std::string_view name);

// A data file's named blocks of items.
using SampleBlocks = std::map<std::string, std::vector<std::string>>;

// The blocks of data/<file>: "#NNNN" (numbered) or "== name" opens one, every other line that is not blank
// or a comment ("#" first) is one item, trimmed. Invalid data for a block given twice or an item before the
// first block.
SampleBlocks ReadSampleBlocks(std::string_view file, bool numbered);
// The same for `text`, as if it were data/<file>.
SampleBlocks ParseSampleBlocks(std::string_view file, std::string_view text, bool numbered);

// Invalid data "SAMPLE_DATA_INVALID:<file>: <rule>".
[[noreturn]] void FailSampleData(std::string_view file, std::string_view rule);

inline void RequireSampleData(bool ok, std::string_view file, std::string_view rule) {
  if (!ok) [[unlikely]]
    FailSampleData(file, rule);
}

}  // namespace vuldo
