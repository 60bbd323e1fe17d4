// The hand-written tables and prose of the sample world: plain ASCII files in src/sample/data/, embedded by
// the build.
//
// Steps check what they read as they write it. A broken rule stops the generator with one line that names
// the file and the rule.
#pragma once

#include <string>
#include <string_view>

namespace vuldo {

// The text of data/<name>. A file-not-found error when the build embedded no such file; invalid data
// "SAMPLE_DATA_INVALID:<name>: not plain ASCII" for a byte outside tab, line feed and printable ASCII.
std::string_view SampleDataText(std::string_view name);

// Invalid data "SAMPLE_DATA_INVALID:<file>: <rule>".
[[noreturn]] void FailSampleData(std::string_view file, std::string_view rule);

inline void RequireSampleData(bool ok, std::string_view file, std::string_view rule) {
  if (!ok) [[unlikely]]
    FailSampleData(file, rule);
}

}  // namespace vuldo
